-- Units of measure, the customer columns, and the SAT catalogues the customer editor chooses from.
-- Clientes already exists (its key, company and points); every other column is added here.

CREATE TABLE Unidades (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    usuarioID INTEGER,
    unidad TEXT,
    claveSAT TEXT
);
CREATE INDEX Unidades_empresa ON Unidades (empresaID, unidad);

-- A unit that a product refers to cannot be deleted: the check counts by unit.
CREATE INDEX Productos_empresa_unidad ON Productos (empresaID, unidad);

ALTER TABLE Clientes ADD COLUMN usuarioID INTEGER;
ALTER TABLE Clientes ADD COLUMN nombre TEXT;
ALTER TABLE Clientes ADD COLUMN calle TEXT;
ALTER TABLE Clientes ADD COLUMN numeroExterior TEXT;
ALTER TABLE Clientes ADD COLUMN numeroInterior TEXT;
ALTER TABLE Clientes ADD COLUMN refDomicilio TEXT;
ALTER TABLE Clientes ADD COLUMN colonia TEXT;
ALTER TABLE Clientes ADD COLUMN municipio TEXT;
ALTER TABLE Clientes ADD COLUMN localidad TEXT;
ALTER TABLE Clientes ADD COLUMN cp TEXT;
ALTER TABLE Clientes ADD COLUMN estado INTEGER;
ALTER TABLE Clientes ADD COLUMN pais TEXT;
-- Telephone numbers are digits, kept as text so that a leading zero survives.
ALTER TABLE Clientes ADD COLUMN telefono TEXT;
ALTER TABLE Clientes ADD COLUMN telefonoCelular TEXT;
ALTER TABLE Clientes ADD COLUMN email TEXT;
ALTER TABLE Clientes ADD COLUMN contacto TEXT;
ALTER TABLE Clientes ADD COLUMN EsHombre INTEGER;
ALTER TABLE Clientes ADD COLUMN limiteCredito REAL;
ALTER TABLE Clientes ADD COLUMN diasCredito INTEGER;
ALTER TABLE Clientes ADD COLUMN precioVenta INTEGER;
ALTER TABLE Clientes ADD COLUMN razonSocial TEXT;
ALTER TABLE Clientes ADD COLUMN rfc TEXT;
ALTER TABLE Clientes ADD COLUMN feMetodoID INTEGER;
ALTER TABLE Clientes ADD COLUMN feFormaID INTEGER;
ALTER TABLE Clientes ADD COLUMN feUsoCFDI TEXT;
ALTER TABLE Clientes ADD COLUMN FERegimenFiscal TEXT;
ALTER TABLE Clientes ADD COLUMN retencionIVA REAL;
ALTER TABLE Clientes ADD COLUMN retencionISR REAL;
ALTER TABLE Clientes ADD COLUMN bloquearCredito INTEGER DEFAULT 0;
ALTER TABLE Clientes ADD COLUMN personaFisica INTEGER;
ALTER TABLE Clientes ADD COLUMN codigoAlterno TEXT;
ALTER TABLE Clientes ADD COLUMN definible1 TEXT;
ALTER TABLE Clientes ADD COLUMN definible2 TEXT;
ALTER TABLE Clientes ADD COLUMN definible3 TEXT;
ALTER TABLE Clientes ADD COLUMN definible4 TEXT;
ALTER TABLE Clientes ADD COLUMN definible5 TEXT;
CREATE INDEX Clientes_empresa_nombre ON Clientes (empresaID, nombre);

CREATE INDEX Cotizacion_empresa_cliente ON Cotizacion (empresaID, cliente);
CREATE INDEX Remision_empresa_cliente ON Remision (empresaID, cliente);

-- The company defaults the catalogue screens read from the configuration row and the company.
ALTER TABLE Configura ADD COLUMN unidadIDProductos INTEGER;
ALTER TABLE Configura ADD COLUMN municipioDefault TEXT;
ALTER TABLE Configura ADD COLUMN estadoDefault TEXT;
ALTER TABLE Configura ADD COLUMN diasCreditoCliente TEXT;
ALTER TABLE Configura ADD COLUMN FEformaIDFac INTEGER;
ALTER TABLE Configura ADD COLUMN feMetodoIDRem INTEGER;
ALTER TABLE Configura ADD COLUMN feMetodoIDRM INTEGER;
ALTER TABLE Configura ADD COLUMN FEmetodoIDFac INTEGER;
ALTER TABLE Configura ADD COLUMN feMetodoIDCxCRem INTEGER;
ALTER TABLE Configura ADD COLUMN permiteCambiarVendedorRem INTEGER;
ALTER TABLE Configura ADD COLUMN desglosafact INTEGER DEFAULT 1;
ALTER TABLE Empresa ADD COLUMN pais TEXT DEFAULT 'MEXICO';

