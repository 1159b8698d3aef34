#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The three workbook kinds of the Excel import, in the order of the kind list.
enum class TipoImportacion { Clientes = 0, Productos = 1, Proveedores = 2 };

// How a cell of a layout column is read.
enum class TratoCelda {
    Texto,   // used when not empty, cut to Largo characters, stored as typed
    Numero,  // used when EsNumerico accepts it
    Entero,  // as Numero, and it must be a whole number
    Bandera, // as Entero; 1 is true, any other value false
    Estado,  // a state name, looked up or created
    Linea,   // a product line name (first 50 characters), looked up or created
    Unidad,  // a unit name (first 50 characters), looked up or created
    NoLeido  // the header is tested, the cell ignored
};

struct ColumnaDiseno {
    QString Encabezado; // the header the workbook must carry at this position
    QString Columna;    // the table's column; empty when not read
    TratoCelda Trato = TratoCelda::Texto;
    int Largo = 0;      // Texto: the characters kept
    bool Llave = false; // part of the record's key
};

namespace DisenoImportacion {

// The layout of a kind, by position.
const QVector<ColumnaDiseno>& Columnas(TipoImportacion tipo);

// A whole text that reads as a number: leading blanks, a sign, digits with an optional "." and
// decimals, an optional exponent; nothing after it (no trailing blank, grouping or currency sign).
bool EsNumerico(const QString& texto);

// The header row against the layout, position by position with a to z upper-cased and nothing trimmed:
// an empty text when it passes, else "No existe la columna llamada " + the first header that differs.
QString PruebaEncabezados(TipoImportacion tipo, const QStringList& encabezados);

// A cell by its treatment (Texto, Numero, Entero, Bandera): the value to bind, or an invalid QVariant
// when the cell is not usable. `error` is set for a usable number that a whole-number column cannot take;
// `noLeido` is set when a number column holds a text that does not read as a number ("24,50"), which the
// row is stored without.
QVariant Valor(const ColumnaDiseno& columna, const QString& celda, QString* error = nullptr,
               bool* noLeido = nullptr);

// Empty after trimming blanks and control characters.
bool EnBlanco(const QString& celda);

} // namespace DisenoImportacion
