#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// How the kiosk windows of a device are numbered and offered to each other as held sales. A window is
// known by its number and the title it shows now; the windows themselves are found by the screen.
namespace VentanasKiosko {

// "Kiosko de Venta " + n.
QString Titulo(int numero);
// The number a new window takes: the largest number open (at least 1) plus one.
int SiguienteNumero(const QVector<int>& abiertas);
// The held-sale choices for the window whose title is `tituloActual`: "Kiosko de Venta " + number of
// every window, in the order given, whose text differs from that title (two windows numbered alike do
// not list each other; a window showing another page is still listed by its number).
QStringList Opciones(const QVector<int>& abiertas, const QString& tituloActual);

} // namespace VentanasKiosko
