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
// The first frames of a camera that just started are often dark while its exposure settles.
constexpr int CuadrosDeAjuste = 5;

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
    connect(BotonCargarFoto, &QToolButton::clicked, this, [this] { BotonCargarFotoClick(); });
    connect(BotonFotoRegistro, &QToolButton::clicked, this, [this] { BotonFotoRegistroClick(); });
    connect(BotonRotarFoto, &QToolButton::clicked, this, [this] { BotonRotarFotoClick(); });
    connect(BotonBorrarFoto, &QToolButton::clicked, this, [this] { BotonBorrarFotoClick(); });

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
        delete camara_;
        camara_ = nullptr;
        dueno_->MuestraMensaje(QStringLiteral(
            "No se encontró ninguna cámara en este dispositivo, no es posible tomar fotografías."));
        return;
    }
    cuadros_ = 0;
    connect(camara_, &IFuenteCuadros::CuadroListo, this, [this](const QImage& cuadro) {
        if (++cuadros_ < CuadrosDeAjuste)
            return;
        IFuenteCuadros* c = camara_;
        camara_ = nullptr;
        c->Detiene();
        c->deleteLater();
        AccionTomarFotoDidFinishTaking(cuadro);
    });
    connect(camara_, &IFuenteCuadros::Falla, this, [this] {
        IFuenteCuadros* c = camara_;
        camara_ = nullptr;
        if (c) {
            c->Detiene();
            c->deleteLater();
        }
        dueno_->MuestraMensaje(
            QStringLiteral("No se puede tomar fotografías ya que debe activar el uso de su cámara"));
    });
    camara_->Inicia();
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
    if (!Canal.HayImagen()) {
        FotoTomada->clear();
        return;
    }
    FotoTomada->setPixmap(QPixmap::fromImage(
        Canal.Imagen().scaled(FotoTomada->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPanelFoto::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Muestra();
}
