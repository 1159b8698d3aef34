#pragma once
#include <atomic>

#include "reader/IFuenteCuadros.h"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// The device camera as a frame source: the back camera when the device has one, else the default,
// at the best resolution up to full HD, with continuous auto-focus where the camera offers it.
class TFuenteCamara : public IFuenteCuadros {
    Q_OBJECT
public:
    explicit TFuenteCamara(QObject* parent = nullptr);
    ~TFuenteCamara() override;

    bool Disponible() const override;
    void Inicia() override;
    void Detiene() override;

private:
    void Prepara();
    void CuadroDePlataforma(const QVideoFrame& cuadro);

    QCamera* camara_ = nullptr;
    QMediaCaptureSession* sesion_ = nullptr;
    QVideoSink* sumidero_ = nullptr;
    // A frame is waiting to be shown on the user-interface thread; newer ones are dropped until then,
    // so a busy window never piles up camera buffers.
    std::atomic<bool> pendiente_{false};
};
