#pragma once
#include <QString>
#include <QVector>

class TLoteBD;
struct TRenglonDetalle;

// Document kinds of ActualizaInventario; a cancellation is the stored kind plus 10.
enum TipoMovimientoInventario {
    MovimientoRemision = 0,    // sales note stored: stock down
    MovimientoRecepcion = 1,   // goods receipt stored: stock up, purchase price updated
    MovimientoDevolucion = 2,  // return to supplier stored: stock down
    MovimientoAjuste = 3,      // adjustment stored: up for an entry, down for an exit
    CancelacionRemision = 10,  // stock back up, the sale's loyalty points taken back
    CancelacionRecepcion = 11, // stock down again; the purchase price stays as the receipt left it
    CancelacionDevolucion = 12,
    CancelacionAjuste = 13,
};

// Turns a stored (or cancelled) document into its effect on the catalogue: the stock of each of its
// products that keeps inventory, the purchase price on a goods receipt, a cancelled sale's points, and
// one audit row. Every change is a relative update evaluated by the database, so moves of several
// devices on one product never overwrite each other. Inside a caller's transaction on the data
// module's connection it joins it (a failure then rolls back the caller's whole transaction); otherwise
// it runs as its own unit, so a failure leaves no half move. The audit row names the company and user
// given. Any other kind does nothing. Raises ErrorBD on a failing statement.
void ActualizaInventario(int tipo, int empresaID, int usuarioID, int folio, const QString& comentario);

// The same move as statements added to a caller's batch, so that it is stored or undone with the rest
// of the batch (a cancellation, for one): the stock, a cancelled sale's points and the audit row, each
// step required. Only the purchase price a stored goods receipt sets is not among them; it goes line by
// line in ActualizaInventario. Any other kind adds nothing.
void AgregaActualizaInventario(TLoteBD& lote, int tipo, int empresaID, int usuarioID, qint64 folio,
                               const QString& comentario);

// A store plan's own move of the document it writes, added to its batch after the document's lines:
// `folio` is the expression the plan reads the folio with inside the batch (it may bind :empresaID and
// nothing else) and `renglones` are the lines it stores, in order. A sales note moves each product once,
// by what its lines sum to, summed exactly from the cart and each product found by its id; the purchase
// kinds move by what their stored lines carry, and a goods receipt then sets each line's purchase price
// in line order. Then the audit row, without comment. Kinds other than 0 to 3 add nothing.
void AgregaMovimientoDocumento(TLoteBD& lote, int tipo, int empresaID, int usuarioID, const QString& folio,
                               const QVector<TRenglonDetalle>& renglones);
