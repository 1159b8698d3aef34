/*
 * Holds the fixed codes and numbering rules that the restaurant code shares, as plain functions
 * with no state beyond one constant table of shapes. Unknown shape or status codes give an empty
 * text instead of an error.
 */
#include "restaurant/logic/EstadosRestaurante.h"

namespace FormasNodo {

const QVector<TFormaNodo>& Todas() {
    // Caption and Imagen use the code as an index, so each entry must stand at the position equal
    // to its Tipo.
    static const QVector<TFormaNodo> formas{
        {0, QStringLiteral("Redonda"), QStringLiteral("Redonda")},
        {1, QStringLiteral("Cuadrada"), QStringLiteral("Cuadrada")},
        {2, QStringLiteral("Rectangular"), QStringLiteral("Rectangular")},
        {3, QStringLiteral("Ovalada"), QStringLiteral("Ovalada")},
        {4, QStringLiteral("Imperial"), QStringLiteral("Imperial")},
        {5, QStringLiteral("En forma de U"), QStringLiteral("FormaU")},
        {6, QStringLiteral("Discapacitados"), QStringLiteral("Discapacitada")},
    };
    return formas;
}

QString Caption(int tipo) {
    return tipo >= 0 && tipo < Todas().size() ? Todas()[tipo].Caption : QString();
}

QString Imagen(int tipo) {
    return tipo >= 0 && tipo < Todas().size() ? Todas()[tipo].Imagen : QString();
}

} // namespace FormasNodo

namespace EstadoNodo {

QString Insignia(int status) {
    if (status == Abierta)
        return QStringLiteral("ND");
    if (status == Cerrada)
        return QStringLiteral("CC");
    return QString();
}

} // namespace EstadoNodo

namespace NumeracionComanda {

// A free table ignores the old maximum. On an occupied one, a largest section of 2 gives 3, and 0
// gives 1.
int SeccionNueva(int status, int seccionMayor) {
    if (status == EstadoNodo::Libre)
        return 1;
    return seccionMayor > 0 ? seccionMayor + 1 : 1;
}

} // namespace NumeracionComanda

namespace SentenciasRestaurante {

QString AbreNodoLibre() {
    return QStringLiteral("Update NodosComida Set Status = 1 Where empresaID = :empresaID and id = :nodo and "
                          "Status = 0");
}

} // namespace SentenciasRestaurante
