/*
 * Abre keeps one photo window behind the global VisorFotosF and turns a product id into a scaled
 * picture. MuestraProducto just records the id, empties the label and starts the timer;
 * TemporizadorInicialTimer then runs the query, decodes the bytes and stores the full-size image
 * in foto_. MuestraFoto scales from foto_ on loading and on each resize, so repeated resizing does
 * not degrade the picture.
 */
#include "ui/TVisorFotosF.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "ui/Sonido.h"

TVisorFotosF* VisorFotosF = nullptr;

TVisorFotosF::TVisorFotosF(int productoID, QWidget* parent)
    : TFormaBase("VisorFotosF", QStringLiteral("Visor Fotos"), parent), productoID_(productoID) {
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
    BotonDescarga->hide();
    if (auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout()))
        barra->addWidget(GrupoBotonDescarga);

    ImagenProducto = new QLabel(Contenido());
    ImagenProducto->setObjectName("ImagenProducto");
    ImagenProducto->setAlignment(Qt::AlignCenter);
    // A label holding a pixmap asks for at least the pixmap's size; this explicit minimum lets the
    // window shrink below the photo now shown.
    ImagenProducto->setMinimumSize(1, 1);
    ContenidoLayout()->addWidget(ImagenProducto, 1);

    ConsultarFotoProducto = new TConsultaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, this);
    ConsultarFotoProducto->setObjectName("ConsultarFotoProducto");
    ConsultarFotoProducto->SQL.append(
        QStringLiteral("Select Foto From ProductosFotos Where id = :id and posicion = 1"));
}

TVisorFotosF::~TVisorFotosF() {
    // A viewer built directly, without Abre, must not clear the pointer to another one.
    if (VisorFotosF == this)
        VisorFotosF = nullptr;
}

TVisorFotosF* TVisorFotosF::Abre(int productoID) {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (!VisorFotosF) {
        VisorFotosF = new TVisorFotosF(productoID);
        VisorFotosF->showMaximized();
    } else if (VisorFotosF->ProductoID() != productoID) {
        // With product 7 open, Abre(9) reloads, while Abre(7) leaves the window as it is.
        VisorFotosF->MuestraProducto(productoID);
    }
    return VisorFotosF;
}

void TVisorFotosF::MuestraProducto(int productoID) {
    productoID_ = productoID;
    // Dropped at once, so a resize before the timer fires cannot draw the previous product's
    // photo.
    foto_ = QImage();
    ImagenProducto->clear();
    // An earlier product without a photo may have left the group hidden.
    GrupoBotonDescarga->show();
    TemporizadorInicial->start();
}

void TVisorFotosF::TemporizadorInicialTimer() {
    TemporizadorInicial->Deshabilita();
    try {
        ConsultarFotoProducto->Close();
        ConsultarFotoProducto->SetParam("id", productoID_);
        ConsultarFotoProducto->Open();
        if (ConsultarFotoProducto->IsEmpty()) {
            GrupoBotonDescarga->hide();
            MuestraError(QStringLiteral("No hay foto por desplegar"));
            return;
        }
        QBuffer flujo;
        flujo.open(QIODevice::ReadWrite);
        EscribeBytes(ConsultarFotoProducto->FieldByName("Foto").AsBytes(), flujo);
        // Writing left the position at the end; loading has to start from the first byte.
        flujo.seek(0);
        QImage foto;
        if (!foto.load(&flujo, nullptr))
            throw std::runtime_error("foto ilegible");
        // Stored after decoding succeeds, so unreadable bytes never reach foto_.
        foto_ = foto;
        MuestraFoto();
    } catch (const std::exception&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TVisorFotosF::MuestraFoto() {
    if (foto_.isNull())
        return;
    // A 4000x2000 photo in an 800x600 label becomes 800x400.
    ImagenProducto->setPixmap(QPixmap::fromImage(
        foto_.scaled(ImagenProducto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TVisorFotosF::resizeEvent(QResizeEvent* e) {
    TFormaBase::resizeEvent(e);
    MuestraFoto();
}
