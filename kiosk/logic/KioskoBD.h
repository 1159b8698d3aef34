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
    bool AplicaDescuento = false; // from the user's sales profile, read with the line rights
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

// The kiosk's statements for one company, each on a dataset of its own; every value is a bound
// parameter. It is also the engine's product source (the product as the add step reads it, one row
// whatever the number of photos; ranges; currencies). Failures raise ErrorBD.
class KioskoBD : public IFuenteProductosVenta {
public:
    KioskoBD(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    TAjustesKiosko Ajustes();
    std::optional<TProductoElegido> ProductoElegido(int productoID);
    // The customer's current points, 0 when negative or unknown.
    double Puntos(int clienteID);

    std::optional<TProductoVenta> DetalleProducto(int claveProducto, const QString& codigoBarra) override;
    QVector<TRangoPrecio> RangosPrecios(int productoID) override;
    QVector<TMoneda> Monedas() override;

private:
    TConexionBD& conexion_;
    int empresaID_;
};
