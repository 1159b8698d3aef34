#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TDinero.h"

class TConexionBD;
class QVariant;

// A product as the price checker's search lists it.
struct TProductoVerificador {
    int ID = 0;
    QString Clave;
    QString producto;
    double Existencia = 0; // null or not above 0 read as 0
    QString unidad;
    int precioAbierto = 0;
    TDinero Precio[5]; // stored list prices of levels 1..5
    int manejaInventarios = 0;
    TDinero porcentajeImpuesto;
};

// The price checker's own statements over one company: the search by description, one product of a
// tile, and the tax mode (the engine reads products and ranges through FuenteProductosBD). Every user
// value is a bound parameter. Failures raise ErrorBD.
class TDatosVerificador {
public:
    TDatosVerificador(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // `desglosarem` of the company as its first currency row reads it (null as 0); nothing when the
    // company has no currency.
    std::optional<int> ManejoIVA();
    // Products whose description holds the trimmed text; every product with `todos`. Any product,
    // active or not, in the database's order.
    QVector<TProductoVerificador> Busca(const QString& texto, bool todos);
    // The search's row of one product (a tile's pick).
    std::optional<TProductoVerificador> PorId(int productoID);

    // The text folded as every search folds it, inside "%...%" with "\", "%" and "_" escaped by "\", so
    // what is typed matches itself in any spelling of its accents.
    static QString PatronDescripcion(const QString& texto);

private:
    QVector<TProductoVerificador> Lee(const QString& condicion, const QString& parametro,
                                      const QVariant& valor);

    TConexionBD& conexion_;
    int empresaID_;
};
