#include "admin/logic/ProvisionaEmpresa.h"

#include <QStringList>

#include "common/EmpresaInicial.h"

int ProvisionaEmpresa::Id(const QString& sql) {
    const TResultadoBD r = c_.Ejecuta(sql);
    return r.Filas.isEmpty() || r.Filas.first().isEmpty() ? 0 : r.Filas.first().first().toInt();
}

TParametrosBD ProvisionaEmpresa::ValoresConfigura(int empresa, int unidad, int moneda, int metodo,
                                                  int cliente) {
    return {
        {"ID", empresa},
        {"empresaID", empresa},
        {"folioCot", 1},
        {"folioRem", 1},
        {"folioFact", 1},
        {"folioNC", 1},
        {"folioRM", 1},
        {"folioOC", 1},
        {"folioDevolucionOC", 1},
        {"folioAjustes", 1},
        {"folioGasto", 1},
        {"folioPagosRemision", 1},
        {"folioPagosOC", 1},
        {"folioComanda", 1},
        {"folioNomina", 1},
        {"folioPagosFactura", 1},
        {"folioTransferencia", 1},
        {"folioEnvioGarantia", 1},
        {"folioRecepcionGarantia", 1},
        {"series", 0},
        {"lotesYCaducidades", 0},
        {"controlRestaurantes", 0},
        {"claveSATProductos", QStringLiteral("01010101")},
        {"monedaIDProductos", moneda},
        {"unidadIDProductos", unidad},
        {"AutoNumeraCatalogosProductos", 0},
        {"CapInvInicial", 1},
        {"diasCreditoCliente", 0},
        {"ClienteDefaultCot", cliente},
        {"desglosaCot", 4},
        {"monedaIDCot", moneda},
        {"permiteCambiarVendedorCot", 0},
        {"clienteDefaultRem", cliente},
        {"desglosaRem", 4},
        {"monedaIDRem", moneda},
        {"femetodoidrem", metodo},
        {"DecimalesCantKioskoPV", 3},
        {"remSinExistencia", 1},
        {"permiteCambiarVendedorRem", 0},
        {"remBajoCosto", 0},
        {"tipoPagoRemision", 1},
        {"permiteCambiarVendedorComanda", 1},
        {"imprimeComandaAlGrabar", 0},
        {"imprimeCuentaAlPagar", 0},
        {"desglosaRM", 4},
        {"monedaIDRM", moneda},
        {"FEmetodoIDRM", metodo},
        {"feMetodoIDCxCRem", metodo},
        {"desglosaFact", 4},
        {"monedaIDFac", moneda},
        {"FEmetodoIDFac", 1},
        {"FEformaIDFac", 1},
        {"facSinExistencia", 1},
        {"ivaFact", 16.0},
        {"descuentaExistencias", 0.0},
        {"FEmetodoIDNom", 1},
        {"FEformaIDNom", 1},
        {"monedaIDNom", moneda},
        {"desactivarTimbrado", 0},
        {"desactivarTimbradoNC", 0},
        {"desactivarTimbradoNom", 0},
        {"imprimeOCGrabar", 0},
        {"muestraCtaPredial", 0},
        {"permiteNOPagarRemision", 0},
        {"tipoConsolidacionRemisiones", 1},
        {"seguridadTLS", 0},
        {"DesctoDirectoCFDI", 0},
        {"DefiniblesCatalogosClientes", 0},
        {"autoGeneraCredencialesMov", 0},
        {"habilitaKioskoPV", 0},
        {"actPrecioVentaOC", 0},
        {"modoGrupoLineasProductos", 1},
        {"permiteCambiarVendedorCFDI", 0},
        {"permiteCambiarVendedorRG", 0},
        {"usarCCIDEmail", 0},
        {"reiniciaKioskoPV", 1},
        {"generaXMLAjustes", 0},
        {"monitorearPedidosApp", 0},
        {"productosXproveedorOC", 0},
        {"AutoNumeraNodosComida", 0},
        {"modoGrupoAreasComida", 0},
        {"pideClaveAlBorrarEnPV", 0},
    };
}

