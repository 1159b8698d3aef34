/*
 * Turns a laid-out ticket into a PDF file by replaying its drawing steps on a single page. The
 * full path composes the ticket with Qt metrics, then sets the writer's resolution, properties and
 * page before the painter starts, and draws the steps in their recorded order. Fonts and
 * resolution come from the measurer, which keeps the drawn text in step with the measured boxes.
 */
#include "tickets/TTicketPDF.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <stdexcept>

#include "core/session/Rutas.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketMedidorQt.h"
#include "tickets/TTicketQR.h"

namespace {

// An ampersand or angle bracket in a title would otherwise break the XML of the packet.
QString Escapa(const QString& t) {
    return t.toHtmlEscaped();
}

} // namespace

QByteArray TTicketPDF::Metadatos(const QString& titulo, const QString& autor, const QString& creador) {
    // The three values go in with one arg() call, so a "%2" inside a title stays as text and is
    // not replaced by the author.
    const QString x =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                       " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
                       "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                       "</dc:description>\n"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
                       "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
            .arg(Escapa(titulo), Escapa(autor), Escapa(creador));
    return x.toUtf8();
}

namespace {

void DibujaLogotipo(QPainter& p, const TTicketOperacion& o) {
    QImage logo;
    if (!logo.loadFromData(o.Imagen) || logo.isNull())
        return; // a logo that does not decode is left out, like a missing one
    // Not stretched: scaled down to fit, aspect kept, centred in the box; one pixel is one point.
    QSizeF tam = logo.size();
    // In a box 150 wide and 100 high, a 300 x 300 logo becomes 100 x 100, while one of 80 x 40
    // keeps its size.
    if (tam.width() > o.Rect.width() || tam.height() > o.Rect.height())
        tam.scale(o.Rect.size(), Qt::KeepAspectRatio);
    QRectF destino(QPointF(), tam);
    destino.moveCenter(o.Rect.center());
    p.drawImage(destino, logo);
}

} // namespace

QString TTicketPDF::RutaArchivo() {
    return RutaDocumento(QStringLiteral("ArchivoQuorvandelLocal.pdf"));
}

void TTicketPDF::Escribe(const TTicketDocumento& d, const QString& ruta) {
    QPdfWriter w(ruta);
    w.setResolution(TTicketMedidorQt::Resolucion);
    w.setTitle(d.Titulo);
    w.setCreator(d.Creador);
    w.setDocumentXmpMetadata(Metadatos(d.Titulo, d.Autor, d.Creador));
    // Whole points, rounded up so the content always fits (see the class comment).
    const QSizeF pagina(std::ceil(d.Ancho - 1e-6), std::ceil(std::max(d.Alto, 1.0) - 1e-6));
    // Zero margins put the painter's origin at the page corner, where the layout's coordinates
    // start. Subtracting 1e-6 before rounding up keeps a height of 300.0000001 at 300 points, and
    // an empty ticket still gets a page one point high.
    w.setPageLayout(QPageLayout(QPageSize(pagina, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));

    QPainter p;
    if (!p.begin(&w))
        throw std::runtime_error(QStringLiteral("No se pudo escribir el archivo %1").arg(ruta).toStdString());
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const auto& o : d.Operaciones) {
        switch (o.Tipo) {
        case TTicketOperacion::OpTexto:
            p.setFont(TTicketMedidorQt::Fuente(o.Estilo));
            p.setPen(o.Color);
            // The step's own alignment is not used here: right-aligned text must arrive with its
            // box already in place.
            p.drawText(o.Rect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                       o.Texto);
            break;
        case TTicketOperacion::OpTextoEnvuelto:
            p.setFont(TTicketMedidorQt::Fuente(o.Estilo));
            p.setPen(o.Color);
            // Word wrap in the same width and font as the measurer's Envuelto gives the line
            // breaks the height was computed from.
            p.drawText(o.Rect, int(o.Alineacion | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip),
                       o.Texto);
            break;
        case TTicketOperacion::OpLinea:
            p.setPen(QPen(o.Color, 1, Qt::SolidLine));
            p.drawLine(o.Trazo);
            break;
        case TTicketOperacion::OpImagen:
            DibujaLogotipo(p, o);
            break;
        case TTicketOperacion::OpCodigoQR:
            // The code is filled as a vector path, in black whatever the step's colour.
            p.fillPath(TTicketQR::Trazo(o.Texto, o.Rect), Qt::black);
            break;
        }
    }
    // Closing the painter finishes the PDF, so a failure at this stage is reported too.
    if (!p.end())
        throw std::runtime_error(QStringLiteral("No se pudo escribir el archivo %1").arg(ruta).toStdString());
}

// The layout is complete before the file is opened, so an exception while composing leaves the
// previous ticket's file as it was. The measurer is declared first because the layout object keeps
// a reference to it.
TTicketDocumento TTicketPDF::Escribe(const TTicketDatos& datos, const TTicketEntorno& entorno) {
    TTicketMedidorQt medidor;
    TTicketDocumento d = TTicketDiseno(entorno, medidor).Compone(datos);
    Escribe(d, RutaArchivo());
    return d;
}
