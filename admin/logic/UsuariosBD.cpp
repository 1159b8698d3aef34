/*
 * Reads and writes the user records behind the user list and editor. Inserta and Modifica share
 * one set of cleaned values from Campos, add the hashed password where it applies, and send a
 * batch whose result they translate for the caller. A sign-in name already in use is reported as
 * an ordinary answer, while other failures raise. Verifica is not called by either of them, so the
 * caller has to run it before saving.
 */
#include "admin/logic/UsuariosBD.h"

#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/RenglonLista.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"
#include "core/session/THashContrasena.h"

namespace {

// The values an insert and a change have in common. The password is left out because a change may
// have none to store. A PerfilID of 0 or less becomes null, so the column never holds a profile
// number that cannot exist.
TParametrosBD Campos(const TUsuarioDatos& d) {
    return {{"nombre", LimpiaTexto(d.Nombre.trimmed())},
            {"nUsuario", UsuariosBD::NombreUsuarioAlmacenado(d.NUsuario)},
            {"esAdmin", d.EsAdmin ? 1 : 0},
            {"perfilID", d.PerfilID > 0 ? QVariant(d.PerfilID) : QVariant()},
            {"accesaMovil", d.AccesaMovil ? 1 : 0},
            {"activo", d.Activo ? 1 : 0}};
}

} // namespace

QString UsuariosBD::NombreUsuarioAlmacenado(const QString& tecleado) {
    return LimpiaNombreUsuario(tecleado);
}

// The result is rich text, so both values are escaped: a name with an ampersand or an angle
// bracket shows as typed instead of being read as formatting.
QString UsuariosBD::TextoFila(const QString& nombre, const QString& nUsuario) {
    return "<b>" + nombre.toHtmlEscaped() + "<br><font color=\"#1E90FF\">" +
           "Usuario: " + nUsuario.toHtmlEscaped() + "</font></b>";
}

