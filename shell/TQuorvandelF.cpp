/*
 * Signs a user in against the database service and then hides, living on as the session context
 * that the rest of the program reads. A click or Enter shows the busy indicator and starts the
 * Conectar timer; its handler checks the fields, saves server and port, connects, looks up the
 * user's company rows, fills the context and builds the main menu. The menu's signals drive the
 * way back: once shown it hides this window, a sign-out shows it again, and leaving closes it,
 * which ends the program. The login panel and Mensajes must exist before FormCreate runs, since it
 * writes to both.
 */
#include "shell/TQuorvandelF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/Rutas.h"
#include "core/session/TConfiguracionServicio.h"
#include "core/session/TInicioSesion.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TTerminosYCondicionesF.h"
#include "ui/Sonido.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TReproductorAudio.h"

TQuorvandelF* QuorvandelF = nullptr;

TQuorvandelF::TQuorvandelF(const QString& rutaINI, QWidget* parent) : QMainWindow(parent) {
    QuorvandelF = this;
    FijaSesion(this);
    setObjectName("QuorvandelF");
    setWindowTitle(QStringLiteral("Quorvandel® Velantro"));
    resize(420, 748);

    VentanaDeLogeo = new TCuadroLogeo(this);
    VentanaDeLogeo->Label1->setText(QStringLiteral("Introduzca Credenciales de Acceso"));
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(VentanaDeLogeo);
    ImagenHuella = new QLabel(central);
    ImagenHuella->setObjectName("ImagenHuella");
    ImagenHuella->setAlignment(Qt::AlignCenter);
    ImagenHuella->setPixmap(QIcon(":/images/Huella.svg").pixmap(64, 64));
    ImagenHuella->hide();
    lay->addWidget(ImagenHuella);
    setCentralWidget(central);

    Conectar = new TTemporizador(this, "Conectar", 100);
    PosicionarCursorUsuario = new TTemporizador(this, "PosicionarCursorUsuario", 200);
    Mensajes = new TMensajes(this);
    connect(Conectar, &QTimer::timeout, this, &TQuorvandelF::ConectarTimer);
    connect(PosicionarCursorUsuario, &QTimer::timeout, this, &TQuorvandelF::PosicionarCursorUsuarioTimer);

    auto* c = VentanaDeLogeo;
    connect(c->AuthenticateRectBTN, &QPushButton::clicked, this, &TQuorvandelF::BotonIngresarClick);
    connect(c->ServidorUsuario, &QLineEdit::returnPressed, c->ServidorPuerto,
            [c] { c->ServidorPuerto->setFocus(); });
    connect(c->ServidorPuerto, &QLineEdit::returnPressed, c->NombreUsuario,
            [c] { c->NombreUsuario->setFocus(); });
    connect(c->NombreUsuario, &QLineEdit::returnPressed, c->ContrasenaUsuario,
            [c] { c->ContrasenaUsuario->setFocus(); });
    // Enter signs in only when name and password both have text; an empty server or port is left
    // for ConectarTimer to report.
    connect(c->ContrasenaUsuario, &QLineEdit::returnPressed, this, [this, c] {
        if (!c->NombreUsuario->text().isEmpty() && !c->ContrasenaUsuario->text().isEmpty()) {
            c->AuthenticateRectBTN->setFocus();
            BotonIngresarClick();
        }
    });
    connect(c->LockImage, &QToolButton::clicked, this, [c] {
        c->ContrasenaUsuario->setEchoMode(c->ContrasenaUsuario->echoMode() == QLineEdit::Password
                                              ? QLineEdit::Normal
                                              : QLineEdit::Password);
    });
    // The terms text has no click signal connected here, so its mouse release reaches eventFilter.
    // The window also filters itself to notice its first paint. Both filters go in after
    // VentanaDeLogeo is set, because eventFilter reads it for each event.
    c->ExperienceText->installEventFilter(this);
    installEventFilter(this);

    FormCreate(rutaINI);
}

