/*
 * Holds the column layouts of the three import kinds and turns workbook cells into values to bind.
 * A column's index in its layout is its position in the workbook, so the order of the lists is
 * part of the format. PruebaEncabezados checks a header row against that order, and Valor reads
 * one cell by its column's treatment. Valor does not look at headers, so the row has to pass
 * PruebaEncabezados first for cells and columns to match.
 */
#include "reports/logic/DisenoImportacion.h"

#include <QRegularExpression>
#include <cmath>

#include "core/rules/TDinero.h"

namespace {

ColumnaDiseno T(const char* enc, const char* col, int largo, bool llave = false) {
    return ColumnaDiseno{QString::fromUtf8(enc), QString::fromUtf8(col), TratoCelda::Texto, largo, llave};
}
// Largo stays 0 here, and Valor would cut a text to nothing with it, so Texto columns are built
// with T instead.
ColumnaDiseno C(const char* enc, const char* col, TratoCelda trato) {
    return ColumnaDiseno{QString::fromUtf8(enc), QString::fromUtf8(col), trato, 0, false};
}

// The address and tax columns customers and suppliers share, positions 0 to 13.
QVector<ColumnaDiseno> Domicilio() {
    // Adding or removing an entry shifts each later position in both Clientes and Proveedores.
    return {T("CODIGOALTERNO", "codigoAlterno", 50),
            T("NOMBRE", "nombre", 255, true),
            T("CALLE", "calle", 255),
            T("NUMEROEXTERIOR", "numeroExterior", 30),
            T("NUMEROINTERIOR", "numeroInterior", 30),
            T("COLONIA", "colonia", 255),
            T("REFERENCIADOMICILIO", "refDomicilio", 255),
            T("CP", "cp", 50),
            T("MUNICIPIO", "municipio", 255),
            T("LOCALIDAD", "localidad", 255),
            C("ESTADO", "estado", TratoCelda::Estado),
            T("RAZONSOCIAL", "razonSocial", 255),
            T("RFC", "rfc", 50, true),
            T("TELEFONO", "telefono", 255)};
}

QVector<ColumnaDiseno> Clientes() {
    // The customer columns go on from position 14 (TELEFONOCELULAR) to 24 (EMAIL). ATENCIONVENTAS
    // has no table column but must stay, since it holds position 18.
    return Domicilio() + QVector<ColumnaDiseno>{T("TELEFONOCELULAR", "telefonoCelular", 10),
                                                T("CONTACTO", "contacto", 255),
                                                C("LIMITECREDITO", "limiteCredito", TratoCelda::Numero),
                                                C("PRECIOVENTA", "precioVenta", TratoCelda::Entero),
                                                C("ATENCIONVENTAS", "", TratoCelda::NoLeido),
                                                T("DEFINIBLE1", "definible1", 255),
                                                T("DEFINIBLE2", "definible2", 255),
                                                T("DEFINIBLE3", "definible3", 255),
                                                T("DEFINIBLE4", "definible4", 255),
                                                T("DEFINIBLE5", "definible5", 255),
                                                T("EMAIL", "email", 255)};
}

QVector<ColumnaDiseno> Proveedores() {
    // CONTACTO is at position 14 here, against 15 for customers, so positions past the shared part
    // can't be carried from one kind to the other.
    return Domicilio() + QVector<ColumnaDiseno>{T("CONTACTO", "contacto", 255),
                                                C("LIMITECREDITO", "limiteCredito", TratoCelda::Numero),
                                                C("ATENCIONCOMPRAS", "", TratoCelda::NoLeido),
                                                T("EMAIL", "email", 255)};
}

QVector<ColumnaDiseno> Productos() {
    const TratoCelda B = TratoCelda::Bandera, N = TratoCelda::Numero;
    // Header and table column often differ (COSTO fills pCompra), and CLAVE alone is the key.
    return {C("LINEA", "linea", TratoCelda::Linea),
            T("CLAVE", "clave", 255, true),
            T("DESCRIPCION", "producto", 255),
            C("UNIDAD", "unidad", TratoCelda::Unidad),
            T("CLAVESAT", "claveSAT", 10),
            C("EXISTENCIA", "existencia", N),
            C("COSTO", "pCompra", N),
            C("INVENTARIABLE", "manejaInventarios", B),
            C("AUTORIZABLE", "requiereAutorizacionVenta", B),
            C("SERIABLE", "manejaSeries", B),
            C("KIT", "esPaquete", B),
            C("MENSUAL", "Recurrente", B),
            C("CADUCA", "caduca", B),
            C("KIOSKO", "MostrarKioskoPV", B),
            C("ORDEN", "OrdenKiosko", TratoCelda::Entero),
            C("BASCULA", "utilizaBascula", B),
            C("PRECIO1", "precio", N),
            C("PRECIO2", "precio2", N),
            C("PRECIO3", "precio3", N),
            C("PRECIO4", "Precio4", N),
            C("PRECIO5", "precio5", N),
            C("ABIERTO", "precioAbierto", TratoCelda::Entero),
            C("IVA", "porcentajeImpuesto", N),
            C("IEPS", "IEPS", N),
            T("ADICIONAL", "DatoAdicional1", 255),
            T("CODIGOBARRA", "codigoBarra", 150),
            C("MAXIMO", "maximo", N),
            C("MINIMO", "minimo", N)};
}

} // namespace

