#pragma once
#include <QPair>
#include <QString>
#include <QVector>

#include "TEntornoPrueba.h"

// The product list's text filter, which the sale window and the kiosk share, checked on both with one
// table: three products (ids 901 to 903, on unit 1 and currency 1 of the test's own fixture) whose names
// hold the words below, which no other product of those fixtures does.
inline void InsertaProductosFiltro(TEntornoPrueba& e) {
    e.Sql(
        "insert into Productos (id, empresaID, clave, producto, unidad, moneda, activo, precio, Existencia) "
        "values (901, 1, 'F901', 'REFRESCO COCA NORMAL', 1, 1, 1, 15, 9), "
        "(902, 1, 'F902', 'REFRESCO COCA DIETA', 1, 1, 1, 15, 9), "
        "(903, 1, 'F903', 'JUGO DE MANZANA', 1, 1, 1, 12, 9)");
}

// What is typed into the filter and how many rows stay.
inline QVector<QPair<QString, int>> CasosFiltroProductos() {
    return {{QStringLiteral("coca"), 2},          {QStringLiteral("oca"), 2}, // inside a word
            {QStringLiteral("  COCA  "), 2},      {QStringLiteral("dieta"), 1},
            {QStringLiteral("dieta manzana"), 2}, // any of the words
            {QStringLiteral("pizza"), 0}};
}
