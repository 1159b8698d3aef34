#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TPlanBorrado.h"
class TConexionBD;

// One row of the product list.
struct FilaProducto {
    int ID = 0;
    QString Clave;
    QString Producto;
    double Existencia = 0; // a stock at or below zero reads 0
    QString Unidad;
};

// The statements of the product list: the products of a line, the search by key, description or
// barcode, the usage check of the five document line tables and the delete. Each call is one statement
// on the given connection (the usage check one per table); a failing one raises ErrorBD.
class ProductosBD {
public:
    explicit ProductosBD(TConexionBD* conexion) : c_(conexion) {}

    QVector<FilaProducto> PorLinea(int empresaID, int lineaID) const;
    // One product's row, read anew; nothing when it is gone.
    std::optional<FilaProducto> Lee(int empresaID, int productoID) const;
    // Products whose clave, producto or codigoBarra contains the text; "%" and "_" match themselves.
    QVector<FilaProducto> Busca(int empresaID, const QString& texto) const;

    // The line tables a product's clave is counted in, in the order they are checked.
    static const QStringList& TablasUso();
    // "No puede eliminar un Producto con Transacciones Registradas" when a line of one of those tables
    // names the clave, else the empty text.
    QString MotivoNoBorrar(int empresaID, const QString& clave) const;
    // Deletes the company's product rows with that clave in one batch unless a line names it: the
    // refusal (nothing deleted), or the empty text. Its photo, ranges and kit rows stay.
    QString Borra(int empresaID, const QString& clave) const;

    // The LIKE pattern of a search: the text folded (PliegaTexto), "\", "%" and "_" escaped, inside "%".
    static QString PatronBusqueda(const QString& texto);
    // The condition of every product search by text, on the product table of `alias`: its folded key or
    // description, or its barcode, Like the pattern bound as `parametro`; `literal` for a pattern made by
    // PatronBusqueda, else "%" and "_" are wildcards.
    static QString CondicionBusqueda(const QString& alias, const QString& parametro, bool literal = true);
    // The statement the list runs; `busqueda` picks the text search, else the products of one line.
    static QString Sentencia(bool busqueda);
    enum class Filtro { Linea, Busqueda, Producto };
    static QString Sentencia(Filtro filtro);

private:
    static TPlanBorrado PlanBorrado(int empresaID, const QString& clave);
    QVector<FilaProducto> Lee(const QString& sql, int empresaID, const QString& nombre,
                              const QVariant& valor) const;
    TConexionBD* c_;
};

// The stock as the list writes it: general notation, shortest form up to 15 significant digits (12, 2.5).
QString TextoExistencia(double existencia);
// A product row of the list. With markup: the name in bold (the key and a blank first when keys are
// shown), a line break, then the stock and the unit in red when the stock is 0, green above it. Without
// markup: the same words on one line, no colour. Values are escaped, so a "<" in a name stays text.
QString TextoFilaProducto(const FilaProducto& fila, bool html, bool mostrarClaves);
