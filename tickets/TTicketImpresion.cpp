/*
 * Builds each column name from a fixed stem and the kind's suffix, so one reader serves several
 * kinds of document: "OC" reads imprimeLogotipoOC, imprimeEmailOC, adicionalOC and pieOC.
 */
#include "tickets/TTicketImpresion.h"

#include "core/data/TConsultaBD.h"

QString TTicketImpresion::Sentencia() {
    return QStringLiteral("Select * from ConfiguraImpresiones Where empresaID = :EmpresaID");
}

TTicketImpresion TTicketImpresion::Lee(const TConsultaBD& consulta, const QString& sufijo) {
    TTicketImpresion r;
    if (sufijo.isEmpty() || !consulta.Active() || consulta.Eof())
        return r;
    // A column the row lacks becomes a default TCampoBD, so the conversions below need no check of
    // their own.
    auto campo = [&](const QString& nombre) {
        return consulta.HasField(nombre) ? consulta.FieldByName(nombre) : TCampoBD();
    };
    r.ImprimeLogotipo = campo("imprimeLogotipo" + sufijo).AsBoolean();
    r.ImprimeEmail = campo("imprimeEmail" + sufijo).AsBoolean();
    r.Adicional = campo("adicional" + sufijo).AsString();
    r.Pie = campo("pie" + sufijo).AsString();
    // Sales notes store a QR switch too, but no ticket prints it.
    r.ImprimeQR = sufijo == QLatin1String("Cotizacion") && campo("imprimeQRCotizacion").AsBoolean();
    return r;
}
