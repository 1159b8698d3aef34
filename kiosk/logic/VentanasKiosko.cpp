#include "kiosk/logic/VentanasKiosko.h"

#include <algorithm>

namespace VentanasKiosko {

QString Titulo(int numero) {
    return QStringLiteral("Kiosko de Venta ") + QString::number(numero);
}

int SiguienteNumero(const QVector<int>& abiertas) {
    int maximo = 1;
    for (int n : abiertas)
        maximo = std::max(maximo, n);
    return maximo + 1;
}

QStringList Opciones(const QVector<int>& abiertas, const QString& tituloActual) {
    QStringList r;
    for (int n : abiertas)
        if (Titulo(n) != tituloActual)
            r.append(Titulo(n));
    return r;
}

} // namespace VentanasKiosko
