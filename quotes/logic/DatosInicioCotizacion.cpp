/*
 * Gathers what a quote window needs at start into one settings structure. Carga runs the lookups
 * in sequence, borrowing the profile, salespeople and customer from DatosInicioVenta and doing the
 * print switches and currencies here. The currency lookup also brings the company's quote
 * settings, among them the default customer's id, so it must come before the customer is read.
 */
#include "quotes/logic/DatosInicioCotizacion.h"

#include "core/data/TConsultaBD.h"
#include "sales/logic/DatosInicioVenta.h"

void DatosInicioCotizacion::Carga(TAjustesCotizacion& a, int usuarioID, bool esAdmin) const {
    const DatosInicioVenta venta(conexion_, empresaID_);
    // Lowered first and raised at the end, so a lookup that raises leaves it false and the caller
    // can tell a partial load from a full one.
    a.Completos = false;
    a.Impresion = Impresion();
    // For an administrator the profile and its two permissions stay as they were;
    // ReglasCotizacion::Visibilidad lets EsAdmin stand in for those permissions.
    if (!esAdmin) {
        a.PerfilUsuario = venta.PerfilUsuario(usuarioID);
        a.AplicaDescuento = a.PerfilUsuario.Descuento;
        a.modificarCotizacion = a.PerfilUsuario.modificarCotizacion;
    }
    a.Vendedores = venta.Vendedores();
    Monedas(a);
    if (a.ClienteDefaultCotizacion > 0) {
        if (auto c = venta.Cliente(a.ClienteDefaultCotizacion))
            a.ClienteDefault = *c;
    }
    a.Completos = true;
}

TTicketImpresion DatosInicioCotizacion::Impresion() const {
    TConsultaBD q(conexion_);
    q.SQL.append(TTicketImpresion::Sentencia());
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    return TTicketImpresion::Lee(q, QStringLiteral("Cotizacion"));
}

void DatosInicioCotizacion::Monedas(TAjustesCotizacion& a) const {
    TConsultaBD q(conexion_);
    // The left join repeats the company's settings on every currency row. Without a Configura row
    // the currencies still come back, with those settings at 0.
    q.SQL.append("Select A.id as ID, A.descripcion, A.abreviacionPAC, Ifnull(A.tipoCambioCompra, 0) as "
                 "tipoCambioCompra, Ifnull(A.tipoCambioVenta, 0) as tipoCambioVenta, Ifnull(A.multiplica, 0) "
                 "as multiplica, Ifnull(B.monedaIDCot, 0) as MonedaDefaultCotizacion, "
                 "Ifnull(B.permiteCambiarVendedorCot, 0) as permiteCambiarVendedorCot, "
                 "Ifnull(B.clienteDefaultCot, 0) as ClienteDefaultCotizacion, Ifnull(B.desglosaCot, 0) as "
                 "ivaCotizacion From Monedas A Left Join Configura B On B.empresaID = A.empresaID "
                 "Where A.empresaID = :EmpresaID Order By A.id");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    // Cleared first, so that loading into the same structure again does not add the currencies
    // twice.
    a.Monedas.clear();
    a.MonedaDefaultCotizacion = 0;
    a.MonedaDefaultEncontrada = false;
    // A company without currencies keeps the quote defaults: tax mode 4, no salesperson change.
    if (q.IsEmpty())
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        const TMoneda m = DatosInicioVenta::Moneda(q);
        if (m.ID == q.FieldByName("MonedaDefaultCotizacion").AsInteger()) {
            // The size before the append is the index this currency is about to get: with two
            // already in the list, it is 2.
            a.MonedaDefaultCotizacion = a.Monedas.size();
            a.MonedaDefaultEncontrada = true;
        }
        a.Monedas.append(m);
    }
    // The loop ended past the last row; the settings are the same on each row, so the first
    // serves.
    q.First();
    a.PermisoCambiarVendedorCotizacion = q.FieldByName("permiteCambiarVendedorCot").AsInteger() == 1;
    const int cliente = q.FieldByName("ClienteDefaultCotizacion").AsInteger();
    a.ClienteDefaultCotizacion = cliente >= 1 ? cliente : 0;
    a.ManejoIVA = q.FieldByName("ivaCotizacion").AsInteger();
}
