#include "catalogue/ValidaCliente.h"

#include "catalogue/TClientesEditaF.h"

QString ValidaCliente(const QStringList& filas) {
    using F = TClientesEditaF;
    auto fila = [&filas](int i) { return i < filas.size() ? filas[i].trimmed() : QString(); };
    if (fila(F::FilaNombre).isEmpty())
        return QStringLiteral("No especificó el Nombre del Cliente");
    if (fila(F::FilaRazonSocial).isEmpty())
        return QStringLiteral("No especificó la Razón Social del Cliente");
    const QString rfc = fila(F::FilaRFC);
    if (rfc.isEmpty())
        return QStringLiteral("No especificó el RFC del Cliente");
    if (rfc.size() < 12 || rfc.size() > 13)
        return QStringLiteral("La longitud del RFC debe ser de 12 ó 13 posiciones");
    const QString cp = fila(F::FilaCP);
    if (cp.isEmpty())
        return QStringLiteral("No especificó el Código Postal del Cliente");
    if (cp.size() != 5)
        return QStringLiteral("La longitud del Código Postal debe ser de 5 posiciones");
    if (fila(F::FilaUsoCFDI).isEmpty())
        return QStringLiteral("No especificó el Uso del CFDI del Cliente");
    if (fila(F::FilaRegimen).isEmpty())
        return QStringLiteral("No especificó el Régimen Fiscal del Cliente");
    return QString();
}
