#include "catalogue/logic/RangosBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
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

bool RangosBD::Inserta(int usuarioID, int productoID, double rango, TDinero precio, const QString& textoRango,
                       const QString& textoPrecio) const {
    TTransaccionBD t(*conexion_);
    if (Existe(productoID, rango))
        return false;
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into ProductosRangosPrecios(empresaID, productoID, rango, precioVenta) Values "
                 "(:empresaID, :productoID, :rango, :precioVenta)");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rango", rango);
    q.SetParam("precioVenta", precio.AVariant());
    q.ExecSQL();
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Insercion, LimpiaTexto(textoPrecio.trimmed()),
                      QString(), textoRango, Modulo);
    t.Confirma();
    return true;
}

bool RangosBD::Modifica(int usuarioID, int productoID, double rangoAnterior, double rango, TDinero precio,
                        const QString& textoRango) const {
    TTransaccionBD t(*conexion_);
    if (rango != rangoAnterior && Existe(productoID, rango))
        return false;
    TConsultaBD q(conexion_);
    q.SQL.append("Update ProductosRangosPrecios Set rango = :rango, precioVenta = :precioVenta Where "
                 "empresaID = :empresaID and productoID = :productoID and rango = :rangoAnterior");
    q.SetParam("rango", rango);
    q.SetParam("precioVenta", precio.AVariant());
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rangoAnterior", rangoAnterior);
    q.ExecSQL();
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Actualizacion, LimpiaTexto(textoRango.trimmed()),
                      QString::number(rangoAnterior, 'g'), textoRango, Modulo);
    t.Confirma();
    return true;
}

void RangosBD::Borra(int productoID, double rango) const {
    TConsultaBD q(conexion_);
    q.SQL.append(" Delete From ProductosRangosPrecios Where empresaID = :empresaID and productoID = "
                 ":productoID and rango = :rango");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("productoID", productoID);
    q.SetParam("rango", rango);
    q.ExecSQL();
}
