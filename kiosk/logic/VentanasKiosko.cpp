/*
 * Applies the shared sale window numbering rules under the kiosk's own title.
 */
#include "kiosk/logic/VentanasKiosko.h"

#include "sales/logic/ReglasVentanaVenta.h"

namespace VentanasKiosko {

QString Titulo(int numero) {
    return QStringLiteral("Kiosko de Venta ") + QString::number(numero);
}

// Gaps are not reused: with 1 and 3 open, the next is 4.
int SiguienteNumero(const QVector<int>& abiertas) {
    return ReglasVentanaVenta::NumeroMasAlto(abiertas) + 1;
}

QStringList Opciones(const QVector<int>& abiertas, const QString& tituloActual) {
    return ReglasVentanaVenta::OpcionesEnEspera(QStringLiteral("Kiosko de Venta "), abiertas, tituloActual);
}

} // namespace VentanasKiosko
