-- Menu rights: access profiles, the profile of each user, and the rights rows of a profile as the
-- profile editor writes them (one row per menu key, acceso 4 = granted, 2 = denied).

CREATE TABLE PerfilesUsuarios (
    perfilID INTEGER PRIMARY KEY AUTOINCREMENT,
    Padre INTEGER DEFAULT 0,
    nombre TEXT
);

ALTER TABLE Usuarios ADD COLUMN perfilID INTEGER;

CREATE TABLE PermisosSistema (
    perfilID INTEGER NOT NULL,
    menú TEXT NOT NULL,
    acceso INTEGER
);
CREATE INDEX PermisosSistema_perfil ON PermisosSistema (perfilID);
