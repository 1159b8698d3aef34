/*
 * Holds the rules that differ between the four kinds of purchase document: their table and counter
 * names, the conversion between stored and shown cost, and the checks before checkout. Stored
 * costs are before VAT and discount; CostoMostrado applies both and CostoCapturado takes them off
 * again, so a change to one needs the matching change in the other. Revisa runs first and tells
 * through its flag whether the credit test should follow.
 */
#include "purchasing/logic/ReglasCompra.h"

#include "core/rules/TTotalesDocumento.h"

namespace ReglasCompra {

const TTipoDocumento& Documento(int tipo) {
    static const TTipoDocumento tipos[] = {
        {QStringLiteral("Orden de Compra"), QStringLiteral("OrdenCompra"), QStringLiteral("Requisicion"),
         QStringLiteral("RequisicionDetalle"), QStringLiteral("requisicion"), QStringLiteral("FolioOC"),
         QStringLiteral("OrdenCompra_")},
        {QStringLiteral("Recepción de Mercancía"), QStringLiteral("RecepcionMercancia"),
         QStringLiteral("OrdenCompra"), QStringLiteral("OrdenCompraDetalle"), QStringLiteral("ordenCompra"),
         QStringLiteral("FolioRM"), QStringLiteral("RecepciónMercancía_")},
        {QStringLiteral("Devolución de Mercancía"), QStringLiteral("DevolucionMercancia"),
         QStringLiteral("DevolucionOrdenCompra"), QStringLiteral("DevolucionOrdenCompraDetalle"),
         QStringLiteral("devolucionOrdenCompra"), QStringLiteral("FolioDevolucionOC"),
         QStringLiteral("DevoluciónMercancía_")},
        {QStringLiteral("Ajustes"), QStringLiteral("Ajustes"), QStringLiteral("AjusteProductos"),
         QStringLiteral("AjusteProductosDetalle"), QString(), QStringLiteral("FolioAjustes"),
         QStringLiteral("Ajuste_")},
    };
    // The table's order is that of the enum Tipo, since the kind is used as the index.
    return tipos[tipo >= 0 && tipo <= 3 ? tipo : 0];
}

namespace {
// What a cost is multiplied by to include VAT: a rate of 16 in mode 2 gives 1 + 0.16 = 1.16, and
// in the other modes the factor is 1.
TDinero FactorIVA(const TRenglonDetalle& r, int manejoIVA) {
    const TDinero uno(1);
    if (manejoIVA == 2 || manejoIVA == 3)
        return uno + r.porcentajeImpuesto.Porcentaje(uno);
    return uno;
}
// The part of the cost left after the discount: 10 gives 0.9, and 100 gives 0, which cannot be
// divided by.
TDinero FactorDescuento(const TRenglonDetalle& r) {
    const TDinero uno(1);
    return uno - r.Descuento.Porcentaje(uno);
}
} // namespace

// With PCompra 200, VAT 16, mode 2 and a discount of 10: 200 * 1.16 = 232, less 23.20, shows
// 208.80.
TDinero CostoMostrado(const TRenglonDetalle& r, int manejoIVA) {
    const TDinero c = r.PCompra * FactorIVA(r, manejoIVA);
    return c - c.Porcentaje(r.Descuento);
}

QString CostoBusqueda(TDinero pCompra, TDinero porcentajeImpuesto, int manejoIVA) {
    if (manejoIVA == 1 || manejoIVA == 4)
        return pCompra.Texto(2);
    if (manejoIVA == 2 || manejoIVA == 3)
        return (pCompra + pCompra.Porcentaje(porcentajeImpuesto)).Texto(2);
    return QString();
}

TDinero CostoCapturado(const TRenglonDetalle& r, int manejoIVA, TDinero tecleado) {
    const TDinero mostrado = CostoMostrado(r, manejoIVA);
    // The shown cost confirmed as it stands (or as its two decimals read) changes nothing.
    if (tecleado == mostrado || tecleado == mostrado.R2())
        return r.PCompra;
    // Undoes CostoMostrado in reverse order: 208.80 / 0.9 = 232, then 232 / 1.16 = 200. At a
    // discount of 100 the first division is skipped, so a typed 116 becomes 100.
    TDinero c = tecleado;
    const TDinero descuento = FactorDescuento(r);
    if (descuento > TDinero())
        c = c / descuento;
    return c / FactorIVA(r, manejoIVA);
}

bool HayCostoCero(int tipo, const QVector<TRenglonDetalle>& renglones) {
    if (tipo == Ajuste)
        return false;
    for (const TRenglonDetalle& r : renglones)
        if (!(r.PCompra > TDinero()))
            return true;
    return false;
}

// The chain stops at the first refusal, so the credit flag is set only for a receipt that passed
// the other checks and has 1 day or more. Adjustments leave at once, having no supplier, currency
// or payment to check.
TRevision Revisa(const TCheckout& c) {
    TRevision r;
    if (c.Tipo == Ajuste)
        return r;
    bool ok = false;
    const TDinero tasa = TDinero::DeTexto(c.TipoCambio, &ok);
    if (c.ProveedorID <= 0)
        r.Mensaje = QStringLiteral("Debe Seleccionar un Proveedor por Default");
    else if (!c.MonedaSeleccionada)
        r.Mensaje = QStringLiteral("Debe Seleccionar una Moneda");
    else if (c.TipoCambio.trimmed().isEmpty())
        r.Mensaje = QStringLiteral("Debe Introducir un Tipo de Cambio");
    else if (!ok || !(tasa > TDinero()))
        r.Mensaje = QStringLiteral("El Tipo de Cambio debe ser mayor o igual que cero");
    else if (!c.RechazoTotales.isEmpty())
        r.Mensaje = c.RechazoTotales;
    else if (c.PlazoPago.trimmed().isEmpty())
        r.Mensaje = QStringLiteral("Debe introducir los días de pago");
    else if (c.Tipo == RecepcionMercancia && !c.MetodoSeleccionado)
        r.Mensaje = QStringLiteral("Debe Seleccionar una Forma de Pago");
    else if (c.Tipo == RecepcionMercancia)
        r.RevisaCredito = c.PlazoPago.trimmed().toInt() >= 1;
    return r;
}

QString RevisaCredito(TDinero total, TDinero tipoCambio, bool multiplica, TDinero limite, TDinero saldo) {
    // The checks before have refused a rate of 0.
    const TDinero totalBase = TotalesDocumento::ABase(total, tipoCambio, multiplica).value_or(total);
    // A total equal to what is left still fits: with a limit of 1000 and a balance of 400, 600
    // passes and 600.01 is refused.
    const TDinero disponible = limite - saldo;
    if (totalBase > disponible)
        return QStringLiteral("El límite de crédito es: ") + disponible.Moneda();
    return QString();
}

// 30 days and a total of 500 give an unpaid receipt with 500 pending; with 0 days the defaults
// stand: paid, nothing pending, term 0.
TSaldo Saldo(int dias, TDinero total) {
    TSaldo s;
    if (dias >= 1) {
        s.Pagada = false;
        s.SaldoPendiente = total;
        s.PlazoPago = dias;
    }
    return s;
}

// Both ends, 0 and 100, are accepted. On a refusal *porcentaje keeps the value it had.
bool DescuentoValido(const QString& texto, TDinero* porcentaje) {
    bool ok = false;
    const TDinero p = TDinero::DeTexto(texto, &ok);
    if (!ok || p < TDinero() || p > TDinero(100))
        return false;
    if (porcentaje)
        *porcentaje = p;
    return true;
}

} // namespace ReglasCompra
