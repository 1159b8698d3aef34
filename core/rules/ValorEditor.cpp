/*
 * Turns stored values into editor text and typed text back into bounded whole numbers, with the
 * message for a refusal.
 */
#include "core/rules/ValorEditor.h"

#include <QRegularExpression>

#include "core/rules/Redondeo.h"

namespace ValorEditor {

QString Texto(TDinero valor, int minimo) {
    return valor.Texto(Redondeo::DecimalesCantidad(valor, minimo));
}

std::optional<int> Entero(const QString& texto, int maximo) {
    // Eighteen digits always fit in a qlonglong, so the comparison with `maximo` works on the true
    // number.
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,18}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n > maximo)
        return std::nullopt;
    return int(n);
}

QString MensajeEntero(int maximo) {
    return QStringLiteral("Escriba un número entero de 0 a ") + TDinero(maximo).TextoAgrupado(0);
}

} // namespace ValorEditor