namespace DisenoImportacion {

const QVector<ColumnaDiseno>& Columnas(TipoImportacion tipo) {
    // Built once, on the first call, and kept until the program ends, so the references handed out
    // stay valid.
    static const QVector<ColumnaDiseno> clientes = Clientes(), productos = Productos(),
                                        proveedores = Proveedores();
    switch (tipo) {
    case TipoImportacion::Clientes:
        return clientes;
    case TipoImportacion::Productos:
        return productos;
    case TipoImportacion::Proveedores:
        break;
    }
    return proveedores;
}

bool EsNumerico(const QString& texto) {
    // "5.", ".5" and "1e3" pass, "1,200" does not. The end is \z because $ would also match before
    // a final line break and let "12\n" through.
    static const QRegularExpression numero(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    return numero.match(texto).hasMatch();
}

QString PruebaEncabezados(TipoImportacion tipo, const QStringList& encabezados) {
    for (const ColumnaDiseno& c : Columnas(tipo)) {
        // The position comes from the element's address, which works only because Columnas returns
        // the same vector by reference each time.
        const int i = static_cast<int>(&c - Columnas(tipo).constData());
        // A header row that is too short reads as empty text here and so fails on the first
        // missing column. Headers past the end of the layout are not looked at.
        QString t = i < encabezados.size() ? encabezados[i] : QString();
        for (QChar& ch : t)
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                ch = QChar(ch.unicode() - 32);
        if (t != c.Encabezado)
            return QStringLiteral("No existe la columna llamada ") + c.Encabezado;
    }
    return QString();
}

bool EnBlanco(const QString& celda) {
    // isSpace adds the blanks above code 32, such as the no-break space (160). An empty cell
    // counts as blank too.
    for (QChar ch : celda)
        if (ch.unicode() > 32 && !ch.isSpace())
            return false;
    return true;
}

QVariant Valor(const ColumnaDiseno& columna, const QString& celda, QString* error, bool* noLeido) {
    // Reset on each call so that one variable can serve a whole row; error is written only on
    // failure, so it keeps its earlier text otherwise.
    if (noLeido)
        *noLeido = false;
    if (celda.isEmpty())
        return QVariant();
    switch (columna.Trato) {
    case TratoCelda::Texto:
        // Nothing is trimmed, so a cell of blanks is stored as blanks.
        return celda.left(columna.Largo);
    case TratoCelda::Numero:
    case TratoCelda::Entero:
    case TratoCelda::Bandera: {
        bool ok = EsNumerico(celda);
        const double v = ok ? celda.trimmed().toDouble(&ok) : 0.0;
        if (!ok || !std::isfinite(v)) {
            // A cell with only blanks is treated like an empty one; "24,50" is flagged.
            if (noLeido)
                *noLeido = !EnBlanco(celda);
            return QVariant();
        }
        if (columna.Trato == TratoCelda::Numero) {
            // A figure past what a document takes is not a price or a stock: told as not read, never
            // cut down to the largest the type holds.
            if (std::fabs(v) > TopeDocumento.ADouble()) {
                if (noLeido)
                    *noLeido = true;
                return QVariant();
            }
            return TDinero::DeDouble(v).AVariant();
        }
        // A whole-number column cannot take 1.5: storing 1 or 2 would be a guess.
        if (v != std::floor(v) || std::fabs(v) > 2147483647.0) {
            // noLeido stays false here: the cell did read as a number, and error already tells
            // what is wrong with it.
            if (error)
                *error = QStringLiteral("se esperaba un número entero y contiene \"%1\"").arg(celda);
            return QVariant();
        }
        // The test above leaves only whole numbers within int range, so the cast loses nothing.
        // For a Bandera, "1" and "1.0" give 1, while "0", "2" and "-1" give 0.
        const int n = static_cast<int>(v);
        if (columna.Trato == TratoCelda::Bandera)
            return n == 1 ? 1 : 0;
        return n;
    }
    // These give an invalid value even for a filled cell, with neither error nor noLeido set, so a
    // caller has to handle them by Trato and not take the result for an empty cell.
    case TratoCelda::Estado:
    case TratoCelda::Linea:
    case TratoCelda::Unidad:
    case TratoCelda::NoLeido:
        break;
    }
    return QVariant();
}

} // namespace DisenoImportacion
