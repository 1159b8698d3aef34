#pragma once
#include "tickets/TImpresoras.h"

class QPrinter;

// The platform's printers through Qt Print Support: on this system the CUPS queues, as
// QPrinterInfo lists them. A document is printed from its PDF: each page is rendered at the
// printer's resolution and drawn on a page of the PDF page's own size (a roll ticket keeps its width
// and height, a label its label size).
class TImpresorasSistema : public IImpresoras {
public:
    QStringList Nombres() const override;
    QString Predeterminada() const override;
    QString ImprimePDF(const QString& rutaPDF, const QString& impresora, int copias,
                       const QString& trabajo) override;

    // Draws every page of the PDF `copias` times on the printer, which the caller has set up (its
    // printer or output file); the page size is taken from the PDF's first page. Answers "" or what
    // went wrong. Shared with printers that write to a file.
    static QString ImprimeEn(QPrinter& printer, const QString& rutaPDF, int copias, const QString& trabajo);
};
