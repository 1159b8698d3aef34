-- Each company's currencies. The id is the currency's number within its company, given by the client
-- (one above the company's largest), so two companies both have a currency 1; products, documents and
-- the configuration refer to a currency by that number together with their own company.
CREATE TABLE Monedas (
    id INTEGER NOT NULL,
    empresaID INTEGER NOT NULL,
    usuarioID INTEGER,
    descripcion TEXT,
    abreviacionPAC TEXT,
    tipoCambioCompra REAL,
    tipoCambioVenta REAL,
    decimales INTEGER DEFAULT 2,
    multiplica INTEGER DEFAULT 0,
    PRIMARY KEY (empresaID, id)
);

-- A state cannot be deleted while a customer of any company refers to it: the check counts by state.
CREATE INDEX Clientes_estado ON Clientes (estado);
