/*
 * Shows live camera frames in a maximized window, passes them to a decoder and hands the codes
 * read to the screen that opened the reader. Abre creates the single instance, fills one opener
 * slot and shows it; TemporizadorInicialTimer then starts the camera. Each usable frame goes
 * through CamaraSampleBufferReady to the scheduler, whose decoded text reaches RuteaResultado;
 * TRuteoLector chooses the opener and the action, and Entrega carries it out. Closing always
 * passes through GrupoBotonAnteriorClick when a result or a missing camera ends the reading, and
 * cerrando_ then shuts out late frames and results.
 */
#include "ui/TLectorCodigosBarraF.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSvgWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/session/TContextoSesion.h"
#include "reader/IFuenteCuadros.h"
#include "reader/TDecodificadorCodigos.h"
#include "reader/TFuenteCamara.h"
#include "reader/TPlanificadorCuadros.h"
#include "ui/Sonido.h"

// Non-null while a reader opened by Abre exists; Abre tests it to refuse a second one, and the
// destructor clears it.
TLectorCodigosBarraF* LectorCodigosBarraF = nullptr;
// Static, so the last value outlives the window; the constructor empties it, and a new reader
// starts with no previous code to compare.
QString TLectorCodigosBarraF::UltimoCodigoLeido;

namespace {
const char* const ClaveContinuo = "EscaneoContinuo";
const char* const AzulDodger = "#1E90FF";
} // namespace

TLectorCodigosBarraF::TLectorCodigosBarraF(IFuenteCuadros* fuente, QWidget* parent)
    : TFormaBase("LectorCodigosBarraF", QStringLiteral("Lector de Códigos de Barra"), parent),
      Camara(fuente ? fuente : new TFuenteCamara()) {
    // The form becomes the camera's owner, including one passed in by the caller, which must not
    // delete it afterwards.
    Camara->setParent(this);
    UltimoCodigoLeido.clear();
    ConstruyePantalla();

    fScanManager = std::make_unique<TDecodificadorCodigos>();
    const TDecodificadorCodigos* decodificador = fScanManager.get();
    // The lambda holds a bare pointer to the decoder, so fScanManager must stay alive for as long
    // as this scheduler can run a decode.
    planificador_ = new TPlanificadorCuadros(
        [decodificador](const QImage& imagen) { return decodificador->Decodifica(imagen); }, this);
    connect(planificador_, &TPlanificadorCuadros::CodigoDecodificado, this,
            [this](const QString& texto) { RuteaResultado(texto); });
    connect(planificador_, &TPlanificadorCuadros::ErrorDecodificacion, this,
            [] { ReproduceSonido("Error.mp3"); });
    connect(Camara, &IFuenteCuadros::CuadroListo, this,
            [this](const QImage& cuadro) { CamaraSampleBufferReady(cuadro); });
    connect(Camara, &IFuenteCuadros::Falla, this, [this] {
        // Said once: a camera that cannot be opened keeps failing until the reader is closed.
        if (avisoFalla_ || cerrando_)
            return;
        // Set before the message is shown, so a failure that arrives while it is on screen does
        // not raise another.
        avisoFalla_ = true;
        MuestraMensaje(
            QStringLiteral("No se puede escanear códigos de barra ya que debe activar el uso de su cámara"));
    });

    bool continuo = false;
    if (Sesion()) {
        // False when the key is missing and also when there is no ArchivoINI; either way the
        // preferences are saved below.
        const bool existia = Sesion()->ArchivoINI && Sesion()->ArchivoINI->ValueExists(
                                                         ClaveContinuo, Sesion()->NombreIdentificadorINI);
        continuo = Sesion()->LeeBooleano(ClaveContinuo, false);
        if (!existia)
            Sesion()->GuardaPreferencias();
    }
    // setChecked does not emit clicked, so restoring the state neither writes the preference nor
    // sounds; the icon therefore has to be refreshed by hand.
    BotonEscaneoContinuo->setChecked(continuo);
    MuestraEstadoContinuo();
    setWindowState(Qt::WindowMaximized);
}

