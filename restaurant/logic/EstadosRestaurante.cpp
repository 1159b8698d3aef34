#include "restaurant/logic/EstadosRestaurante.h"

#include <QVariant>

namespace FormasNodo {

const QVector<TFormaNodo>& Todas() {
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

bool Listable(const QVariant& status) {
    if (status.isNull() || !status.isValid())
        return false;
    bool ok = false;
    const int s = status.toInt(&ok);
    return ok && s >= Libre && s <= Cerrada;
}

QString Insignia(int status) {
    if (status == Abierta)
        return QStringLiteral("ND");
    if (status == Cerrada)
        return QStringLiteral("CC");
    return QString();
}

} // namespace EstadoNodo

namespace NumeracionComanda {

int SeccionNueva(int status, int seccionMayor) {
    if (status == EstadoNodo::Libre)
        return 1;
    return seccionMayor > 0 ? seccionMayor + 1 : 1;
}

QVector<int> Posiciones(int posicionMayor, int lineas) {
    QVector<int> p;
    for (int i = 1; i <= lineas; ++i)
        p << qMax(0, posicionMayor) + i;
    return p;
}

} // namespace NumeracionComanda

namespace SentenciasRestaurante {

QString AbreNodoLibre() {
    return QStringLiteral("Update NodosComida Set Status = 1 Where empresaID = :empresaID and id = :nodo and "
                          "Status = 0");
}

} // namespace SentenciasRestaurante
