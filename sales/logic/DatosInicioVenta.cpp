/*
 * Fills a TAjustesVenta from the database so that a sale can start with its settings, sellers,
 * payment methods and currencies in place. Carga drives the lookups, and their order counts: the
 * currency query also brings the default customer's id, which the customer lookup then needs. The
 * object keeps nothing between calls but the connection and the company id. PuntosCliente stays
 * outside that path and is called on its own.
 */
#include "sales/logic/DatosInicioVenta.h"

#include "catalogue/logic/ClientesBD.h"
#include "core/data/TConsultaBD.h"

// Completos goes false first and true last, so when a lookup throws, the caller is left with a
// partly filled `a` that still reads as unfinished. For an administrator, PerfilUsuario and
// AplicaDescuento stay as they came in.
void DatosInicioVenta::Carga(TAjustesVenta& a, int usuarioID, bool esAdmin) const {
    a.Completos = false;
    a.Impresion = Impresion();
    if (!esAdmin) {
        a.PerfilUsuario = PerfilUsuario(usuarioID);
        a.AplicaDescuento = a.PerfilUsuario.Descuento;
    }
    a.Vendedores = Vendedores();
    // Both Configura values ride on every method row, so a company without methods keeps its defaults.
    int tipoPago = a.TipoPagoDefaultRemision;
    bool cambiaVendedor = a.PermisoCambiarVendedorRemision;
    a.FormasPago = FormasPago(&tipoPago, &cambiaVendedor, &a.HayMetodosPago);
    a.PermisoCambiarVendedorRemision = cambiaVendedor;
    a.TipoPagoDefaultRemision = tipoPago;
    Monedas(a);
    // Monedas has just set this id, or left the incoming one if the company has no currency. An id
    // that finds no customer leaves ClienteDefault untouched, and the load still counts as
    // complete.
    if (a.ClienteDefaultRemision > 0) {
        if (auto c = Cliente(a.ClienteDefaultRemision))
            a.ClienteDefault = *c;
    }
    a.Completos = true;
}

// A company without a row gets default-constructed settings. A flag is on only when its column is
// exactly 1.
TImpresionRemision DatosInicioVenta::Impresion() const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select Ifnull(imprimeLogotipoRemision, 0) as imprimeLogotipoRemision, "
                 "Ifnull(imprimeEmailRemision, 0) as imprimeEmailRemision, adicionalRemision, pieRemision "
                 "From ConfiguraImpresiones Where empresaID = :EmpresaID");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    TImpresionRemision r;
    if (q.IsEmpty())
        return r;
    r.imprimeLogotipoRemision = q.FieldByName("imprimeLogotipoRemision").AsInteger() == 1;
    r.imprimeEmailRemision = q.FieldByName("imprimeEmailRemision").AsInteger() == 1;
    r.adicionalRemision = q.FieldByName("adicionalRemision").AsString();
    r.pieRemision = q.FieldByName("pieRemision").AsString();
    return r;
}

// The Left Join keeps a user who has no sales profile: the nulls become 0 and each right reads
// false. An unknown user gives no row and gets a default-constructed profile.
TPerfilVentaUsuario DatosInicioVenta::PerfilUsuario(int usuarioID) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select Ifnull(B.precio1, 0) as Precio1, Ifnull(B.precio2, 0) as Precio2, "
        "Ifnull(B.precio3, 0) as Precio3, Ifnull(B.precio4, 0) as Precio4, "
        "Ifnull(B.Precio5, 0) as Precio5, Ifnull(B.clienteNuevo, 0) as ClienteNuevo, "
        "Ifnull(B.descuento, 0) as Descuento, Ifnull(B.modificarCotizacion, 0) as modificarCotizacion "
        "From Usuarios A Left Join PerfilesUsuariosVentas B On A.perfilID = B.perfilID "
        "Where A.usuarioID = :usuarioID");
    q.SetParam("usuarioID", usuarioID);
    q.Open();
    TPerfilVentaUsuario p;
    if (q.IsEmpty())
        return p;
    // Slots count from 0 and columns from 1: Precio[0] comes from "Precio1", Precio[4] from
    // "Precio5".
    for (int i = 0; i < 5; ++i)
        p.Precio[i] = q.FieldByName(QStringLiteral("Precio%1").arg(i + 1)).AsInteger() == 1;
    p.ClienteNuevo = q.FieldByName("ClienteNuevo").AsInteger() == 1;
    p.Descuento = q.FieldByName("Descuento").AsInteger() == 1;
    p.modificarCotizacion = q.FieldByName("modificarCotizacion").AsInteger() == 1;
    return p;
}