TLectorCodigosBarraF::~TLectorCodigosBarraF() {
    Camara->Detiene();
    // The background decode reads through fScanManager: let it finish before the decoder goes.
    planificador_->Espera();
    // Deleted here rather than left to the parent: QObject deletes children only after this
    // class's members are gone, and the scheduler's lambda would then point to a destroyed
    // decoder.
    delete planificador_;
    planificador_ = nullptr;
    fScanManager.reset();
    // A reader built without Abre is not the registered one and must leave the pointer as it is.
    if (LectorCodigosBarraF == this)
        LectorCodigosBarraF = nullptr;
}

void TLectorCodigosBarraF::ConstruyePantalla() {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Lector de Códigos"));
    PanelTituloForma->setStyleSheet(
        QStringLiteral("#PanelTituloForma { background: %1; } QLabel, QToolButton "
                       "{ color: white; }")
            .arg(AzulDodger));
    BotonAccion->hide();
    Animacion = new QSvgWidget(QStringLiteral(":/images/EscaneoCodigo.svg"), PanelTituloForma);
    Animacion->setObjectName("Animacion");
    Animacion->setFixedSize(36, 36);
    // The hidden button keeps its place in the layout, so its index still marks where the
    // animation goes.
    if (auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout()))
        barra->insertWidget(barra->indexOf(BotonAccion), Animacion);

    Imagen = new QLabel(Contenido());
    Imagen->setObjectName("Imagen");
    Imagen->setScaledContents(true);
    // With a pixmap set, a label's size hint follows the image; ignoring it lets the layout alone
    // decide the size, while the scaled contents stretch each frame to fill it.
    Imagen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Imagen->setStyleSheet("#Imagen { background: black; }");
    auto* sobreImagen = new QVBoxLayout(Imagen);
    CodigoLeido = new QLabel(Imagen);
    CodigoLeido->setObjectName("CodigoLeido");
    CodigoLeido->setAlignment(Qt::AlignCenter);
    CodigoLeido->setWordWrap(true);
    CodigoLeido->setStyleSheet("#CodigoLeido { color: red; font-weight: bold; font-size: 18pt; }");
    sobreImagen->addStretch(1);
    sobreImagen->addWidget(CodigoLeido);
    sobreImagen->addStretch(1);
    ContenidoLayout()->addWidget(Imagen, 1);

    PanelInferior = new QFrame(this);
    PanelInferior->setObjectName("PanelInferior");
    PanelInferior->setFixedHeight(56);
    PanelInferior->setStyleSheet(
        QStringLiteral("#PanelInferior { background: %1; } QLabel { color: white; }").arg(AzulDodger));
    auto* inferior = new QHBoxLayout(PanelInferior);
    inferior->setContentsMargins(12, 0, 12, 0);
    EtiquetaEscaneoContinuo = new QLabel(QStringLiteral("Escaneo Continuo"), PanelInferior);
    EtiquetaEscaneoContinuo->setObjectName("EtiquetaEscaneoContinuo");
    BotonEscaneoContinuo = new QToolButton(PanelInferior);
    BotonEscaneoContinuo->setObjectName("BotonEscaneoContinuo");
    BotonEscaneoContinuo->setCheckable(true);
    BotonEscaneoContinuo->setAutoRaise(true);
    BotonEscaneoContinuo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BotonEscaneoContinuo->setIconSize(QSize(64, 32));
    inferior->addWidget(EtiquetaEscaneoContinuo);
    inferior->addStretch(1);
    inferior->addWidget(BotonEscaneoContinuo);
    if (auto* principal = qobject_cast<QVBoxLayout*>(layout()))
        principal->addWidget(PanelInferior);

    // Leaves 100 ms between the request to close and close(); CerrarTimer stops it first, so it
    // fires once per request.
    Cerrar = NuevoTemporizador("Cerrar", 100);
    connect(Cerrar, &QTimer::timeout, this, [this] { CerrarTimer(); });
    connect(BotonEscaneoContinuo, &QToolButton::clicked, this, [this] { BotonEscaneoContinuoClick(); });
}

