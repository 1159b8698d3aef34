#include "ui/TDialogoAlFrente.h"

#include <QApplication>
#include <QWidget>

#if __has_include(<xcb/xproto.h>)
#include <xcb/xproto.h>
#define VELANTRO_XCB 1
#endif

void TDialogoAlFrente::Instala() {
    static TDialogoAlFrente filtro;
    qApp->installNativeEventFilter(&filtro);
}

bool TDialogoAlFrente::TraeAlFrente(quintptr ventana) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->window()->winId() == ventana)
        return false;
    // Only a click on one of the program's own windows that the dialog blocks.
    QWidget* pulsada = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() == ventana)
            pulsada = w;
    if (!pulsada || pulsada == modal->window() || modal->isAncestorOf(pulsada))
        return false;
    // A window-modal dialog blocks only the window it belongs to.
    const bool bloqueada = modal->windowModality() == Qt::ApplicationModal ||
                           (modal->parentWidget() && modal->parentWidget()->window() == pulsada);
    if (!bloqueada)
        return false;
    modal->window()->raise();
    modal->window()->activateWindow();
    QApplication::alert(modal->window());
    return true;
}

bool TDialogoAlFrente::nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) {
#ifdef VELANTRO_XCB
    if (tipo != "xcb_generic_event_t" || !mensaje)
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(mensaje);
    if ((e->response_type & ~0x80) == XCB_BUTTON_PRESS)
        TraeAlFrente(static_cast<const xcb_button_press_event_t*>(mensaje)->event);
#else
    Q_UNUSED(tipo);
    Q_UNUSED(mensaje);
#endif
    return false; // Qt goes on with the click as before
}