CREATE TABLE Estados (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    estado TEXT,
    claveSAT TEXT
);

-- Shown as "Método de Pago" (the SAT payment method of an invoice), per company.
CREATE TABLE FEFormasPago (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    usuarioID INTEGER,
    descripcion TEXT,
    claveSAT TEXT
);
CREATE INDEX FEFormasPago_empresa ON FEFormasPago (empresaID, claveSAT);

-- The ways a customer pays (cash, card, ...), per company; shown as "Forma de Pago".
CREATE TABLE FEMetodosPago (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    usuarioID INTEGER,
    descripcion TEXT,
    claveSAT TEXT,
    usaCuenta INTEGER DEFAULT 0
);
CREATE INDEX FEMetodosPago_empresa ON FEMetodosPago (empresaID, claveSAT);

CREATE TABLE FEUsosComprobantes (
    claveSAT TEXT PRIMARY KEY,
    descripcion TEXT,
    personaFisica INTEGER,
    personaMoral INTEGER
);

CREATE TABLE RegimenesFiscales (
    claveSAT TEXT PRIMARY KEY,
    descripcion TEXT
);

INSERT INTO Estados (estado, claveSAT) VALUES
    ('AGUASCALIENTES', 'AGU'), ('BAJA CALIFORNIA', 'BCN'), ('BAJA CALIFORNIA SUR', 'BCS'),
    ('CAMPECHE', 'CAM'), ('CHIAPAS', 'CHP'), ('CHIHUAHUA', 'CHH'), ('CIUDAD DE MEXICO', 'CMX'),
    ('COAHUILA', 'COA'), ('COLIMA', 'COL'), ('DURANGO', 'DUR'), ('GUANAJUATO', 'GUA'),
    ('GUERRERO', 'GRO'), ('HIDALGO', 'HID'), ('JALISCO', 'JAL'), ('ESTADO DE MEXICO', 'MEX'),
    ('MICHOACAN', 'MIC'), ('MORELOS', 'MOR'), ('NAYARIT', 'NAY'), ('NUEVO LEON', 'NLE'),
    ('OAXACA', 'OAX'), ('PUEBLA', 'PUE'), ('QUERETARO', 'QUE'), ('QUINTANA ROO', 'ROO'),
    ('SAN LUIS POTOSI', 'SLP'), ('SINALOA', 'SIN'), ('SONORA', 'SON'), ('TABASCO', 'TAB'),
    ('TAMAULIPAS', 'TAM'), ('TLAXCALA', 'TLA'), ('VERACRUZ', 'VER'), ('YUCATAN', 'YUC'),
    ('ZACATECAS', 'ZAC');

INSERT INTO FEUsosComprobantes (claveSAT, descripcion, personaFisica, personaMoral) VALUES
    ('G01', 'Adquisición de mercancías', 1, 1),
    ('G02', 'Devoluciones, descuentos o bonificaciones', 1, 1),
    ('G03', 'Gastos en general', 1, 1),
    ('I01', 'Construcciones', 1, 1),
    ('I02', 'Mobiliario y equipo de oficina por inversiones', 1, 1),
    ('I03', 'Equipo de transporte', 1, 1),
    ('I04', 'Equipo de cómputo y accesorios', 1, 1),
    ('I05', 'Dados, troqueles, moldes, matrices y herramental', 1, 1),
    ('I06', 'Comunicaciones telefónicas', 1, 1),
    ('I07', 'Comunicaciones satelitales', 1, 1),
    ('I08', 'Otra maquinaria y equipo', 1, 1),
    ('D01', 'Honorarios médicos, dentales y gastos hospitalarios', 1, 0),
    ('D02', 'Gastos médicos por incapacidad o discapacidad', 1, 0),
    ('D03', 'Gastos funerales', 1, 0),
    ('D04', 'Donativos', 1, 0),
    ('D05', 'Intereses reales efectivamente pagados por créditos hipotecarios (casa habitación)', 1, 0),
    ('D06', 'Aportaciones voluntarias al SAR', 1, 0),
    ('D07', 'Primas por seguros de gastos médicos', 1, 0),
    ('D08', 'Gastos de transportación escolar obligatoria', 1, 0),
    ('D09', 'Depósitos en cuentas para el ahorro, primas que tengan como base planes de pensiones', 1, 0),
    ('D10', 'Pagos por servicios educativos (colegiaturas)', 1, 0),
    ('S01', 'Sin efectos fiscales', 1, 1),
    ('CP01', 'Pagos', 1, 1),
    ('CN01', 'Nómina', 1, 0);

