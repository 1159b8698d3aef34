#pragma once
#include <QString>
#include <QVector>

#include "core/rules/TDinero.h"
#include "core/rules/TRenglonDetalle.h"

// The four purchase documents of the one purchase editor and the rules that differ by kind, apart from
// the window so each can be tested alone.
namespace ReglasCompra {

enum Tipo { OrdenCompra = 0, RecepcionMercancia = 1, DevolucionMercancia = 2, Ajuste = 3 };

struct TTipoDocumento {
    QString Titulo;         // "Orden de Compra"
    QString Sufijo;         // preference suffix: "OrdenCompra"
    QString Tabla;          // header table: "Requisicion"
    QString TablaDetalle;   // "RequisicionDetalle"
    QString ColumnaDetalle; // the lines' column naming the header's folio; empty for adjustments
    QString Contador;       // Configura's counter: "FolioOC"
    QString NombrePDF;      // "OrdenCompra_"
};
// The kind's names; an unknown kind answers those of the purchase order.
const TTipoDocumento& Documento(int tipo);

// The cost the detail page's "Costo" row shows for a line: with VAT in modes 2 and 3, less the line's
// discount.
TDinero CostoMostrado(const TRenglonDetalle& r, int manejoIVA);
// The cost a search row shows beside a product: its purchase cost, with VAT in modes 2 and 3; none in a
// mode that prices nothing.
QString CostoBusqueda(TDinero pCompra, TDinero porcentajeImpuesto, int manejoIVA);
// The purchase cost (`PCompra`, before VAT in modes 2 and 3 and before the discount) of a cost typed on
// that row, so confirming the shown cost leaves the line as it was. A line at a 100 % discount shows 0
// whatever its cost: the typed number is then its cost before the discount.
TDinero CostoCapturado(const TRenglonDetalle& r, int manejoIVA, TDinero tecleado);

// Kinds 0 to 2 may not reach checkout with a line whose cost is 0 or less; adjustments may.
bool HayCostoCero(int tipo, const QVector<TRenglonDetalle>& renglones);

// What the checkout page has when its next arrow is tapped.
struct TCheckout {
    int Tipo = 0;
    int ProveedorID = 0;
    bool MonedaSeleccionada = false;
    QString TipoCambio; // as typed
    QString PlazoPago;  // days of credit as typed
    bool MetodoSeleccionado = false;
    // The refusal of the document's totals (TotalesDocumento::RevisaTotales).
    QString RechazoTotales;
};
struct TRevision {
    QString Mensaje;            // the first refusal, empty when none
    bool RevisaCredito = false; // a receipt on credit: the supplier's credit limit is tested next
};
// The checks in the order the user is told about them.
TRevision Revisa(const TCheckout& c);

// The credit test of a receipt on credit: the document total, in the document's currency, taken into
// the base currency by its rate, against the limit less the open balance (both base currency). Empty
// when it fits, otherwise "El límite de crédito es: " and the credit left.
QString RevisaCredito(TDinero total, TDinero tipoCambio, bool multiplica, TDinero limite, TDinero saldo);

// How a goods receipt is stored by its days of credit.
struct TSaldo {
    bool Pagada = true;
    TDinero SaldoPendiente;
    int PlazoPago = 0;
};
// Below 1 day (0 or negative) it is paid at once.
TSaldo Saldo(int dias, TDinero total);

// The global discount: a percentage in 0..100; anything else is refused.
bool DescuentoValido(const QString& texto, TDinero* porcentaje = nullptr);

} // namespace ReglasCompra
