/*
 * Shows one product's photo, scaled to fit the window. Abre keeps a single viewer in VisorFotosF
 * and puts the product id in the query's Tag, which the start timer reads when it loads the photo.
 * The decoded image stays in foto_ at full resolution, so each resize scales from it and not from
 * an already reduced pixmap.
 */
#include "core/TVisorFotosF.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/TModuloDeDatos.h"
#include "core/Utilerias.h"

TVisorFotosF* VisorFotosF = nullptr;

TVisorFotosF::TVisorFotosF(QWidget* parent)
    : TFormaBase("VisorFotosF", QStringLiteral("Visor Fotos"), parent) {
    setWindowTitle(QStringLiteral("Visor de Fotos"));
    BotonAccion->hide();

    GrupoBotonDescarga = new QWidget(PanelTituloForma);
    GrupoBotonDescarga->setObjectName("GrupoBotonDescarga");
    auto* g = new QHBoxLayout(GrupoBotonDescarga);
    g->setContentsMargins(0, 0, 0, 0);
    BotonDescarga = new QToolButton(GrupoBotonDescarga);
    BotonDescarga->setObjectName("BotonDescarga");
    BotonDescarga->setText(QStringLiteral("⤓"));
    BotonDescarga->setToolTip(QStringLiteral("Descargar"));
    BotonDescarga->setAutoRaise(true);
    g->addWidget(BotonDescarga);
    // With any other kind of layout the group remains a child of the panel but gets no place in
    // its bar.
    if (auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout()))
        barra->addWidget(GrupoBotonDescarga);

    ImagenProducto = new QLabel(Contenido());
    ImagenProducto->setObjectName("ImagenProducto");
    ImagenProducto->setAlignment(Qt::AlignCenter);
    // Without an explicit minimum the label would not go below the size of its pixmap, and the
    // window could not be made smaller once a photo is shown.
    ImagenProducto->setMinimumSize(1, 1);
    ContenidoLayout()->addWidget(ImagenProducto, 1);

    ConsultarFotoProducto = new TConsultaRegistro(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, this);
    ConsultarFotoProducto->setObjectName("ConsultarFotoProducto");
    ConsultarFotoProducto->SQL.append(
        QStringLiteral("Select Foto From ProductosFotos Where id = :id and posicion = 1"));

    // The opener sets the tag after creating the viewer; the load waits 100 ms for it.
    TemporizadorInicial->stop();
    TemporizadorInicial->setInterval(100);
    TemporizadorInicial->start();
}

TVisorFotosF::~TVisorFotosF() {
    // Abre takes a non-null global for an open viewer, so it must be cleared here, but only if it
    // still points to this instance.
    if (VisorFotosF == this)
        VisorFotosF = nullptr;
}

TVisorFotosF* TVisorFotosF::Abre(int productoID) {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (!VisorFotosF) {
        VisorFotosF = new TVisorFotosF;
        VisorFotosF->showMaximized();
    }
    // The timer can fire only from the event loop, so for a new viewer the id is in place before
    // the query runs.
    VisorFotosF->ConsultarFotoProducto->Tag = productoID;
    return VisorFotosF;
}

void TVisorFotosF::TemporizadorInicialTimer() {
    TemporizadorInicial->Deshabilita();
    try {
        ConsultarFotoProducto->Close();
        ConsultarFotoProducto->SetParam("id", ConsultarFotoProducto->Tag);
        ConsultarFotoProducto->Open();
        // A product without a photo gets its own message; a row whose bytes are not a readable
        // image throws below and gets the general one.
        if (ConsultarFotoProducto->IsEmpty()) {
            GrupoBotonDescarga->hide();
            MuestraError(QStringLiteral("No hay foto por desplegar"));
            return;
        }
        QBuffer flujo;
        flujo.open(QIODevice::ReadWrite);
        EscribeBytes(ConsultarFotoProducto->FieldByName("Foto").AsBytes(), flujo);
        // Writing left the position at the end, and the image has to be read from byte 0.
        flujo.seek(0);
        QImage foto;
        if (!foto.load(&flujo, nullptr))
            throw std::runtime_error("foto ilegible");
        // Assigned only after the decoding succeeded, so a failed load leaves foto_ as it was.
        foto_ = foto;
        MuestraFoto();
    } catch (const std::exception&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TVisorFotosF::MuestraFoto() {
    // Resize events also arrive before the photo is loaded, or when there is none.
    if (foto_.isNull())
        return;
    // The whole photo stays visible: 4000 x 3000 in a label of 800 x 800 becomes 800 x 600.
    ImagenProducto->setPixmap(QPixmap::fromImage(
        foto_.scaled(ImagenProducto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TVisorFotosF::resizeEvent(QResizeEvent* e) {
    TFormaBase::resizeEvent(e);
    MuestraFoto();
}