// Each global is cleared only while it still points here, so destroying this window cannot wipe
// one that has since been set to another.
TQuorvandelF::~TQuorvandelF() {
    if (ArchivoINI)
        ArchivoINI->UpdateFile();
    if (QuorvandelF == this)
        QuorvandelF = nullptr;
    if (Sesion() == this)
        FijaSesion(nullptr);
}

// The order matters: InicializacionVariables resets the context to neutral values, so the version
// and the stored preferences are set after it or they would be lost.
void TQuorvandelF::FormCreate(const QString& rutaINI) {
    ArchivoINI = std::make_unique<TArchivoINI>(rutaINI.isEmpty() ? RutaDocumento("Quorvandel.ini") : rutaINI);
    InicializacionVariables();
    VersionAplicacion = QCoreApplication::applicationVersion();
    LeerPreferenciasUsuario();

    const TConfiguracionServicio servicio = TConfiguracionServicio::Lee();
    UsuarioServicio = servicio.Usuario;
    ContrasenaServicio = servicio.Contrasena;

    ReproductorAudio = new TReproductorAudio(this);
    ReproductorAudio->RegistraCarpeta(":/sounds");

    VentanaDeLogeo->NombreUsuario->setFocus();
    VentanaDeLogeo->ExperienceText->setText(VentanaDeLogeo->ExperienceText->text() + "\nVersión Velantro " +
                                            VersionAplicacion);
}

void TQuorvandelF::FijaFormatosProceso() {
    // Spanish (Mexico) has exactly these separators and sign; the dates are written with an explicit
    // "dd/MM/yyyy" everywhere, never in the locale's short format (two-digit years).
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
}

void TQuorvandelF::InicializacionVariables() {
    FijaFormatosProceso();
    ValoresNeutros();
    PieMensaje = QStringLiteral("Quorvandel® Velantro");
    Mensajes->Pie = PieMensaje;
    // With no screen, or one that reports zero density, PixelesPorPulgada keeps its neutral value.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        if (s->physicalDotsPerInch() > 0)
            PixelesPorPulgada = s->physicalDotsPerInch();
    }
}

void TQuorvandelF::LeerPreferenciasUsuario() {
    LeePreferencias();
    VentanaDeLogeo->ServidorUsuario->setText(DireccionWEBServices);
    VentanaDeLogeo->ServidorPuerto->setText(PuertoWEBServices);
}

void TQuorvandelF::CrearHiloProgreso(const QString& Mensaje) {
    TIndicadorOcupado::Muestra(Mensaje);
}

void TQuorvandelF::TerminarHiloProgreso() {
    TIndicadorOcupado::Oculta();
}

// Only starts the timer, so the event loop gets a turn to paint the indicator before the
// connection blocks it. A second click before the timer fires restarts it and still gives one
// attempt.
void TQuorvandelF::BotonIngresarClick() {
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Validando Credenciales de Acceso"));
    Conectar->start();
}

// The window is made on first use and kept. CierraTodas may free it with the other screens; its
// destructor then clears the global, and the next click makes a new one.
void TQuorvandelF::EtiquetaTerminosYCondicionesClick() {
    ReproduceSonido("Click.mp3");
    if (!TerminosYCondicionesF)
        TerminosYCondicionesF = new TTerminosYCondicionesF();
    TerminosYCondicionesF->show();
    TerminosYCondicionesF->raise();
}

void TQuorvandelF::PosicionarCursorUsuarioTimer() {
    PosicionarCursorUsuario->stop();
    VentanaDeLogeo->NombreUsuario->setFocus();
}

