// Opening a screen as a cashier does, over the demo shop `make run` makes: sign in through the login
// window, choose "Ventas" in the main menu's drawer, and in the sales operation picker tap the row of the
// sale window, the kiosk and the quote screen. Measured: from the tap to the new window's first paint,
// and to its first paint after its start step (the reads it makes when it opens) has run; against the
// login window's own first paint (from its creation), measured in the same process as reference.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MedicionBanco.h"
#include "app/RegistroTodas.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TOpcionesMenuLateral.h"
#include "sales/TVentasF.h"
#include "server/InicializaBD.h"
#include "server/ServidorBD.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"

namespace {

constexpr double kObjetivoMs = 150;
constexpr int kVeces = 7;

// Runs the event loop until `listo` holds, or fails the bench after 30 s.
bool Espera(const std::function<bool()>& listo) {
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Notes the first paint of every top-level window that was not on screen when it started watching,
// and of a window's first paint after a moment named by Marca.
class VigiaPintado : public QObject {
public:
    void Vigila() {
        conocidas_.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            conocidas_.insert(w);
        nueva_ = nullptr;
        primerPintado_ = despuesDeMarca_ = -1;
        marca_ = false;
        reloj_.start();
    }
    // From now on the next paint of the new window counts as the one after the mark.
    void Marca() { marca_ = true; }
    QWidget* Nueva() const { return nueva_; }
    double PrimerPintado() const { return primerPintado_; }
    double DespuesDeMarca() const { return despuesDeMarca_; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && reloj_.isValid()) {
            QWidget* ventana = static_cast<QWidget*>(o)->window();
            if (!conocidas_.contains(ventana)) {
                const double ms = reloj_.nsecsElapsed() / 1e6;
                if (!nueva_) {
                    nueva_ = ventana;
                    primerPintado_ = ms;
                } else if (ventana == nueva_ && marca_ && despuesDeMarca_ < 0) {
                    despuesDeMarca_ = ms;
                }
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QSet<QWidget*> conocidas_;
    QPointer<QWidget> nueva_;
    QElapsedTimer reloj_;
    double primerPintado_ = -1, despuesDeMarca_ = -1;
    bool marca_ = false;
};

// The picker's list entry for an operation row, -1 when it is not listed.
int EntradaDeFila(const TVentasF& ventas, int fila) {
    for (int i = 0; i < ventas.TablaTipoOperacion->Cuenta(); ++i)
        if (ventas.TablaTipoOperacion->Elemento(i).Tag == fila)
            return i;
    return -1;
}

struct Medida {
    double pintado = -1; // tap to first paint
    double lista = -1;   // tap to the first paint after the start step
};

// One tap on a row of the picker; the window it opens is closed again afterwards.
bool AbreFila(VigiaPintado& vigia, int fila, Medida& m) {
    const int entrada = EntradaDeFila(*VentasF, fila);
    if (entrada < 0)
        return false;
    vigia.Vigila();
    VentasF->TablaTipoOperacionItemClick(entrada);
    if (!Espera([&] { return vigia.Nueva() != nullptr; }))
        return false;
    m.pintado = vigia.PrimerPintado();
    QPointer<QWidget> ventana = vigia.Nueva();
    // The window's own start step: when its timer has fired and the handler has returned, the next paint
    // shows what it read. A window whose step already ran before its first paint is done at that paint.
    auto* inicio = ventana->findChild<QTimer*>(QStringLiteral("TemporizadorInicial"));
    if (inicio && inicio->isActive()) {
        QObject::connect(inicio, &QTimer::timeout, &vigia, [&vigia, ventana] {
            vigia.Marca();
            if (ventana)
                ventana->update();
        });
        if (!Espera([&] { return vigia.DespuesDeMarca() >= 0 || !ventana; }))
            return false;
        m.lista = vigia.DespuesDeMarca();
    } else {
        m.lista = m.pintado;
    }
    if (ventana)
        ventana->close();
    if (ventana)
        delete ventana.data();
    QCoreApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // `--carpeta DIR` keeps the device's preferences, documents and the demo database there: run twice,
    // the second run is a device that already has them (a cashier's next shift), the first a new one.
    QString ruta;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--carpeta")
            ruta = QString::fromLocal8Bit(argv[i + 1]);
    QTemporaryDir temporal;
    if (ruta.isEmpty() && !temporal.isValid())
        return 1;
    const QDir carpeta(ruta.isEmpty() ? temporal.path() : ruta);
    const bool dispositivoNuevo = !QFileInfo::exists(carpeta.filePath("Quorvandel.ini"));
    qputenv("VELANTRO_DOCUMENTS", carpeta.filePath("Documentos").toUtf8());
    QDir().mkpath(carpeta.filePath("Documentos"));
    const std::string usuarioServicio = "servicio", contrasenaServicio = "clave-de-banco";
    qputenv("VELANTRO_SERVICE_USER", usuarioServicio.c_str());
    qputenv("VELANTRO_SERVICE_PASSWORD", contrasenaServicio.c_str());
    // A dialog a screen opens answers at once instead of waiting for a tap.
    TMensajes::Automatico = true;

    // The demo shop, as `make run` makes it, behind a server on a port of its own.
    velantro::OpcionesInicializacion opciones;
    opciones.rutaBD = carpeta.filePath("demo.db").toStdString();
    opciones.contrasenaAdmin = "Banco#2024";
    opciones.demo = true;
    std::string generada, error;
    if (!QFileInfo::exists(carpeta.filePath("demo.db")) &&
        !velantro::InicializaBD::Ejecuta(opciones, generada, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = opciones.rutaBD;
    cfg.puerto = 0;
    cfg.usuario = usuarioServicio;
    cfg.contrasena = contrasenaServicio;
    velantro::ServidorBD servidor(cfg);
    if (!servidor.Inicia()) {
        std::fprintf(stderr, "bench: %s\n", servidor.UltimoError().c_str());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Velantro");
    QApplication::setOrganizationName("Velantro");
    RegistraTodasLasPantallas();
    ModuloDeDatos = new TModuloDeDatos(&app);

    // The reference: the login window from its creation to its first paint.
    VigiaPintado vigia;
    app.installEventFilter(&vigia);
    vigia.Vigila();
    auto* login = new TQuorvandelF(carpeta.filePath("Quorvandel.ini"));
    login->showMaximized();
    if (!Espera([&] { return vigia.Nueva() != nullptr; })) {
        std::fprintf(stderr, "bench: the login window was not painted\n");
        return 1;
    }
    const double tLogin = vigia.PrimerPintado();

    // Sign in as the administrator of the demo shop, as typed in the login window.
    TCuadroLogeo* cuadro = login->VentanaDeLogeo;
    cuadro->ServidorUsuario->setText(QStringLiteral("127.0.0.1"));
    cuadro->ServidorPuerto->setText(QString::number(servidor.Puerto()));
    cuadro->NombreUsuario->setText(QStringLiteral("admin"));
    cuadro->ContrasenaUsuario->setText(QString::fromStdString(opciones.contrasenaAdmin));
    cuadro->AuthenticateRectBTN->click();
    if (!Espera([] { return MenuPrimarioF && MenuPrimarioF->isVisible(); })) {
        std::fprintf(stderr, "bench: sign-in did not reach the main menu\n");
        return 1;
    }
    // The drawer's "Ventas": the sales operation picker.
    MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonVentas);
    if (!Espera(
            [] { return VentasF && VentasF->isVisible() && VentasF->TablaTipoOperacion->Cuenta() > 0; })) {
        std::fprintf(stderr, "bench: the sales operation picker did not open\n");
        return 1;
    }

    struct Pantalla {
        int fila;
        const char* nombre;
    };
    const Pantalla pantallas[] = {{1, "sale window"}, {2, "kiosk"}, {0, "quote screen"}};
    std::printf("screens opened from the sales operation picker over the demo shop (offscreen) on %s, the "
                "first tap and the median of %d more; reference: the login window's first paint %.1f ms from "
                "its creation\n",
                dispositivoNuevo ? "a new device (each screen writes its default preferences)"
                                 : "a device already set up",
                kVeces, tLogin);
    bool bien = true;
    for (const Pantalla& p : pantallas) {
        std::vector<double> pintado, lista;
        Medida m;
        // The first opening loads what every later one finds ready (images, fonts, styles, the server's
        // prepared statements): the cashier's first of the shift, told apart from the ones after it.
        if (!AbreFila(vigia, p.fila, m)) {
            std::fprintf(stderr, "bench: the %s did not open\n", p.nombre);
            bien = false;
            continue;
        }
        const double frio = m.pintado;
        for (int i = 0; i < kVeces && bien; ++i) {
            if (!AbreFila(vigia, p.fila, m)) {
                bien = false;
                break;
            }
            pintado.push_back(m.pintado);
            lista.push_back(m.lista);
        }
        if (!bien)
            break;
        const double t = Mediana(pintado), tl = Mediana(lista);
        const auto veredicto = [](double ms) { return ms <= kObjetivoMs ? "met" : "NOT met"; };
        std::printf(
            "  %s: tap to first paint %.1f ms the first time in the run (target <= %.0f ms: %s), %.1f ms "
            "later (%s), ratio %.2f to the login's; to its first paint after its start-up reads "
            "%.1f ms\n",
            p.nombre, frio, kObjetivoMs, veredicto(frio), t, veredicto(t), t / tLogin, tl);
    }
    app.removeEventFilter(&vigia);
    MenuPrimarioF->deleteLater();
    delete login;
    QCoreApplication::processEvents();
    servidor.Detiene();
    return bien ? 0 : 1;
}
