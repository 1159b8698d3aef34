/*
 * Loads, saves and deletes user profiles together with their rights. Rights live in two forms:
 * access values by menu key in PermisosSistema, and one column per right in the sales, purchases
 * and receivables tables. Carga merges both into a TPerfilDatos, and EscribeDerechos splits them
 * again for Inserta and Modifica. DerechosPerfil and ContratoPermisos define which right belongs
 * where, so loading and saving follow the same tables. The profile statements do not filter by
 * company; empresaID goes only to the save plan.
 */
#include "admin/logic/PerfilesBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"
#include "core/session/TContratoPermisos.h"

namespace {

// The name is joined straight into SQL, so a table added to TablasDerechos needs its case here
// too; the empty default would leave the statement without a table.
QString NombreTabla(TAlmacenDerecho t) {
    switch (t) {
    case TAlmacenDerecho::Ventas:
        return QStringLiteral("PerfilesUsuariosVentas");
    case TAlmacenDerecho::Compras:
        return QStringLiteral("PerfilesUsuariosCompras");
    case TAlmacenDerecho::CxC:
        return QStringLiteral("PerfilesUsuariosCxC");
    default:
        return QString();
    }
}

const TAlmacenDerecho TablasDerechos[] = {TAlmacenDerecho::Ventas, TAlmacenDerecho::Compras,
                                          TAlmacenDerecho::CxC};

} // namespace

// Inserta and Modifica store Nombre as they receive it, so this form must be applied before
// calling them.
QString PerfilesBD::NombreAlmacenado(const QString& tecleado) {
    return CapitalizaTexto(tecleado);
}

QVector<TFilaPerfil> PerfilesBD::Lista() {
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Select perfilID, nombre from PerfilesUsuarios Order By nombre"));
    q.Open();
    QVector<TFilaPerfil> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("perfilID").AsInteger(), q.FieldByName("nombre").AsString()});
    return r;
}

bool PerfilesBD::Carga(int perfilID, TPerfilDatos& d) {
    // Cleared first, so nothing of a previously loaded profile remains and a right with no stored
    // row keeps its initial value.
    d = TPerfilDatos();
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Select nombre from PerfilesUsuarios Where perfilID = :perfilID"));
    q.SetParam("perfilID", perfilID);
    q.Open();
    if (q.IsEmpty())
        return false;
    d.Nombre = q.FieldByName("nombre").AsString();

    // The same dataset serves the next statements. SQL.append adds to the text already there, so
    // it has to be cleared, and perfilID is not bound again, so they must keep that parameter
    // name.
    q.Close();
    q.SQL.clear();
    q.SQL.append(
        QStringLiteral("Select menú as Menu, acceso from PermisosSistema Where perfilID = :perfilID"));
    q.Open();
    // Keys are matched here, as the main menu matches them, without regard to case.
    for (const TDerechoPerfil& f : DerechosPerfil::Filas()) {
        // Only rights kept by menu key are looked up here; those stored as table columns are read
        // further down.
        if (f.Almacen != TAlmacenDerecho::Clave && f.Almacen != TAlmacenDerecho::Ninguno)
            continue;
        // Each right that gets this far must have its key in ContratoPermisos, since k is used
        // directly.
        const TClaveContrato* k = ContratoPermisos::Clave(f.Clave);
        // Starts again from the first record for each right, and the first match decides if a key
        // is stored twice.
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("Menu").AsString().compare(k->Clave, Qt::CaseInsensitive) != 0)
                continue;
            const int acceso = q.FieldByName("acceso").AsInteger();
            // Read as sign-in reads it: the viewer and statistics keys are granted above 2.
            d.Derecho[f.Fila] = TPermisosMenu::Concede(k->Regla, acceso);
            // The raw value is kept beside the yes or no, so that a later save can write back the
            // exact level.
            d.Acceso[f.Fila] = acceso;
            break;
        }
    }

    for (TAlmacenDerecho t : TablasDerechos) {
        q.Close();
        q.SQL.clear();
        q.SQL.append("Select * from " + NombreTabla(t) + " Where perfilID = :perfilID");
        q.Open();
        if (q.IsEmpty())
            continue;
        for (const TDerechoPerfil& f : DerechosPerfil::FilasDeTabla(t))
            d.Derecho[f.Fila] = q.FieldByName(f.Columna).AsInteger() == 1;
    }
    return true;
}

