-- A company's configuration points at its own peso, cash, unit PIEZA and walk-in customer, as a newly
-- set-up company's does. Databases whose first company was made before it got these were left with the
-- columns empty: products imported there had no currency, and a receipt had no rate. Only an empty
-- value is filled, and only from a catalogue row the company has. --init runs these statements again
-- once it has stocked the first company.
WITH Catalogos AS (
    SELECT E.empresaID AS empresaID,
           (SELECT min(M.id) FROM Monedas M WHERE M.empresaID = E.empresaID AND M.abreviacionPAC = 'MXN')
               AS moneda,
           (SELECT min(F.id) FROM FEMetodosPago F WHERE F.empresaID = E.empresaID AND F.descripcion = 'EFECTIVO')
               AS metodo,
           (SELECT min(U.id) FROM Unidades U WHERE U.empresaID = E.empresaID AND U.unidad = 'PIEZA') AS unidad,
           (SELECT min(C.id) FROM Clientes C WHERE C.empresaID = E.empresaID
                AND C.nombre IN ('VENTA AL PUBLICO EN GENERAL', 'PUBLICO EN GENERAL')) AS cliente
    FROM Empresa E
)
UPDATE Configura SET
    monedaIDProductos = coalesce(nullif(monedaIDProductos, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDProductos),
    monedaIDCot = coalesce(nullif(monedaIDCot, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDCot),
    monedaIDRem = coalesce(nullif(monedaIDRem, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDRem),
    monedaIDRM = coalesce(nullif(monedaIDRM, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDRM),
    monedaIDFac = coalesce(nullif(monedaIDFac, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDFac),
    monedaIDNom = coalesce(nullif(monedaIDNom, 0),
        (SELECT moneda FROM Catalogos P WHERE P.empresaID = Configura.empresaID), monedaIDNom),
    feMetodoIDRem = coalesce(nullif(feMetodoIDRem, 0),
        (SELECT metodo FROM Catalogos P WHERE P.empresaID = Configura.empresaID), feMetodoIDRem),
    feMetodoIDRM = coalesce(nullif(feMetodoIDRM, 0),
        (SELECT metodo FROM Catalogos P WHERE P.empresaID = Configura.empresaID), feMetodoIDRM),
    feMetodoIDCxCRem = coalesce(nullif(feMetodoIDCxCRem, 0),
        (SELECT metodo FROM Catalogos P WHERE P.empresaID = Configura.empresaID), feMetodoIDCxCRem),
    unidadIDProductos = coalesce(nullif(unidadIDProductos, 0),
        (SELECT unidad FROM Catalogos P WHERE P.empresaID = Configura.empresaID), unidadIDProductos),
    clienteDefaultRem = coalesce(nullif(clienteDefaultRem, 0),
        (SELECT cliente FROM Catalogos P WHERE P.empresaID = Configura.empresaID), clienteDefaultRem),
    ClienteDefaultCot = coalesce(nullif(ClienteDefaultCot, 0),
        (SELECT cliente FROM Catalogos P WHERE P.empresaID = Configura.empresaID), ClienteDefaultCot);

-- Without its print-settings row a company's print settings could not be saved.
INSERT INTO ConfiguraImpresiones (empresaID)
    SELECT E.empresaID FROM Empresa E
    WHERE NOT EXISTS (SELECT 1 FROM ConfiguraImpresiones I WHERE I.empresaID = E.empresaID);
