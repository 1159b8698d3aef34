#pragma once
#include "core/session/TContextoSesion.h"
#include "ui/TFormaBase.h"

// The import, the price increase, the wallet percentages and the product utilities are an
// administrator's: the main menu hides them from everyone else, and each checks it again when it
// runs, so a screen reached any other way changes nothing.
inline bool SoloAdministrador(TFormaBase& forma) {
    if (Sesion() && Sesion()->EsAdmin == 1)
        return true;
    forma.MuestraError(QStringLiteral("Esta operación sólo la puede realizar un Administrador"));
    return false;
}
