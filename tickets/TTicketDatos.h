#pragma once
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVector>

#include "core/rules/TDinero.h"

// A row of the detail block: a product line (description wrapped in its column, amount on the right),
// a group heading (the diner of a restaurant order) or a group subtotal.
struct TTicketLinea {
    enum Clase { Detalle, Grupo, Subtotal };
    Clase Tipo = Detalle;
    QString Descripcion; // Grupo and Subtotal: the whole text
    QString Importe;     // as printed, "$1,234.50"
};

// A product line's description as every document prints it: quantity with the document's decimals,
// unit and product, capitalised.
QString TextoLineaProducto(double cantidad, int decimales, const QString& unidad, const QString& producto);
QString TextoLineaProducto(TDinero cantidad, int decimales, const QString& unidad, const QString& producto);

// The totals block of a sale or a quote: "Subtotal: " only when something is added to or taken from it,
// each of "Descuento: ", "Iva: " and "Ieps: " only above 0, and always "Total: ".
QStringList FilasTotales(TDinero subtotal, TDinero descuento, TDinero iva, TDinero ieps, TDinero total);

// The content of one ticket, filled by a document kind (TTicketRemision, TTicketCotizacion, ...) and
// laid out by TTicketDiseno. Texts are final except where a comment says the layout transforms them.
struct TTicketDatos {
    QString NombreDocumento; // "Remisión": document title and subject are this + " " + Folio
    QString Folio;
    QString NombreVisor; // the name the PDF viewer offers: "Remisión_" + folio + ".pdf"

    // Print switches of the document's kind.
    bool ImprimeLogotipo = false;
    bool ImprimeEmail = false;
    QString Adicional;         // trimmed and capitalised by the layout
    QString Pie;               // trimmed and capitalised by the layout
    bool BloqueEmpresa = true; // false: neither the company block nor the rule under it

    QString Titulo;            // "Remisión: " + folio
    QString EtiquetaParte;     // "Cliente: "
    QString NombreParte;       // capitalised by the layout; no party line when empty
    bool ParteSiempre = false; // the party line even without a name (the sales note's "Cliente: ")
    QString EtiquetaUsuario = QStringLiteral("Atendió: ");
    QString EtiquetaObservaciones = QStringLiteral("Observaciones: ");
    QString Observaciones;     // trimmed and capitalised by the layout
    QStringList FilasCabecera; // right under the date line ("Vigencia: " of a quote)

    QString ColumnaProducto = QStringLiteral("Cantidad / Producto"); // empty: no column header
    QString ColumnaImporte = QStringLiteral("Importe");
    double SeparacionColumnas = 5; // the gap under the column header

    QVector<TTicketLinea> Lineas;
    bool LineasAlternadas = true; // detail lines brown, black, brown...; false: all black
    QStringList Totales;          // "Total: $12.00"
    QStringList FilasPosteriores; // payments, change, credit terms, points
    // More room under a row of FilasPosteriores, by its index.
    QHash<int, double> HolguraPosterior;

    QString LineaCierre = QStringLiteral("Emitido desde Quorvandel®");
    QString DatosQR;      // a QR code under the closing line when not empty
    double EspacioQR = 0; // what the measuring pass reserves for it

    // Points the measuring pass adds after the closing text for the blank line, the separator and the
    // closing line's own spacing. Negative: exactly what the drawing pass uses, with HolguraCierre
    // points of paper left under the closing line.
    double MargenInferior = -1;
    double HolguraCierre = 2;
    // The measured height keeps the logo band whenever the switch is on, even with no logo stored;
    // false: no logo, no band.
    bool BandaLogotipoSinImagen = true;

    // The four font sizes of the settings are in 1/96 inch (the sales note, the kitchen ticket, the
    // table bill): each prints at the whole number of points not above size × 72 / 96, 0 counting as
    // 12. Off: the sizes are points.
    bool TamanosEn96 = false;
};
