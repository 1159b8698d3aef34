#pragma once
#include <QString>

// One row of an operation picker (sales, purchases).
struct TFilaOperacion {
    int Fila = 0;
    QString Caption;
    QString Descripcion;
    QString Icono;
    bool Seleccionable = true;
    bool Visible = true;
    QString Insignia; // "ND" on a row the user may not choose
};
