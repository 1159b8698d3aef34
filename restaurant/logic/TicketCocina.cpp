/*
 * Turns the lines of a sent section into ticket text and hands the result to the PDF writer:
 * Ticket calls TextoLinea for each line, and Escribe takes what Ticket returned.
 */
#include "restaurant/logic/TicketCocina.h"

#include "tickets/TTicketPDF.h"

namespace TicketCocina {

QString TextoLinea(const TLineaComanda& l) {
    QString t = l.Caption().toLower();
    const QString d = l.Descripcion.trimmed();
    // Counted after trimming: "Pan" (3) is left out, "Con papas" (9) is added.
    if (d.size() >= 6)
        t += QStringLiteral(" - ") + d;
    const QStringList quitados = l.IngredientesQuitados();
    if (!quitados.isEmpty())
        t += QStringLiteral(" - Sin ") + quitados.join(QStringLiteral(", "));
    return t;
}

TTicketComanda Ticket(qint64 folio, int nodoID, const QString& observaciones,
                      const QVector<TLineaComanda>& lineas) {
    TTicketComanda t;
    t.Folio = QString::number(folio);
    t.Mesa = QString::number(nodoID);
    t.Observaciones = observaciones.trimmed().toLower();
    for (const TLineaComanda& l : lineas)
        t.Lineas.append({l.Comensal, TextoLinea(l)});
    return t;
}

TTicketDocumento Escribe(const TTicketComanda& ticket, const TTicketEntorno& entorno) {
    return TTicketPDF::Escribe(ticket.Contenido(), entorno);
}

} // namespace TicketCocina
