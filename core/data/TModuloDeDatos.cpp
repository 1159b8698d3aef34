#include "core/data/TModuloDeDatos.h"

TModuloDeDatos* ModuloDeDatos = nullptr;

TModuloDeDatos::TModuloDeDatos(QObject* parent) : QObject(parent) {
    setObjectName("ModuloDeDatos");
    ConexionBD = new TConexionBD(this);
    ConexionBD->setObjectName("ConexionBD");

    TablaLogeoLocalBD = Nuevo("TablaLogeoLocalBD");
    Clientes = Nuevo("Clientes");
    Configuracion = Nuevo("Configuracion");
    DatosEmpresa =
        Nuevo("DatosEmpresa", QStringLiteral("Select * from Empresa where empresaID = :empresaID"));

    Remision = Nuevo(
        "Remision",
        QStringLiteral(
            "Insert Into Remision (empresaID, folio, fecha, vendedor, cliente, observaciones, descuento, "
            "cancelada, pagada, fechaPago, descontoExistencias, fechaCaptura, subtotalRemision, ivaRemision, "
            "totalRemision, iepsRemision, moneda, tipoCambio, montoPagado, feMetodoID, costoRemision, "
            "puntosRemision, usuarioID, saldoPendiente, plazoPago, pagoMixto, totalEnvio, calificacion, "
            "entregaDomicilio, enviada, entregada, totalPropina) Values (:empresaID, :folio, :fecha, "
            ":vendedor, :cliente, :observaciones, :descuento, :cancelada, :pagada, :fechaPago, "
            ":descontoExistencias, :fechaCaptura, :subtotalRemision, :ivaRemision, :totalRemision, "
            ":iepsRemision, :moneda, :tipoCambio, :montoPagado, :feMetodoID, :costoRemision, "
            ":puntosRemision, :usuarioID, :saldoPendiente, :plazoPago, :pagoMixto, :totalEnvio, "
            ":calificacion, :entregaDomicilio, :enviada, :entregada, :totalPropina)"));
    RemisionDetalle2 = Nuevo(
        "RemisionDetalle2",
        QStringLiteral(
            "Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, descuento, "
            "importe, pCompra, porcentajeImpuesto, clave, posicion, ieps, nota, pLista, moneda, mesPagado) "
            "Values (:id, :remision, :producto, :empresaID, :cantidad, :precio, :descuento, :importe, "
            ":pCompra, :porcentajeImpuesto, :clave, :posicion, :ieps, :nota, :pLista, :moneda, :mesPagado)"));
    RemisionPagos =
        Nuevo("RemisionPagos",
              QStringLiteral(
                  "Insert Into RemisionPagos (remision, empresaID, feMetodoID, importe, moneda, utilizados) "
                  "Values (:remision, :empresaID, :feMetodoID, :importe, :moneda, :utilizados)"));
    Cotizacion =
        Nuevo("Cotizacion",
              QStringLiteral("Insert Into Cotizacion (empresaID, folio, fecha, usuarioID, vendedor, cliente, "
                             "moneda, tipoCambio, subtotalCotizacion, ivaCotizacion, iepsCotizacion, "
                             "descuento, totalCotizacion, observaciones, fechaCaptura, cancelada, vigencia) "
                             "Values (:empresaID, :folio, :fecha, :usuarioID, :vendedor, :cliente, :moneda, "
                             ":tipoCambio, :subtotalCotizacion, :ivaCotizacion, :iepsCotizacion, :descuento, "
                             ":totalCotizacion, :observaciones, :fechaCaptura, :cancelada, :vigencia)"));
    CotizacionDetalle = Nuevo(
        "CotizacionDetalle",
        QStringLiteral(
            "Insert Into CotizacionDetalle (id, cotizacion, producto, empresaID, cantidad, precio, importe, "
            "descuento, pCompra, porcentajeImpuesto, clave, ieps, pLista, posicion, nota, moneda) Values "
            "(:id, :cotizacion, :producto, :empresaID, :cantidad, :precio, :importe, :descuento, :pCompra, "
            ":porcentajeImpuesto, :clave, :ieps, :pLista, :posicion, :nota, :moneda)"));
    Requisicion =
        Nuevo("Requisicion",
              QStringLiteral("Insert Into Requisicion (empresaID, folio, fecha, proveedor, observaciones, "
                             "cancelada, moneda, tipoCambio, usuarioID, consolidada, subtotalRequisicion, "
                             "ivaRequisicion, totalRequisicion) Values (:empresaID, :folio, :fecha, "
                             ":proveedor, :observaciones, :cancelada, :moneda, :tipoCambio, :usuarioID, "
                             ":consolidada, :subtotalRequisicion, :ivaRequisicion, :totalRequisicion)"));
    RequisicionDetalle =
        Nuevo("RequisicionDetalle",
              QStringLiteral(
                  "Insert Into RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, "
                  "costo, descuento, importe, porcentajeimpuesto) Values (:id, :requisicion, :clave, "
                  ":empresaID, :cantidad, :posicion, :costo, :descuento, :importe, :porcentajeimpuesto)"));
    OrdenCompra =
        Nuevo("OrdenCompra",
              QStringLiteral(
                  "Insert Into OrdenCompra (empresaID, folio, fecha, proveedor, observaciones, "
                  "subtotalOrdenCompra, ivaOrdenCompra, totalOrdenCompra, cancelada, pagada, saldoPendiente, "
                  "plazoPago, moneda, tipoCambio, feMetodoID, usuarioID, fechaPago) Values (:empresaID, "
                  ":folio, :fecha, :proveedor, :observaciones, :subtotalOrdenCompra, :ivaOrdenCompra, "
                  ":totalOrdenCompra, :cancelada, :pagada, :saldoPendiente, :plazoPago, :moneda, "
                  ":tipoCambio, :feMetodoID, :usuarioID, :fechaPago)"));
    OrdenCompraDetalle =
        Nuevo("OrdenCompraDetalle",
              QStringLiteral(
                  "Insert Into OrdenCompraDetalle (id, ordenCompra, clave, empresaID, cantidad, costo, "
                  "descuento, importe, porcentajeImpuesto, posicion) Values (:id, :ordenCompra, :clave, "
                  ":empresaID, :cantidad, :costo, :descuento, :importe, :porcentajeImpuesto, :posicion)"));
    DevolucionOrdenCompra = Nuevo(
        "DevolucionOrdenCompra",
        QStringLiteral("Insert Into DevolucionOrdenCompra (empresaID, folio, fecha, proveedor, "
                       "observaciones, subtotalOrdenCompra, ivaOrdenCompra, totalOrdenCompra, cancelada, "
                       "moneda, tipoCambio, usuarioID, feMetodoID) Values (:empresaID, :folio, :fecha, "
                       ":proveedor, :observaciones, :subtotalOrdenCompra, :ivaOrdenCompra, "
                       ":totalOrdenCompra, :cancelada, :moneda, :tipoCambio, :usuarioID, :feMetodoID)"));
    DevolucionOrdenCompraDetalle =
        Nuevo("DevolucionOrdenCompraDetalle",
              QStringLiteral("Insert Into DevolucionOrdenCompraDetalle (id, devolucionOrdenCompra, clave, "
                             "empresaID, cantidad, costo, descuento, importe, porcentajeImpuesto, posicion) "
                             "Values (:id, :devolucionOrdenCompra, :clave, :empresaID, :cantidad, :costo, "
                             ":descuento, :importe, :porcentajeImpuesto, :posicion)"));
    AjusteProductos =
        Nuevo("AjusteProductos",
              QStringLiteral("Insert Into AjusteProductos (empresaID, folio, esAjusteEntrada, fecha, "
                             "observaciones, cancelada, usuarioID) Values (:empresaID, :folio, "
                             ":esAjusteEntrada, :fecha, :observaciones, :cancelada, :usuarioID)"));
    AjusteProductosDetalle =
        Nuevo("AjusteProductosDetalle",
              QStringLiteral("Insert Into AjusteProductosDetalle (id, posicion, clave, empresaID, cantidad) "
                             "Values (:id, :posicion, :clave, :empresaID, :cantidad)"));
    RegistraPago = Nuevo("RegistraPago", TextoRegistraPago());
}

QString TModuloDeDatos::TextoRegistraPago(const QString& folio, const QString& importeAplicado,
                                          const QString& factorAplicado) {
    return QStringLiteral("Insert Into PagosRemision (empresaID, folio, importe, idRemision, folioRemision, "
                          "observaciones, "
                          "cliente, feMetodoID, usuarioID, moneda, tipoCambio, descripcion, importeAplicado, "
                          "factorAplicado) Values (:empresaID, %1, :importe, :idRemision, :folioRemision, "
                          ":observaciones, :cliente, :feMetodoID, :usuarioID, :moneda, :tipoCambio, "
                          "'Pago a remisión ' || :folioRemision, %2, %3)")
        .arg(folio, importeAplicado, factorAplicado);
}

TModuloDeDatos::~TModuloDeDatos() {
    if (ModuloDeDatos == this)
        ModuloDeDatos = nullptr;
}

TConsultaBD* TModuloDeDatos::Nuevo(const QString& nombre, const QString& sql) {
    auto* q = new TConsultaBD(ConexionBD, this);
    q->setObjectName(nombre);
    if (!sql.isEmpty())
        q->SQL << sql;
    return q;
}
