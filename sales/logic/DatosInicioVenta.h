#pragma once
#include <optional>

#include "core/data/TConexionBD.h"
#include "sales/logic/TAjustesVenta.h"

// The start lookups of a sale window, apart from the window: print settings, the user's sales profile,
// sellers, payment methods, currencies with the company's sale settings, and the default customer. Every
// value is bound; each lookup raises ErrorBD, and Carga stops at the first failure with what it found
// so far already written.
class TConsultaBD;

class DatosInicioVenta {
public:
    DatosInicioVenta(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // Runs every lookup in order into `a`; a.Completos once all ran.
    void Carga(TAjustesVenta& a, int usuarioID, bool esAdmin) const;

    TImpresionRemision Impresion() const;
    TPerfilVentaUsuario PerfilUsuario(int usuarioID) const;
    QVector<TVendedorVenta> Vendedores() const;
    // Methods offered at the till, with the two Configura values every row carries.
    QVector<TFormaPagoVenta> FormasPago(int* tipoPagoDefault, bool* permisoCambiarVendedor,
                                        bool* hayMetodos = nullptr) const;
    // Currencies and the company's sale settings (left as they are when the company has no currency).
    void Monedas(TAjustesVenta& a) const;
    // The current row of a currency lookup (ID, descripcion, abreviacionPAC, both rates, multiplica).
    static TMoneda Moneda(const TConsultaBD& q);
    // A customer as the sale holds it, or nothing when it is not the company's.
    std::optional<TDatosClientes> Cliente(int clienteID) const;
    // A customer's loyalty points (0 when negative or missing).
    TDinero PuntosCliente(int clienteID) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