// Checks run in a fixed order and stop at the first failure. Values are trimmed first, so one made
// only of blanks counts as empty.
QString UsuariosBD::Verifica(const TUsuarioDatos& d, bool nuevo) {
    if (d.Nombre.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre");
    if (d.NUsuario.trimmed().isEmpty())
        return QStringLiteral("No especificó el Usuario");
    if (nuevo && d.Contrasena.trimmed().isEmpty())
        return QStringLiteral("No especificó la Contraseña de Acceso");
    // An administrator needs no profile; anyone else with PerfilID 0 is refused.
    if (!d.EsAdmin && d.PerfilID <= 0)
        return QStringLiteral("No especificó un Perfil de Acceso");
    return QString();
}

QVector<TFilaUsuario> UsuariosBD::Lista() {
    TConsultaBD q(c_);
    // A null esAdmin is read as 0, so such a user is listed as not an administrator.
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
    // Resetting first means nothing from a previously loaded user survives. When the user is not
    // found, the caller is left with the defaults, Activo true included, and must rely on the
    // returned false.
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

namespace {
// The sign-in name is unique: its step refused by that key means another user has the name.
bool NombreOcupado(const TRegistroGuardado& g, int paso) {
    // The step number matters as much as the code: a unique key refused in another step, such as
    // the company link, is not a taken name and is left for Exige to raise.
    return g.estado == TRegistroGuardado::Estado::Rechazado && g.Paso == paso &&
           g.Codigo == QStringLiteral("SQLITE_CONSTRAINT_UNIQUE");
}
} // namespace

int UsuariosBD::Inserta(const TUsuarioDatos& d, int empresaID, int usuarioID, const QString& token) {
    TParametrosBD v = Campos(d);
    // The hash is made from the trimmed password, and empresaID is added for the link statements
    // below.
    v.append({{"contrasena", HashContrasena::Genera(ContrasenaAlmacenada(d.Contrasena))},
              {"empresaID", empresaID}});
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token, v);
    // The step's number is kept so that a refusal can be traced back to this insert.
    const int inserta = p.Agrega(
        QStringLiteral("Insert Into Usuarios (nombre, nUsuario, contrasena, esAdmin, perfilID, accesaMovil, "
                       "activo) Values (:nombre, :nUsuario, :contrasena, :esAdmin, :perfilID, "
                       ":accesaMovil, :activo)"));
    // Called right after the user insert, whose generated id the link statements then use through
    // Id().
    p.TomaId();
    // While the database holds one company the new user is linked to it; with several, which ones the
    // user works for is granted on the company screen.
    const QString unaEmpresa = QStringLiteral("(Select Count(*) From Empresa) <= 1");
    // Clearing the pair first keeps the insert below from meeting a link that already exists. With
    // two or more companies the condition is false and neither statement touches a row.
    p.Agrega(
        QStringLiteral("Delete from UsuariosEmpresa where empresaID = :empresaID and usuarioID = %1 and %2")
            .arg(TPlanRegistro::Id(), unaEmpresa));
    // A Select without a table gives one row when its condition holds and none otherwise, which
    // makes the insert conditional.
    p.Agrega(
        QStringLiteral("Insert Into UsuariosEmpresa (usuarioID, empresaID) Select %1, :empresaID Where %2")
            .arg(TPlanRegistro::Id(), unaEmpresa));
    p.Audita(usuarioID, TiposAuditoria::Insercion, LimpiaTexto(d.Nombre.trimmed()),
             ModulosSistema::SeguridadUsuarios);
    const TRegistroGuardado g = p.Guarda(*c_);
    // Tested before Exige, which would raise for this refusal too. The caller can tell 0 from a
    // stored user's id.
    if (NombreOcupado(g, inserta))
        return 0;
    return int(g.Exige());
}

UsuariosBD::Cambio UsuariosBD::Modifica(int id, const TUsuarioDatos& d, int empresaID, int usuarioID,
                                        const QString& token) {
    // A password of blanks only trims to nothing and so counts as not typed.
    const QString contrasena = ContrasenaAlmacenada(d.Contrasena);
    TParametrosBD v = Campos(d);
    v.push_back({"usuarioID", id});
    // The same test decides whether the Update below names the column; the parameter and the SQL
    // fragment have to appear or disappear together.
    if (!contrasena.isEmpty())
        v.push_back({"contrasena", HashContrasena::Genera(contrasena)});
    // Shared by the existence query and the Update, so both refer to the same row.
    const QString donde = QStringLiteral(" Where usuarioID = :usuarioID");
    // The Select tells the plan whether the user is still there; when it finds no row, Guarda
    // answers NoExiste.
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID, token, id, "Select 1 From Usuarios" + donde, v);
    const int cambia = p.Agrega(
        QStringLiteral("Update Usuarios Set nombre = :nombre, nUsuario = :nUsuario,") +
        (contrasena.isEmpty() ? QString() : QStringLiteral(" contrasena = :contrasena,")) +
        QStringLiteral(" esAdmin = :esAdmin, perfilID = :perfilID, accesaMovil = :accesaMovil, activo = "
                       ":activo") +
        donde);
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, d.Nombre.trimmed(), ModulosSistema::SeguridadUsuarios);
    const TRegistroGuardado g = p.Guarda(*c_);
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return Cambio::NoExiste;
    if (NombreOcupado(g, cambia))
        return Cambio::NombreOcupado;
    // The two expected outcomes have been answered by now, so this raises for whatever else went
    // wrong.
    g.Exige();
    return Cambio::Guardado;
}

QStringList UsuariosBD::Empresas(int usuarioID, bool esAdmin) {
    TConsultaBD q(c_);
    // An administrator's list ignores UsuariosEmpresa. Both queries join Configura, so a company
    // without a configuration row is left out even when it is active.
    if (esAdmin)
        q.SQL.append(
            QStringLiteral("Select B.nombreEmpresaCorto From Empresa B, Configura C Where B.activo = 1 "
                           "and C.empresaID = B.empresaID Order By B.empresaID"));
    else
        q.SQL.append(
            QStringLiteral("Select B.nombreEmpresaCorto From UsuariosEmpresa D, Empresa B, Configura C "
                           "Where D.usuarioID = :usuarioID and B.empresaID = D.empresaID and "
                           "B.activo = 1 and C.empresaID = B.empresaID Order By B.empresaID"));
    // Only the second query has this placeholder.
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
