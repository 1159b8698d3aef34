/*
 * Checks a customer's row texts one after another and stops at the first failure, with the
 * identity checks shared through Terceros coming before the postal code and tax fields.
 */
#include "catalogue/ValidaCliente.h"

#include "catalogue/TClientesEditaF.h"
#include "core/rules/Terceros.h"

QString ValidaCliente(const QStringList& filas) {
    using F = TClientesEditaF;
    // A row beyond the end of the list reads as empty, so a short list is answered as a missing
    // field.
    auto fila = [&filas](int i) { return i < filas.size() ? filas[i].trimmed() : QString(); };
    const QString identidad = Terceros::ValidaIdentidad(fila(F::FilaNombre), fila(F::FilaRazonSocial),
                                                        fila(F::FilaRFC), QStringLiteral("Cliente"));
    if (!identidad.isEmpty())
        return identidad;
    const QString cp = fila(F::FilaCP);
    if (cp.isEmpty())
        return QStringLiteral("No especificó el Código Postal del Cliente");
    // Counted after trimming: 1234 is refused, 01234 passes.
    if (cp.size() != 5)
        return QStringLiteral("La longitud del Código Postal debe ser de 5 posiciones");
    if (fila(F::FilaUsoCFDI).isEmpty())
        return QStringLiteral("No especificó el Uso del CFDI del Cliente");
    if (fila(F::FilaRegimen).isEmpty())
        return QStringLiteral("No especificó el Régimen Fiscal del Cliente");
    return QString();
}
