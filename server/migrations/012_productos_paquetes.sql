-- Kits: one row per component of a kit product. A component is joined to its product by company and
-- clave (as purchase and adjustment lines are), the kit by its product id; a save replaces all rows of
-- the kit, so the rows are read and deleted by company and kit.

CREATE TABLE ProductosPaquetes (
    empresaID INTEGER NOT NULL,
    id INTEGER NOT NULL,
    posicion INTEGER NOT NULL,
    clave TEXT,
    cantidad REAL,
    compuestoBase INTEGER,
    seleccionado INTEGER
);
CREATE INDEX ProductosPaquetes_empresa_kit ON ProductosPaquetes (empresaID, id, posicion);
