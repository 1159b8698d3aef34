-- Print settings per company, the product photo and the company columns the ticket's company
-- block prints.

CREATE TABLE ConfiguraImpresiones (
    empresaID INTEGER PRIMARY KEY,
    imprimeLogotipoCotizacion INTEGER DEFAULT 0,
    imprimeEmailCotizacion INTEGER DEFAULT 0,
    adicionalCotizacion VARCHAR(255),
    pieCotizacion VARCHAR(255),
    imprimeQRCotizacion INTEGER DEFAULT 0,
    imprimeLogotipoRemision INTEGER DEFAULT 0,
    imprimeEmailRemision INTEGER DEFAULT 0,
    adicionalRemision VARCHAR(255),
    pieRemision VARCHAR(255),
    imprimeQRRemision INTEGER DEFAULT 0,
    imprimeLogotipoCFDI INTEGER DEFAULT 0,
    imprimeEmailCFDI INTEGER DEFAULT 0,
    adicionalCFDI VARCHAR(255),
    pieCFDI VARCHAR(255),
    imprimeLogotipoOC INTEGER DEFAULT 0,
    imprimeEmailOC INTEGER DEFAULT 0,
    adicionalOC VARCHAR(255),
    pieOC VARCHAR(255),
    imprimeLogotipoRM INTEGER DEFAULT 0,
    imprimeEmailRM INTEGER DEFAULT 0,
    adicionalRM VARCHAR(255),
    pieRM VARCHAR(255),
    imprimeLogotipoDM INTEGER DEFAULT 0,
    imprimeEmailDM INTEGER DEFAULT 0,
    adicionalDM VARCHAR(255),
    pieDM VARCHAR(255),
    imprimeLogotipoCC INTEGER DEFAULT 0,
    imprimeEmailCC INTEGER DEFAULT 0,
    adicionalCC VARCHAR(255),
    pieCC VARCHAR(255),
    imprimeLogotipoCP INTEGER DEFAULT 0,
    imprimeEmailCP INTEGER DEFAULT 0,
    adicionalCP VARCHAR(255),
    pieCP VARCHAR(255)
);

-- One row per product and position; position 1 is the main photo. No foreign key: the product may
-- be deleted without touching its photo.
CREATE TABLE ProductosFotos (
    ID INTEGER NOT NULL,
    Posicion INTEGER NOT NULL DEFAULT 1,
    Foto BLOB,
    Miniatura BLOB
);
CREATE INDEX ProductosFotos_id ON ProductosFotos (ID, Posicion);

ALTER TABLE Empresa ADD COLUMN nombreEmpresaLargo TEXT;
ALTER TABLE Empresa ADD COLUMN calleDomicilio TEXT;
ALTER TABLE Empresa ADD COLUMN numeroExterior TEXT;
ALTER TABLE Empresa ADD COLUMN municipio TEXT;
ALTER TABLE Empresa ADD COLUMN estado TEXT;
ALTER TABLE Empresa ADD COLUMN telefono TEXT;
ALTER TABLE Empresa ADD COLUMN email TEXT;
ALTER TABLE Empresa ADD COLUMN Logotipo2 BLOB;
