-- The accounts screens list only open documents (live, on credit, owing more than a cent) by party:
-- partial indexes holding exactly those rows, in party order, with what the portfolio sums, so its
-- statement reads neither the settled documents nor the tables.
CREATE INDEX Remision_pendientes ON Remision (empresaID, cliente, cancelada, saldoPendiente, tipoCambio)
    WHERE pagada = 0 AND saldoPendiente > 0.01;
CREATE INDEX OrdenCompra_pendientes ON OrdenCompra (empresaID, proveedor, cancelada, saldoPendiente, tipoCambio)
    WHERE pagada = 0 AND saldoPendiente > 0.01;
-- A note's lines and payments are read by its folio.
CREATE INDEX RemisionDetalle_empresa_remision ON RemisionDetalle (empresaID, remision);
CREATE INDEX PagosRemision_empresa_folioRemision ON PagosRemision (empresaID, folioRemision);
