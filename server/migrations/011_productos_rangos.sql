-- Volume price ranges of a product: from `rango` units on, a line is sold at `precioVenta`. A range is
-- addressed by (empresaID, productoID, rango); one product holds at most one range per quantity.
-- Every column of the product editor is already in Productos.
CREATE TABLE ProductosRangosPrecios (
    empresaID INTEGER NOT NULL,
    productoID INTEGER NOT NULL,
    rango REAL NOT NULL,
    precioVenta REAL,
    PRIMARY KEY (empresaID, productoID, rango)
);
