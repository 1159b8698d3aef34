#pragma once
#include <QString>

#include "core/rules/TPreferenciasKiosko.h"

class TArchivoINI;

// The price checker's five device switches, one per side-menu item (the item's Tag), each a Boolean key
// of the preferences file written at once when it changes.
class TOpcionesVerificador {
public:
    enum Opcion { Teclado = 1, Camara = 2, TodosProductos = 3, Fotografia = 4, Kiosko = 5 };

    TOpcionesVerificador(TArchivoINI& ini, const QString& entrada) : ini_(ini), entrada_(entrada) {}

    static QString Clave(int opcion);
    static QString Titulo(int opcion);

    // At creation: every switch read, the missing ones written as False.
    void Carga();
    bool Valor(int opcion) const { return opcion >= Teclado && opcion <= Kiosko && valores_[opcion]; }
    // The item was picked: the switch inverted, written and saved. Answers the new value.
    bool Invierte(int opcion);

    // The position button: the next side clockwise (right, bottom, left, top) with its size: at the
    // bottom or the top 210 high and as wide as the screen, on the left or the right 210 wide (the
    // height stays as it was). A side outside the four counts as the right.
    static TDisenoKiosko Rota(const TDisenoKiosko& actual, int anchoPantalla);

private:
    TArchivoINI& ini_;
    QString entrada_;
    bool valores_[6] = {false, false, false, false, false, false};
};
