#include "core/session/TPermisosMenu.h"

#include "core/data/TConsultaBD.h"

const QVector<TClaveMenu>& TPermisosMenu::Derechos() {
    using C = TContextoSesion;
    using R = TReglaAcceso;
    static const QVector<TClaveMenu> derechos = {
        {QStringLiteral("Catálogos (TabCatalogos)"), &C::PermisoCatalogos, R::Igual4},
        {QStringLiteral("Clientes (BarManagerBar3)"), &C::PermisoClientes, R::Igual4},
        {QStringLiteral("Productos (BarManagerBar1)"), &C::PermisoProductos, R::Igual4},
        {QStringLiteral("Proveedores (BarManagerBar19)"), &C::PermisoProveedores, R::Igual4},
        {QStringLiteral("Unidades (BarManagerBar4)"), &C::PermisoUnidades, R::Igual4},
        {QStringLiteral("Formas de Pago (BotonFE1)"), &C::PermisoFomasPago, R::Igual4},
        {QStringLiteral("Monedas (BarManagerBar31)"), &C::PermisoMonedas, R::Igual4},
        {QStringLiteral("Estados (BarManagerBar49)"), &C::PermisoEstados, R::Igual4},
        {QStringLiteral("Ventas (TabVentas)"), &C::PermisoVentas, R::Igual4},
        {QStringLiteral("Cotización (BarManagerBar27)"), &C::PermisoCotizar, R::Igual4},
        {QStringLiteral("Remisión (BarManagerBar11)"), &C::PermisoRemisionar, R::Igual4},
        {QStringLiteral("Punto Venta (BarManagerBar41)"), &C::PermisoPuntoVenta, R::Igual4},
        {QStringLiteral("Captura Manual (BotonFactura)"), &C::PermisoFacturar, R::Igual4},
        {QStringLiteral("Comandero (BarManagerBar54)"), &C::PermisoComandero, R::Igual4},
        {QStringLiteral("Compras (TabCompras)"), &C::PermisoCompras, R::Igual4},
        {QStringLiteral("Orden Compra (BarManagerBar40)"), &C::PermisoOrdenCompra, R::Igual4},
        {QStringLiteral("Recibir Mercancía (BarManagerBar20)"), &C::PermisoRecepcionMercancia, R::Igual4},
        {QStringLiteral("Dev. Mercancía (BarManagerBar48)"), &C::PermisoDevolucionMercancia, R::Igual4},
        {QStringLiteral("Ajustes (BarManagerBar35)"), &C::PermisoAjustes, R::Igual4},
        {QStringLiteral("Transferencias (BarManagerBar46)"), &C::PermisoTransferencias, R::Igual4},
        {QStringLiteral("Gastos (BarManagerBar53)"), &C::PermisoGastos, R::Igual4},
        {QStringLiteral("CxC (TabCxC)"), &C::PermisoCxC, R::Igual4},
        {QStringLiteral("Cartera (BarManagerBar16)"), &C::PermisoCarteraCxC, R::Igual4},
        {QStringLiteral("CxP (TabCxP)"), &C::PermisoCxP, R::Igual4},
        {QStringLiteral("Cartera (BarManagerBar25)"), &C::PermisoCarteraCxP, R::Igual4},
        {QStringLiteral("Visor (BarManagerBar13)"), &C::PermisoVisorVentas, R::Mayor2},
        {QStringLiteral("Visor (BarManagerBar21)"), &C::PermisoVisorCompras, R::Mayor2},
        {QStringLiteral("Visor (BarManagerBar15)"), &C::PermisoVisorCxC, R::Mayor2},
        {QStringLiteral("Visor (BarManagerBar24)"), &C::PermisoVisorCxP, R::Mayor2},
        {QStringLiteral("Graficas (BarManagerBar14)"), &C::PermisoGraficas, R::Mayor2},
        {QStringLiteral("Remisión (dxBarButton52)"), nullptr, R::Ninguna},
        {QStringLiteral("CFDI (dxBarButton53)"), nullptr, R::Ninguna},
        {QStringLiteral("Pagos (BarManagerBar23)"), nullptr, R::Ninguna},
        {QStringLiteral("Configuración (BarManagerBar2)"), nullptr, R::Ninguna},
        // Flags no menu key grants yet: they stay off until the screens that read them arrive.
        {QString(), &C::PermisoMonitorPreparacion, R::Ninguna},
        {QString(), &C::PermisoCancelarRemision, R::Ninguna},
        {QString(), &C::PermisoCancelarCFDI, R::Ninguna},
        {QString(), &C::PermisoCancelarNC, R::Ninguna},
        {QString(), &C::PermisoCancelarComanda, R::Ninguna},
        {QString(), &C::PermisoCambiarVendedorRemision, R::Ninguna},
        {QString(), &C::PermisoCancelarRM, R::Ninguna},
        {QString(), &C::PermisoCancelarDM, R::Ninguna},
        {QString(), &C::PermisoCancelarAjustes, R::Ninguna},
        {QString(), &C::PermisoCancelarTransferencias, R::Ninguna},
        {QString(), &C::PermisoCancelarGastos, R::Ninguna},
        {QString(), &C::PermisoPagosRemision, R::Ninguna},
        {QString(), &C::PermisoPagosCFDI, R::Ninguna},
        {QString(), &C::PermisoBloquearClienteCxC, R::Ninguna},
        {QString(), &C::PermisoDesBloquearClienteCxC, R::Ninguna},
        {QString(), &C::PermisoCancelarPagoRemision, R::Ninguna},
        {QString(), &C::PermisoCancelarPagoCFDI, R::Ninguna},
        {QString(), &C::PermisoPagosCxP, R::Ninguna},
        {QString(), &C::PermisoConfiguracion, R::Ninguna},
    };
    return derechos;
}

