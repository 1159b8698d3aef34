-- Documents the record viewer lists, shows and cancels, beside those of the base schema: invoices,
-- credit notes and invoice payments (filled by other clients of the same database), expenses,
-- supplier payments, petty cash, the restaurant's areas, tables and orders, and the suppliers.
-- Every document row can be cancelled: cancelada with its date, reason and user.

CREATE TABLE Proveedores (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    usuarioID INTEGER,
    nombre TEXT,
    calle TEXT,
    numeroExterior TEXT,
    numeroInterior TEXT,
    refDomicilio TEXT,
    colonia TEXT,
    municipio TEXT,
    localidad TEXT,
    cp TEXT,
    estado INTEGER,
    pais TEXT,
    telefono TEXT,
    email TEXT,
    contacto TEXT,
    esHombre INTEGER,
    limiteCredito REAL,
    razonSocial TEXT,
    rfc TEXT,
    codigoAlterno TEXT
);
CREATE INDEX Proveedores_empresa_nombre ON Proveedores (empresaID, nombre);

CREATE TABLE Factura (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    cliente INTEGER,
    moneda INTEGER,
    saldoPendiente REAL,
    plazoPago INTEGER,
    totalFactura REAL,
    cancelada INTEGER DEFAULT 0,
    PacUUID TEXT,
    observaciones TEXT,
    usuarioID INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Factura_empresa_folio ON Factura (empresaID, folio);

CREATE TABLE FacturaDetalle (
    id INTEGER,
    factura INTEGER,
    producto INTEGER,
    empresaID INTEGER,
    posicion INTEGER,
    pLista INTEGER,
    cantidad REAL,
    precio REAL,
    descuento REAL,
    importe REAL,
    pCompra REAL,
    porcentajeImpuesto REAL,
    ieps REAL,
    clave TEXT,
    nota TEXT,
    moneda INTEGER
);
CREATE INDEX FacturaDetalle_empresa_factura ON FacturaDetalle (empresaID, factura);

CREATE TABLE NotaCredito (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT,
    cliente INTEGER,
    moneda INTEGER,
    totalNotaCredito REAL,
    cancelada INTEGER DEFAULT 0,
    PacUUID TEXT,
    observaciones TEXT,
    usuarioID INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX NotaCredito_empresa_folio ON NotaCredito (empresaID, folio);

CREATE TABLE NotaCreditoDetalle (
    id INTEGER,
    notaCredito INTEGER,
    producto INTEGER,
    empresaID INTEGER,
    posicion INTEGER,
    pLista INTEGER,
    cantidad REAL,
    precio REAL,
    descuento REAL,
    importe REAL,
    pCompra REAL,
    porcentajeImpuesto REAL,
    ieps REAL,
    clave TEXT,
    nota TEXT,
    moneda INTEGER
);
CREATE INDEX NotaCreditoDetalle_empresa_nota ON NotaCreditoDetalle (empresaID, notaCredito);

CREATE TABLE PagosFactura (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT DEFAULT (datetime('now', 'localtime')),
    cliente INTEGER,
    moneda INTEGER,
    importe REAL,
    folioFactura INTEGER,
    cancelada INTEGER DEFAULT 0,
    observaciones TEXT,
    usuarioID INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX PagosFactura_empresa_folio ON PagosFactura (empresaID, folio);

-- The stamped receipt of an invoice payment; folio is the payment's.
CREATE TABLE PagosFacturaCFDI (
    empresaID INTEGER,
    folio INTEGER,
    PacUUID TEXT
);
CREATE INDEX PagosFacturaCFDI_empresa_folio ON PagosFacturaCFDI (empresaID, folio);

CREATE TABLE Gastos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT DEFAULT (datetime('now', 'localtime')),
    observaciones TEXT,
    importe REAL,
    moneda INTEGER,
    tipoCambio REAL,
    feMetodoID INTEGER,
    usuarioID INTEGER,
    proveedor INTEGER,
    cancelada INTEGER DEFAULT 0,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Gastos_empresa_folio ON Gastos (empresaID, folio);

CREATE TABLE PagosOrdenCompra (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    fecha TEXT DEFAULT (datetime('now', 'localtime')),
    importe REAL,
    idOrdenCompra INTEGER,
    folioOrdenCompra INTEGER,
    observaciones TEXT,
    proveedor INTEGER,
    feMetodoID INTEGER,
    usuarioID INTEGER,
    moneda INTEGER,
    tipoCambio REAL,
    descripcion TEXT,
    importeAplicado REAL,
    factorAplicado REAL,
    cancelada INTEGER DEFAULT 0,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX PagosOrdenCompra_empresa_orden ON PagosOrdenCompra (empresaID, folioOrdenCompra);

-- Petty cash: tipoFlujo 0 cash in, 1 cash out.
CREATE TABLE FlujoEfectivo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tipoFlujo INTEGER,
    usuarioID INTEGER,
    empresaID INTEGER,
    importe REAL,
    comentarios TEXT,
    fechaOperacion TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX FlujoEfectivo_empresa_fecha ON FlujoEfectivo (empresaID, fechaOperacion);

CREATE TABLE AreasComida (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    area TEXT,
    padre INTEGER DEFAULT 0,
    usuarioID INTEGER DEFAULT 0,
    copiasImpresion INTEGER DEFAULT 0,
    esTicket INTEGER DEFAULT 0
);

-- The table editor inserts without naming status, and the order screen lists only tables whose
-- status is 0, 1 or 2: a new table must start free.
CREATE TABLE NodosComida (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    area INTEGER,
    clave TEXT,
    descripcion TEXT,
    numeroPersonas INTEGER,
    tipo INTEGER,
    activo INTEGER,
    status INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX NodosComida_empresa_clave ON NodosComida (empresaID, clave);

-- An order is inserted with folio -1 and then given its own id as folio.
CREATE TABLE Comanda (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER,
    folio INTEGER,
    nodoComida INTEGER,
    vendedor INTEGER,
    usuarioID INTEGER,
    observaciones TEXT,
    numeroPersonas INTEGER,
    cancelada INTEGER DEFAULT 0,
    fechaApertura TEXT DEFAULT (datetime('now', 'localtime')),
    fechaCierre TEXT,
    fechaPago TEXT,
    remision INTEGER,
    fechaCancelacion TEXT,
    motivoCancelacion TEXT,
    usuarioIDCancelacion INTEGER
);
CREATE INDEX Comanda_empresa_folio ON Comanda (empresaID, folio);
CREATE INDEX Comanda_empresa_nodo ON Comanda (empresaID, nodoComida);

CREATE TABLE ComandaDetalle (
    id INTEGER,
    comanda INTEGER,
    empresaID INTEGER,
    producto INTEGER,
    cantidad REAL,
    descuento REAL DEFAULT 0,
    posicion INTEGER,
    numerocomensal INTEGER,
    nota TEXT,
    seccion INTEGER,
    servida INTEGER DEFAULT 0,
    cancelada INTEGER DEFAULT 0,
    extra INTEGER DEFAULT 0,
    fechaPreparada TEXT,
    fechaServida TEXT,
    fechaCaptura TEXT DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX ComandaDetalle_empresa_comanda ON ComandaDetalle (empresaID, comanda);

-- Ingredients of the kit dishes of an order, by the dish line (comanda, producto, posicion).
CREATE TABLE ComandaDetallePaquetes (
    empresaID INTEGER,
    comanda INTEGER,
    producto INTEGER,
    posicion INTEGER,
    clave TEXT,
    cantidad REAL
);
CREATE INDEX ComandaDetallePaquetes_empresa_comanda ON ComandaDetallePaquetes (empresaID, comanda);
