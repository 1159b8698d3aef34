#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/TDinero.h"

// A row of a list (payment methods, currencies) as the checkout shows it.
struct TOpcionCompra {
    int ID = 0;
    QString Descripcion;
    TDinero TipoCambio; // currencies: the purchase rate
    bool Multiplica = true;
};

// The purchase editor's start-up lookups.
struct TInicioCompras {
    QVector<TOpcionCompra> Metodos;
    int MetodoDefault = -1; // row index of the company's default, -1 when none matched
    QVector<TMoneda> Monedas;
    QVector<TOpcionCompra> ListaMonedas;
    int MonedaDefault = -1;
    int ManejoIVA = 4;      // desglosaRM when the company has a currency
    bool Descuento = false; // the profile may give discounts on purchase documents
};

// A search result of the purchase cart.
struct TFilaBusquedaCompra {
    int ID = 0;
    QString Clave, producto, unidad;
    TDinero Existencia; // null or negative reads 0
    TDinero pCompra;
    TDinero porcentajeImpuesto;
    int manejaInventarios = 0;
};

// An open purchase order.
struct TOrdenAbierta {
    int Folio = 0;
    QString Fecha;
    TDinero Total;
    QString Proveedor;
    int ProveedorID = 0;
};

// A line that fills the cart from stored data: the product as the add step reads it (its cost the
// line's), and its quantity.
struct TLineaLlenado {
    TProductoVenta Producto;
    TDinero Cantidad;
};

// The lines of an order to receive, and those that cannot be received (product, unit or currency gone).
struct TLineasOrden {
    QVector<TLineaLlenado> Lineas;
    QStringList Omitidas; // product codes
};

// A stored purchase document as its PDF prints it.
struct TDocumentoCompraGuardado {
    bool Encontrado = false;
    QString Proveedor, Observaciones;
    bool EsEntrada = false;
    TDinero Subtotal, Iva, Total;
    bool ConImportes = true; // false: an adjustment, whose lines store a quantity and nothing else
    struct Linea {
        TDinero Cantidad, Importe;
        QString Unidad, Producto;
    };
    QVector<Linea> Lineas;
};

// The purchase editor's statements over one company. Every value is bound; each call is one statement
// (the start-up lookups four) and raises ErrorBD when it fails.
class ComprasBD {
public:
    ComprasBD(TConexionBD* conexion, int empresaID) : c_(conexion), empresa_(empresaID) {}

    TInicioCompras Inicio(int usuarioID, bool esAdmin) const;

    // Active products whose key, description or barcode is LIKE "%" + text + "%", both sides folded as
    // every search folds them, by description; the text is bound, and "%" or "_" typed by the user still
    // act as wildcards. `todo` lists every product.
    QVector<TFilaBusquedaCompra> Busca(const QString& texto, bool todo) const;

    QVector<TOrdenAbierta> OrdenesAbiertas() const;
    TLineasOrden LineasOrden(int folio) const;
    // Active products below their maximum (mode 0) or minimum (1 and 2) with what brings each up to its
    // maximum; only those that need more than 0. The mode's products whose maximum does not exceed their
    // stock are named in `omitidos` ("clave producto"), so the user can be told.
    QVector<TLineaLlenado> Reposicion(int modo, QStringList* omitidos = nullptr) const;
    // The supplier's open payable balance in the base currency.
    TDinero SaldoPendiente(int proveedorID) const;

    TDocumentoCompraGuardado Documento(int tipo, qint64 folio) const;

    // The search statement and its pattern, for the bench and the tests.
    static QString SentenciaBusqueda(bool todo);

private:
    TConexionBD* c_;
    int empresa_;
};
