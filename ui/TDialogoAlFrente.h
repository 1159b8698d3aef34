#pragma once
#include <QAbstractNativeEventFilter>

// While a modal dialog waits for its answer, the window system's clicks on the other windows of the
// program are dropped by Qt without a sign. This filter sees them first and brings the dialog forward,
// so the user finds what the program is waiting for.
class TDialogoAlFrente : public QAbstractNativeEventFilter {
public:
    // Once, at start-up: filters the application's native events from then on.
    static void Instala();

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr* resultado) override;
    // Brings the modal dialog forward when `ventana` (a window id of the program) is one it blocks.
    static bool TraeAlFrente(quintptr ventana);
};