int ProvisionaEmpresa::Ejecuta(int seleccionada, const TDatosEmpresa& datos) {
    TTransaccionBD t(c_);
    const int nueva = Id(" Select coalesce(Max(EmpresaID), 0) + 1 as MaximoEmpresas From Empresa");
    const QString n = QString::number(nueva);
    const QString s = QString::number(seleccionada);

    TParametrosBD p = EmpresaBD::Parametros(datos);
    p.push_back({"empresaID", nueva});
    // Stored active: sign-in lists only active companies, and the column has no default to rely on.
    c_.Ejecuta(
        "Insert Into Empresa (empresaID, nombreEmpresaLargo, nombreEmpresaCorto, telefono, email, "
        "razonSocial, rfc, FERegimenFiscal, calleDomicilio, numeroExterior, numeroInterior, colonia, "
        "localidad, municipio, referenciaDomicilio, codigoPostal, estado, pais, activo) Values "
        "(:empresaID, :nombreEmpresaLargo, :nombreEmpresaCorto, :telefono, :email, :razonSocial, :rfc, "
        ":FERegimenFiscal, :calleDomicilio, :numeroExterior, :numeroInterior, :colonia, :localidad, "
        ":municipio, :referenciaDomicilio, :codigoPostal, :estado, :pais, 1)",
        p);
    // The database seeds every new company with the base SAT catalogues; this company takes the
    // selected company's copies instead (its editors may have renamed them), so the seeds go first.
    c_.Ejecuta(" Delete From FEFormasPago Where empresaID = " + n);
    c_.Ejecuta(" Delete From FEMetodosPago Where empresaID = " + n);

    c_.Ejecuta(" Insert Into Unidades (empresaID, unidad, usuarioID, claveSAT) "
               " Select " +
               n + ", unidad, usuarioID, claveSAT From Unidades Where empresaID = " + s);
    const int unidad = Id(" Select id from Unidades Where empresaID = " + n + " and unidad = 'PIEZA'");

    c_.Ejecuta(
        " Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, "
        "abreviacionPAC, usuarioID, decimales) "
        " Select id, " +
        n +
        ", descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, abreviacionPAC, usuarioID, decimales "
        "From Monedas Where empresaID = " +
        s);
    const int moneda = Id(" Select id from Monedas Where empresaID = " + n + " and abreviacionPAC = 'MXN'");

    c_.Ejecuta(" Insert Into FEFormasPago (empresaID, descripcion, usuarioID, claveSAT) "
               " Select " +
               n + ", descripcion, usuarioID, claveSAT From FEFormasPago Where empresaID = " + s);
    c_.Ejecuta(" Insert Into FEMetodosPago (empresaID, descripcion, usaCuenta, usuarioID, claveSAT) "
               " Select " +
               n + ", descripcion, usaCuenta, usuarioID, claveSAT From FEMetodosPago Where empresaID = " + s);
    const int metodo =
        Id(" Select id from FEMetodosPago Where empresaID = " + n + " and descripcion = 'EFECTIVO'");

    // The catalogues the server's first company gets too, from the same texts.
    auto ejecuta = [this](const std::string& sql) { c_.Ejecuta(QString::fromStdString(sql)); };
    ejecuta(EmpresaInicial::LineaProductos(nueva));
    ejecuta(EmpresaInicial::LineaServicios(nueva));
    ejecuta(EmpresaInicial::ClientePublico(nueva));
    const int cliente = Id(" Select id from Clientes Where empresaID = " + n);

    ejecuta(EmpresaInicial::AreaComida(nueva));
    ejecuta(EmpresaInicial::Impresiones(nueva));

    c_.Ejecuta(" Insert Into ReportesCarpetas (empresaID, nombre, nodoPadre)"
               " Select " +
               n +
               ", nombre, nodoPadre"
               " From ReportesCarpetas where empresaID = 1");
    c_.Ejecuta(
        " Insert Into Reportes (carpetaID, empresaID, nombre, tamano, tipoReporte, modificado, plantilla)"
        " Select B.carpetaID, " +
        n +
        ", C.nombre, C.tamano, C.tipoReporte, C.modificado, C.plantilla"
        " From ReportesCarpetas A, ReportesCarpetas B, Reportes C"
        " Where A.empresaID = 1"
        " and A.nombre = B.nombre"
        " and B.empresaID = " +
        n +
        " and A.empresaID = C.empresaID"
        " and A.carpetaID = C.carpetaId"
        " Order by B.carpetaID, B.nombre");

    const TParametrosBD valores = ValoresConfigura(nueva, unidad, moneda, metodo, cliente);
    QStringList columnas, marcas;
    for (const auto& [columna, valor] : valores) {
        columnas << columna;
        marcas << ":" + columna;
    }
    c_.Ejecuta("Insert Into Configura (" + columnas.join(", ") + ") Values (" + marcas.join(", ") + ")",
               valores);
    t.Confirma();
    return nueva;
}
