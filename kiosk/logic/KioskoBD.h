#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/IFuenteProductosVenta.h"

class TConexionBD;

// What the kiosk's start-up reads of the company and of the signed-in user.
struct TAjustesKiosko {
    int ManejoIVA = 4; // desglosarem
    bool PermiteVenderSINExistencias = false;
    int DecimalesCantKioskoPV = 0;
    int ClienteDefaultRemision = 0;
    int MonedaDefaultRemision = 0; // the currency's id
    int tipoPagoRemision = 0;
    bool ControlRestaurantes = false;
    bool PermisoCambiarVendedorRemision = false;
    // The user's sales profile; an administrator holds every right.
    bool AplicaDescuento = false;
    bool NivelPermitido[5] = {false, false, false, false, false};
    QVector<TMoneda> Monedas;
};

// The stock and prices a tile pick is checked against.
struct TProductoElegido {
    int ID = 0;
    QString producto;
    double Existencia = 0; // null or not above 0 read as 0
    QString unidad;
    int precioAbierto = 0;
    double Precio[5] = {0, 0, 0, 0, 0};
    int manejaInventarios = 0;
};

// One row of the product search.
struct TProductoBuscadoKiosko {
    int ID = 0;
    QString Clave;
    QString producto;
    double Existencia = 0;
    QString unidad;
    int precioAbierto = 0;
    double Precio[5] = {0, 0, 0, 0, 0};
    int manejaInventarios = 0;
    double porcentajeImpuesto = 0;
};

// The kiosk's statements for one company, each on a dataset of its own; every value is a bound
// parameter. It is also the engine's product source (the product as the add step reads it, one row
// whatever the number of photos; ranges; currencies). Failures raise ErrorBD.
class KioskoBD : public IFuenteProductosVenta {
public:
    KioskoBD(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    TAjustesKiosko Ajustes(int usuarioID, bool esAdmin);
    std::optional<TProductoElegido> ProductoElegido(int productoID);
    // Active products whose key, description or barcode contains the text (all of them with `todos`).
    QVector<TProductoBuscadoKiosko> Busca(const QString& texto, bool todos);
    // The thumbnails of the product in photo order (an empty entry for a photo without one).
    QVector<QByteArray> Fotos(int productoID);
    // The customer's current points, 0 when negative or unknown.
    double Puntos(int clienteID);

    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override;
    QVector<TRangoPrecio> RangosPrecios(int productoID) override;
    QVector<TMoneda> Monedas() override;

private:
    TConexionBD& conexion_;
    int empresaID_;
};
