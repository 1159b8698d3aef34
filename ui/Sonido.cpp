/*
 * Passes a sound name to the session's player; without a name, a session, the preference or a
 * player it does nothing.
 */
#include "ui/Sonido.h"

#include "core/session/TContextoSesion.h"
#include "ui/TReproductorAudio.h"

void ReproduceSonido(const QString& nombre) {
    if (nombre.isEmpty() || !Sesion() || !Sesion()->UtilizarSonidos || !Sesion()->ReproductorAudio)
        return;
    Sesion()->ReproductorAudio->Reproduce(nombre);
}
