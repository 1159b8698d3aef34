/*
 * Builds the display text and picks the icon name of a customer row from plain values, keeping no
 * state and touching no database.
 */
#include "catalogue/logic/FilaCliente.h"

namespace FilaCliente {

QString Texto(const QString& nombre, const QString& telefono, const QString& domicilio, bool html) {
    const QString tel = telefono.isEmpty() ? QString() : " (" + telefono + ")";
    if (!html)
        return nombre + tel + " " + domicilio;
    return "<b>" + (nombre + tel).toHtmlEscaped() + "<br><font color=\"#1E90FF\">" +
           domicilio.toHtmlEscaped() + "</font></b>";
}

QString Icono(const QString& rfc, bool esHombre) {
    // Spaces around the RFC are not counted, and at 12 characters esHombre is ignored.
    if (rfc.trimmed().size() == 12)
        return QStringLiteral("Empresa");
    return esHombre ? QStringLiteral("Hombre") : QStringLiteral("Mujer");
}

} // namespace FilaCliente