void PerfilesBD::EscribeDerechos(TPlanRegistro& plan, const TPerfilDatos& d, bool nuevo) {
    const QString perfil = TPlanRegistro::Id();
    // A change rewrites a row where there is one and adds it where an older profile lacks it.
    auto escribe = [&](const QString& actualiza, const QString& valores, const TParametrosBD& propios) {
        // SQLite's changes() counts the rows touched by the latest write, so each insert must
        // directly follow its own update. If the update hit a row, the insert adds nothing; if it
        // hit none, the insert adds it. The condition is appended to the text, which is why the
        // insert texts use Select and not Values.
        if (!nuevo)
            plan.Agrega(actualiza, propios);
        plan.Agrega(QStringLiteral("Insert Into ") + valores +
                        (nuevo ? QString() : QStringLiteral(" Where changes() = 0")),
                    propios);
    };
    for (const TClaveContrato& k : ContratoPermisos::Claves()) {
        // Ignores case as Carga does. A case-sensitive match would miss a key stored in other
        // letter case, and the insert would then add a second row for it.
        const QString donde =
            QStringLiteral(" Where perfilID = %1 and menú = :menu COLLATE NOCASE").arg(perfil);
        if (k.Grupo) {
            // A group is written once one of its members is granted; a later change that grants the
            // first member adds it, since the menu shows a module only with its group row.
            if (!DerechosPerfil::GrupoConcedido(d, k.Numero))
                continue;
            escribe(
                QStringLiteral("Update PermisosSistema Set acceso = 4") + donde,
                QStringLiteral("PermisosSistema (perfilID, acceso, menú) Select %1, 4, :menu").arg(perfil),
                {{"menu", k.Clave}});
            continue;
        }
        const int fila = DerechosPerfil::FilaDeClave(k.Numero);
        // An untouched switch keeps the value read; a changed one stores granted or denied.
        const int leido = d.Acceso[fila];
        // For a key granted above 2, a stored 3 stays 3 while the switch is on and becomes Negado
        // when it is turned off; a stored 2 stays 2 while off and becomes Concedido when turned
        // on. A value of 0, as when no row was found, is always replaced according to the switch.
        const int acceso = leido > 0 && TPermisosMenu::Concede(k.Regla, leido) == d.Derecho[fila]
                               ? leido
                               : (d.Derecho[fila] ? ContratoPermisos::Concedido : ContratoPermisos::Negado);
        escribe(
            QStringLiteral("Update PermisosSistema Set acceso = :acceso") + donde,
            QStringLiteral("PermisosSistema (perfilID, acceso, menú) Select %1, :acceso, :menu").arg(perfil),
            {{"menu", k.Clave}, {"acceso", acceso}});
    }

    for (TAlmacenDerecho t : TablasDerechos) {
        // One loop fills all the lists, so columns, parameters and assignments keep the same order
        // for the update and the insert.
        QStringList columnas, parametros, asignaciones;
        TParametrosBD propios;
        for (const TDerechoPerfil& f : DerechosPerfil::FilasDeTabla(t)) {
            columnas << f.Columna;
            parametros << ":" + f.Parametro;
            asignaciones << f.Columna + " = :" + f.Parametro;
            propios.push_back({f.Parametro, d.Derecho[f.Fila]});
        }
        escribe("Update " + NombreTabla(t) + " Set " + asignaciones.join(", ") +
                    " Where perfilID = " + perfil,
                NombreTabla(t) + " (perfilID, " + columnas.join(", ") + ") Select " + perfil + ", " +
                    parametros.join(", "),
                propios);
    }
}

int PerfilesBD::Inserta(const TPerfilDatos& d, int empresaID, int usuarioID, const QString& token) {
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token, {{"nombre", d.Nombre}});
    p.Agrega(QStringLiteral("Insert Into PerfilesUsuarios (Padre, nombre) Values (0, :nombre)"));
    // Must stand between the two writes: the profile row has to exist before its id can be taken,
    // and the rights rows refer to that id.
    p.TomaId();
    EscribeDerechos(p, d, true);
    p.Audita(usuarioID, TiposAuditoria::Insercion, d.Nombre, ModulosSistema::SeguridadPerfiles);
    return int(p.Guarda(*c_).Exige());
}

bool PerfilesBD::Modifica(int perfilID, const TPerfilDatos& d, int empresaID, int usuarioID,
                          const QString& token) {
    const QString donde = QStringLiteral(" Where perfilID = :perfilID");
    TPlanRegistro p =
        TPlanRegistro::Cambio(empresaID, token, perfilID, "Select 1 From PerfilesUsuarios" + donde,
                              {{"nombre", d.Nombre}, {"perfilID", perfilID}});
    p.Agrega("Update PerfilesUsuarios Set Nombre = :nombre" + donde);
    // The plan was created for perfilID, so the rights are written to this profile through the
    // same TPlanRegistro::Id() that stands for the new id in Inserta.
    EscribeDerechos(p, d, false);
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, d.Nombre, ModulosSistema::SeguridadPerfiles);
    const TRegistroGuardado g = p.Guarda(*c_);
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return false; // nothing was written
    g.Exige();
    return true;
}

QString PerfilesBD::Borra(int perfilID) {
    // A user given the profile since the list was read keeps it: the check goes with every delete.
    TPlanBorrado p({{"perfilID", perfilID}});
    p.Impide("Select 1 From Usuarios Where perfilID = :perfilID",
             QStringLiteral("No puede eliminar un Perfil con Usuarios asociados"));
    // Also clears PerfilesUsuariosReportes, which the load and save above do not use. Any further
    // table keyed by perfilID has to be added to this list, or its rows would outlive the profile.
    for (const char* tabla : {"PerfilesUsuarios", "PerfilesUsuariosCompras", "PerfilesUsuariosCxC",
                              "PerfilesUsuariosReportes", "PerfilesUsuariosVentas", "PermisosSistema"})
        p.Borra(QStringLiteral("Delete From %1 Where perfilID = :perfilID").arg(QLatin1String(tabla)));
    return p.Ejecuta(*c_);
}
