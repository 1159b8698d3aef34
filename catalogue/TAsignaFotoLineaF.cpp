/*
 * Shows, replaces or removes the photo of one product line. The initial timer loads the stored
 * picture into the photo panel's channel, where the user changes it. The next button then starts a
 * second timer, which writes the channel's state to the database, signals what became of the icon
 * and closes the window. Because the work sits in timers, the progress notice is raised before the
 * database call runs.
 */
#include "catalogue/TAsignaFotoLineaF.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/TPanelFoto.h"
#include "catalogue/logic/LineasBD.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TAsignaFotoLineaF* AsignaFotoLineaF = nullptr;

namespace {
QString ErrorDatos() {
    return QStringLiteral("Error al obtener los datos, Intente de nuevo");
}
// Built anew for each call, so it takes the connection in use at that moment.
LineasBD Lineas() {
    return LineasBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}
} // namespace

TAsignaFotoLineaF::TAsignaFotoLineaF(int lineaID, QWidget* parent)
    : TFormaBase("AsignaFotoLineaF", QStringLiteral("Asigna Foto"), parent), lineaID_(lineaID) {
    // The base class's action button serves under a second name; its click arrives through
    // BotonAccionClick, which forwards to BotonSiguienteClick.
    BotonSiguiente = BotonAccion;
    BotonSiguiente->setObjectName("BotonSiguiente");
    BotonSiguiente->setIcon(IconoRecurso(QStringLiteral("Siguiente")));
    BotonSiguiente->setToolTip(QStringLiteral("Siguiente"));
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    EditaFotos = new QWidget(PaginadorDatos);
    EditaFotos->setObjectName("EditaFotos");
    auto* lay = new QVBoxLayout(EditaFotos);
    Foto = new TPanelFoto(TCanalFoto::Linea(), this, EditaFotos);
    // A line's photo comes from a file; the camera is offered by the product editor.
    Foto->BotonFotoRegistro->hide();
    lay->addWidget(Foto);
    PaginadorDatos->addWidget(EditaFotos);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);
    AlmacenarFotoLinea = NuevoTemporizador("AlmacenarFotoLinea");
    Atras = NuevoTemporizador("Atras");
    Atras->Tag = 1;
    connect(AlmacenarFotoLinea, &QTimer::timeout, this, [this] { AlmacenarFotoLineaTimer(); });
    connect(Atras, &QTimer::timeout, this, [this] {
        Atras->stop();
        Atras->Tag = 0;
        BotonAnteriorClick();
    });
    // Stays up until TemporizadorInicialTimer ends it.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TAsignaFotoLineaF::~TAsignaFotoLineaF() {
    // The global may point to another window by now, so it is cleared only if it is still this
    // one.
    if (AsignaFotoLineaF == this)
        AsignaFotoLineaF = nullptr;
}

void TAsignaFotoLineaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    Foto->Canal.Reinicia();
    try {
        const QByteArray guardada = Lineas().Foto(EmpresaSeleccionada(), lineaID_);
        // An empty result is a line without a photo: the channel stays as Reinicia left it.
        if (!guardada.isEmpty())
            Foto->Canal.Establece(QImage::fromData(guardada), false);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorDatos());
    }
    Foto->Muestra();
    TerminarHiloProgreso();
}

void TAsignaFotoLineaF::BotonSiguienteClick() {
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(Foto->Canal.MarcadoBorrar() ? QStringLiteral("Eliminando Foto")
                                                  : QStringLiteral("Modificando Foto"));
    AlmacenarFotoLinea->start();
}

void TAsignaFotoLineaF::AlmacenarFotoLineaTimer() {
    AlmacenarFotoLinea->stop();
    const TCanalFoto& c = Foto->Canal;
    try {
        // Removal is tested before the image. With neither a removal nor a new image nothing is
        // written and no signal goes out; the window just closes.
        if (c.MarcadoBorrar()) {
            Lineas().QuitaFoto(EmpresaSeleccionada(), lineaID_);
            emit FotoQuitada(lineaID_);
        } else if (!c.ImagenEnviar().isEmpty() && c.HayImagen()) {
            Lineas().GuardaFoto(EmpresaSeleccionada(), lineaID_, c.ImagenEnviar(), c.ImagenMiniatura());
            // Emitted after the write, so a failed write raises ErrorBD first and the browser
            // keeps the old icon.
            emit FotoGuardada(lineaID_, c.ImagenMiniatura());
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorDatos());
        close();
        return;
    }
    TerminarHiloProgreso();
    close();
}

void TAsignaFotoLineaF::BotonAnteriorClick() {
    // Going back takes two passes. The first finds Tag 1 and only starts the timer; the timer sets
    // Tag to 0 and calls again, and that second pass puts the 1 back and closes.
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    Atras->Tag = 1;
    ReproduceSonido("Regresar.mp3");
    close();
}
