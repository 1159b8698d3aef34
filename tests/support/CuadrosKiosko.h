#pragma once
#include <QFontMetrics>
#include <QStringList>
#include <QToolButton>

#include "ui/TGrupoKioskoPV.h"

// Every caption line of every tile of the page fits its tile, starts with a whole word of the tile's
// name and is made of whole words, but for a last word shortened with "…" at its end: no name is cut at
// both edges. Answers the first line that breaks the rule, or an empty text.
inline QString RevisaTitulosCuadros(const TGrupoKioskoPV* grupo) {
    const QChar elipsis(0x2026);
    for (int i = 0; const QToolButton* b = grupo->CuadroEn(i); ++i) {
        const QStringList palabras = b->property("Titulo").toString().split(' ', Qt::SkipEmptyParts);
        QStringList lineas = b->text().split('\n');
        if (!b->property("Insignia").toString().isEmpty())
            lineas.removeLast();
        for (const QString& l : lineas) {
            if (QFontMetrics(b->font()).horizontalAdvance(l) > b->width() - 8)
                return QStringLiteral("más ancha que su cuadro: ") + l;
            QStringList enLinea = l.split(' ', Qt::SkipEmptyParts);
            for (int k = 0; k < enLinea.size(); ++k) {
                QString p = enLinea[k];
                const bool recortada = k == enLinea.size() - 1 && p.endsWith(elipsis);
                if (recortada)
                    p.chop(1);
                const bool entera = palabras.contains(p);
                const bool inicio =
                    recortada && std::any_of(palabras.begin(), palabras.end(),
                                             [&p](const QString& w) { return w.startsWith(p); });
                if (!entera && !inicio)
                    return QStringLiteral("palabra cortada: ") + l;
            }
        }
    }
    return QString();
}
