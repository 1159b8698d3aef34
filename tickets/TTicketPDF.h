#pragma once
#include <QString>

#include "tickets/TTicketDocumento.h"

struct TTicketDatos;
struct TTicketEntorno;

// Renders a laid-out ticket into a one-page PDF with QPdfWriter and QPainter.
//
// The page is the roll width rounded up to the next whole point (the PDF writer keeps page sizes in
// whole points: a 57 mm roll of 161.57 points gets a 162-point page). The content is laid out on the
// exact roll width, so nothing is placed on the extra fraction of a point.
class TTicketPDF {
public:
    // Documents folder + "ArchivoQuorvandelLocal.pdf": the one file every ticket replaces.
    static QString RutaArchivo();
    // Writes the document to the path; raises std::runtime_error when the file cannot be written.
    static void Escribe(const TTicketDocumento& documento, const QString& ruta);
    // Measures, draws and writes the ticket to RutaArchivo() with "Lato" metrics; answers the laid-out
    // document.
    static TTicketDocumento Escribe(const TTicketDatos& datos, const TTicketEntorno& entorno);
    // The XMP packet that carries a PDF's title (also its subject), author and creator tool: QPdfWriter
    // has setters for the title and the creator only. For setDocumentXmpMetadata().
    static QByteArray Metadatos(const QString& titulo, const QString& autor, const QString& creador);
};
