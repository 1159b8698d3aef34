/*
 * Reads and edits the quantity ranges of a product, each with its own sale price. A range has no
 * id of its own: company, product and quantity identify it, so the quantity finds the row in every
 * single-row call. Inserta and Modifica save through a TPlanRegistro with an audit entry and let
 * the table's key detect a repeated quantity, which Repetido tells apart from other failures.
 * Borra runs one plain statement.
 */
#include "catalogue/logic/RangosBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"

namespace {
const QString& Modulo = ModulosSistema::CatalogosRangosPrecios;
}

QVector<TRangoPrecio> RangosBD::Carga(int productoID) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * from ProductosRangosPrecios Where empresaID = :EmpresaID and productoID = "
                 ":ProductoID Order By Rango");
    q.SetParam("EmpresaID", empresaID_);
    q.SetParam("ProductoID", productoID);
    q.Open();
    QVector<TRangoPrecio> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({TDinero::DeVariant(q.FieldByName("rango").Value()),
                  TDinero::DeVariant(q.FieldByName("precioVenta").Value())});
    return r;
}

// The quantity is compared for equality, so the caller passes the stored value itself: with ranges
// at 10 and 20, asking for 15 gives nothing, not the range that 15 would fall in.
std::optional<TRangoPrecio> RangosBD::Lee(int productoID, double rango) const {
    TConsultaBD q(conexion_);
    q.SQL.append("Select * From ProductosRangosPrecios Where empresaID = :empresaID and productoID = "
                 ":productoID and rango = :rango");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rango", rango);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return TRangoPrecio{TDinero::DeVariant(q.FieldByName("rango").Value()),
                        TDinero::DeVariant(q.FieldByName("precioVenta").Value())};
}

// An answer for the moment of asking only. Inserta does not depend on it, because another device
// can add the same quantity between this call and the save.
bool RangosBD::Existe(int productoID, double rango) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Select Rango From ProductosRangosPrecios Where empresaID = :empresaID and productoID = "
                 ":productoID and rango = :rango");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rango", rango);
    q.Open();
    return !q.IsEmpty();
}

namespace {
// A store refused because the product already has a range of that quantity: nothing was stored.
bool Repetido(const TRegistroGuardado& g, int paso) {
    // All three tests are needed: a key clash in another step of the plan, or another kind of
    // refusal in this one, is not a repeated range and must go on to Exige.
    return g.estado == TRegistroGuardado::Estado::Rechazado && g.Paso == paso &&
           g.Codigo == QStringLiteral("SQLITE_CONSTRAINT_PRIMARYKEY");
}
} // namespace

bool RangosBD::Inserta(int usuarioID, int productoID, double rango, TDinero precio, const QString& textoRango,
                       const QString& textoPrecio, const QString& token) const {
    TPlanRegistro p = TPlanRegistro::Alta(empresaID_, token,
                                          {{"empresaID", empresaID_},
                                           {"productoID", productoID},
                                           {"rango", rango},
                                           {"precioVenta", precio.AVariant()}});
    // The key (company, product, quantity) refuses a second range of the same quantity.
    const int inserta =
        p.Agrega("Insert Into ProductosRangosPrecios(empresaID, productoID, rango, precioVenta) "
                 "Values (:empresaID, :productoID, :rango, :precioVenta)");
    // The range row has no id to hand back, so the product's id is given as the one the plan
    // takes.
    p.TomaId(QStringLiteral(":productoID"));
    // The empty text stands where Modifica passes the previous quantity, as a new range has none.
    p.Audita(usuarioID, TiposAuditoria::Insercion, LimpiaTexto(textoPrecio.trimmed()), Modulo, QString(),
             textoRango);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // Asked before Exige, so that a repeated quantity comes back as false instead of an error.
    if (Repetido(g, inserta))
        return false;
    g.Exige();
    return true;
}

// rangoAnterior finds the row and rango is its new quantity; they are equal when only the price
// changes, and the row does not clash with itself. With ranges at 10 and 20, moving 10 to 15 gives
// Guardado, moving 10 to 20 gives Repetido, and a rangoAnterior of 12 gives NoExiste.
RangosBD::Cambio RangosBD::Modifica(int usuarioID, int productoID, double rangoAnterior, double rango,
                                    TDinero precio, const QString& textoRango, const QString& token) const {
    // A range deleted from another device meanwhile changes nothing: nothing to audit.
    TPlanRegistro p = TPlanRegistro::Cambio(empresaID_, token, productoID,
                                            QStringLiteral("Select 1 From ProductosRangosPrecios Where "
                                                           "empresaID = :empresaID and productoID = "
                                                           ":productoID and rango = :rangoAnterior"),
                                            {{"rango", rango},
                                             {"precioVenta", precio.AVariant()},
                                             {"empresaID", empresaID_},
                                             {"productoID", productoID},
                                             {"rangoAnterior", rangoAnterior}});
    const int cambia =
        p.Agrega("Update ProductosRangosPrecios Set rango = :rango, precioVenta = :precioVenta Where "
                 "empresaID = :empresaID and productoID = :productoID and rango = :rangoAnterior");
    p.Audita(usuarioID, TiposAuditoria::Actualizacion, LimpiaTexto(textoRango.trimmed()), Modulo,
             QString::number(rangoAnterior, 'g'), textoRango);
    const TRegistroGuardado g = p.Guarda(*conexion_);
    // The two expected outcomes are sorted out first; what is left is either a stored change or a
    // failure that Exige raises.
    if (g.estado == TRegistroGuardado::Estado::NoExiste)
        return Cambio::NoExiste;
    if (Repetido(g, cambia))
        return Cambio::Repetido;
    g.Exige();
    return Cambio::Guardado;
}

// Deleting a range that is already gone matches no row and ends without an error, so the call can
// be repeated.
void RangosBD::Borra(int productoID, double rango) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Delete From ProductosRangosPrecios Where empresaID = :empresaID and productoID = "
                 ":productoID and rango = :rango");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rango", rango);
    q.ExecSQL();
}
