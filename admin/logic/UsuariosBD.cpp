#include "admin/logic/UsuariosBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/RenglonLista.h"
#include "core/rules/Textos.h"
#include "core/session/THashContrasena.h"

namespace {

void EnlazaCampos(TConsultaBD& q, const TUsuarioDatos& d) {
    q.SetParam("nombre", LimpiaTexto(d.Nombre.trimmed()));
    q.SetParam("nUsuario", UsuariosBD::NombreUsuarioAlmacenado(d.NUsuario));
    q.SetParam("esAdmin", d.EsAdmin ? 1 : 0);
    q.SetParam("perfilID", d.PerfilID > 0 ? QVariant(d.PerfilID) : QVariant());
    q.SetParam("accesaMovil", d.AccesaMovil ? 1 : 0);
    q.SetParam("activo", d.Activo ? 1 : 0);
}

} // namespace

QString UsuariosBD::NombreUsuarioAlmacenado(const QString& tecleado) {
    return LimpiaNombreUsuario(tecleado);
}

QString UsuariosBD::TextoFila(const QString& nombre, const QString& nUsuario) {
    return "<b>" + nombre.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" +
           "Usuario: " + nUsuario.toHtmlEscaped() + "</font></b>";
}

QString UsuariosBD::Verifica(const TUsuarioDatos& d, bool nuevo) {
    if (d.Nombre.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre");
    if (d.NUsuario.trimmed().isEmpty())
        return QStringLiteral("No especificó el Usuario");
    if (nuevo && d.Contrasena.trimmed().isEmpty())
        return QStringLiteral("No especificó la Contraseña de Acceso");
    if (!d.EsAdmin && d.PerfilID <= 0)
        return QStringLiteral("No especificó un Perfil de Acceso");
    return QString();
}

QVector<TFilaUsuario> UsuariosBD::Lista() {
    TConsultaBD q(c_);
    q.SQL.append(
        QStringLiteral("Select UsuarioID, Nombre, nUsuario, ifnull(esAdmin, 0) as esAdmin from Usuarios "
                       "Order By Nombre"));
    q.Open();
    QVector<TFilaUsuario> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("UsuarioID").AsInteger(), q.FieldByName("Nombre").AsString(),
                  q.FieldByName("nUsuario").AsString(), q.FieldByName("esAdmin").AsInteger() == 1});
    return r;
}

bool UsuariosBD::Carga(int usuarioID, TUsuarioDatos& d) {
    d = TUsuarioDatos();
    TConsultaBD q(c_);
    q.SQL.append(
        QStringLiteral("Select UsuarioID, Nombre, nUsuario, ifnull(esAdmin, 0) as esAdmin, perfilID, "
                       "ifnull(activo, 0) as activo, ifnull(accesaMovil, 0) as accesaMovil from Usuarios "
                       "Where UsuarioID = :UsuarioID"));
    q.SetParam("UsuarioID", usuarioID);
    q.Open();
    if (q.IsEmpty())
        return false;
    d.Nombre = q.FieldByName("Nombre").AsString();
    d.NUsuario = q.FieldByName("nUsuario").AsString();
    d.EsAdmin = q.FieldByName("esAdmin").AsInteger() == 1;
    d.Activo = q.FieldByName("activo").AsInteger() == 1;
    d.AccesaMovil = q.FieldByName("accesaMovil").AsInteger() == 1;
    d.PerfilID = q.FieldByName("perfilID").AsInteger();
    return true;
}

int UsuariosBD::Inserta(const TUsuarioDatos& d, int empresaID, int usuarioID) {
    TTransaccionBD t(*c_);
    TConsultaBD q(c_);
    q.SQL.append(
        QStringLiteral("Insert Into Usuarios (nombre, nUsuario, contrasena, esAdmin, perfilID, accesaMovil, "
                       "activo) Values (:nombre, :nUsuario, :contrasena, :esAdmin, :perfilID, "
                       ":accesaMovil, :activo)"));
    EnlazaCampos(q, d);
    q.SetParam("contrasena", HashContrasena::Genera(ContrasenaAlmacenada(d.Contrasena)));
    const int id = q.InsertaRegistro();

    // With several companies a user linked to none could never sign in: the new user gets the company
    // the administrator works in; the company screen grants the others.
    if (id > 0) {
        q.SetParam("empresaID", empresaID);
        q.SetParam("usuarioID", id);
        q.SQL.clear();
        q.SQL.append(
            QStringLiteral(" Delete from UsuariosEmpresa where empresaID = :empresaID and usuarioID = "
                           ":usuarioID"));
        q.ExecSQL();
        q.SQL.clear();
        q.SQL.append(QStringLiteral("Insert Into UsuariosEmpresa (usuarioID, empresaID) Values (:usuarioID, "
                                    ":empresaID)"));
        q.ExecSQL();
    }
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Insercion, LimpiaTexto(d.Nombre.trimmed()),
                      QString(), QString::number(id), ModulosSistema::SeguridadUsuarios);
    t.Confirma();
    return id;
}

bool UsuariosBD::Modifica(int id, const TUsuarioDatos& d, int empresaID, int usuarioID) {
    TTransaccionBD t(*c_);
    TConsultaBD q(c_);
    const QString contrasena = ContrasenaAlmacenada(d.Contrasena);
    q.SQL.append(QStringLiteral("Update Usuarios Set nombre = :nombre, nUsuario = :nUsuario,"));
    if (!contrasena.isEmpty()) {
        q.SQL.append(QStringLiteral(" contrasena = :contrasena,"));
        q.SetParam("contrasena", HashContrasena::Genera(contrasena));
    }
    q.SQL.append(
        QStringLiteral(" esAdmin = :esAdmin, perfilID = :perfilID, accesaMovil = :accesaMovil, activo = "
                       ":activo Where usuarioID = :usuarioID"));
    EnlazaCampos(q, d);
    q.SetParam("usuarioID", id);
    if (q.ExecSQL() == 0)
        return false;
    RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Actualizacion, d.Nombre.trimmed(), QString(),
                      QString::number(id), ModulosSistema::SeguridadUsuarios);
    t.Confirma();
    return true;
}

QStringList UsuariosBD::Empresas(int usuarioID, bool esAdmin) {
    TConsultaBD q(c_);
    if (esAdmin)
        q.SQL.append(
            QStringLiteral("Select B.nombreEmpresaCorto From Empresa B, Configura C Where B.activo = 1 "
                           "and C.empresaID = B.empresaID Order By B.empresaID"));
    else
        q.SQL.append(
            QStringLiteral("Select B.nombreEmpresaCorto From UsuariosEmpresa D, Empresa B, Configura C "
                           "Where D.usuarioID = :usuarioID and B.empresaID = D.empresaID and "
                           "B.activo = 1 and C.empresaID = B.empresaID Order By B.empresaID"));
    if (!esAdmin)
        q.SetParam("usuarioID", usuarioID);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r.append(q.FieldByName("nombreEmpresaCorto").AsString());
    return r;
}

QString UsuariosBD::NombreEmpresa(int empresaID) {
    TConsultaBD q(c_);
    q.SQL.append(QStringLiteral("Select nombreEmpresaCorto From Empresa Where empresaID = :empresaID"));
    q.SetParam("empresaID", empresaID);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("nombreEmpresaCorto").AsString();
}
