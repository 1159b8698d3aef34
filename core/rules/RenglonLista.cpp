/*
 * Builds the two-line rich text of a list row from two escaped values.
 */
#include "core/rules/RenglonLista.h"

namespace RenglonLista {

QString Texto(const QString& titulo, const QString& detalle) {
    return "<b>" + titulo.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" + detalle.toHtmlEscaped() +
           "</font></b>";
}

} // namespace RenglonLista