QVector<TVendedorVenta> DatosInicioVenta::Vendedores() const {
    TConsultaBD q(conexion_);
    // The company test sits in the join, not in Where, so an active user without a UsuariosEmpresa
    // row for this company is listed too. Group By keeps one entry per user if the join finds
    // several rows.
    q.SQL.append("Select A.usuarioID as UsuarioID, A.nombre as Nombre, A.nUsuario, Ifnull(A.esAdmin, 0) as "
                 "esAdmin, Case When B.usuarioID Is Null Then 0 Else 1 End as Acceso "
                 "From Usuarios A Left Join UsuariosEmpresa B On A.usuarioID = B.usuarioID And "
                 "B.empresaID = :EmpresaID Where Ifnull(A.activo, 0) = 1 Group By A.usuarioID "
                 "Order By A.nombre");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TVendedorVenta> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TVendedorVenta v;
        v.UsuarioID = q.FieldByName("UsuarioID").AsInteger();
        v.Nombre = q.FieldByName("Nombre").AsString();
        v.nUsuario = q.FieldByName("nUsuario").AsString();
        v.esAdmin = q.FieldByName("esAdmin").AsInteger();
        r.append(v);
    }
    return r;
}

// Returns just the methods with usaCuenta 1, yet takes the two settings from filtered rows as
// well. Any of the pointers may be null. With methods but no Configura row, the settings become 0
// and false; without methods they are not written.
QVector<TFormaPagoVenta> DatosInicioVenta::FormasPago(int* tipoPagoDefault, bool* permisoCambiarVendedor,
                                                      bool* hayMetodos) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select A.ID, A.descripcion, A.claveSAT, Ifnull(A.usaCuenta, 0) as usaCuenta, "
                 "Ifnull(B.feMetodoIDRem, 0) as TipoPagoDefaultRemision, "
                 "Ifnull(B.permiteCambiarVendedorRem, 0) as PermisoCambiarVendedorRemision "
                 "From FEMetodosPago A Left Join Configura B On B.empresaID = A.empresaID "
                 "Where A.empresaID = :EmpresaID Order By A.claveSAT");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    QVector<TFormaPagoVenta> r;
    // Taken before the filter, so three methods with none at usaCuenta 1 give true and an empty
    // list.
    if (hayMetodos)
        *hayMetodos = !q.IsEmpty();
    for (q.First(); !q.Eof(); q.Next()) {
        if (tipoPagoDefault)
            *tipoPagoDefault = q.FieldByName("TipoPagoDefaultRemision").AsInteger();
        if (permisoCambiarVendedor)
            *permisoCambiarVendedor = q.FieldByName("PermisoCambiarVendedorRemision").AsInteger() == 1;
        // This skip has to stay below the two assignments, or a company whose methods are all
        // filtered out would lose its configured values.
        if (q.FieldByName("usaCuenta").AsInteger() != 1)
            continue;
        TFormaPagoVenta f;
        f.ID = q.FieldByName("ID").AsInteger();
        f.descripcion = q.FieldByName("descripcion").AsString();
        f.claveSAT = q.FieldByName("claveSAT").AsString();
        f.usaCuenta = 1;
        r.append(f);
    }
    return r;
}

