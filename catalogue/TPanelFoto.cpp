/*
 * Runs the photo controls of an edit screen: the buttons load, shoot, turn or remove a picture
 * held in Canal, and Muestra paints it scaled to the label. Taking a photo is a small state
 * machine on camara_: null means the stored picture and PanelFoto are on screen, non-null means
 * live frames and PanelCamara are. Frames arrive through CuadroListo, and the latest waits in
 * cuadro_ until the shutter hands it to Canal. Shutter, cancel, camera failure and hiding the
 * panel leave that state through DetieneCamara, which must run before Muestra can paint the stored
 * picture again.
 */
#include "catalogue/TPanelFoto.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "reader/TFuenteCamara.h"
#include "ui/Sonido.h"
#include "ui/TFormaBase.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TListaVista.h"

namespace {

QToolButton* Boton(const QString& nombre, const QString& icono, const QString& ayuda, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setIcon(IconoRecurso(icono));
    b->setIconSize(QSize(40, 40));
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(56);
    return b;
}
} // namespace

TPanelFoto::TPanelFoto(const TCanalFoto::Medidas& medidas, TFormaBase* dueno, QWidget* parent)
    : QWidget(parent), Canal(medidas), dueno_(dueno) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    FotoTomada = new QLabel(this);
    FotoTomada->setObjectName("FotoTomada");
    FotoTomada->setAlignment(Qt::AlignCenter);
    FotoTomada->setMinimumSize(128, 128);
    // Ignored lets the layout, not the pixmap, set the label's size; the photo is then scaled to
    // whatever room there is.
    FotoTomada->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lay->addWidget(FotoTomada, 1);
    PanelFoto = new QWidget(this);
    PanelFoto->setObjectName("PanelFoto");
    auto* botones = new QHBoxLayout(PanelFoto);
    botones->setContentsMargins(0, 0, 0, 0);
    BotonCargarFoto = Boton("BotonCargarFoto", "CargarFoto", QStringLiteral("Cargar"), PanelFoto);
    BotonFotoRegistro = Boton("BotonFotoRegistro", "TomarFoto", QStringLiteral("Tomar Foto"), PanelFoto);
    BotonRotarFoto = Boton("BotonRotarFoto", "RotarFoto", QStringLiteral("Rotar"), PanelFoto);
    BotonBorrarFoto = Boton("BotonBorrarFoto", "BorrarFoto", QStringLiteral("Borrar"), PanelFoto);
    // Each button takes an equal share of the width, left to right.
    for (QToolButton* b : {BotonCargarFoto, BotonFotoRegistro, BotonRotarFoto, BotonBorrarFoto})
        botones->addWidget(b, 1);
    lay->addWidget(PanelFoto);
    PanelCamara = new QWidget(this);
    PanelCamara->setObjectName("PanelCamara");
    auto* camara = new QHBoxLayout(PanelCamara);
    camara->setContentsMargins(0, 0, 0, 0);
    BotonDisparar = Boton("BotonDisparar", "TomarFoto", QStringLiteral("Tomar"), PanelCamara);
    BotonCancelarCamara = Boton("BotonCancelarCamara", "Regresar", QStringLiteral("Cancelar"), PanelCamara);
    camara->addWidget(BotonDisparar, 1);
    camara->addWidget(BotonCancelarCamara, 1);
    lay->addWidget(PanelCamara);
    PanelCamara->hide();
    connect(BotonDisparar, &QToolButton::clicked, this, [this] { BotonDispararClick(); });
    connect(BotonCancelarCamara, &QToolButton::clicked, this, [this] { BotonCancelarCamaraClick(); });
    connect(BotonCargarFoto, &QToolButton::clicked, this, [this] { BotonCargarFotoClick(); });
    connect(BotonFotoRegistro, &QToolButton::clicked, this, [this] { BotonFotoRegistroClick(); });
    connect(BotonRotarFoto, &QToolButton::clicked, this, [this] { BotonRotarFotoClick(); });
    connect(BotonBorrarFoto, &QToolButton::clicked, this, [this] { BotonBorrarFotoClick(); });

    // Both hooks get their defaults here and can be replaced later; an empty EligeArchivo counts
    // as a cancelled dialog, an empty CreaCamara as no camera.
    EligeArchivo = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Seleccione Archivo de Imagen"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStringLiteral("jpg (*.jpg);;bmp (*.bmp);;png (*.png);;jpeg (*.jpeg)"));
    };
    CreaCamara = [this]() -> IFuenteCuadros* { return new TFuenteCamara(this); };
}

void TPanelFoto::BotonCargarFotoClick() {
    Canal.Elige();
    ReproduceSonido("Click.mp3");
    const QString ruta = EligeArchivo ? EligeArchivo() : QString();
    if (ruta.isEmpty())
        return;
    if (Canal.CargaArchivo(ruta) != TCanalFoto::Resultado::Cargada) {
        dueno_->MuestraError(NoEsImagen());
        return;
    }
    Muestra();
}

