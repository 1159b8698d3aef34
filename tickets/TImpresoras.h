#pragma once
#include <QString>
#include <QStringList>

// Where a written document is printed: the printers the platform offers (on this system CUPS's). The
// documents are printed as their PDF was written, page by page, so what is printed is always what the
// PDF viewer would show. Screens and the logic below them reach the printers only through this
// interface: the program installs the platform's one at start, a test a printer of its own.
class IImpresoras {
public:
    virtual ~IImpresoras() = default;
    // The installed printers' names, as the user picks them; empty when there are none.
    virtual QStringList Nombres() const = 0;
    // The platform's default printer, "" when none is set.
    virtual QString Predeterminada() const = 0;
    // Sends every page of the PDF, `copias` times over, to the printer as one job named `trabajo`.
    // Answers "" when the job was handed over, otherwise what went wrong, for the user.
    virtual QString ImprimePDF(const QString& rutaPDF, const QString& impresora, int copias,
                               const QString& trabajo) = 0;
};

// A document's print order: the printer picked for it (empty: the default one) and how many copies.
struct TDestinoImpresion {
    QString Impresora;
    int Copias = 1;
};

namespace Impresoras {

// The printers in use (not owned; nullptr, the start, prints nothing). Answers the one it replaced.
IImpresoras* Instala(IImpresoras* impresoras);
IImpresoras* Instaladas();

// The installed printers' names (empty without printers).
QStringList Nombres();
// The printer a document goes to: the one picked when it is still installed, else the default one, else
// the first installed; "" when there is no printer at all.
QString Elige(const QString& elegida);
// Prints the PDF on the destination's printer (Elige). Nothing is sent, and nothing is wrong, when there
// is no printer or the copies are 0 or fewer: the PDF stays written, as without printing. Answers "" or
// what went wrong.
QString Imprime(const QString& rutaPDF, const TDestinoImpresion& destino, const QString& trabajo);

} // namespace Impresoras
