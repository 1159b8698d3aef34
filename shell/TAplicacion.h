#pragma once
#include <QApplication>

// The program's application object. Every screen step catches the failures it expects (ErrorBD) and
// answers them in its own words; anything that still reaches the event loop is caught here, where Qt
// would otherwise end the process and lose what the user has open: it is written to the standard error,
// the busy sign is taken down and the window it came from shows it, staying open.
class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;

    // What the user is told for a failure no step caught.
    static QString Mensaje(const std::exception* e);

private:
    static void Informa(QObject* receptor, QEvent* evento, const std::exception* e);
};
