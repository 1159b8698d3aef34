-- The rights tables of an access profile beside its menu rows (PermisosSistema): one row per profile
-- each, flags 1 = allowed, 0 = not. Readers take a missing row or a null as 0.

CREATE TABLE PerfilesUsuariosVentas (
    perfilID INTEGER NOT NULL PRIMARY KEY,
    precio1 INTEGER DEFAULT 0,
    precio2 INTEGER DEFAULT 0,
    precio3 INTEGER DEFAULT 0,
    precio4 INTEGER DEFAULT 0,
    Precio5 INTEGER DEFAULT 0,
    corteVenta INTEGER DEFAULT 0,
    corteCaja INTEGER DEFAULT 0,
    descuento INTEGER DEFAULT 0,
    modificarCotizacion INTEGER DEFAULT 0,
    cancelarRemision INTEGER DEFAULT 0,
    cancelarCFDI INTEGER DEFAULT 0,
    cancelarNC INTEGER DEFAULT 0,
    cancelarComanda INTEGER DEFAULT 0,
    clienteNuevo INTEGER DEFAULT 0
);

CREATE TABLE PerfilesUsuariosCompras (
    perfilID INTEGER NOT NULL PRIMARY KEY,
    descuento INTEGER DEFAULT 0,
    cancelarRM INTEGER DEFAULT 0,
    cancelarAjuste INTEGER DEFAULT 0,
    cancelarTransferencia INTEGER DEFAULT 0,
    cancelarDM INTEGER DEFAULT 0,
    cancelarGasto INTEGER DEFAULT 0,
    proveedorNuevo INTEGER DEFAULT 0
);

CREATE TABLE PerfilesUsuariosCxC (
    perfilID INTEGER NOT NULL PRIMARY KEY,
    bloquearCredito INTEGER DEFAULT 0,
    desbloquearCredito INTEGER DEFAULT 0,
    cancelarPagoRemision INTEGER DEFAULT 0,
    cancelarPagoCFDI INTEGER DEFAULT 0
);

-- Report rights: deleted with their profile, written by no screen yet.
CREATE TABLE PerfilesUsuariosReportes (
    perfilID INTEGER NOT NULL,
    reporteID INTEGER,
    acceso INTEGER DEFAULT 0
);
CREATE INDEX PerfilesUsuariosReportes_perfil ON PerfilesUsuariosReportes (perfilID);

-- The profile delete counts the profile's users; the audit viewer joins the author of each row.
CREATE INDEX Usuarios_perfil ON Usuarios (perfilID);
