/*
 * Builds a named one-shot timer; each Habilita call restarts its interval.
 */
#include "ui/TTemporizador.h"

TTemporizador::TTemporizador(QObject* parent, const QString& nombre, int intervaloMs) : QTimer(parent) {
    setObjectName(nombre);
    setSingleShot(true);
    setInterval(intervaloMs);
}
