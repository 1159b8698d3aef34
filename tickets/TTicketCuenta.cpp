/*
 * Turns a table's order into bill content, adding up the amounts itself. A first pass counts the
 * different diners, because whether subtotals are printed must be known before the first group
 * closes; a second pass writes the rows.
 */
#include "tickets/TTicketCuenta.h"

#include <QSet>

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"

TTicketDatos TTicketCuenta::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = QStringLiteral("Comanda");
    d.Folio = Folio;
    d.Titulo = QStringLiteral("Comanda: ") + Folio;
    d.Observaciones = Observaciones;
    d.LineasAlternadas = false; // the table bill is all black
    d.TamanosEn96 = true;

    QSet<int> comensales;
    for (const auto& l : Lineas)
        comensales.insert(l.Comensal);
    const bool variosGrupos = comensales.size() > 1;

    TDinero subtotal, total;
    int comensal = -1;
    // Does nothing visible before the first group (comensal still -1) or with a single diner, but
    // always restarts the sum.
    auto cierraGrupo = [&] {
        if (variosGrupos && comensal != -1)
            d.Lineas.append(
                {TTicketLinea::Subtotal, QStringLiteral("SubTotal: ") + subtotal.Moneda(), QString()});
        subtotal = TDinero();
    };
    for (const auto& l : Lineas) {
        if (l.Comensal != comensal) {
            cierraGrupo();
            comensal = l.Comensal;
            d.Lineas.append(
                {TTicketLinea::Grupo, QStringLiteral("Comensal ") + QString::number(comensal), QString()});
        }
        d.Lineas.append({TTicketLinea::Detalle,
                         Redondeo::TextoCantidad(l.Cantidad, 2) + ' ' + CapitalizaTexto(l.Producto),
                         l.Importe.Moneda()});
        subtotal += l.Importe;
        total += l.Importe;
    }
    // The loop closes a group only when the next begins, so the last is closed here. Diner 1 with
    // $10 and $5 and diner 2 with $8 give subtotals of $15 and $8, and a total of $23.
    cierraGrupo();
    d.Totales << QStringLiteral("Total: ") + total.Moneda();
    return d;
}
