#include "shell/TAplicacion.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/data/ErrorBD.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TFormaBase.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TMensajes.h"

namespace {
// The window the event was for: the receiver's own, or the one of its nearest widget owner (a timer
// belongs to its screen), else the active window.
QWidget* VentanaDe(QObject* receptor) {
    for (QObject* o = receptor; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->window();
    return QApplication::activeWindow();
}

// The screen that shows the message: the window itself, or the screen a dialog of it belongs to.
TFormaBase* PantallaDe(QWidget* ventana) {
    for (QWidget* w = ventana; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (auto* f = qobject_cast<TFormaBase*>(w))
            return f;
    return nullptr;
}
} // namespace

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        Informa(receptor, evento, &e);
    } catch (...) {
        Informa(receptor, evento, nullptr);
    }
    return false;
}

QString TAplicacion::Mensaje(const std::exception* e) {
    if (const auto* bd = dynamic_cast<const ErrorBD*>(e))
        return bd->mensaje();
    return QStringLiteral("Ocurrió un error inesperado, Intente de nuevo");
}

void TAplicacion::Informa(QObject* receptor, QEvent* evento, const std::exception* e) {
    // The class and the event name the place; the text is the exception's own, which never carries the
    // service credentials or a user's password (those are never put into a statement or a message).
    qCritical("Excepción no atendida en %s (evento %d): %s",
              receptor ? receptor->metaObject()->className() : "?", evento ? int(evento->type()) : -1,
              e ? e->what() : "desconocida");
    TIndicadorOcupado::Oculta();
    const QString texto = Mensaje(e);
    QPointer<QWidget> ventana = VentanaDe(receptor);
    // Shown once the failed event is over: a modal message inside its delivery would run a nested loop
    // on top of a half-unwound handler.
    QTimer::singleShot(0, qApp, [ventana, texto] {
        if (TFormaBase* f = ventana ? PantallaDe(ventana) : nullptr) {
            f->MuestraError(texto);
            return;
        }
        ReproduceSonido(QStringLiteral("Error.mp3"));
        TMensajes m(ventana);
        if (Sesion())
            m.Pie = Sesion()->PieMensaje;
        m.Muestra(texto);
    });
}
