-- Catalogue texts were upper-cased for the letters a to z only, so a cleaned name kept the lower-case
-- letters that had been accented or were ñ or ü ("MARiA LoPEZ", "JOSE MUñOZ"), and a product, line or
-- dining-area name kept its accented letters in lower case ("CAFé DE OLLA"). The cleaning now upper-cases
-- them as well; these statements bring the stored texts to the same form and change nothing else.
--
-- A cleaned text holds no lower-case consonant a to z: only a text with none is touched, so a text stored
-- as typed by another path (an import keeps a cell as it was) stays as it is. In those texts a lower-case
-- vowel a, e, i, o, u is what the old cleaning left of an accented one, and becomes its plain capital, as
-- the cleaning gives it now; ñ and ü become Ñ and Ü. SQLite's upper() changes the ASCII letters only.

UPDATE Clientes SET nombre = upper(replace(replace(nombre, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nombre GLOB '*[aeiouñü]*' AND NOT nombre GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET calle = upper(replace(replace(calle, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE calle GLOB '*[aeiouñü]*' AND NOT calle GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET numeroExterior = upper(replace(replace(numeroExterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroExterior GLOB '*[aeiouñü]*' AND NOT numeroExterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET numeroInterior = upper(replace(replace(numeroInterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroInterior GLOB '*[aeiouñü]*' AND NOT numeroInterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET refDomicilio = upper(replace(replace(refDomicilio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE refDomicilio GLOB '*[aeiouñü]*' AND NOT refDomicilio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET colonia = upper(replace(replace(colonia, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE colonia GLOB '*[aeiouñü]*' AND NOT colonia GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET municipio = upper(replace(replace(municipio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE municipio GLOB '*[aeiouñü]*' AND NOT municipio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET localidad = upper(replace(replace(localidad, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE localidad GLOB '*[aeiouñü]*' AND NOT localidad GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET cp = upper(replace(replace(cp, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE cp GLOB '*[aeiouñü]*' AND NOT cp GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET pais = upper(replace(replace(pais, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE pais GLOB '*[aeiouñü]*' AND NOT pais GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET telefono = upper(replace(replace(telefono, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE telefono GLOB '*[aeiouñü]*' AND NOT telefono GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET telefonoCelular = upper(replace(replace(telefonoCelular, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE telefonoCelular GLOB '*[aeiouñü]*' AND NOT telefonoCelular GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET email = upper(replace(replace(email, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE email GLOB '*[aeiouñü]*' AND NOT email GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET contacto = upper(replace(replace(contacto, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE contacto GLOB '*[aeiouñü]*' AND NOT contacto GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET razonSocial = upper(replace(replace(razonSocial, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE razonSocial GLOB '*[aeiouñü]*' AND NOT razonSocial GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Clientes SET rfc = upper(replace(replace(rfc, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE rfc GLOB '*[aeiouñü]*' AND NOT rfc GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET nombre = upper(replace(replace(nombre, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nombre GLOB '*[aeiouñü]*' AND NOT nombre GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET calle = upper(replace(replace(calle, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE calle GLOB '*[aeiouñü]*' AND NOT calle GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET numeroExterior = upper(replace(replace(numeroExterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroExterior GLOB '*[aeiouñü]*' AND NOT numeroExterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET numeroInterior = upper(replace(replace(numeroInterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroInterior GLOB '*[aeiouñü]*' AND NOT numeroInterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET refDomicilio = upper(replace(replace(refDomicilio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE refDomicilio GLOB '*[aeiouñü]*' AND NOT refDomicilio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET colonia = upper(replace(replace(colonia, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE colonia GLOB '*[aeiouñü]*' AND NOT colonia GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET municipio = upper(replace(replace(municipio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE municipio GLOB '*[aeiouñü]*' AND NOT municipio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET localidad = upper(replace(replace(localidad, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE localidad GLOB '*[aeiouñü]*' AND NOT localidad GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET cp = upper(replace(replace(cp, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE cp GLOB '*[aeiouñü]*' AND NOT cp GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET pais = upper(replace(replace(pais, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE pais GLOB '*[aeiouñü]*' AND NOT pais GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET telefono = upper(replace(replace(telefono, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE telefono GLOB '*[aeiouñü]*' AND NOT telefono GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET email = upper(replace(replace(email, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE email GLOB '*[aeiouñü]*' AND NOT email GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET contacto = upper(replace(replace(contacto, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE contacto GLOB '*[aeiouñü]*' AND NOT contacto GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET razonSocial = upper(replace(replace(razonSocial, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE razonSocial GLOB '*[aeiouñü]*' AND NOT razonSocial GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Proveedores SET rfc = upper(replace(replace(rfc, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE rfc GLOB '*[aeiouñü]*' AND NOT rfc GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Unidades SET unidad = upper(replace(replace(unidad, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE unidad GLOB '*[aeiouñü]*' AND NOT unidad GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Unidades SET claveSAT = upper(replace(replace(claveSAT, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE claveSAT GLOB '*[aeiouñü]*' AND NOT claveSAT GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Estados SET estado = upper(replace(replace(estado, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE estado GLOB '*[aeiouñü]*' AND NOT estado GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Estados SET claveSAT = upper(replace(replace(claveSAT, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE claveSAT GLOB '*[aeiouñü]*' AND NOT claveSAT GLOB '*[b-df-hj-np-tv-z]*';
UPDATE FEMetodosPago SET descripcion = upper(replace(replace(descripcion, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE descripcion GLOB '*[aeiouñü]*' AND NOT descripcion GLOB '*[b-df-hj-np-tv-z]*';
UPDATE FEMetodosPago SET claveSAT = upper(replace(replace(claveSAT, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE claveSAT GLOB '*[aeiouñü]*' AND NOT claveSAT GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Monedas SET descripcion = upper(replace(replace(descripcion, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE descripcion GLOB '*[aeiouñü]*' AND NOT descripcion GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Monedas SET abreviacionPAC = upper(replace(replace(abreviacionPAC, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE abreviacionPAC GLOB '*[aeiouñü]*' AND NOT abreviacionPAC GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Usuarios SET nombre = upper(replace(replace(nombre, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nombre GLOB '*[aeiouñü]*' AND NOT nombre GLOB '*[b-df-hj-np-tv-z]*';
-- A sign-in name is unique: where another user's name already is, or would become, the same text, both
-- are left as they are (the administrator renames one), so the migration never fails on them and the
-- server still starts.
UPDATE Usuarios SET nUsuario = upper(replace(replace(nUsuario, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nUsuario GLOB '*[aeiouñü]*' AND NOT nUsuario GLOB '*[b-df-hj-np-tv-z]*'
      AND NOT EXISTS (SELECT 1 FROM Usuarios Otro WHERE Otro.usuarioID <> Usuarios.usuarioID
                      AND upper(replace(replace(Otro.nUsuario, 'ñ', 'Ñ'), 'ü', 'Ü'))
                          = upper(replace(replace(Usuarios.nUsuario, 'ñ', 'Ñ'), 'ü', 'Ü')));
UPDATE Empresa SET nombreEmpresaLargo = upper(replace(replace(nombreEmpresaLargo, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nombreEmpresaLargo GLOB '*[aeiouñü]*' AND NOT nombreEmpresaLargo GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET nombreEmpresaCorto = upper(replace(replace(nombreEmpresaCorto, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE nombreEmpresaCorto GLOB '*[aeiouñü]*' AND NOT nombreEmpresaCorto GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET telefono = upper(replace(replace(telefono, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE telefono GLOB '*[aeiouñü]*' AND NOT telefono GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET razonSocial = upper(replace(replace(razonSocial, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE razonSocial GLOB '*[aeiouñü]*' AND NOT razonSocial GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET rfc = upper(replace(replace(rfc, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE rfc GLOB '*[aeiouñü]*' AND NOT rfc GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET calleDomicilio = upper(replace(replace(calleDomicilio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE calleDomicilio GLOB '*[aeiouñü]*' AND NOT calleDomicilio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET numeroExterior = upper(replace(replace(numeroExterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroExterior GLOB '*[aeiouñü]*' AND NOT numeroExterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET numeroInterior = upper(replace(replace(numeroInterior, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE numeroInterior GLOB '*[aeiouñü]*' AND NOT numeroInterior GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET colonia = upper(replace(replace(colonia, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE colonia GLOB '*[aeiouñü]*' AND NOT colonia GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET localidad = upper(replace(replace(localidad, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE localidad GLOB '*[aeiouñü]*' AND NOT localidad GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET municipio = upper(replace(replace(municipio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE municipio GLOB '*[aeiouñü]*' AND NOT municipio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET referenciaDomicilio = upper(replace(replace(referenciaDomicilio, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE referenciaDomicilio GLOB '*[aeiouñü]*' AND NOT referenciaDomicilio GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET codigoPostal = upper(replace(replace(codigoPostal, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE codigoPostal GLOB '*[aeiouñü]*' AND NOT codigoPostal GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET estado = upper(replace(replace(estado, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE estado GLOB '*[aeiouñü]*' AND NOT estado GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Empresa SET pais = upper(replace(replace(pais, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE pais GLOB '*[aeiouñü]*' AND NOT pais GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Configura SET claveSATProductos = upper(replace(replace(claveSATProductos, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE claveSATProductos GLOB '*[aeiouñü]*' AND NOT claveSATProductos GLOB '*[b-df-hj-np-tv-z]*';
UPDATE Configura SET municipioDefault = upper(replace(replace(municipioDefault, 'ñ', 'Ñ'), 'ü', 'Ü'))
    WHERE municipioDefault GLOB '*[aeiouñü]*' AND NOT municipioDefault GLOB '*[b-df-hj-np-tv-z]*';

-- Product, line and area names keep their accents; their accented letters, ñ and ü become capitals, in
-- names whose letters a to z are all capitals already (the old rule's own).
UPDATE Productos SET producto = replace(replace(replace(replace(replace(replace(replace(producto, 'á', 'Á'), 'é', 'É'), 'í', 'Í'), 'ó', 'Ó'), 'ú', 'Ú'), 'ñ', 'Ñ'), 'ü', 'Ü')
    WHERE producto GLOB '*[áéíóúñü]*' AND NOT producto GLOB '*[a-z]*';
UPDATE Lineas SET linea = replace(replace(replace(replace(replace(replace(replace(linea, 'á', 'Á'), 'é', 'É'), 'í', 'Í'), 'ó', 'Ó'), 'ú', 'Ú'), 'ñ', 'Ñ'), 'ü', 'Ü')
    WHERE linea GLOB '*[áéíóúñü]*' AND NOT linea GLOB '*[a-z]*';
UPDATE AreasComida SET area = replace(replace(replace(replace(replace(replace(replace(area, 'á', 'Á'), 'é', 'É'), 'í', 'Í'), 'ó', 'Ó'), 'ú', 'Ú'), 'ñ', 'Ñ'), 'ü', 'Ü')
    WHERE area GLOB '*[áéíóúñü]*' AND NOT area GLOB '*[a-z]*';
