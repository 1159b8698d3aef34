#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

#include "core/rules/TRenglonDetalle.h"
#include "core/rules/TTotalesDocumento.h"

// One payment row of the checkout, in the order the rows stand there. Rows whose entered amount is 0
// are not stored; a row entered above 0 but applied at 0 (earlier rows already cover the total) is.
struct TPagoVenta {
    int MetodoPagoID = 0; // FEMetodosPago.ID
    QString Descripcion;  // the method's caption; the wallet's contains "MONEDERO ELECTRONICO"
    TDinero Importe;      // what the cashier entered
    TDinero Aplicado;     // the part of it applied to the total

    bool EsMonedero() const;
};

// The restaurant order or stored quote the sale was loaded from; both 0 for a sale rung up by hand.
struct TVinculoDocumento {
    int comandaID = 0;    // Comanda.id
    int cotizacionID = 0; // Cotizacion.Folio (quotes are loaded by folio)
};

// Everything the sales-note store needs, taken from the sale screen (or the kiosk) once its checks have
// passed. Plain values: the store reads no widget and no session.
struct TVentaPorGuardar {
    int EmpresaID = 0;
    int UsuarioID = 0;  // the signed-in user
    int VendedorID = 0; // the seller chosen at checkout
    int ClienteID = 0;
    int MonedaID = 0;
    TDinero TipoCambio = 1;
    int DiasCredito = 0; // 1 or more: a credit sale
    QString Observaciones;
    int ManejoIVA = 1; // 1 prices include VAT, 2 and 3 VAT added, 4 no VAT
    // Method id of the checkout row of the company's default sales method, 0 when no row is it.
    int MetodoPagoDefault = 0;

    QVector<TPagoVenta> Pagos;
    QVector<TRenglonDetalle> Renglones; // the cart, in cart order
    TTotalesDocumento Totales;
    TVinculoDocumento Vinculo;

    // Made by the till once per sale, before the first attempt, and kept until the sale is known to be
    // stored: storing again with the same token never stores the sale twice (TTokenDocumento). Empty:
    // the store makes one, and a lost answer can then not be told apart from a failure.
    QString Token;
    // The stamp of the sale (fecha, fechaCaptura, fechaPago): the device's local time; invalid = now.
    QDateTime Fecha;

    bool EsCredito() const { return DiasCredito >= 1; }

    // Figures of the sale as the store writes them and the ticket prints them.
    TDinero Costo() const;             // Σ Cantidad × PCompra
    TDinero PuntosObtenidos() const;   // points the lines earn, each line's exact value to 6 decimals
    TDinero PuntosUsados() const;      // applied amount of the wallet row (the last one above 0)
    TDinero EfectivoEntregado() const; // cash sale: Σ entered amounts; credit sale 0
    TDinero Anticipos() const;         // credit sale: Σ applied amounts of the stored rows; cash sale 0
    bool PagoMixto() const;            // more than one row applied above 0
};
