#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

// A statement of many rows is written once for each power of two up to the largest (1, 2, 4 ... 32
// rows), so a stream keeps six texts of a kind prepared whatever the length of its documents.
namespace TextosPorTramo {

// The most rows one such statement carries.
inline constexpr int kFilasPorSentencia = 32;

// Which of the six texts of a kind serves `tramo` rows: k for the power of two 2^k at or above it.
inline size_t Indice(int tramo) {
    size_t k = 0;
    while ((1 << k) < tramo)
        ++k;
    return k;
}

// The six texts of a kind: `delante`, then the rows `fila(j)` writes, one after another with commas
// between them, then `detras`.
inline std::array<QString, 6> Textos(const QString& delante, QString (*fila)(int), const QString& detras) {
    static_assert(kFilasPorSentencia == 1 << 5, "one text for each power of two up to the largest");
    std::array<QString, 6> t;
    for (size_t k = 0; k < t.size(); ++k) {
        QStringList filas;
        for (int j = 0; j < (1 << k); ++j)
            filas << fila(j);
        t[k] = delante + filas.join(QStringLiteral(", ")) + detras;
    }
    return t;
}

} // namespace TextosPorTramo
