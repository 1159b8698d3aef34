#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include "admin/logic/PerfilesBD.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// A user as the editor holds it. Contrasena is only ever what was typed in this editor: a stored
// password is never read back, and an empty one on a change keeps the stored hash.
struct TUsuarioDatos {
    QString Nombre;
    QString NUsuario;
    QString Contrasena;
    bool EsAdmin = false;
    bool AccesaMovil = false;
    bool Activo = true;
    int PerfilID = 0; // 0: no profile (stored as null)
};

struct TFilaUsuario {
    int UsuarioID = 0;
    QString Nombre;
    QString NUsuario;
    bool EsAdmin = false;
};

// The users (global, not per company). Every call uses its own statement; every write is one batch
// with its company link and audit row (TPlanRegistro), and the same token stores it once. Raises ErrorBD.
class UsuariosBD {
public:
    explicit UsuariosBD(TConexionBD* conexion) : c_(conexion) {}

    // Every user of every company, active or not, by name.
    QVector<TFilaUsuario> Lista();
    // False when the user no longer exists. The password is not read.
    bool Carga(int usuarioID, TUsuarioDatos& datos);
    // Stores a new user with the hash of the password and answers the id the insert gave it; while the
    // database holds at most one company the user is linked to the selected one. 0, with nothing stored,
    // when another user has the sign-in name.
    int Inserta(const TUsuarioDatos& datos, int empresaID, int usuarioID,
                const QString& token = TTokenDocumento::Genera());
    // The short names of the active companies the user may open, in empresaID order (an administrator
    // opens them all). Users are global, so this is the only place the editor shows the link.
    QStringList Empresas(int usuarioID, bool esAdmin);
    // The short name of one company ("" when there is none).
    QString NombreEmpresa(int empresaID);
    // Rewrites the user; the password only when one was typed. Nothing is stored when the user no longer
    // exists or another user has the sign-in name.
    enum class Cambio { Guardado, NoExiste, NombreOcupado };
    static QString MensajeNombreOcupado() {
        return QStringLiteral("Ya existe un Usuario con ese Nombre de Usuario, especifique otro");
    }
    Cambio Modifica(int id, const TUsuarioDatos& datos, int empresaID, int usuarioID,
                    const QString& token = TTokenDocumento::Genera());

    // The first failing check of the save, as its message, or the empty text. A change may leave the
    // password empty (it keeps the stored one).
    static QString Verifica(const TUsuarioDatos& datos, bool nuevo);
    // The sign-in name as stored: blanks removed, then cleaned as every catalogue text.
    static QString NombreUsuarioAlmacenado(const QString& tecleado);
    // The password as it is hashed: trimmed, otherwise exactly as typed, as sign-in trims it.
    static QString ContrasenaAlmacenada(const QString& tecleado) { return tecleado.trimmed(); }
    // The list row: name, then "Usuario: " and the sign-in name (values escaped).
    static QString TextoFila(const QString& nombre, const QString& nUsuario);

private:
    TConexionBD* c_;
};
