#include "sales/logic/CajaChicaBD.h"

#include "core/data/TConsultaBD.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TDinero.h"

namespace {

std::optional<TDinero> Numero(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeNumero(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

namespace CajaChica {

std::optional<QString> ValorCantidad(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<TDinero> v = Numero(texto);
    if (!v || *v <= 0)
        return std::nullopt;
    return v->Texto(2);
}

std::optional<QString> ValorNota(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    return texto;
}

QString Revisa(const TMovimientoCajaChica& m) {
    if (m.Cantidad.isEmpty())
        return QStringLiteral("Debe Introducir un Monto para el Ingreso/Retiro de Efectivo");
    if (Numero(m.Cantidad).value_or(0) <= 0)
        return QStringLiteral("Debe Introducir un Monto superior a CERO");
    if (!DentroDeTope(*Numero(m.Cantidad)))
        return MensajeTopeImporte();
    if (m.Nota.trimmed().isEmpty())
        return QStringLiteral("Debe Introducir un Motivo para el Ingreso/Retiro de Efectivo");
    return QString();
}

TDinero Importe(const TMovimientoCajaChica& m) {
    return Numero(m.Cantidad).value_or(0).R2();
}

} // namespace CajaChica

int CajaChicaBD::Registra(int usuarioID, const TMovimientoCajaChica& m) const {
    TTransaccionBD t(*conexion_);
    TConsultaBD q(conexion_);
    q.SQL.append("Insert Into FlujoEfectivo (tipoFlujo, usuarioID, empresaID, importe, comentarios)");
    q.SQL.append("Values (:tipoFlujo, :usuarioID, :empresaID, :importe, :comentarios)");
    q.SetParam("usuarioID", usuarioID);
    q.SetParam("empresaID", empresaID_);
    q.SetParam("importe", CajaChica::Importe(m).AVariant());
    q.SetParam("tipoFlujo", m.EsRetiro ? 1 : 0);
    q.SetParam("comentarios", m.Nota.trimmed().isEmpty() ? QVariant() : QVariant(m.Nota));
    const int id = q.InsertaRegistro();
    RegistraAuditoria(empresaID_, usuarioID, TiposAuditoria::Insercion, m.Nota.trimmed(), QString(),
                      QString::number(id), ModulosSistema::VentasCajaChica);
    t.Confirma();
    return id;
}
