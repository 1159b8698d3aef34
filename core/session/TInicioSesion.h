#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

class TModuloDeDatos;

// One company the signed-in user may work for, with the columns sign-in reads.
struct TFilaEmpresaSesion {
    int UsuarioID = 0;
    QString Nombre;
    int empresaID = 0;
    QString NombreEmpresa;
    int ID = 0;
    int ID2 = 0;
    QString Rfc;
    int esHombre = 1;
    bool controlRestaurantes = false;
    QByteArray Logotipo1;
    QString NombreDeUsuario;
};

// The database side of sign-in, apart from the window so it can be tested alone.
namespace InicioSesion {

// "http://" + host + ":" + port + path, written as the connection expects it: an IPv6 literal in
// brackets, no port when it is the scheme's default (80). A host name stays as typed.
QString NormalizaDireccion(const QString& servidor, const QString& puerto, const QString& ruta);

// "Empresa" for a legal entity (12-character tax identifier), otherwise "Hombre" or "Mujer".
QString IconoEmpresa(const QString& rfc, int esHombre);

// Looks the active user up by name and verifies the password in code; answers the companies the user
// may work for (all active companies with a configuration row for an administrator, else those linked
// in UsuariosEmpresa), in empresaID order. Empty when the user is unknown, the password is wrong, the
// user has no access to this application or no company. Raises ErrorBD on a connection or statement failure.
// usuarioLimpio: the name after the clean-up the user editor stores names with; a user is found under
// either form, so names stored before that clean-up (the first administrator's) still sign in.
// sinEmpresa, when given: set when the password was right and the user may use this application but
// has no company to open, so that sign-in can say so instead of blaming the password.
// sinAcceso, when given: set when the password was right but the user may not use this application.
QVector<TFilaEmpresaSesion> BuscaEmpresas(TModuloDeDatos& dm, const QString& usuario,
                                          const QString& contrasena, const QString& usuarioLimpio = QString(),
                                          bool* sinEmpresa = nullptr, bool* sinAcceso = nullptr);

} // namespace InicioSesion
