#pragma once
#include <QString>
#include <QVector>

#include "admin/logic/DerechosPerfil.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;
class TPlanRegistro;

struct TFilaPerfil {
    int perfilID = 0;
    QString nombre;
};

// The access profiles: the header row, its menu rows and its three rights tables. Every call uses its
// own statement on the connection; every write is one batch, audit row included (TPlanRegistro), and the
// same token stores it once. Raises ErrorBD.
class PerfilesBD {
public:
    explicit PerfilesBD(TConexionBD* conexion) : c_(conexion) {}

    // Every profile, by name.
    QVector<TFilaPerfil> Lista();
    // False when the profile no longer exists. A rights table without the profile's row loads its
    // switches off, as the readers of those tables take it, instead of hiding the profile's other rights.
    bool Carga(int perfilID, TPerfilDatos& datos);
    // Stores a new profile (group rows of the granted modules, the 25 member rows, the three rights
    // rows) and answers the id the insert gave it.
    int Inserta(const TPerfilDatos& datos, int empresaID, int usuarioID,
                const QString& token = TTokenDocumento::Genera());
    // Rewrites the profile; member rows, group rows and rights rows missing from an older profile are
    // added. False when the profile no longer exists (nothing is written then).
    bool Modifica(int perfilID, const TPerfilDatos& datos, int empresaID, int usuarioID,
                  const QString& token = TTokenDocumento::Genera());
    // Removes the profile from its six tables in one batch: "No puede eliminar un Perfil con Usuarios
    // asociados" (nothing removed) while a user holds it, the empty text otherwise. Raises ErrorBD.
    QString Borra(int perfilID);

    // The name as stored: first character upper case, the rest lower case, as typed otherwise.
    static QString NombreAlmacenado(const QString& tecleado);

private:
    // The rights rows of the plan's profile.
    static void EscribeDerechos(TPlanRegistro& plan, const TPerfilDatos& datos, bool nuevo);
    TConexionBD* c_;
};