void TQuorvandelF::ConectarTimer() {
    Conectar->stop();
    auto* c = VentanaDeLogeo;
    // All four values are trimmed, the password too, so a field holding only blanks counts as
    // empty.
    const QString servidor = c->ServidorUsuario->text().trimmed();
    const QString puerto = c->ServidorPuerto->text().trimmed();
    const QString usuario = c->NombreUsuario->text().trimmed();
    const QString contrasena = c->ContrasenaUsuario->text().trimmed();

    // The loop does not stop at the first gap: with server and port both empty the user gets two
    // messages, one after the other, before the attempt is dropped.
    bool falta = false;
    const std::pair<const QString*, const char*> campos[] = {{&servidor, "Ingrese el Dominio ó IP"},
                                                             {&puerto, "Ingrese el Puerto"},
                                                             {&usuario, "Ingrese Usuario"},
                                                             {&contrasena, "Ingrese Contraseña"}};
    for (const auto& [valor, mensaje] : campos) {
        if (valor->isEmpty()) {
            TerminarHiloProgreso();
            Mensajes->Muestra(QString::fromUtf8(mensaje));
            falta = true;
        }
    }
    if (falta)
        return;
    // Only credentials that match no row count as a try; a connection error leaves Intentos alone.
    // Three failures take it from 0 to 3, and the fourth attempt stops here, before the settings
    // are saved or the server is contacted.
    if (Intentos >= 3) {
        TerminarHiloProgreso();
        Mensajes->Muestra(QStringLiteral("Rebasó intentos permitidos."));
        return;
    }

    // The context holds the full address, while the preferences store server and port apart, as
    // typed.
    DireccionWEBServices = "http://" + servidor + ":" + puerto;
    EscribeTexto("DireccionWEBService", servidor);
    EscribeTexto("PuertoWEBService", puerto);
    GuardaPreferencias();
    // Emptied so that, after the search, an empty UsuarioID can only mean that no row was found.
    UsuarioID.clear();

    TConexionBD* con = ModuloDeDatos->ConexionBD;
    try {
        // Drops any earlier connection first, so that the new one is made with the server and
        // service user set below.
        con->SetConnected(false);
        con->UserName = UsuarioServicio;
        con->Password = ContrasenaServicio;
        con->ServerUri =
            InicioSesion::NormalizaDireccion(servidor, puerto, QStringLiteral("/ReglasNegocio/Quorvandel/"));
        // Both limits are kept in seconds: 15 becomes 15000 ms.
        con->TiempoConexionMs = TiempoConexionBD * 1000;
        con->TiempoRespuestaMs = TiempoRespuestaBD * 1000;
        con->SetConnected(true);

        // The name as the user editor stored it (upper case, no blanks or accents), so "caja1" finds CAJA1.
        bool sinEmpresa = false, sinAcceso = false;
        const QVector<TFilaEmpresaSesion> filas = InicioSesion::BuscaEmpresas(
            *ModuloDeDatos, usuario, contrasena, LimpiaNombreUsuario(usuario), &sinEmpresa, &sinAcceso);
        if (!filas.isEmpty())
            UsuarioID = QString::number(filas.first().UsuarioID);
        // With no rows, the two flags choose the message; lack of access to the application is
        // reported ahead of lack of a company.
        if (UsuarioID.isEmpty()) {
            ReproduceSonido("Error.mp3");
            TerminarHiloProgreso();
            ++Intentos;
            Mensajes->Muestra(sinAcceso ? QString::fromUtf8("El usuario no tiene acceso a esta aplicación. "
                                                            "Solicite al administrador que se lo otorgue.")
                              : sinEmpresa ? QStringLiteral("El usuario no tiene acceso a ninguna empresa. "
                                                            "Solicite al administrador que se lo otorgue.")
                                           : QStringLiteral("Usuario y/o Contraseña erróneas"));
            return;
        }

        // The user's identity and EsAdmin come from the last row, the starting company from the
        // first. With rows for companies 4 and 7, the session opens in company 4 with the user
        // fields of the row for 7.
        const TFilaEmpresaSesion& ultima = filas.last();
        UsuarioID = QString::number(ultima.UsuarioID);
        RFC = ultima.Rfc;
        NombreUsuario = ultima.Nombre;
        NombreDeUsuario = ultima.NombreDeUsuario;
        NombreInicio = usuario;
        IDusuario = ultima.ID;
        EsAdmin = ultima.ID2;
        const TFilaEmpresaSesion& primera = filas.first();
        EmpresaIDSeleccionada = QString::number(primera.empresaID);
        // The company data is opened before the menu is touched, so an ErrorBD here goes to the
        // handler below with no new menu built.
        ModuloDeDatos->DatosEmpresa->Close();
        ModuloDeDatos->DatosEmpresa->SetParam("empresaID", primera.empresaID);
        ModuloDeDatos->DatosEmpresa->Open();

        TerminarHiloProgreso();
        ReproduceSonido("Salir.mp3");
        // The previous session's menu is freed here and not in CierraSesion, because that slot
        // runs inside the menu's own SesionTerminada signal and the menu still calls close() on
        // itself afterwards.
        delete MenuPrimarioF;
        MenuPrimarioF = new TMenuPrimarioF(filas, "Servidor: " + servidor + " [" + puerto + "]");
        // Connected before Inicia so that Mostrado cannot be missed. This window hides only once
        // the menu is on screen.
        connect(MenuPrimarioF, &TMenuPrimarioF::Mostrado, this, &QWidget::hide);
        connect(MenuPrimarioF, &TMenuPrimarioF::SesionTerminada, this, &TQuorvandelF::CierraSesion);
        connect(MenuPrimarioF, &TMenuPrimarioF::AplicacionTerminada, this, &QWidget::close);
        MenuPrimarioF->Inicia();
    } catch (const ErrorBD& e) {
        ReproduceSonido("Error.mp3");
        TerminarHiloProgreso();
        // A stopped server takes the connection and never answers: the data typed are not the fault.
        Mensajes->Muestra(
            e.SinRespuesta()
                ? QStringLiteral("El servidor no respondió. Verifique que esté en funcionamiento e "
                                 "intente de nuevo.")
                : QStringLiteral("Error de conexión, verifique los datos introducidos."));
    }
}

