/*
 * Turns stored codes into docking sides, steps round the sides and sizes the panel for a turn.
 */
#include "core/rules/LadoPanelKiosko.h"

namespace LadoPanelKiosko {

LadoKiosko DeCodigo(int codigo) {
    return codigo >= 0 && codigo <= 3 ? LadoKiosko(codigo) : LadoKiosko::Derecha;
}

LadoKiosko Siguiente(LadoKiosko lado) {
    return LadoKiosko((int(lado) + 1) % 4);
}

Medida MedidaAlGirar(LadoKiosko lado, int anchoActual, int altoActual, int anchoPantalla) {
    if (Horizontal(lado))
        return {anchoPantalla, 210};
    // A height of 0 or less falls back on the width.
    return {210, altoActual > 0 ? altoActual : anchoActual};
}

} // namespace LadoPanelKiosko
