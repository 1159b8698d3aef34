-- Base schema: documents stored through the shared insert statements, the audit log, and what
-- sign-in reads (users, companies, their link and each company's configuration).
-- Header tables get an AUTOINCREMENT id so that a deleted row's id is never handed out again;
-- detail rows carry their header's id or folio as the client writes it.

CREATE TABLE Empresa (
    empresaID INTEGER PRIMARY KEY,
    nombreEmpresaCorto TEXT,
    nombreEmpresa TEXT,
    Rfc TEXT,
    esHombre INTEGER,
    activo INTEGER,
    Logotipo1 BLOB
);

CREATE TABLE Configura (
    empresaID INTEGER PRIMARY KEY,
    controlRestaurantes INTEGER DEFAULT 0,
    FolioCot INTEGER DEFAULT 1,
    FolioRem INTEGER DEFAULT 1,
    FolioFact INTEGER DEFAULT 1,
    FolioNC INTEGER DEFAULT 1,
    FolioRM INTEGER DEFAULT 1,
    FolioOC INTEGER DEFAULT 1,
    FolioDevolucionOC INTEGER DEFAULT 1,
    FolioAjustes INTEGER DEFAULT 1,
    FolioGasto INTEGER DEFAULT 1,
    folioPagosRemision INTEGER DEFAULT 1,
    folioPagosOC INTEGER DEFAULT 1,
    folioComanda INTEGER DEFAULT 1,
    desglosarem INTEGER DEFAULT 1,
    desglosaCot INTEGER DEFAULT 1,
    desglosaRM INTEGER DEFAULT 1
);

CREATE TABLE Usuarios (
    usuarioID INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre TEXT,
    nUsuario TEXT NOT NULL UNIQUE,
    Contrasena TEXT,
    esAdmin INTEGER,
    activo INTEGER,
    accesaMovil INTEGER
);

CREATE TABLE UsuariosEmpresa (
    usuarioID INTEGER NOT NULL,
    empresaID INTEGER NOT NULL
);
CREATE INDEX UsuariosEmpresa_usuario ON UsuariosEmpresa (usuarioID, empresaID);

CREATE TABLE AuditoriasSistema (
    auditoriaID INTEGER PRIMARY KEY AUTOINCREMENT,
    tipoAuditoria TEXT,
    usuarioID INTEGER,
    empresaID INTEGER,
    datoAnterior TEXT,
    datoNuevo TEXT,
    comentarios TEXT,
    moduloSistema TEXT,
    fechaOperacion TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX AuditoriasSistema_empresa_fecha ON AuditoriasSistema (empresaID, fechaOperacion);

CREATE TABLE Remision (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    vendedor INTEGER,
    cliente INTEGER,
    observaciones TEXT,
    descuento REAL,
    cancelada INTEGER DEFAULT 0,
    pagada INTEGER,
    fechaPago TEXT,
    descontoExistencias INTEGER,
    fechaCaptura TEXT,
    subtotalRemision REAL,
    ivaRemision REAL,
    totalRemision REAL,
    iepsRemision REAL,
    moneda INTEGER,
    tipoCambio REAL,
    montoPagado REAL,
    feMetodoID INTEGER,
    costoRemision REAL,
    puntosRemision REAL,
    usuarioID INTEGER,
    saldoPendiente REAL,
    plazoPago INTEGER,
    pagoMixto INTEGER,
    totalEnvio REAL,
    calificacion INTEGER,
    entregaDomicilio INTEGER,
    enviada INTEGER,
    entregada INTEGER,
    totalPropina REAL,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Remision_empresa_folio ON Remision (empresaID, folio);

CREATE TABLE RemisionDetalle (
    id INTEGER,
    remision INTEGER,
    producto INTEGER,
    empresaID INTEGER,
    cantidad REAL,
    precio REAL,
    descuento REAL,
    importe REAL,
    pCompra REAL,
    porcentajeImpuesto REAL,
    clave TEXT,
    posicion INTEGER,
    ieps REAL,
    nota TEXT,
    pLista INTEGER,
    moneda INTEGER,
    mesPagado INTEGER
);
CREATE INDEX RemisionDetalle_empresa_id ON RemisionDetalle (empresaID, id);

CREATE TABLE RemisionPagos (
    remision INTEGER,
    empresaID INTEGER,
    feMetodoID INTEGER,
    importe REAL,
    moneda INTEGER,
    utilizados REAL
);
CREATE INDEX RemisionPagos_empresa_remision ON RemisionPagos (empresaID, remision);

CREATE TABLE PagosRemision (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    importe REAL,
    idRemision INTEGER,
    folioRemision INTEGER,
    observaciones TEXT,
    cliente INTEGER,
    feMetodoID INTEGER,
    usuarioID INTEGER,
    moneda INTEGER,
    tipoCambio REAL,
    descripcion TEXT,
    importeAplicado REAL,
    factorAplicado REAL,
    fecha TEXT DEFAULT (datetime('now', 'localtime')),
    Cancelada INTEGER DEFAULT 0,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX PagosRemision_empresa_remision ON PagosRemision (empresaID, idRemision);

CREATE TABLE Cotizacion (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    usuarioID INTEGER,
    vendedor INTEGER,
    cliente INTEGER,
    moneda INTEGER,
    tipoCambio REAL,
    subtotalCotizacion REAL,
    ivaCotizacion REAL,
    iepsCotizacion REAL,
    descuento REAL,
    totalCotizacion REAL,
    observaciones TEXT,
    fechaCaptura TEXT,
    cancelada INTEGER DEFAULT 0,
    vigencia INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Cotizacion_empresa_folio ON Cotizacion (empresaID, folio);

CREATE TABLE CotizacionDetalle (
    id INTEGER,
    cotizacion INTEGER,
    producto INTEGER,
    empresaID INTEGER,
    cantidad REAL,
    precio REAL,
    importe REAL,
    descuento REAL,
    pCompra REAL,
    porcentajeImpuesto REAL,
    clave TEXT,
    ieps REAL,
    pLista INTEGER,
    posicion INTEGER,
    nota TEXT,
    moneda INTEGER
);
CREATE INDEX CotizacionDetalle_empresa_id ON CotizacionDetalle (empresaID, id);

CREATE TABLE Requisicion (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    proveedor INTEGER,
    observaciones TEXT,
    cancelada INTEGER DEFAULT 0,
    moneda INTEGER,
    tipoCambio REAL,
    usuarioID INTEGER,
    consolidada INTEGER,
    subtotalRequisicion REAL,
    ivaRequisicion REAL,
    totalRequisicion REAL,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Requisicion_empresa_folio ON Requisicion (empresaID, folio);

CREATE TABLE RequisicionDetalle (
    id INTEGER,
    requisicion INTEGER,
    clave TEXT,
    empresaID INTEGER,
    cantidad REAL,
    posicion INTEGER,
    costo REAL,
    descuento REAL,
    importe REAL,
    porcentajeimpuesto REAL
);
CREATE INDEX RequisicionDetalle_empresa_requisicion ON RequisicionDetalle (empresaID, requisicion);

CREATE TABLE OrdenCompra (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    proveedor INTEGER,
    observaciones TEXT,
    subtotalOrdenCompra REAL,
    ivaOrdenCompra REAL,
    totalOrdenCompra REAL,
    cancelada INTEGER DEFAULT 0,
    pagada INTEGER,
    saldoPendiente REAL,
    plazoPago INTEGER,
    moneda INTEGER,
    tipoCambio REAL,
    feMetodoID INTEGER,
    usuarioID INTEGER,
    fechaPago TEXT,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX OrdenCompra_empresa_folio ON OrdenCompra (empresaID, folio);

CREATE TABLE OrdenCompraDetalle (
    id INTEGER,
    ordenCompra INTEGER,
    clave TEXT,
    empresaID INTEGER,
    cantidad REAL,
    costo REAL,
    descuento REAL,
    importe REAL,
    porcentajeImpuesto REAL,
    posicion INTEGER
);
CREATE INDEX OrdenCompraDetalle_empresa_orden ON OrdenCompraDetalle (empresaID, ordenCompra);

CREATE TABLE DevolucionOrdenCompra (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    proveedor INTEGER,
    observaciones TEXT,
    subtotalOrdenCompra REAL,
    ivaOrdenCompra REAL,
    totalOrdenCompra REAL,
    cancelada INTEGER DEFAULT 0,
    moneda INTEGER,
    tipoCambio REAL,
    usuarioID INTEGER,
    feMetodoID INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX DevolucionOrdenCompra_empresa_folio ON DevolucionOrdenCompra (empresaID, folio);

CREATE TABLE DevolucionOrdenCompraDetalle (
    id INTEGER,
    devolucionOrdenCompra INTEGER,
    clave TEXT,
    empresaID INTEGER,
    cantidad REAL,
    costo REAL,
    descuento REAL,
    importe REAL,
    porcentajeImpuesto REAL,
    posicion INTEGER
);
CREATE INDEX DevolucionOrdenCompraDetalle_empresa_devolucion
    ON DevolucionOrdenCompraDetalle (empresaID, devolucionOrdenCompra);

CREATE TABLE AjusteProductos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    esAjusteEntrada INTEGER,
    fecha TEXT,
    observaciones TEXT,
    cancelada INTEGER DEFAULT 0,
    usuarioID INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX AjusteProductos_empresa_folio ON AjusteProductos (empresaID, folio);

CREATE TABLE AjusteProductosDetalle (
    id INTEGER,
    posicion INTEGER,
    clave TEXT,
    empresaID INTEGER,
    cantidad REAL
);
CREATE INDEX AjusteProductosDetalle_empresa_id ON AjusteProductosDetalle (empresaID, id);
