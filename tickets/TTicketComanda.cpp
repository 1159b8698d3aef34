/*
 * Turns a restaurant order into ticket content, adding a heading wherever the diner changes from
 * one line to the next.
 */
#include "tickets/TTicketComanda.h"

#include "core/rules/Textos.h"

TTicketDatos TTicketComanda::Contenido() const {
    TTicketDatos d;
    d.NombreDocumento = QStringLiteral("Comanda");
    d.Folio = Folio;
    d.BloqueEmpresa = false;
    d.Titulo = QStringLiteral("Comanda: ") + Folio;
    d.EtiquetaParte = QStringLiteral("Nodo de Comida: ");
    d.NombreParte = Mesa;
    d.Observaciones = Observaciones;
    d.ColumnaProducto.clear();  // a kitchen ticket has no column header
    d.LineasAlternadas = false; // and is all black
    d.TamanosEn96 = true;
    // Diner numbers are expected never to be -1, so the first line opens a group. Diners 1, 1, 2
    // give two headings; 1, 2, 1 would give three.
    int comensal = -1;
    for (const auto& l : Lineas) {
        if (l.Comensal != comensal) {
            comensal = l.Comensal;
            d.Lineas.append(
                {TTicketLinea::Grupo, QStringLiteral("Comensal ") + QString::number(comensal), QString()});
        }
        d.Lineas.append({TTicketLinea::Detalle, CapitalizaTexto(l.Texto), QString()});
    }
    // Counts lines, not quantities.
    d.Totales << QStringLiteral("Total de Productos: ") + QString::number(Lineas.size());
    return d;
}