const QVector<TClaveMenu>& TPermisosMenu::Claves() {
    static const QVector<TClaveMenu> claves = [] {
        QVector<TClaveMenu> r;
        for (const TClaveMenu& d : Derechos())
            if (!d.Clave.isEmpty())
                r.append(d);
        return r;
    }();
    return claves;
}

QVector<TFilaPermiso> TPermisosMenu::Lee(TConsultaBD& tabla, int idUsuario) {
    // The keys are matched in the client rather than in the statement: SQLite folds only ASCII letters,
    // so a key written as 'CATÁLOGOS (TABCATALOGOS)' would slip past a NOCASE comparison there.
    tabla.Close();
    tabla.SQL.clear();
    tabla.SQL.append(QStringLiteral("Select P.menú as Menu, P.acceso from PermisosSistema P"));
    tabla.SQL.append(QStringLiteral("Inner Join Usuarios U on U.perfilID = P.perfilID"));
    tabla.SQL.append(QStringLiteral("Where U.usuarioID = :UsuarioID"));
    tabla.SetParam(QStringLiteral("UsuarioID"), idUsuario);
    tabla.Open();
    QVector<TFilaPermiso> filas;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        filas.append({tabla.FieldByName(QStringLiteral("Menu")).AsString(),
                      tabla.FieldByName(QStringLiteral("acceso")).AsInteger()});
    tabla.Close();
    return filas;
}

int TPermisosMenu::Aplica(TContextoSesion& ctx, const QVector<TFilaPermiso>& filas) {
    ctx.LimpiaPermisos();
    int encontradas = 0;
    for (const TClaveMenu& c : Claves()) {
        const TFilaPermiso* fila = nullptr;
        for (const TFilaPermiso& f : filas) {
            if (f.Menu.compare(c.Clave, Qt::CaseInsensitive) == 0) {
                fila = &f;
                break;
            }
        }
        if (!fila)
            continue;
        ++encontradas;
        if (c.Bandera)
            ctx.*c.Bandera = c.Regla == TReglaAcceso::Igual4 ? fila->Acceso == 4 : fila->Acceso > 2;
    }
    return encontradas;
}
