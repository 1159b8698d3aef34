-- The statistics drill-down writes its rows here and reads them back by insertion order: six columns in
-- this order, since every insert fills it by position; no key.
CREATE TABLE ResultadosGraficasTemporales (
    TipoColumna INTEGER,
    Descripcion TEXT,
    ValorDinero REAL,
    ValorPorcentaje REAL,
    Registros INTEGER,
    usuarioID INTEGER
);
CREATE INDEX ResultadosGraficasTemporales_usuario ON ResultadosGraficasTemporales (usuarioID);

-- Columns the statistics read that other clients of the same database write.
ALTER TABLE Remision ADD COLUMN Consolidada INTEGER;
ALTER TABLE Factura ADD COLUMN Pagada INTEGER;

-- Every total and block picks a company's documents of a range of days: index them by company and day
-- (the statements compare date(fecha), which these expressions match).
CREATE INDEX Remision_empresa_dia ON Remision (empresaID, date(fecha));
CREATE INDEX Factura_empresa_dia ON Factura (empresaID, date(fecha));
CREATE INDEX Requisicion_empresa_dia ON Requisicion (empresaID, date(fecha));
CREATE INDEX OrdenCompra_empresa_dia ON OrdenCompra (empresaID, date(fecha));
CREATE INDEX PagosRemision_empresa_dia ON PagosRemision (empresaID, date(fecha));
CREATE INDEX PagosFactura_empresa_dia ON PagosFactura (empresaID, date(fecha));
CREATE INDEX PagosOrdenCompra_empresa_dia ON PagosOrdenCompra (empresaID, date(fecha));
CREATE INDEX Gastos_empresa_dia ON Gastos (empresaID, date(fecha));
CREATE INDEX FlujoEfectivo_empresa_dia ON FlujoEfectivo (empresaID, date(fechaOperacion));
