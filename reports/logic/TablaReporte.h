#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"

// One cell of a report grid: a text, or a number shown grouped with six decimals and written to the
// workbook as a number cell (so a saved catalogue imports back as it was).
struct CeldaReporte {
    QString Texto;
    TDinero Numero;
    bool EsNumero = false;
    static CeldaReporte DeTexto(const QString& t) { return CeldaReporte{t, TDinero(), false}; }
    static CeldaReporte DeNumero(TDinero n) { return CeldaReporte{QString(), n, true}; }
    // "1,234.500000" for a number.
    QString Muestra() const { return EsNumero ? Numero.TextoAgrupado(6) : Texto; }
};

// A report grid: its header row and its rows; saved as a workbook with the header as the first row.
struct TablaReporte {
    QStringList Encabezados;
    QVector<int> Anchos;    // 0: the grid's default width
    QVector<bool> ADerecha; // numbers and their headers are right-aligned
    QVector<QVector<CeldaReporte>> Filas;
    int Productos = 0; // product rows (a totals row is not one)
    TDinero Total;     // the figure the screen's label shows

    // Writes the workbook; false when the file cannot be written whole. A sheet holds 65,535 rows under
    // its header: longer reports go on in further sheets, each with the header again.
    bool GuardaXls(const QString& ruta) const;
};

namespace ReportesProductos {

// The proposed file name: prefix + ddmmyyyy + ".xls".
QString NombreArchivo(const QString& prefijo, const QDate& fecha);

// Every product of the company in the import's product layout, by line name and description. A
// product whose line or unit row is missing is listed too, with that cell empty. Raises ErrorBD.
TablaReporte CatalogoProductos(TConexionBD& conexion, int empresaID);

// Products with stock and cost above 0, valued at cost and at each price, with the totals row; Total is
// the sum at cost. Raises ErrorBD.
TablaReporte ValorInventario(TConexionBD& conexion, int empresaID);

} // namespace ReportesProductos
