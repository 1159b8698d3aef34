#pragma once
#include "ui/TMensajes.h"

// Every dialog answers by itself with "Aceptar", and the history of what was shown starts empty.
inline void RespuestasAutomaticas() {
    TMensajes::Automatico = true;
    TMensajes::RespuestaAutomatica = 100;
    TMensajes::Historial.clear();
}

// A window numbered `numero`, shown as the main menu opens it.
template <class F> F* AbreVentana(int numero) {
    auto* f = new F(numero);
    f->show();
    return f;
}