// Runs before the menu closes itself, so a window is already visible when the menu goes and Qt
// does not see its last window close. Server and port stay filled in for the next user. EsAdmin is
// reset at once; the other user fields stay until the next sign-in overwrites them.
void TQuorvandelF::CierraSesion() {
    show();
    VentanaDeLogeo->NombreUsuario->clear();
    VentanaDeLogeo->ContrasenaUsuario->clear();
    EsAdmin = 0;
    ImagenHuella->setVisible(UtilizarBiometricos);
    PosicionarCursorUsuario->start();
}

void TQuorvandelF::closeEvent(QCloseEvent* e) {
    if (ArchivoINI)
        ArchivoINI->UpdateFile();
    // The login window is the main window: closing it ends the program, with every screen.
    e->accept();
    // Needed because Qt quits by itself only when the last visible window closes, and the menu or
    // a screen may still be open.
    qApp->quit();
}

// Takes the Android Back key, which Qt would otherwise treat as a request to close the window.
void TQuorvandelF::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Back) {
        e->accept();
        return;
    }
    QMainWindow::keyReleaseEvent(e);
}

bool TQuorvandelF::eventFilter(QObject* o, QEvent* e) {
    // The paint event is not consumed: it goes on to the base class, and the zero timer runs the
    // loading after control returns to the event loop. The flag is set first, so later paints do
    // not queue it again.
    if (o == this && e->type() == QEvent::Paint && !formatosImagen_) {
        // Qt loads every image-format plugin the first time it reads an image (it asks each one
        // whether it reads the format): some 30 to 50 ms here, which the first screen with an icon
        // or a photo waited for after the user's tap. Done once the window is painted, while the
        // user types.
        formatosImagen_ = true;
        QTimer::singleShot(0, this, [] { QImageReader::supportedImageFormats(); });
    }
    if (o == VentanaDeLogeo->ExperienceText && e->type() == QEvent::MouseButtonRelease) {
        EtiquetaTerminosYCondicionesClick();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}
