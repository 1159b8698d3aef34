-- Product lines: one tree per company (padre 0 = a root line), with the line's photo shown on the
-- tiles and its thumbnail shown as the line's icon in the tree. Productos.linea holds Lineas.ID.
-- Every Productos column the product list and its editor use already exists (002).

CREATE TABLE Lineas (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    linea VARCHAR(50),
    padre INTEGER NOT NULL DEFAULT 0,
    usuarioID INTEGER,
    Foto BLOB,
    Miniatura BLOB
);
CREATE INDEX Lineas_empresa_padre ON Lineas (empresaID, padre, linea);
