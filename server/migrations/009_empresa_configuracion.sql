-- Company record, the whole configuration row and what setting up a new company writes.
-- Empresa already has its name, RFC, logo and part of the address; the rest of the company page follows.
ALTER TABLE Empresa ADD COLUMN razonSocial TEXT;
ALTER TABLE Empresa ADD COLUMN FERegimenFiscal TEXT;
ALTER TABLE Empresa ADD COLUMN numeroInterior TEXT;
ALTER TABLE Empresa ADD COLUMN colonia TEXT;
ALTER TABLE Empresa ADD COLUMN localidad TEXT;
ALTER TABLE Empresa ADD COLUMN referenciaDomicilio TEXT;
ALTER TABLE Empresa ADD COLUMN codigoPostal TEXT;

-- Every column the company set-up inserts. The defaults are the values a new company starts with, so a
-- row that existed before (or one made by --init) reads the same as a freshly set-up one.
ALTER TABLE Configura ADD COLUMN ID INTEGER;
ALTER TABLE Configura ADD COLUMN series INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN lotesYCaducidades INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN claveSATProductos TEXT DEFAULT '01010101';
ALTER TABLE Configura ADD COLUMN monedaIDProductos INTEGER;
ALTER TABLE Configura ADD COLUMN AutoNumeraCatalogosProductos INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN CapInvInicial INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN ClienteDefaultCot INTEGER;
ALTER TABLE Configura ADD COLUMN monedaIDCot INTEGER;
ALTER TABLE Configura ADD COLUMN permiteCambiarVendedorCot INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN clienteDefaultRem INTEGER;
ALTER TABLE Configura ADD COLUMN monedaIDRem INTEGER;
ALTER TABLE Configura ADD COLUMN DecimalesCantKioskoPV INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN remSinExistencia INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN remBajoCosto INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN tipoPagoRemision INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN permiteCambiarVendedorComanda INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN imprimeComandaAlGrabar INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN imprimeCuentaAlPagar INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN monedaIDRM INTEGER;
ALTER TABLE Configura ADD COLUMN monedaIDFac INTEGER;
ALTER TABLE Configura ADD COLUMN facSinExistencia INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN folioNomina INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN folioPagosFactura INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN folioTransferencia INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN folioEnvioGarantia INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN folioRecepcionGarantia INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN ivaFact REAL DEFAULT 16;
ALTER TABLE Configura ADD COLUMN descuentaExistencias REAL DEFAULT 0;
ALTER TABLE Configura ADD COLUMN FEmetodoIDNom INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN FEformaIDNom INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN monedaIDNom INTEGER;
ALTER TABLE Configura ADD COLUMN desactivarTimbrado INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN desactivarTimbradoNC INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN desactivarTimbradoNom INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN imprimeOCGrabar INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN muestraCtaPredial INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN permiteNOPagarRemision INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN tipoConsolidacionRemisiones INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN seguridadTLS INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN DesctoDirectoCFDI INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN DefiniblesCatalogosClientes INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN autoGeneraCredencialesMov INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN habilitaKioskoPV INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN actPrecioVentaOC INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN modoGrupoLineasProductos INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN permiteCambiarVendedorCFDI INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN permiteCambiarVendedorRG INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN usarCCIDEmail INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN reiniciaKioskoPV INTEGER DEFAULT 1;
ALTER TABLE Configura ADD COLUMN generaXMLAjustes INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN monitorearPedidosApp INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN productosXproveedorOC INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN AutoNumeraNodosComida INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN modoGrupoAreasComida INTEGER DEFAULT 0;
ALTER TABLE Configura ADD COLUMN pideClaveAlBorrarEnPV INTEGER DEFAULT 0;
UPDATE Configura SET ID = empresaID WHERE ID IS NULL;

-- Report folders and report templates per company; a new company gets a copy of company 1's.
CREATE TABLE ReportesCarpetas (
    carpetaID INTEGER PRIMARY KEY AUTOINCREMENT,
    empresaID INTEGER NOT NULL,
    nombre TEXT,
    nodoPadre INTEGER DEFAULT 0
);
CREATE INDEX ReportesCarpetas_empresa ON ReportesCarpetas (empresaID, nombre);

CREATE TABLE Reportes (
    reporteID INTEGER PRIMARY KEY AUTOINCREMENT,
    carpetaID INTEGER,
    empresaID INTEGER NOT NULL,
    nombre TEXT,
    tamano INTEGER,
    tipoReporte INTEGER,
    modificado TEXT,
    plantilla BLOB
);
CREATE INDEX Reportes_empresa_carpeta ON Reportes (empresaID, carpetaID);