INSERT INTO RegimenesFiscales (claveSAT, descripcion) VALUES
    ('601', 'General de Ley Personas Morales'),
    ('603', 'Personas Morales con Fines no Lucrativos'),
    ('605', 'Sueldos y Salarios e Ingresos Asimilados a Salarios'),
    ('606', 'Arrendamiento'),
    ('607', 'Régimen de Enajenación o Adquisición de Bienes'),
    ('608', 'Demás ingresos'),
    ('610', 'Residentes en el Extranjero sin Establecimiento Permanente en México'),
    ('611', 'Ingresos por Dividendos (socios y accionistas)'),
    ('612', 'Personas Físicas con Actividades Empresariales y Profesionales'),
    ('614', 'Ingresos por intereses'),
    ('615', 'Régimen de los ingresos por obtención de premios'),
    ('616', 'Sin obligaciones fiscales'),
    ('620', 'Sociedades Cooperativas de Producción que optan por diferir sus ingresos'),
    ('621', 'Incorporación Fiscal'),
    ('622', 'Actividades Agrícolas, Ganaderas, Silvícolas y Pesqueras'),
    ('623', 'Opcional para Grupos de Sociedades'),
    ('624', 'Coordinados'),
    ('625', 'Régimen de las Actividades Empresariales con ingresos a través de Plataformas Tecnológicas'),
    ('626', 'Régimen Simplificado de Confianza');

-- The SAT payment methods and payment forms belong to each company (its editors may rename them), so
-- every company gets its own copy: the companies that exist now, and each company created later.
CREATE TABLE SATFormasPagoBase (claveSAT TEXT PRIMARY KEY, descripcion TEXT);
INSERT INTO SATFormasPagoBase (claveSAT, descripcion) VALUES
    ('PUE', 'PAGO EN UNA SOLA EXHIBICION'),
    ('PPD', 'PAGO EN PARCIALIDADES O DIFERIDO');

CREATE TABLE SATMetodosPagoBase (claveSAT TEXT PRIMARY KEY, descripcion TEXT, usaCuenta INTEGER);
INSERT INTO SATMetodosPagoBase (claveSAT, descripcion, usaCuenta) VALUES
    ('01', 'EFECTIVO', 1),
    ('02', 'CHEQUE NOMINATIVO', 1),
    ('03', 'TRANSFERENCIA ELECTRONICA DE FONDOS', 1),
    ('04', 'TARJETA DE CREDITO', 1),
    ('05', 'MONEDERO ELECTRONICO', 1),
    ('06', 'DINERO ELECTRONICO', 0),
    ('08', 'VALES DE DESPENSA', 0),
    ('12', 'DACION EN PAGO', 0),
    ('13', 'PAGO POR SUBROGACION', 0),
    ('14', 'PAGO POR CONSIGNACION', 0),
    ('15', 'CONDONACION', 0),
    ('17', 'COMPENSACION', 0),
    ('23', 'NOVACION', 0),
    ('24', 'CONFUSION', 0),
    ('25', 'REMISION DE DEUDA', 0),
    ('26', 'PRESCRIPCION O CADUCIDAD', 0),
    ('27', 'A SATISFACCION DEL ACREEDOR', 0),
    ('28', 'TARJETA DE DEBITO', 1),
    ('29', 'TARJETA DE SERVICIOS', 0),
    ('30', 'APLICACION DE ANTICIPOS', 0),
    ('31', 'INTERMEDIARIO PAGOS', 0),
    ('99', 'POR DEFINIR', 0);

INSERT INTO FEFormasPago (empresaID, descripcion, claveSAT)
    SELECT E.empresaID, B.descripcion, B.claveSAT FROM Empresa E, SATFormasPagoBase B;
INSERT INTO FEMetodosPago (empresaID, descripcion, claveSAT, usaCuenta)
    SELECT E.empresaID, B.descripcion, B.claveSAT, B.usaCuenta FROM Empresa E, SATMetodosPagoBase B;

CREATE TRIGGER Empresa_catalogos_SAT AFTER INSERT ON Empresa
BEGIN
    INSERT INTO FEFormasPago (empresaID, descripcion, claveSAT)
        SELECT NEW.empresaID, descripcion, claveSAT FROM SATFormasPagoBase;
    INSERT INTO FEMetodosPago (empresaID, descripcion, claveSAT, usaCuenta)
        SELECT NEW.empresaID, descripcion, claveSAT, usaCuenta FROM SATMetodosPagoBase;
END;
