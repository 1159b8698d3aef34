-- The statistics' sales blocks read a year of notes, their lines and payments. The indexes they search carry
-- every column those blocks read, so SQLite answers from the index alone and never reads a note's or a
-- line's row: the notes by company and day with their state, amounts and parties, the lines and payments by
-- note with what is summed. Each replaces a narrower index of the same name and order, so every statement
-- that searched the old one finds the same keys first, and a sale writes no more index entries than before.
-- `fecha` itself is carried too: SQLite takes an index as covering only when it holds every column a
-- statement names, and date(fecha) names fecha.
DROP INDEX Remision_empresa_dia;
CREATE INDEX Remision_empresa_dia ON Remision (empresaID, date(fecha), cancelada, pagada, Consolidada, folio,
    feMetodoID, cliente, usuarioID, totalRemision, costoRemision, totalEnvio, totalPropina, fecha);
DROP INDEX RemisionDetalle_empresa_remision;
CREATE INDEX RemisionDetalle_empresa_remision ON RemisionDetalle (empresaID, remision, producto, importe,
    cantidad, pCompra);
DROP INDEX RemisionPagos_empresa_remision;
CREATE INDEX RemisionPagos_empresa_remision ON RemisionPagos (empresaID, remision, utilizados);