void TPanelFoto::BotonFotoRegistroClick() {
    Canal.Elige();
    ReproduceSonido("Click.mp3");
    if (camara_) // already taking one
        return;
    camara_ = CreaCamara ? CreaCamara() : nullptr;
    // A desktop grants the camera without asking; what can be missing is the camera itself.
    if (!camara_ || !camara_->Disponible()) {
        // Nothing is connected yet, so a plain delete will do; with camara_ back to null the next
        // press tries again.
        delete camara_;
        camara_ = nullptr;
        dueno_->MuestraMensaje(QStringLiteral(
            "No se encontró ninguna cámara en este dispositivo, no es posible tomar fotografías."));
        return;
    }
    // A frame left from an earlier session would otherwise let the shutter take an old picture
    // before this camera delivers one.
    cuadro_ = QImage();
    BotonDisparar->setEnabled(false);
    connect(camara_, &IFuenteCuadros::CuadroListo, this, [this](const QImage& cuadro) {
        // Frames that arrive after DetieneCamara has cleared camara_ are dropped, or they would
        // paint over the stored photo.
        if (camara_)
            MuestraCuadro(cuadro);
    });
    connect(camara_, &IFuenteCuadros::Falla, this, [this] {
        DetieneCamara();
        Muestra();
        dueno_->MuestraMensaje(
            QStringLiteral("No se puede tomar fotografías ya que debe activar el uso de su cámara"));
    });
    // The bars are swapped before Inicia: if it reports Falla at once, DetieneCamara has the last
    // word and PanelFoto is back.
    PanelFoto->hide();
    PanelCamara->show();
    camara_->Inicia();
}

void TPanelFoto::MuestraCuadro(const QImage& cuadro) {
    if (cuadro.isNull())
        return;
    cuadro_ = cuadro;
    BotonDisparar->setEnabled(true);
    // The frame keeps its proportions: 640x480 in a 300x300 label is drawn at 300x225. cuadro_
    // stays at full size, which is what the shutter takes.
    FotoTomada->setPixmap(QPixmap::fromImage(
        cuadro_.scaled(FotoTomada->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPanelFoto::DetieneCamara() {
    IFuenteCuadros* c = camara_;
    // Cleared before Detiene, so a signal sent while stopping already finds the camera gone and a
    // nested call does no second stop.
    camara_ = nullptr;
    if (c) {
        c->Detiene();
        // Falla can lead here from inside the camera's own signal, where deleting the sender at
        // once could break the return into it.
        c->deleteLater();
    }
    PanelCamara->hide();
    PanelFoto->show();
}

void TPanelFoto::BotonDispararClick() {
    if (!camara_ || cuadro_.isNull())
        return;
    ReproduceSonido("Click.mp3");
    // Copied out first because cuadro_ is emptied next; the camera is stopped before the
    // hand-over, since Muestra would otherwise still favour the live view.
    const QImage foto = cuadro_;
    cuadro_ = QImage();
    DetieneCamara();
    AccionTomarFotoDidFinishTaking(foto);
}

void TPanelFoto::BotonCancelarCamaraClick() {
    if (!camara_)
        return;
    ReproduceSonido("Regresar.mp3");
    cuadro_ = QImage();
    DetieneCamara();
    Muestra();
}

void TPanelFoto::AccionTomarFotoDidFinishTaking(const QImage& foto) {
    if (foto.isNull())
        return;
    Canal.Establece(foto);
    Muestra();
}

void TPanelFoto::BotonRotarFotoClick() {
    if (!Canal.HayImagen())
        return;
    ReproduceSonido("Click.mp3");
    TIndicadorOcupado::Muestra(QStringLiteral("Rotando Fotografía"), window());
    Canal.Rota();
    Muestra();
    TFormaBase::TerminarHiloProgreso();
}

void TPanelFoto::BotonBorrarFotoClick() {
    ReproduceSonido("FinalizarComanda.mp3");
    Canal.Quita();
    Muestra();
}

void TPanelFoto::Muestra() {
    if (camara_) { // the live picture stays until the shutter or cancel
        // cuadro_ is null until the first frame, and MuestraCuadro then leaves the label
        // untouched.
        MuestraCuadro(cuadro_);
        return;
    }
    if (!Canal.HayImagen()) {
        FotoTomada->clear();
        return;
    }
    FotoTomada->setPixmap(QPixmap::fromImage(
        Canal.Imagen().scaled(FotoTomada->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Scales again from the full-size source, not from the shrunken pixmap, so repeated resizing loses
// no sharpness.
void TPanelFoto::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Muestra();
}

void TPanelFoto::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (camara_) {
        cuadro_ = QImage();
        DetieneCamara();
        Muestra();
    }
}