// MonedaDefaultRemision is a position in a.Monedas, while MonedaIDDefault is a currency id.
// Position -1 means that there is no currency to select.
void DatosInicioVenta::Monedas(TAjustesVenta& a) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select A.id as ID, A.descripcion, A.abreviacionPAC, Ifnull(A.tipoCambioCompra, 0) as "
                 "tipoCambioCompra, Ifnull(A.tipoCambioVenta, 0) as tipoCambioVenta, Ifnull(A.multiplica, 0) "
                 "as multiplica, Ifnull(B.DecimalesCantKioskoPV, 0) as DecimalesCantKioskoPV, "
                 "Ifnull(B.monedaIDRem, 0) as MonedaDefaultRemision, Ifnull(B.clienteDefaultRem, 0) as "
                 "ClienteDefaultRemision, Ifnull(B.remSinExistencia, 0) as remisionarSinExistencia, "
                 "Ifnull(B.tipoPagoRemision, 0) as tipoPagoRemision, Ifnull(B.desglosarem, 0) as ivaRemision "
                 "From Monedas A Left Join Configura B On B.empresaID = A.empresaID "
                 "Where A.empresaID = :EmpresaID Order By A.id");
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    a.Monedas.clear();
    a.MonedaDefaultRemision = -1;
    if (q.IsEmpty())
        return;
    // The first currency is the fallback when the configured id matches none.
    a.MonedaDefaultRemision = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const TMoneda m = Moneda(q);
        // The size before the append is the position this currency will take. With ids 3, 7, 9 and
        // 7 configured, one entry is already in the list when 7 arrives, so the position is 1 and
        // the id 7.
        if (m.ID == q.FieldByName("MonedaDefaultRemision").AsInteger()) {
            a.MonedaDefaultRemision = a.Monedas.size();
            a.MonedaIDDefault = m.ID;
        }
        a.Monedas.append(m);
    }
    // The loop left the cursor past the last row. Any row would do here, as the Configura values
    // repeat on each one.
    q.First();
    a.tipoPagoRemision = q.FieldByName("tipoPagoRemision").AsInteger();
    a.DecimalesCantKioskoPV = q.FieldByName("DecimalesCantKioskoPV").AsInteger();
    a.ManejoIVA = q.FieldByName("ivaRemision").AsInteger();
    const int cliente = q.FieldByName("ClienteDefaultRemision").AsInteger();
    a.ClienteDefaultRemision = cliente >= 1 ? cliente : 0;
    a.PermiteVenderSINExistencias = q.FieldByName("remisionarSinExistencia").AsInteger() == 1;
    // If no id has been set, take the one at position 0; the early return above ensures that the
    // list has a first entry.
    if (a.MonedaIDDefault == 0)
        a.MonedaIDDefault = a.Monedas.first().ID;
}

// Reads the row under the cursor without moving it, so the caller's loop stays in control.
TMoneda DatosInicioVenta::Moneda(const TConsultaBD& q) {
    TMoneda m;
    m.ID = q.FieldByName("ID").AsInteger();
    m.descripcion = q.FieldByName("descripcion").AsString();
    m.abreviacionPAC = q.FieldByName("abreviacionPAC").AsString();
    m.tipoCambioCompra = TDinero::DeVariant(q.FieldByName("tipoCambioCompra").Value());
    m.tipoCambioVenta = TDinero::DeVariant(q.FieldByName("tipoCambioVenta").Value());
    m.multiplica = q.FieldByName("multiplica").AsInteger() == 1;
    return m;
}

std::optional<TDatosClientes> DatosInicioVenta::Cliente(int clienteID) const {
    return ClientesBD(conexion_, empresaID_).Retorno(clienteID);
}

// Both ids filter, so a customer of another company gives no row and counts as 0 points.
TDinero DatosInicioVenta::PuntosCliente(int clienteID) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select Ifnull(puntos, 0.000000) as puntos From Clientes Where Id = :ClienteID and "
                 "empresaID = :EmpresaID");
    q.SetParam("ClienteID", clienteID);
    q.SetParam("EmpresaID", empresaID_);
    q.Open();
    if (q.IsEmpty())
        return 0;
    const TDinero p = TDinero::DeVariant(q.FieldByName("puntos").Value());
    // A stored -12.5 comes back as 0, while 12.5 is returned unchanged.
    return p >= 0 ? p : TDinero();
}
