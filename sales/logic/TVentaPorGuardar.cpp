/*
 * Derives the figures of a sale about to be stored from its cart lines and payment rows, afresh on
 * each call. The credit flag splits the payments: a cash sale reports entered amounts and no down
 * payments, a credit sale applied amounts as down payments and no cash.
 */
#include "sales/logic/TVentaPorGuardar.h"

bool TPagoVenta::EsMonedero() const {
    return Descripcion.contains(QStringLiteral("MONEDERO ELECTRONICO"));
}

TDinero TVentaPorGuardar::Costo() const {
    TDinero costo;
    for (const TRenglonDetalle& r : Renglones)
        costo += r.Cantidad * r.PCompra;
    return costo;
}

TDinero TVentaPorGuardar::PuntosObtenidos() const {
    TDinero puntos;
    // A line earning 5 percent on 2 pieces at 50 with a 10 percent discount adds 5 × 2 × 50 × 90 /
    // 10000 = 4.5 points.
    for (const TRenglonDetalle& r : Renglones)
        if (r.bonificaPuntos)
            puntos += TDinero::Producto(
                {r.porcentajeBonificacion, r.Cantidad, r.Precio, TDinero(100) - r.Descuento},
                {TDinero(100), TDinero(100)});
    return puntos;
}

TDinero TVentaPorGuardar::PuntosUsados() const {
    TDinero usados;
    // Assigned, not summed: a later wallet row replaces an earlier one.
    for (const TPagoVenta& p : Pagos)
        if (p.EsMonedero() && p.Importe > 0 && p.Aplicado > 0)
            usados = p.Aplicado;
    return usados;
}

TDinero TVentaPorGuardar::EfectivoEntregado() const {
    if (EsCredito())
        return 0;
    TDinero entregado;
    for (const TPagoVenta& p : Pagos)
        if (p.Importe > 0)
            entregado += p.Importe;
    return entregado;
}

TDinero TVentaPorGuardar::Anticipos() const {
    if (!EsCredito())
        return 0;
    TDinero anticipos;
    for (const TPagoVenta& p : Pagos)
        if (p.Importe > 0)
            anticipos += p.Aplicado;
    return anticipos;
}

bool TVentaPorGuardar::PagoMixto() const {
    int aplicados = 0;
    for (const TPagoVenta& p : Pagos)
        if (p.Aplicado > 0)
            ++aplicados;
    return aplicados > 1;
}
