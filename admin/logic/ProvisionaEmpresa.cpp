/*
 * Composes, as one ordered batch, the SQL that creates a company and fills its catalogues, then
 * stores it. Plan only builds text and parameters; nothing is written until Ejecuta calls Guarda.
 * The new identifier is unknown while the text is composed, so the statements carry an SQL
 * expression in its place. Order matters: the company row comes first, the copied and initial rows
 * follow, and the configuration row goes last because it looks up identifiers among them.
 */
#include "admin/logic/ProvisionaEmpresa.h"

#include <QHash>
#include <QStringList>

#include "common/EmpresaInicial.h"

// Each name serves twice in Plan, as the column and as its placeholder. One argument can feed
// several columns: moneda fills six, metodo three and cliente two. A whole number fixed here must
// stay clear of -1 to -5, since Plan passes those as markers and replaces each one with a look-up.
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
        {"DecimalesCantKioskoPV", 0},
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

TPlanRegistro ProvisionaEmpresa::Plan(int seleccionada, const TDatosEmpresa& datos, const QString& token) {
    TParametrosBD valores = EmpresaBD::Parametros(datos);
    // The copying statements read the source company as :seleccionada, so it joins the values that
    // the batch's statements share.
    valores.push_back({"seleccionada", seleccionada});
    TPlanRegistro p = TPlanRegistro::Alta(seleccionada, token, valores);
    // The new identifier is the largest + 1, taken under the batch's write lock; Empresa's key refuses
    // a second device's batch that took the same one.
    p.TomaId(QStringLiteral("(Select coalesce(Max(EmpresaID), 0) + 1 From Empresa)"));
    // This is SQL text, not a number: it is spliced into each statement and stands for the
    // identifier taken above. With 7 as the largest company, the Empresa row and every later row
    // get 8; repeating the Max + 1 query after that insert would give 9 instead.
    const QString n = TPlanRegistro::Id();
    const QString s = QStringLiteral(":seleccionada");

    // Stored active: sign-in lists only active companies, and the column has no default to rely on.
    p.Agrega("Insert Into Empresa (empresaID, nombreEmpresaLargo, nombreEmpresaCorto, telefono, email, "
             "razonSocial, rfc, FERegimenFiscal, calleDomicilio, numeroExterior, numeroInterior, colonia, "
             "localidad, municipio, referenciaDomicilio, codigoPostal, estado, pais, activo) Values (" +
             n +
             ", :nombreEmpresaLargo, :nombreEmpresaCorto, :telefono, :email, :razonSocial, :rfc, "
             ":FERegimenFiscal, :calleDomicilio, :numeroExterior, :numeroInterior, :colonia, :localidad, "
             ":municipio, :referenciaDomicilio, :codigoPostal, :estado, :pais, 1)");
    // The database seeds every new company with the base SAT catalogues; this company takes the
    // selected company's copies instead (its editors may have renamed them), so the seeds go first.
    p.Agrega(" Delete From FEFormasPago Where empresaID = " + n);
    p.Agrega(" Delete From FEMetodosPago Where empresaID = " + n);

    // The id column is left out, so the copied units get identifiers of their own and the
    // configuration row has to find its unit by name.
    p.Agrega(" Insert Into Unidades (empresaID, unidad, usuarioID, claveSAT) Select " + n +
             ", unidad, usuarioID, claveSAT From Unidades Where empresaID = " + s);
    // Unlike the other copies, currencies keep their id. The same id then exists in both
    // companies, and only together with empresaID does it point at one row.
    p.Agrega(
        " Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, "
        "abreviacionPAC, usuarioID, decimales) Select id, " +
        n +
        ", descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, abreviacionPAC, usuarioID, "
        "decimales From Monedas Where empresaID = " +
        s);
    p.Agrega(" Insert Into FEFormasPago (empresaID, descripcion, usuarioID, claveSAT) Select " + n +
             ", descripcion, usuarioID, claveSAT From FEFormasPago Where empresaID = " + s);
    // The configuration row later searches these copies for the description EFECTIVO. If the
    // selected company has renamed that entry, the look-up finds nothing and stores 0.
    p.Agrega(" Insert Into FEMetodosPago (empresaID, descripcion, usaCuenta, usuarioID, claveSAT) Select " +
             n + ", descripcion, usaCuenta, usuarioID, claveSAT From FEMetodosPago Where empresaID = " + s);

    // The catalogues the server's first company gets too, from the same texts.
    const std::string empresa = n.toStdString();
    // These texts receive the identifier expression as a string, exactly as the statements above
    // do. The walk-in customer has to be added before the configuration row, which takes the
    // lowest customer id of the new company.
    for (const std::string& sql :
         {EmpresaInicial::LineaProductos(empresa), EmpresaInicial::LineaServicios(empresa),
          EmpresaInicial::ClientePublico(empresa), EmpresaInicial::AreaComida(empresa),
          EmpresaInicial::Impresiones(empresa)})
        p.Agrega(QString::fromStdString(sql));

    // Folders come from company 1, whichever company is selected. Their carpetaID is not copied,
    // so the reports below cannot reuse the old one.
    p.Agrega(" Insert Into ReportesCarpetas (empresaID, nombre, nodoPadre) Select " + n +
             ", nombre, nodoPadre From ReportesCarpetas where empresaID = 1");
    // A is company 1's folder, B the new company's folder of the same name and C a report in A. If
    // a folder is 3 in company 1 and 40 in the new one, its reports are stored under 40. This
    // needs the folders to exist already and relies on names being distinct within a company.
    p.Agrega(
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

    // The configuration row points at the new catalogues, looked up inside the batch. The look-ups are
    // marked in the values with numbers no column holds, and written as expressions in their place; a
    // catalogue entry that is not there is stored as 0, as the other screens write "none".
    const QHash<int, QString> buscadas{
        {-1, n},
        {-2, "ifnull((Select id from Unidades Where empresaID = " + n + " and unidad = 'PIEZA'), 0)"},
        {-3, "ifnull((Select id from Monedas Where empresaID = " + n + " and abreviacionPAC = 'MXN'), 0)"},
        {-4, "ifnull((Select id from FEMetodosPago Where empresaID = " + n +
                 " and descripcion = 'EFECTIVO'), 0)"},
        {-5, "ifnull((Select Min(id) from Clientes Where empresaID = " + n + "), 0)"}};
    // Both lists grow by one entry per column, so the n-th mark always belongs to the n-th column.
    QStringList columnas, marcas;
    TParametrosBD propios;
    for (const auto& [columna, valor] : ValoresConfigura(-1, -2, -3, -4, -5)) {
        columnas << columna;
        // The type test limits markers to whole numbers; a decimal such as 16.0 or a text value is
        // bound as it stands.
        if (valor.typeId() == QMetaType::Int && buscadas.contains(valor.toInt())) {
            // For monedaIDCot the value is -3, so the currency sub-select is written here and no
            // parameter is added.
            marcas << buscadas.value(valor.toInt());
        } else {
            // For folioCot the value is 1, so the mark is :folioCot and 1 is bound under that
            // name.
            marcas << ":" + columna;
            propios.push_back({columna, valor});
        }
    }
    // It must stay after the catalogue steps: run earlier, the look-ups would find no rows and
    // store 0. Only columns with a placeholder are in propios.
    p.Agrega("Insert Into Configura (" + columnas.join(", ") + ") Values (" + marcas.join(", ") + ")",
             propios);
    return p;
}

int ProvisionaEmpresa::Ejecuta(int seleccionada, const TDatosEmpresa& datos, const QString& token) {
    // Guarda runs the batch, and Exige turns its result into the new identifier or raises.
    return int(Plan(seleccionada, datos, token).Guarda(c_).Exige());
}
