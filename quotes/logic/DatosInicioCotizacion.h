#pragma once
#include <QString>
#include <QVector>

#include "catalogue/logic/TDatosClientes.h"
#include "core/data/TConexionBD.h"
#include "core/rules/IFuenteProductosVenta.h"
#include "sales/logic/TAjustesVenta.h"
#include "tickets/TTicketImpresion.h"

// What a quote window's start lookups found. Each window holds its own copy; a failed lookup leaves the
// fields after it at these defaults.
struct TAjustesCotizacion {
    TTicketImpresion Impresion; // switches of suffix "Cotizacion", QR included
    TPerfilVentaUsuario PerfilUsuario;
    bool AplicaDescuento = false;
    bool modificarCotizacion = false;
    QVector<TVendedorVenta> Vendedores;
    QVector<TMoneda> Monedas;
    int MonedaDefaultCotizacion = 0; // index in Monedas; 0 when the configured one is missing
    bool MonedaDefaultEncontrada = false;
    bool PermisoCambiarVendedorCotizacion = false;
    int ClienteDefaultCotizacion = 0; // 0 when the company names none
    int ManejoIVA = 4;                // no VAT until the currencies' lookup brings desglosaCot
    TDatosClientes ClienteDefault;    // ID 0 when it was not found
    bool Completos = false;
};

// The start lookups of a quote window: the quote print switches, the user's sales profile, the
// salespeople, the currencies with the company's quote settings and the default quote customer. The
// profile, salespeople and customer are the sale's own lookups; every value is bound. Each raises ErrorBD;
// Carga stops at the first failure with what it found so far written.
class DatosInicioCotizacion {
public:
    DatosInicioCotizacion(TConexionBD* conexion, int empresaID)
        : conexion_(conexion), empresaID_(empresaID) {}

    void Carga(TAjustesCotizacion& a, int usuarioID, bool esAdmin) const;
    TTicketImpresion Impresion() const;
    void Monedas(TAjustesCotizacion& a) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