// `campo` says which opener slot receives `abridor`, and that slot later decides how a code is
// routed. Answers nullptr when a reader already exists, with a message only if the opener supplied
// its TMensajes.
TLectorCodigosBarraF* TLectorCodigosBarraF::Abre(TReferenciaAbridor TLectorCodigosBarraF::*campo,
                                                 IReceptorCodigoLeido* abridor, TMensajes* mensajesAbridor) {
    ReproduceSonido("Click.mp3");
    if (LectorCodigosBarraF) {
        if (mensajesAbridor) {
            mensajesAbridor->BotonUnico();
            mensajesAbridor->Muestra(
                QStringLiteral("Hubo un problema al accesar a la cámara de su dispositivo"));
        }
        return nullptr;
    }
    LectorCodigosBarraF = new TLectorCodigosBarraF();
    // Assigned before the window is shown, so the slot is filled before any code can arrive.
    LectorCodigosBarraF->*campo = abridor;
    LectorCodigosBarraF->show();
    return LectorCodigosBarraF;
}

void TLectorCodigosBarraF::TemporizadorInicialTimer() {
    // A desktop grants the camera without asking; what can be missing is the camera itself.
    if (!Camara->Disponible()) {
        MuestraMensaje(
            QStringLiteral("No se encontró ninguna cámara en este dispositivo, no es posible escanear "
                           "códigos de barra."));
        // Must come before the call below, which skips the return sound when it finds this mark.
        UltimoCodigoLeido = TRuteoLector::MarcaSalir;
        GrupoBotonAnteriorClick();
        return;
    }
    Camara->Inicia();
}

void TLectorCodigosBarraF::MuestraEstadoContinuo() {
    BotonEscaneoContinuo->setIcon(
        QIcon(BotonEscaneoContinuo->isChecked() ? ":/images/Activo.svg" : ":/images/Inactivo.svg"));
}

void TLectorCodigosBarraF::BotonEscaneoContinuoClick() {
    MuestraEstadoContinuo();
    if (Sesion()) {
        Sesion()->EscribeBooleano(ClaveContinuo, BotonEscaneoContinuo->isChecked());
        Sesion()->GuardaPreferencias();
    }
    ReproduceSonido("Click.mp3");
}

void TLectorCodigosBarraF::GrupoBotonAnteriorClick() {
    Camara->Detiene();
    if (UltimoCodigoLeido != TRuteoLector::MarcaSalir)
        ReproduceSonido("Regresar.mp3");
    // A decode still running must not hand a second code to the opener during the last 100 ms.
    cerrando_ = true;
    Cerrar->start();
}

void TLectorCodigosBarraF::CerrarTimer() {
    Cerrar->stop();
    close();
}

void TLectorCodigosBarraF::CamaraSampleBufferReady(const QImage& cuadro) {
    // Frames still arriving after the camera was told to stop are dropped, so no new decode begins
    // while closing.
    if (cerrando_ || cuadro.isNull())
        return;
    Imagen->setPixmap(QPixmap::fromImage(cuadro));
    planificador_->CuadroRecibido(cuadro);
}

// Kits and Ninguno both end at ventanaKits, so the caller has to rule out Ninguno first, as
// RuteaResultado does.
TReferenciaAbridor& TLectorCodigosBarraF::Campo(TAbridorLector abridor) {
    switch (abridor) {
    case TAbridorLector::EdicionProducto:
        return ventanaEdicionProducto;
    case TAbridorLector::Productos:
        return ventanaProductos;
    case TAbridorLector::PuntoVenta:
        return ventanaPuntoVenta;
    case TAbridorLector::KioskoVenta:
        return ventanaKioskoVenta;
    case TAbridorLector::VerificadorPrecios:
        return ventanaVerificadorPrecios;
    case TAbridorLector::Compras:
        return ventanaCompras;
    case TAbridorLector::Cotizacion:
        return ventanaCotizacion;
    case TAbridorLector::Kits:
    case TAbridorLector::Ninguno:
        break;
    }
    return ventanaKits;
}

