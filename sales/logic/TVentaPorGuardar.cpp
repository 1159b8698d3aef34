#include "sales/logic/TVentaPorGuardar.h"

bool TPagoVenta::EsMonedero() const {
    return Descripcion.contains(QStringLiteral("MONEDERO ELECTRONICO"));
}

double TVentaPorGuardar::Costo() const {
    double costo = 0;
    for (const TRenglonDetalle& r : Renglones)
        costo += r.Cantidad * r.PCompra;
    return costo;
}

double TVentaPorGuardar::PuntosObtenidos() const {
    double puntos = 0;
    for (const TRenglonDetalle& r : Renglones)
        if (r.bonificaPuntos)
            puntos += r.porcentajeBonificacion / 100 * r.Cantidad * (r.Precio - r.Precio * r.Descuento / 100);
    return puntos;
}

double TVentaPorGuardar::PuntosUsados() const {
    double usados = 0;
    for (const TPagoVenta& p : Pagos)
        if (p.EsMonedero() && p.Importe > 0 && p.Aplicado > 0)
            usados = p.Aplicado;
    return usados;
}

double TVentaPorGuardar::EfectivoEntregado() const {
    if (EsCredito())
        return 0;
    double entregado = 0;
    for (const TPagoVenta& p : Pagos)
        if (p.Importe > 0)
            entregado += p.Importe;
    return entregado;
}

double TVentaPorGuardar::Anticipos() const {
    if (!EsCredito())
        return 0;
    double anticipos = 0;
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
