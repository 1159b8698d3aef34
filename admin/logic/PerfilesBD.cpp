#include "admin/logic/PerfilesBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/Textos.h"
#include "core/session/TContratoPermisos.h"

namespace {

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
    d = TPerfilDatos();
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Select nombre from PerfilesUsuarios Where perfilID = :perfilID"));
    q.SetParam("perfilID", perfilID);
    q.Open();
    if (q.IsEmpty())
        return false;
    d.Nombre = q.FieldByName("nombre").AsString();

    q.Close();
    q.SQL.clear();
    q.SQL.append(
        QStringLiteral("Select menú as Menu, acceso from PermisosSistema Where perfilID = :perfilID"));
    q.Open();
    // Keys are matched here, as the main menu matches them, without regard to case.
    for (const TDerechoPerfil& f : DerechosPerfil::Filas()) {
        if (f.Almacen != TAlmacenDerecho::Clave && f.Almacen != TAlmacenDerecho::Ninguno)
            continue;
        const QString clave = ContratoPermisos::Clave(f.Clave)->Clave;
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("Menu").AsString().compare(clave, Qt::CaseInsensitive) != 0)
                continue;
            const int acceso = q.FieldByName("acceso").AsInteger();
            d.Derecho[f.Fila] = f.Fila == DerechosPerfil::FilaEstadisticas
                                    ? acceso > 2
                                    : acceso == ContratoPermisos::Concedido;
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

void PerfilesBD::EscribeDerechos(int perfilID, const TPerfilDatos& d, bool nuevo) {
    TConsultaBD q(c_);
    const auto& claves = ContratoPermisos::Claves();
    for (const TClaveContrato& k : claves) {
        q.Close();
        q.ClearParams();
        q.SQL.clear();
        q.SetParam("perfilID", perfilID);
        q.SetParam("menu", k.Clave);
        if (k.Grupo) {
            // A group is written once one of its members is granted; a later change that grants the
            // first member adds it, since the menu shows a module only with its group row.
            if (!DerechosPerfil::GrupoConcedido(d, k.Numero))
                continue;
            if (nuevo) {
                q.SQL.append(QStringLiteral("Insert Into PermisosSistema (perfilID, acceso, menú) Values "
                                            "(:perfilID, 4, :menu)"));
            } else {
                q.SQL.append(
                    QStringLiteral("Update PermisosSistema Set acceso = 4 Where perfilID = :perfilID "
                                   "and menú = :menu COLLATE NOCASE"));
                if (q.ExecSQL() > 0)
                    continue;
                q.SQL.clear();
                q.SQL.append(QStringLiteral("Insert Into PermisosSistema (perfilID, acceso, menú) Values "
                                            "(:perfilID, 4, :menu)"));
            }
            q.ExecSQL();
            continue;
        }
        const int fila = DerechosPerfil::FilaDeClave(k.Numero);
        q.SetParam("acceso", d.Derecho[fila] ? ContratoPermisos::Concedido : ContratoPermisos::Negado);
        if (!nuevo) {
            q.SQL.append(
                QStringLiteral("Update PermisosSistema Set acceso = :acceso Where perfilID = :perfilID "
                               "and menú = :menu COLLATE NOCASE"));
            if (q.ExecSQL() > 0)
                continue;
            q.SQL.clear();
        }
        q.SQL.append(QStringLiteral("Insert Into PermisosSistema (perfilID, acceso, menú) Values "
                                    "(:perfilID, :acceso, :menu)"));
        q.ExecSQL();
    }

    for (TAlmacenDerecho t : TablasDerechos) {
        const QVector<TDerechoPerfil> filas = DerechosPerfil::FilasDeTabla(t);
        QStringList columnas, parametros, asignaciones;
        q.Close();
        q.ClearParams();
        q.SetParam("perfilID", perfilID);
        for (const TDerechoPerfil& f : filas) {
            columnas << f.Columna;
            parametros << ":" + f.Parametro;
            asignaciones << f.Columna + " = :" + f.Parametro;
            q.SetParam(f.Parametro, d.Derecho[f.Fila]);
        }
        if (!nuevo) {
            q.SQL.clear();
            q.SQL.append("Update " + NombreTabla(t) + " Set " + asignaciones.join(", ") +
                         " Where perfilID = :perfilID");
            if (q.ExecSQL() > 0)
                continue;
        }
        q.SQL.clear();
        q.SQL.append("Insert Into " + NombreTabla(t) + " (perfilID, " + columnas.join(", ") +
                     ") Values (:perfilID, " + parametros.join(", ") + ")");
        q.ExecSQL();
    }
}

int PerfilesBD::Inserta(const TPerfilDatos& d, int empresaID, int usuarioID) {
    TTransaccionBD t(*c_);
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Insert Into PerfilesUsuarios (Padre, nombre) Values (0, :nombre)"));
    q.SetParam("nombre", d.Nombre);
    const int id = q.InsertaRegistro();
    EscribeDerechos(id, d, true);
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Insercion, d.Nombre, QString(),
                      QString::number(id), ModulosSistema::SeguridadPerfiles);
    t.Confirma();
    return id;
}

bool PerfilesBD::Modifica(int perfilID, const TPerfilDatos& d, int empresaID, int usuarioID) {
    TTransaccionBD t(*c_);
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Update PerfilesUsuarios Set Nombre = :nombre Where perfilID = :perfilID"));
    q.SetParam("nombre", d.Nombre);
    q.SetParam("perfilID", perfilID);
    if (q.ExecSQL() == 0)
        return false; // rolled back: nothing was written
    EscribeDerechos(perfilID, d, false);
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Actualizacion, d.Nombre, QString(),
                      QString::number(perfilID), ModulosSistema::SeguridadPerfiles);
    t.Confirma();
    return true;
}

int PerfilesBD::UsuariosConPerfil(int perfilID) {
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral(" Select Count(*) as Veces From Usuarios Where perfilID = :perfilID"));
    q.SetParam("perfilID", perfilID);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName("Veces").AsInteger();
}

bool PerfilesBD::Borra(int perfilID) {
    TTransaccionBD t(*c_);
    // Counted again inside the transaction: a user given the profile since the list asked keeps it.
    if (UsuariosConPerfil(perfilID) > 0)
        return false;
    TConsultaBD q(c_);
    q.SetParam("perfilID", perfilID);
    for (const char* tabla : {"PerfilesUsuarios", "PerfilesUsuariosCompras", "PerfilesUsuariosCxC",
                              "PerfilesUsuariosReportes", "PerfilesUsuariosVentas", "PermisosSistema"}) {
        q.SQL.clear();
        q.SQL.append(QStringLiteral(" Delete From %1 Where perfilID = :perfilID").arg(QLatin1String(tabla)));
        q.ExecSQL();
    }
    t.Confirma();
    return true;
}
