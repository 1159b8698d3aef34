#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The first sheet of an Excel 97-2003 workbook as the import's grid: one text per cell. Numbers come as
// their shortest decimal text ("1234.5", "7501234567890"), dates as "yyyy-mm-dd" (and the time when the
// cell has one), texts as stored; empty cells as "". Read with libfreexl.
struct HojaXls {
    QVector<QStringList> Filas; // every row has Columnas cells
    int Columnas = 0;
    // Rows and columns dropped by Normaliza, so a message can name the row as the workbook numbers it.
    int FilasQuitadas = 0;
    int ColumnasQuitadas = 0;

    QString Celda(int fila, int columna) const {
        if (fila < 0 || fila >= Filas.size() || columna < 0 || columna >= Filas[fila].size())
            return QString();
        return Filas[fila][columna];
    }
    // A top-left cell left empty by a sheet that starts lower or further right: drop the first row, and
    // the first column too when the new top-left cell is empty as well.
    void Normaliza();
};

// False with the reason in `error` when the file cannot be opened or is not a BIFF workbook.
bool LeeHojaXls(const QString& ruta, HojaXls& hoja, QString& error);
