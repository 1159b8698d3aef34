#pragma once
#include <QString>
#include <QVector>

#include "catalogue/logic/TCarritoKit.h"
#include "core/rules/IFuenteProductosVenta.h"

class TConexionBD;

// A kit in the kit list.
struct TKitLista {
    int ID = 0;
    QString producto;
    QString clave;
};

// A row of the product search.
struct TProductoBuscado {
    int ID = 0;
    QString Clave;
    QString producto;
    double Existencia = 0; // null or not above 0 read as 0
    QString unidad;
};

// The kit editor's statements for one company, each on a dataset of its own. Failures raise ErrorBD.
// As the component loader's product source it is the sale engine's source in the kit profile: no
// ranges, no currencies.
class KitsBD : public IFuenteProductosVenta {
public:
    KitsBD(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The company's kit products, by name.
    QVector<TKitLista> Kits();
    // The stored components of a kit in their order; rows whose product no longer exists are not read.
    QVector<TComponenteKit> Componentes(int kitID);
    // The tile menu's product rule: whether the product exists among the company's products with a unit.
    bool ExisteProducto(int productoID);
    // Every product of the company (kits too), or those whose code, description or barcode contains the
    // text.
    QVector<TProductoBuscado> Busca(const QString& texto, bool todos);
    // RegistrarDetallesKits: the kit's rows replaced by the cart's, in table order, in one transaction.
    void Guarda(int kitID, const TTablaDetalles& detalles);

    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override;
    QVector<TRangoPrecio> RangosPrecios(int) override { return {}; }
    QVector<TMoneda> Monedas() override { return {}; }

private:
    TConexionBD& conexion_;
    int empresaID_;
};
