#pragma once
#include <QDateTime>
#include <QVector>
#include <optional>

#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TRenglonDetalle.h"
#include "sales/logic/TVentaPorGuardar.h"
#include "tickets/TImpresoras.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TConexionBD;
struct TTicketVentaDatos;
struct TResultadoCierre;

// The sales note as the database holds it. The receipt is always written from here, never from the
// screen: after an answer that never came the screen may hold another cart than the one stored.
namespace VentaGuardada {

// Fills the ticket of the company's note with that folio from its stored header, lines (with the line
// amounts the cart showed, VAT included where the cart showed it), payments and customer. False when
// there is no such note. Raises ErrorBD.
bool Lee(TConexionBD& conexion, int empresaID, qint64 folio, TTicketVentaDatos& ticket);

// Reads the note back and writes its ticket (decimales: the company's quantity decimals). Answers the
// empty text, or what to tell the cashier when the ticket could not be written.
QString EscribeTicket(TConexionBD& conexion, int empresaID, qint64 folio, int decimales,
                      const TTicketImpresion& impresion);
// The note's own ticket laid out again from what was stored, for a reprint: the quantity decimals of
// the company, the note's date in `fecha`, and no points balance (the customer's balance now is not the
// one the note printed). Nothing when there is no such note. Raises ErrorBD.
std::optional<TTicketDatos> Reimpresion(TConexionBD& conexion, int empresaID, qint64 folio,
                                        const TTicketImpresion& impresion, QDateTime& fecha);
// Prints the ticket file just written for that folio ("Remisión " + folio the job's name). Answers the
// empty text, or what to tell the cashier when it could not be printed.
QString ImprimeTicket(qint64 folio, const TDestinoImpresion& destino);

} // namespace VentaGuardada

// A sale whose store got no answer: the server may or may not hold it. Until it is settled the till does
// nothing else with the sale, so a changed cart can never be printed under the stored folio.
class TVentaIncierta {
public:
    // What the till sent, with how it meant to finish (200, 201 or 202), the ticket's settings and,
    // for 200, where the ticket is printed.
    void Registra(const TVentaPorGuardar& venta, int opcion, int decimales, const TTicketImpresion& impresion,
                  const TDestinoImpresion& destino = {});
    bool Pendiente() const { return pendiente_.Pendiente(); }
    const TVentaPorGuardar& Venta() const { return pendiente_.Documento(); }
    void Olvida() { pendiente_.Olvida(); }
    // The lost store itself, for what every screen does when it is left.
    TLiquidacionDocumento& Liquidacion() { return pendiente_; }
    static TClaseDocumento Clase();

    struct TDesenlace {
        enum class Estado {
            Ninguna,       // nothing was pending
            Guardada,      // the server holds it: its folio, its ticket written from what was stored
            NoGuardada,    // it is not stored and no longer can be: the same sale may be stored again
            SigueIncierta, // the server still does not answer: nothing else may be done yet
        };
        Estado estado = Estado::Ninguna;
        qint64 Folio = 0;
        int Opcion = 202;
        QString Mensaje;            // what to tell the cashier
        bool TicketEscrito = false; // Guardada with choice 200 or 201: its ticket file is written (and,
                                    // for 200, printed)
        // Guardada: the cart lines the stored sale does not hold (added or raised after the store), which
        // become a new sale with a new token.
        QVector<TRenglonDetalle> Nuevos;
    };
    // Looks the token up; the cart is the one on screen now. Once settled (any state but
    // SigueIncierta) nothing is pending any more.
    TDesenlace Liquida(TConexionBD& conexion, const QVector<TRenglonDetalle>& carrito);

    // The lines of `carrito` beyond those of `guardados`: a line of the same product, price, discount and
    // note as a stored one keeps only the quantity it exceeds it by.
    static QVector<TRenglonDetalle> LineasNuevas(const QVector<TRenglonDetalle>& guardados,
                                                 const QVector<TRenglonDetalle>& carrito);

private:
    TDocumentoIncierto<TVentaPorGuardar> pendiente_;
    int opcion_ = 202;
    int decimales_ = 3;
    TTicketImpresion impresion_;
    TDestinoImpresion destino_;
};
