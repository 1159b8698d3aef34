#pragma once
#include <QTimer>

// A one-shot step timer. Screens start it from a handler so that the window repaints before the step
// runs; the step's input travels in Tag (an identifier), TagString (a text) and TagFloat (a flag or
// quantity).
class TTemporizador : public QTimer {
    Q_OBJECT
public:
    explicit TTemporizador(QObject* parent = nullptr, const QString& nombre = QString(), int intervaloMs = 5);

    int Tag = 0;
    QString TagString;
    double TagFloat = 0.0;

    // Enabled := true / false, as the screens write it.
    void Habilita() { start(); }
    void Deshabilita() { stop(); }
    bool Habilitado() const { return isActive(); }
};
