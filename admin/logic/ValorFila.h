#pragma once
#include <QString>

// What one row of a settings table holds, apart from how it is drawn: the shown text, a switch's check
// flag, a number row's value and a list row's picked identifier.
struct TValorFila {
    QString Texto;
    bool Marcado = false;
    double Numero = 0;
    QString Clave;
};
