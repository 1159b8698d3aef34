/*
 * Feeds camera pictures to whoever listens to CuadroListo. The first Inicia builds the camera,
 * session and sink through Prepara, and later calls only restart them. Each platform frame enters
 * CuadroDePlataforma on the backend's thread, which queues its conversion to this object's thread.
 * The two threads share only the atomic pendiente_, which lets one frame wait at a time.
 */
#include "reader/TFuenteCamara.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
// Prefers a back camera, then the system default, then the first one listed. With no camera it
// returns a null device.
QCameraDevice EligeCamara() {
    const QList<QCameraDevice> camaras = QMediaDevices::videoInputs();
    for (const QCameraDevice& c : camaras)
        if (c.position() == QCameraDevice::BackFace)
            return c;
    const QCameraDevice omision = QMediaDevices::defaultVideoInput();
    if (!omision.isNull())
        return omision;
    return camaras.isEmpty() ? QCameraDevice() : camaras.first();
}

// "High" quality on a desktop camera: the largest picture up to full HD; larger ones only slow the
// decoder down without reading codes any better.
QCameraFormat EligeFormato(const QCameraDevice& camara) {
    // The strict comparison keeps the first of several formats with equal area: 1280x720 (921600)
    // beats 640x480 (307200), while 3840x2160 is skipped. If nothing fits, the format stays null
    // and Prepara leaves the camera's own choice.
    QCameraFormat mejor;
    qint64 area = 0;
    for (const QCameraFormat& f : camara.videoFormats()) {
        const QSize r = f.resolution();
        const qint64 a = qint64(r.width()) * r.height();
        if (r.width() <= 1920 && r.height() <= 1080 && a > area) {
            mejor = f;
            area = a;
        }
    }
    return mejor;
}
} // namespace

TFuenteCamara::TFuenteCamara(QObject* parent) : IFuenteCuadros(parent) {
    setObjectName("Camara");
}

TFuenteCamara::~TFuenteCamara() {
    Detiene();
}

bool TFuenteCamara::Disponible() const {
    return !QMediaDevices::videoInputs().isEmpty();
}

// Builds the capture chain once, so the device picked on the first start is kept for this object's
// whole life.
void TFuenteCamara::Prepara() {
    if (camara_)
        return;
    const QCameraDevice dispositivo = EligeCamara();
    camara_ = new QCamera(dispositivo, this);
    const QCameraFormat formato = EligeFormato(dispositivo);
    if (!formato.isNull())
        camara_->setCameraFormat(formato);
    if (camara_->isFocusModeSupported(QCamera::FocusModeAuto))
        camara_->setFocusMode(QCamera::FocusModeAuto);
    sesion_ = new QMediaCaptureSession(this);
    sumidero_ = new QVideoSink(this);
    sesion_->setCamera(camara_);
    sesion_->setVideoSink(sumidero_);
    // The backend may emit from its own thread: take the frame there, convert and show it here.
    connect(
        sumidero_, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& cuadro) { CuadroDePlataforma(cuadro); }, Qt::DirectConnection);
    connect(camara_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& texto) {
        if (error != QCamera::NoError)
            emit Falla(texto);
    });
}

void TFuenteCamara::CuadroDePlataforma(const QVideoFrame& cuadro) {
    // Validity is tested first: an invalid frame must not set the flag, since no queued call would
    // follow to clear it. exchange returns the old value, so true means another frame is already
    // waiting.
    if (!cuadro.isValid() || pendiente_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, cuadro] {
            // Cleared before the conversion, so a null image or a slow listener cannot leave the
            // flag set and block later frames.
            pendiente_ = false;
            const QImage imagen = cuadro.toImage();
            if (!imagen.isNull())
                emit CuadroListo(imagen);
        },
        Qt::QueuedConnection);
}

void TFuenteCamara::Inicia() {
    // Without a camera this does nothing and emits no Falla; callers learn of it from Disponible.
    if (!Disponible())
        return;
    Prepara();
    camara_->stop();
    camara_->start();
}

void TFuenteCamara::Detiene() {
    if (camara_)
        camara_->stop();
}
