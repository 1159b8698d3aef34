#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

#include "core/rules/TDinero.h"
#include "core/rules/TRenglonDetalle.h"

// Everything the purchase editor hands to the store: the kind, the checkout's values, the cart in its
// order and the totals the engine left.
struct TCompraPorGuardar {
    int Tipo = 0; // ReglasCompra::Tipo
    int EmpresaID = 0;
    int UsuarioID = 0;
    int ProveedorID = 0;
    int MonedaID = 0;
    TDinero TipoCambio = TDinero(1);
    int MetodoPagoID = 0; // receipts and returns
    int DiasCredito = 0;  // receipts: below 1 is paid at once
    QString Observaciones;
    bool EsEntrada = false; // adjustments: stock goes up
    int OrdenRecibida = 0;  // receipts: the purchase order's folio it receives, 0 for none
    QVector<TRenglonDetalle> Renglones;
    TDinero Subtotal, Descuento, Iva, Ieps, Total;
    QDateTime Fecha; // the device's clock; now when invalid
    QString Token;   // TTokenDocumento's, kept by the editor until the store is known
};
