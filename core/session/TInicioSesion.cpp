/*
 * Turns what is typed at sign-in into a server address, an icon name and the list of companies the
 * user may open. BuscaEmpresas runs two statements one after the other on the same shared query
 * object: the first finds the user and checks the password in code, the second lists companies for
 * the user id just found. The query is closed before its text changes and again once the rows are
 * copied. The other two functions only work on their arguments.
 */
#include "core/session/TInicioSesion.h"

#include <QHostAddress>

#include "core/data/TModuloDeDatos.h"
#include "core/session/THashContrasena.h"

namespace InicioSesion {

QString NormalizaDireccion(const QString& servidor, const QString& puerto, const QString& ruta) {
    QString host = servidor.trimmed();
    // Typed brackets come off first because the address parser wants the bare literal. "[::1]"
    // becomes "::1" here and gets one pair back below, the same result as typing "::1".
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress ip;
    // A host name fails to parse and an IPv4 address reports another protocol, so neither gets
    // brackets.
    if (ip.setAddress(host) && ip.protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    const QString p = puerto.trimmed();
    bool ok = false;
    const int n = p.toInt(&ok);
    QString uri = QStringLiteral("http://") + host;
    // The port is compared as a number, so "080" is dropped just like "80"; text that is not a
    // number is appended as typed.
    if (!(ok && n == 80))
        uri += ':' + p;
    return uri + ruta;
}

QString IconoEmpresa(const QString& rfc, int esHombre) {
    // The length decides first, so esHombre counts only for other lengths, where any value but 1
    // gives "Mujer".
    if (rfc.trimmed().size() == 12)
        return QStringLiteral("Empresa");
    return esHombre == 1 ? QStringLiteral("Hombre") : QStringLiteral("Mujer");
}

QVector<TFilaEmpresaSesion> BuscaEmpresas(TModuloDeDatos& dm, const QString& usuario,
                                          const QString& contrasena, const QString& usuarioLimpio,
                                          bool* sinEmpresa, bool* sinAcceso) {
    QVector<TFilaEmpresaSesion> filas;
    // Both answers are reset before the first return, so a value left from an earlier attempt
    // cannot be mistaken for this one's.
    if (sinEmpresa)
        *sinEmpresa = false;
    if (sinAcceso)
        *sinAcceso = false;
    TConsultaBD* q = dm.TablaLogeoLocalBD;
    q->Close();
    q->SQL.clear();
    // Two name forms can bring back more than one row, so the password decides which user it is. A
    // null activo counts as inactive.
    q->SQL << "Select usuarioID, Contrasena, Ifnull(esAdmin, 0) as esAdmin, Ifnull(accesaMovil, 0) as "
              "accesaMovil"
           << "From Usuarios"
           << "Where nUsuario In (:nUsuario, :nUsuarioLimpio) and Ifnull(activo, 0) = 1";
    q->ClearParams();
    q->SetParam("nUsuario", usuario);
    // Without a cleaned name both parameters carry the typed one, and the In list works as a plain
    // comparison.
    q->SetParam("nUsuarioLimpio", usuarioLimpio.isEmpty() ? usuario : usuarioLimpio);
    q->Open();
    int usuarioID = 0;
    int esAdmin = 0;
    bool accesaMovil = false;
    // The first row whose hash matches wins. A malformed stored hash makes Verifica answer false,
    // so the search goes on to the next row.
    for (q->First(); !q->Eof(); q->Next()) {
        if (HashContrasena::Verifica(contrasena, q->FieldByName("Contrasena").AsString())) {
            usuarioID = q->FieldByName("usuarioID").AsInteger();
            esAdmin = q->FieldByName("esAdmin").AsInteger();
            accesaMovil = q->FieldByName("accesaMovil").AsInteger() == 1;
            break;
        }
    }
    q->Close();
    // Zero means no row matched. An unknown name and a wrong password end here alike, with both
    // answers still false.
    if (usuarioID == 0)
        return filas;
    // Tested only after the password matched, so sinAcceso is never set for a wrong password.
    if (!accesaMovil) {
        if (sinAcceso)
            *sinAcceso = true;
        return filas;
    }

    q->SQL.clear();
    q->SQL << "Select A.usuarioID as UsuarioID, A.nombre as Nombre, B.empresaID, B.nombreEmpresaCorto as "
              "NombreEmpresa,"
           << " A.usuarioID as ID, " + QString(esAdmin == 1 ? "1" : "0") + " as ID2, B.Rfc,"
           << " Ifnull(B.esHombre, 1) as esHombre, Ifnull(C.controlRestaurantes, 0) as controlRestaurantes,"
           << " B.Logotipo1, A.nombre as NombreDeUsuario";
    // An administrator's statement has no link between user and company: the single user row pairs
    // with each active company. Other users go through UsuariosEmpresa. In both, a company without
    // a Configura row drops out, and the user's activo and accesaMovil are tested again, so a user
    // disabled between the two statements gets no companies.
    if (esAdmin == 1)
        q->SQL
            << "From Usuarios A, Empresa B, Configura C"
            << "Where A.usuarioID = :usuarioID and Ifnull(A.activo, 0) = 1 and Ifnull(A.accesaMovil, 0) = 1"
            << " and B.activo = 1 and C.empresaID = B.empresaID";
    else
        q->SQL
            << "From Usuarios A, UsuariosEmpresa D, Empresa B, Configura C"
            << "Where A.usuarioID = :usuarioID and Ifnull(A.activo, 0) = 1 and Ifnull(A.accesaMovil, 0) = 1"
            << " and D.usuarioID = A.usuarioID and B.empresaID = D.empresaID and B.activo = 1"
            << " and C.empresaID = B.empresaID";
    q->SQL << "Order By B.empresaID";
    q->ClearParams();
    q->SetParam("usuarioID", usuarioID);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        TFilaEmpresaSesion f;
        f.UsuarioID = q->FieldByName("UsuarioID").AsInteger();
        f.Nombre = q->FieldByName("Nombre").AsString();
        f.empresaID = q->FieldByName("empresaID").AsInteger();
        f.NombreEmpresa = q->FieldByName("NombreEmpresa").AsString();
        f.ID = q->FieldByName("ID").AsInteger();
        f.ID2 = q->FieldByName("ID2").AsInteger();
        f.Rfc = q->FieldByName("Rfc").AsString();
        f.esHombre = q->FieldByName("esHombre").AsInteger();
        f.controlRestaurantes = q->FieldByName("controlRestaurantes").AsBoolean();
        f.Logotipo1 = q->FieldByName("Logotipo1").AsBytes();
        f.NombreDeUsuario = q->FieldByName("NombreDeUsuario").AsString();
        filas << f;
    }
    q->Close();
    // Reaching this point means the password matched and access was granted, so an empty list can
    // only come from the company statement.
    if (sinEmpresa)
        *sinEmpresa = filas.isEmpty() && accesaMovil;
    return filas;
}

} // namespace InicioSesion
