-- Products and what the stock moves touch besides the document tables: each product's stock and
-- purchase cost, the customers' loyalty balance, and the company's rule for the purchase price on receipt.
-- Products are addressed by id from sale, quote and order lines and by clave (unique within a company,
-- which the product editor checks) from purchase, return, adjustment and kit lines.

CREATE TABLE Productos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    linea INTEGER,
    clave TEXT,
    producto TEXT,
    unidad INTEGER,
    moneda INTEGER,
    claveSAT TEXT,
    Existencia REAL,
    pCompra REAL,
    manejaInventarios INTEGER,
    requiereAutorizacionVenta INTEGER,
    manejaSeries INTEGER,
    esPaquete INTEGER,
    Recurrente INTEGER,
    caduca INTEGER,
    MostrarKioskoPV INTEGER,
    utilizaBascula INTEGER,
    precio REAL,
    precio2 REAL,
    precio3 REAL,
    precio4 REAL,
    precio5 REAL,
    precioAbierto INTEGER,
    porcentajeImpuesto REAL,
    IEPS REAL,
    datoAdicional1 TEXT,
    codigoBarra TEXT,
    bonificaPuntos INTEGER,
    porcentajeBonificacion REAL,
    maximo REAL,
    minimo REAL,
    Peso REAL,
    usuarioID INTEGER,
    activo INTEGER,
    AreaComida INTEGER,
    descuento REAL,
    puntoReorden REAL,
    OrdenKiosko INTEGER,
    Productos1 TEXT,
    Productos2 TEXT,
    Productos3 TEXT,
    Productos4 REAL,
    Productos5 REAL,
    Extra INTEGER
);
CREATE INDEX Productos_empresa_clave ON Productos (empresaID, clave);
CREATE INDEX Productos_empresa_linea ON Productos (empresaID, linea);

-- Only what the stock moves need; the customer catalogue adds its own columns.
CREATE TABLE Clientes (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    Puntos REAL DEFAULT 0
);

-- 1 = a goods receipt averages the stored purchase price with the received cost; anything else replaces it.
ALTER TABLE Configura ADD COLUMN actPrecioCompraOC INTEGER DEFAULT 0;
