#pragma once
#include "core/session/TContextoSesion.h"
#include "core/session/TOpcionesMenuLateral.h"

// Which drawer items a signed-in user sees.
class TVisibilidadMenu {
public:
    // An administrator sees everything; "Áreas de Comida" follows the selected company's restaurant
    // control, and "Cambia Empresa" keeps what the start step decided (more than one company).
    static TVisibilidadOpciones Administrador(bool restaurante, bool cambiaEmpresa);

    // Any other user, from the right flags the profile's rows set.
    static TVisibilidadOpciones Usuario(const TContextoSesion& ctx, bool cambiaEmpresa);

    // A user without rights (or whose rights could not be read): everything hidden but the way out,
    // so that the user can still sign out instead of being left in an empty drawer.
    static TVisibilidadOpciones SoloSesion(bool cambiaEmpresa);
};
