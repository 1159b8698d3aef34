#pragma once
#include <QString>
#include <QVector>

#include "catalogue/logic/TDatosClientes.h"
#include "core/rules/IFuenteProductosVenta.h"

// A payment method the till offers (the company's methods with usaCuenta = 1).
struct TFormaPagoVenta {
    int ID = 0;
    QString descripcion;
    QString claveSAT;
    int usaCuenta = 0;
};

// A seller the checkout may choose.
struct TVendedorVenta {
    int UsuarioID = 0;
    QString Nombre;
    QString nUsuario;
    int esAdmin = 0;
};

// The company's sales-note print settings, kept for the ticket.
struct TImpresionRemision {
    bool imprimeLogotipoRemision = false;
    bool imprimeEmailRemision = false;
    QString adicionalRemision;
    QString pieRemision;
};

// The signed-in user's sales profile (every flag false for an administrator, who passes every test).
struct TPerfilVentaUsuario {
    bool Precio[5] = {false, false, false, false, false}; // may sell at list price 1..5
    bool ClienteNuevo = false;
    bool Descuento = false;
    bool modificarCotizacion = false;
};

// What a sale window's start lookups found, plus the device settings it read when it was made. Each
// window holds its own copy; a failed lookup leaves the fields after it at these defaults.
struct TAjustesVenta {
    // Company sale settings.
    int ManejoIVA = 4; // no VAT until the currencies' lookup brings the company's desglosarem
    bool PermiteVenderSINExistencias = false;
    int tipoPagoRemision = 0;
    int DecimalesCantKioskoPV = 0;
    int ClienteDefaultRemision = 0; // 0 when the company names none
    bool PermisoCambiarVendedorRemision = false;
    // The user's rights.
    bool AplicaDescuento = false;
    TPerfilVentaUsuario PerfilUsuario;
    // Currencies in the company's order, the default one by index (-1: the company has none; 0 when none
    // matched the configured id, so the first currency is taken).
    QVector<TMoneda> Monedas;
    int MonedaDefaultRemision = -1;
    int MonedaIDDefault = 0;
    // Payment methods as offered at checkout (usaCuenta = 1), in ClaveSAT order, and the configured
    // default method's id (0 for none).
    QVector<TFormaPagoVenta> FormasPago;
    int TipoPagoDefaultRemision = 0;
    QVector<TVendedorVenta> Vendedores;
    TImpresionRemision Impresion;
    // The company's default customer, as found (ID 0 when it was not).
    TDatosClientes ClienteDefault;
    // Every lookup ran (the stored ticket may then be shown).
    bool Completos = false;

    // Device settings.
    QString PlantillaRemision;
    bool PapelContinuoRemision = false;
    int NumeroCopiasPuntoVenta = 1;

    const TMoneda* MonedaDefault() const {
        return MonedaDefaultRemision >= 0 && MonedaDefaultRemision < Monedas.size()
                   ? &Monedas[MonedaDefaultRemision]
                   : nullptr;
    }
};