// Ninguno is left out of the list because Campo would answer the Kits slot for it. A new opener
// needs an entry here as well as a case in Campo.
QSet<TAbridorLector> TLectorCodigosBarraF::AbridoresAsignados() {
    QSet<TAbridorLector> asignados;
    for (TAbridorLector a :
         {TAbridorLector::EdicionProducto, TAbridorLector::Productos, TAbridorLector::PuntoVenta,
          TAbridorLector::KioskoVenta, TAbridorLector::VerificadorPrecios, TAbridorLector::Compras,
          TAbridorLector::Cotizacion, TAbridorLector::Kits})
        if (Campo(a).Asignado())
            asignados.insert(a);
    return asignados;
}

void TLectorCodigosBarraF::RuteaResultado(const QString& texto) {
    if (cerrando_)
        return;
    const TAbridorLector abridor = TRuteoLector::EligeAbridor(AbridoresAsignados());
    // UltimoCodigoLeido still holds the previous reading here; it is replaced only after the
    // routing has seen it, and an ignored result leaves it untouched.
    const TAccionLector accion =
        TRuteoLector::Rutea(abridor, texto, UltimoCodigoLeido, BotonEscaneoContinuo->isChecked());
    if (accion.Ignorado)
        return;
    UltimoCodigoLeido = accion.Codigo;
    if (accion.MuestraCodigoLeido)
        CodigoLeido->setText(QStringLiteral("Código Leído: ") + accion.Codigo);
    if (abridor != TAbridorLector::Ninguno)
        Entrega(accion, Campo(abridor).Receptor());
    if (accion.Cierra) {
        // Replaces the code just stored, after delivery and before closing, since
        // GrupoBotonAnteriorClick compares this value to choose whether to sound.
        UltimoCodigoLeido = accion.UltimoCodigo;
        GrupoBotonAnteriorClick();
    }
}

void TLectorCodigosBarraF::Entrega(const TAccionLector& accion, IReceptorCodigoLeido* receptor) {
    if (!receptor)
        return;
    // A code is either written straight into the receiver or left in the tags of one of its
    // timers, which are filled before start() so that the timeout finds them. A receiver without
    // the named timer simply skips that step.
    switch (accion.Entrega) {
    case TAccionLector::Ninguna:
        break;
    case TAccionLector::CampoCodigoBarra:
        receptor->EscribeCodigoLeido(accion.Codigo);
        ReproduceSonido("MostrarResultados.mp3");
        break;
    case TAccionLector::BusquedaProductos:
        receptor->EscribeCodigoLeido(accion.Codigo);
        if (TTemporizador* t = receptor->TemporizadorLector("MostrarResultadoLectorCodigoBarras"))
            t->start();
        break;
    case TAccionLector::CargaProducto:
        if (TTemporizador* t = receptor->TemporizadorLector("CargaProductosDetalle")) {
            t->TagString = accion.Codigo;
            t->TagFloat = accion.TagFloat;
            t->start();
        }
        break;
    case TAccionLector::CargaCotizacion:
        // The two timers are looked up separately, and this one is started first; a receiver that
        // has only one of them still gets that one started.
        if (TTemporizador* t = receptor->TemporizadorLector("ReiniciarVentas")) {
            t->Tag = 0;
            t->start();
        }
        if (TTemporizador* t = receptor->TemporizadorLector("CargaDocumentoClonar")) {
            t->Tag = accion.Folio;
            t->TagString = QStringLiteral("1");
            t->TagFloat = 0;
            t->start();
        }
        break;
    }
}
