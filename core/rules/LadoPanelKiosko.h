#pragma once

// The sides a cart window's tile panel may dock to, with the codes the device settings store.
enum class LadoKiosko { Derecha = 0, Abajo = 1, Izquierda = 2, Arriba = 3 };

namespace LadoPanelKiosko {

// A stored code; anything outside 0..3 leaves the panel on the right.
LadoKiosko DeCodigo(int codigo);
inline int Codigo(LadoKiosko lado) {
    return int(lado);
}
// The turn of the side button: right, bottom, left, top, and round again.
LadoKiosko Siguiente(LadoKiosko lado);
// Bottom and top dock across the whole screen width.
inline bool Horizontal(LadoKiosko lado) {
    return lado == LadoKiosko::Abajo || lado == LadoKiosko::Arriba;
}
// The panel's size after turning to `lado`: 210 deep, and as wide as the screen when it lies across.
struct Medida {
    int Ancho;
    int Alto;
};
Medida MedidaAlGirar(LadoKiosko lado, int anchoActual, int altoActual, int anchoPantalla);

} // namespace LadoPanelKiosko
