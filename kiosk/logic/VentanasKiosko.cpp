#include "kiosk/logic/VentanasKiosko.h"

#include "sales/logic/ReglasVentanaVenta.h"

namespace VentanasKiosko {

QString Titulo(int numero) {
    return QStringLiteral("Kiosko de Venta ") + QString::number(numero);
}

int SiguienteNumero(const QVector<int>& abiertas) {
    return ReglasVentanaVenta::NumeroMasAlto(abiertas) + 1;
}

QStringList Opciones(const QVector<int>& abiertas, const QString& tituloActual) {
    QStringList r;
    for (int n : abiertas)
        if (Titulo(n) != tituloActual)
            r << Titulo(n);
    return r;
}

} // namespace VentanasKiosko
