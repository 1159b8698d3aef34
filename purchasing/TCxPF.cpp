#include "purchasing/TCxPF.h"

TCxPF* CxPF = nullptr;

TConfiguracionCuentas TCxPF::Ajustes() {
    TConfiguracionCuentas c;
    c.Tipo = TTipoCuenta::PorPagar;
    c.Nombre = QStringLiteral("CxPF");
    c.Caption = QStringLiteral("Cuentas x Pagar");
    c.Titulo = QStringLiteral("Cuentas por Pagar");
    c.Sufijo = QStringLiteral("CxP");
    c.Parte = QStringLiteral("Proveedor");
    // What the company pays a supplier in another currency converts at that currency's purchase rate.
    c.TasaCompra = true;
    // The payables screen shares nothing.
    c.Compartir = false;
    return c;
}

TCxPF::TCxPF(QWidget* parent) : TCuentasF(Ajustes(), parent) {
    CxPF = this;
}

TCxPF::~TCxPF() {
    if (CxPF == this)
        CxPF = nullptr;
}
