/*
 * Checks, loads and stores a company's record together with its logo and the users who may work in
 * it. A save starts from a filled TDatosEmpresa, whose texts Valida can check first; Modifica does
 * not call it. Modifica then turns the record into named parameters through Parametros and
 * collects the statements in one plan, which is run at the end. Reading goes by column position,
 * so each Select list and the indexes used after it must change together.
 */
#include "admin/logic/EmpresaBD.h"

#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {

// A null QVariant is bound as NULL, so an image without bytes clears its column instead of storing
// an empty blob.
QVariant Blob(const QByteArray& b) {
    return b.isEmpty() ? QVariant() : QVariant(b);
}

} // namespace

// Texts are trimmed for the test only and d is left as it is, so a name made of spaces counts as
// missing.
QString EmpresaBD::Valida(const TDatosEmpresa& d) {
    if (d.NombreEmpresaLargo.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre de la Empresa");
    if (d.NombreEmpresaCorto.trimmed().isEmpty())
        return QStringLiteral("No especificó el Nombre Corto");
    if (d.RazonSocial.trimmed().isEmpty())
        return QStringLiteral("No especificó la Razón Social");
    if (d.Rfc.trimmed().isEmpty())
        return QStringLiteral("No especificó el Rfc");
    if (d.FERegimenFiscal.trimmed().isEmpty())
        return QStringLiteral("No especificó el Régimen Fiscal");
    // The length is counted without outer spaces: " 06000 " passes with 5, "6000" fails with 4. An
    // empty code gets this same message.
    if (d.CodigoPostal.trimmed().length() != 5)
        return QStringLiteral("La longitud del Código Postal debe ser de 5 posiciones");
    return QString();
}

// The names must match the placeholders of the first update in Modifica. The state is tested with
// isEmpty and without trimming, so only a really empty text becomes NULL.
TParametrosBD EmpresaBD::Parametros(const TDatosEmpresa& d) {
    return {{"nombreEmpresaLargo", LimpiaTexto(d.NombreEmpresaLargo)},
            {"nombreEmpresaCorto", LimpiaTexto(d.NombreEmpresaCorto)},
            {"telefono", LimpiaTexto(d.Telefono)},
            {"email", d.Email},
            {"razonSocial", LimpiaTexto(d.RazonSocial)},
            {"rfc", LimpiaTexto(d.Rfc)},
            {"FERegimenFiscal", d.FERegimenFiscal},
            {"calleDomicilio", LimpiaTexto(d.CalleDomicilio)},
            {"numeroExterior", LimpiaTexto(d.NumeroExterior)},
            {"numeroInterior", LimpiaTexto(d.NumeroInterior)},
            {"colonia", LimpiaTexto(d.Colonia)},
            {"localidad", LimpiaTexto(d.Localidad)},
            {"municipio", LimpiaTexto(d.Municipio)},
            {"referenciaDomicilio", LimpiaTexto(d.ReferenciaDomicilio)},
            {"codigoPostal", LimpiaTexto(d.CodigoPostal)},
            {"estado", d.Estado.isEmpty() ? QVariant() : QVariant(LimpiaTexto(d.Estado))},
            {"pais", LimpiaTexto(d.Pais)}};
}

bool EmpresaBD::Carga(int empresaID, TDatosEmpresa& d) {
    // The left join keeps a company whose regime key is missing from the catalogue; claveSAT is
    // then NULL.
    const TResultadoBD r = c_.Ejecuta(
        "Select E.nombreEmpresaLargo, E.nombreEmpresaCorto, E.telefono, E.email, E.razonSocial, E.rfc, "
        "E.FERegimenFiscal, E.calleDomicilio, E.numeroExterior, E.numeroInterior, E.colonia, E.localidad, "
        "E.municipio, E.referenciaDomicilio, E.codigoPostal, E.estado, E.pais, E.EsHombre, E.Logotipo1, "
        "E.Logotipo2, R.claveSAT From Empresa E Left Join RegimenesFiscales R On E.FERegimenFiscal = "
        "R.claveSAT Where E.empresaID = :EmpresaID",
        {{"EmpresaID", empresaID}});
    // d has not been touched at this point, so the caller keeps its earlier contents.
    if (r.Filas.isEmpty())
        return false;
    const QVector<QVariant>& f = r.Filas.first();
    // Same order as the first 17 columns of the Select: textos[i] receives column i. A new text
    // column needs its place in both lists and a new loop bound.
    QString* textos[] = {&d.NombreEmpresaLargo,
                         &d.NombreEmpresaCorto,
                         &d.Telefono,
                         &d.Email,
                         &d.RazonSocial,
                         &d.Rfc,
                         &d.FERegimenFiscal,
                         &d.CalleDomicilio,
                         &d.NumeroExterior,
                         &d.NumeroInterior,
                         &d.Colonia,
                         &d.Localidad,
                         &d.Municipio,
                         &d.ReferenciaDomicilio,
                         &d.CodigoPostal,
                         &d.Estado,
                         &d.Pais};
    for (int i = 0; i < 17; ++i)
        *textos[i] = f[i].toString();
    // The regime is shown only when the key names a regime of the catalogue.
    d.FERegimenFiscal = f[20].toString();
    // Columns 18 and 19 follow EsHombre, column 17, which is not copied into d.
    d.Logotipo1 = f[18].toByteArray();
    d.Logotipo2 = f[19].toByteArray();
    return true;
}

// The subquery reduces the links to one row per user, so a user linked twice to the company is
// still listed once. Users without a link stay in the list with Acceso false.
QVector<TUsuarioAcceso> EmpresaBD::Usuarios(int empresaID) {
    const TResultadoBD r = c_.Ejecuta(
        "Select U.UsuarioID, U.Nombre, U.nUsuario, coalesce(U.esAdmin, 0) as esAdmin, "
        "Case When E.usuarioID Is Null Then 0 Else 1 End as Acceso From Usuarios U Left Outer Join "
        "(Select Distinct usuarioID From UsuariosEmpresa Where empresaID = :EmpresaID) E On E.usuarioID = "
        "U.UsuarioID Where U.activo = 1",
        {{"EmpresaID", empresaID}});
    QVector<TUsuarioAcceso> v;
    for (const QVector<QVariant>& f : r.Filas) {
        // Administrators are dropped here and not in the query; coalesce has turned a NULL esAdmin
        // into 0, so such a user is listed.
        if (f[3].toInt() != 0)
            continue;
        v.push_back({f[0].toInt(), f[1].toString(), f[4].toInt() == 1});
    }
    return v;
}

// Clave is the state's id as text, whereas the company record stores the name, which is the
// Caption here.
QVector<TEntradaCatalogo> EmpresaBD::Estados() {
    QVector<TEntradaCatalogo> v;
    for (const QVector<QVariant>& f : c_.Ejecuta("select id, estado from Estados Order By estado").Filas)
        v.push_back({f[1].toString(), f[0].toString(), QString(), QString(), QString()});
    return v;
}

// Clave is the SAT key that FERegimenFiscal holds, unlike the numeric id of the state list.
QVector<TEntradaCatalogo> EmpresaBD::Regimenes() {
    QVector<TEntradaCatalogo> v;
    for (const QVector<QVariant>& f :
         c_.Ejecuta("Select claveSAT, descripcion From RegimenesFiscales Order By descripcion").Filas)
        v.push_back({f[1].toString(), f[0].toString(), QString(), QString(), QString()});
    return v;
}

void EmpresaBD::Modifica(int empresaID, const TDatosEmpresa& d, bool escribeLogo,
                         const QVector<TUsuarioAcceso>& usuarios, const QString& token) {
    // One batch: a failure while the links are rewritten must not leave the company without them.
    TParametrosBD p = Parametros(d);
    // Both images are added even when escribeLogo is false; the statement that names them is then
    // left out and the stored logo stays.
    p.append({{"empresaID", empresaID}, {"Logotipo1", Blob(d.Logotipo1)}, {"Logotipo2", Blob(d.Logotipo2)}});
    // "Select 1" yields a row for any company, so this query does not look at the Empresa table.
    TPlanRegistro plan = TPlanRegistro::Cambio(empresaID, token, empresaID, QStringLiteral("Select 1"), p);
    plan.Agrega(
        "Update Empresa Set nombreEmpresaLargo = :nombreEmpresaLargo, nombreEmpresaCorto = "
        ":nombreEmpresaCorto, telefono = :telefono, email = :email, razonSocial = :razonSocial, rfc = "
        ":rfc, FERegimenFiscal = :FERegimenFiscal, calleDomicilio = :calleDomicilio, numeroExterior = "
        ":numeroExterior, numeroInterior = :numeroInterior, colonia = :colonia, localidad = :localidad, "
        "municipio = :municipio, referenciaDomicilio = :referenciaDomicilio, codigoPostal = "
        ":codigoPostal, estado = :estado, pais = :pais Where empresaID = :empresaID");
    // The logo has its own update so that a change of texts alone does not overwrite the images.
    if (escribeLogo)
        plan.Agrega("Update Empresa Set Logotipo1 = :Logotipo1, Logotipo2 = :Logotipo2 Where empresaID = "
                    ":empresaID");
    // Only the links of the users the page lists change: an inactive user or an administrator keeps
    // the company it was given, and a link already there is not written twice.
    for (const TUsuarioAcceso& u : usuarios) {
        // Each statement brings its own usuarioID, while empresaID comes from the shared
        // parameters. An empty user list adds no statement and changes no link.
        if (u.Acceso)
            plan.Agrega("Insert Into UsuariosEmpresa (usuarioID, empresaID) Select :usuarioID, :empresaID "
                        "Where Not Exists (Select 1 From UsuariosEmpresa Where usuarioID = :usuarioID and "
                        "empresaID = :empresaID)",
                        {{"usuarioID", u.UsuarioID}});
        else
            plan.Agrega("Delete From UsuariosEmpresa Where usuarioID = :usuarioID and empresaID = :empresaID",
                        {{"usuarioID", u.UsuarioID}});
    }
    // The plan gets the connection only here, so nothing has been written before this call.
    plan.Guarda(c_).Exige();
}
