/*
 * Turns search conditions into anchored regular expressions and tests the rows of a list against
 * them. Condition and row text both pass through PliegaTexto, so they are compared in the same
 * folded form, and a row is first reduced from markup to its visible text. Conditions pile up
 * until they are cleared.
 */
#include "core/rules/TFiltroLista.h"

#include "core/rules/Textos.h"

namespace {

// "*leche*" splits into "", "leche" and "", giving "^.*leche.*$"; without a star the whole text
// must match. Pieces are escaped so that a typed "." or "(" stands for itself. The dot must also
// match newlines, because TextoVisible turns line breaks into them.
QRegularExpression Patron(const QString& alternativa) {
    const QStringList piezas = alternativa.split('*');
    QStringList escapadas;
    for (const QString& p : piezas)
        escapadas << QRegularExpression::escape(p);
    return QRegularExpression("^" + escapadas.join(".*") + "$",
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// A blank condition is dropped, as its pattern would match only empty rows and hide the rest. The
// separator needs its spaces: "a|b" stays one alternative.
void TFiltroLista::Agrega(const QString& condicion) {
    if (condicion.trimmed().isEmpty())
        return;
    QVector<QRegularExpression> alternativas;
    for (const QString& a : condicion.split(QStringLiteral(" | ")))
        alternativas << Patron(PliegaTexto(a));
    condiciones_ << alternativas;
}

bool TFiltroLista::Coincide(const QString& texto) const {
    // Both sides folded: a row stored "Almacén" and one cleaned to "ALMACEN" answer "almacén" and "almacen".
    const QString visible = PliegaTexto(TextoVisible(texto));
    for (const auto& alternativas : condiciones_) {
        bool alguna = false;
        for (const QRegularExpression& re : alternativas)
            if (re.match(visible).hasMatch()) {
                alguna = true;
                break;
            }
        if (!alguna)
            return false;
    }
    return true;
}

QString TFiltroLista::TextoVisible(const QString& html) {
    static const QRegularExpression salto(QStringLiteral("<br\\s*/?>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression etiqueta(QStringLiteral("<[^>]*>"));
    QString t = html;
    // Breaks go before the other tags are removed, or the words on either side would run together.
    // Entities are decoded after that, so an escaped "<" in the text is not taken for a tag.
    t.replace(salto, QStringLiteral("\n"));
    t.remove(etiqueta);
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded twice.
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}
