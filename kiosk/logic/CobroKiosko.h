#pragma once
#include <QString>
#include <QVector>

// One payment row of the kiosk's checkout: what was typed and the part of the total it pays.
struct TRenglonPago {
    int MetodoID = 0;
    QString Descripcion; // the method's caption; the wallet's contains "MONEDERO ELECTRONICO"
    double Entregado = 0;
    double Aplicado = 0;
    bool EsMonedero() const { return Descripcion.contains(QLatin1String("MONEDERO ELECTRONICO")); }
};

// The change label after allocating the payments.
struct TCambioCobro {
    QString Texto = QStringLiteral("Cambio= $0.00");
    bool Falta = false;
};

// The kiosk checkout's payment rules: allocation in row order, the change, and the checks before the
// finish question.
namespace CobroKiosko {

// The wallet pays at most the customer's points.
double ImporteMonedero(double tecleado, double puntos);
// Allocates the rows in order (a row typed after the total is covered is cleared) and answers the change.
// Wallet points pay only what they are applied to: what they exceed is never handed back as cash.
TCambioCobro Asigna(QVector<TRenglonPago>& pagos, double total);
// A cash sale: the typed amounts cover the total ("" when they do).
QString RevisaContado(const QVector<TRenglonPago>& pagos, double total);
// A credit sale: refused for a customer whose credit is blocked (with or without open notes) and when
// the total passes the limit less the open balance ("" when it may go on).
QString RevisaCredito(double total, double limiteCredito, double saldoPendiente, bool bloqueado);

} // namespace CobroKiosko
