#include "core/rules/TGuardaPagoCuenta.h"

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TTokenDocumento.h"

namespace {

// What differs between a payment on a sales note and one on a goods receipt: table and column names,
// all program constants.
struct TTablas {
    const char* Documento;
    const char* Contador;
    QString Modulo;
};

// The balance rule: a payment leaves the document open while more than a cent would be left of `saldo`
// (a column of the document); anything less settles it. The balance update and what the payment records
// as taken off both read it from here, so a cancellation gives back what the update took.
QString QuedaSaldo(const QString& saldo) {
    return QStringLiteral("Round(Ifnull(%1, 0) - :aplicado, 6) > 0.01").arg(saldo);
}

TTablas Tablas(TTipoCuenta t) {
    if (t == TTipoCuenta::PorCobrar)
        return {"Remision", "folioPagosRemision", ModulosSistema::CxCPagosRemision};
    return {"OrdenCompra", "folioPagosOC", ModulosSistema::CxPPagoRecepcion};
}

QString InsertaPago(TTipoCuenta t, const QString& folio) {
    if (t == TTipoCuenta::PorCobrar) {
        TColumnasPagoRemision c;
        c.Folio = folio;
        c.ImporteAplicado = QStringLiteral(":importeAplicado");
        c.FactorAplicado = QStringLiteral(":factorAplicado");
        return TModuloDeDatos::TextoRegistraPago(c);
    }
    return QStringLiteral(
               "Insert Into PagosOrdenCompra (empresaID, folio, importe, idOrdenCompra, folioOrdenCompra, "
               "observaciones, proveedor, feMetodoID, usuarioID, moneda, tipoCambio, descripcion, "
               "importeAplicado, factorAplicado) Values (:empresaID, %1, :importe, :idRemision, "
               ":folioRemision, :observaciones, :cliente, :feMetodoID, :usuarioID, :moneda, :tipoCambio, "
               "'Pago a Orden de Compra' || :folioRemision, :importeAplicado, :factorAplicado)")
        .arg(folio);
}

} // namespace

QString TGuardaPagoCuenta::TipoToken(TTipoCuenta tipo) {
    return tipo == TTipoCuenta::PorCobrar ? QStringLiteral("PagosRemision")
                                          : QStringLiteral("PagosOrdenCompra");
}

TClaseDocumento TGuardaPagoCuenta::Clase(TTipoCuenta tipo) {
    return {TipoToken(tipo), QStringLiteral("el pago"), false};
}

bool TGuardaPagoCuenta::MismoPago(const TPagoPorGuardar& a, const TPagoPorGuardar& b) {
    return a.Tipo == b.Tipo && a.DocumentoID == b.DocumentoID && a.MetodoID == b.MetodoID &&
           a.MonedaID == b.MonedaID && a.TipoCambio == b.TipoCambio && a.Importe == b.Importe &&
           a.Observaciones.trimmed() == b.Observaciones.trimmed();
}

TLoteBD TGuardaPagoCuenta::Plan(const TPagoPorGuardar& v, const QString& token, TPasosPlan* pasos) {
    TLoteBD lote;
    TPasosPlan p;
    const TTablas t = Tablas(v.Tipo);
    const QString doc = QLatin1String(t.Documento);
    const QString folio = QStringLiteral("(Select Ifnull(%1, 0) From Configura Where empresaID = :empresaID)")
                              .arg(QLatin1String(t.Contador));
    const std::pair<QString, QVariant> empresa{":empresaID", v.EmpresaID};
    const std::pair<QString, QVariant> idDoc{":idDocumento", v.DocumentoID};
    const std::pair<QString, QVariant> folioDoc{":folioDocumento", v.FolioDocumento};

    // The token first. Its company is null, and so the whole store refused, unless the company has its
    // counters and the document, read under the write lock, is live and owes at least the payment (at
    // two decimals, as the page compares them); a second store of the same payment hits its key.
    p.Token = lote.Agrega(
        QStringLiteral(
            "Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) Values ((Select "
            "C.empresaID From Configura C Where C.empresaID = :empresaID and Exists (Select 1 From "
            "%1 R Where R.empresaID = :empresaID and R.id = :idDocumento and R.folio = "
            ":folioDocumento and Ifnull(R.cancelada, 0) = 0 and Round(Ifnull(R.saldoPendiente, 0), "
            "2) >= :aplicado2 - 0.000001)), :token, :tipoDocumento, %2)")
            .arg(doc, folio),
        {empresa,
         idDoc,
         folioDoc,
         {":aplicado2", v.Aplicado.R2().AVariant()},
         {":token", token},
         {":tipoDocumento", TipoToken(v.Tipo)}});
    p.Guardada = lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral("Select T.folio, (Select Ifnull(R.saldoPendiente, 0) From %1 R Where R.empresaID = "
                       "T.empresaID and R.id = :idDocumento) From TokensDocumentos T Where T.empresaID = "
                       ":empresaID and T.token = :token")
            .arg(doc),
        {empresa, idDoc, {":token", token}});
    p.Rechazo = lote.AgregaSi(
        TCondicionLote::Fallido(p.Token),
        QStringLiteral(
            "Select Ifnull(R.saldoPendiente, 0), (Select Count(*) From Configura Where empresaID = "
            ":empresaID) From %1 R Where R.empresaID = :empresaID and R.id = :idDocumento")
            .arg(doc),
        {empresa, idDoc});

    p.Contador =
        lote.Agrega(QStringLiteral("Select Ifnull(%1, 0) From Configura Where empresaID = :empresaID")
                        .arg(QLatin1String(t.Contador)),
                    {empresa});
    AgregaPago(lote, v, folio);
    // What the balance rule below takes off, read from the balance before it: a cancellation gives
    // back exactly that.
    lote.Agrega(
        QStringLiteral("Update %1 Set saldoDescontado = (Select Case When %4 Then :aplicado Else "
                       "Max(Ifnull(R.saldoPendiente, 0), 0) End From %2 R Where R.empresaID = :empresaID and "
                       "R.id = :idDocumento and R.folio = :folioDocumento) Where empresaID = :empresaID and "
                       "folio = %3")
            .arg(TipoToken(v.Tipo), doc, folio, QuedaSaldo(QStringLiteral("R.saldoPendiente"))),
        {empresa, idDoc, folioDoc, {":aplicado", v.Aplicado.AVariant()}});
    AgregaSaldo(lote, v, doc);
    AgregaAuditoriaExpresion(lote, v.EmpresaID, v.UsuarioID, TiposAuditoria::Insercion,
                             QStringLiteral(":comentarios"), QStringLiteral("Cast(%1 As Text)").arg(folio),
                             t.Modulo, {{":comentarios", v.Observaciones.trimmed().left(255)}});
    // Last: every statement above read the folio from the counter.
    lote.Agrega(QStringLiteral("Update Configura Set %1 = Ifnull(%1, 0) + 1 Where empresaID = :empresaID")
                    .arg(QLatin1String(t.Contador)),
                {empresa});
    p.Saldo = lote.Agrega(
        QStringLiteral(
            "Select Ifnull(saldoPendiente, 0) From %1 Where empresaID = :empresaID and id = :idDocumento")
            .arg(doc),
        {empresa, idDoc});
    if (pasos)
        *pasos = p;
    return lote;
}

void TGuardaPagoCuenta::AgregaPago(TLoteBD& lote, const TPagoPorGuardar& v, const QString& folio) {
    lote.Agrega(InsertaPago(v.Tipo, folio), {{":empresaID", v.EmpresaID},
                                             {":importe", v.Importe.AVariant()},
                                             {":idRemision", v.DocumentoID},
                                             {":folioRemision", v.FolioDocumento},
                                             {":observaciones", v.Observaciones.left(255)},
                                             {":cliente", v.ParteID},
                                             {":feMetodoID", v.MetodoID},
                                             {":usuarioID", v.UsuarioID},
                                             {":moneda", v.MonedaID},
                                             {":tipoCambio", v.TipoCambio.AVariant()},
                                             {":importeAplicado", v.Aplicado.AVariant()},
                                             {":factorAplicado", v.Factor.AVariant()}});
}

void TGuardaPagoCuenta::AgregaSaldo(TLoteBD& lote, const TPagoPorGuardar& v, const QString& doc) {
    // The balance rule on the balance as it stands now: more than a cent left lowers it, anything else
    // settles it (never below 0) and dates the settlement. Every SET term reads the old row.
    lote.Agrega(
        QStringLiteral("Update %1 Set saldoPendiente = Case When %2 Then Round(Ifnull(saldoPendiente, 0) - "
                       ":aplicado, 6) Else 0 End, fechaPago = Case When %2 Then fechaPago Else "
                       "datetime('now', 'localtime') End Where empresaID = :empresaID and id = :idDocumento "
                       "and folio = :folioDocumento")
            .arg(doc, QuedaSaldo(QStringLiteral("saldoPendiente"))),
        {{":empresaID", v.EmpresaID},
         {":aplicado", v.Aplicado.AVariant()},
         {":idDocumento", v.DocumentoID},
         {":folioDocumento", v.FolioDocumento}});
}

TPagoGuardado TGuardaPagoCuenta::Guarda(TConexionBD& conexion, const TPagoPorGuardar& v) {
    const TTokenDocumento token(v.EmpresaID, TipoToken(v.Tipo),
                                v.Token.isEmpty() ? TTokenDocumento::Genera() : v.Token);
    TPasosPlan p;
    const TResultadoLoteBD r = conexion.EjecutaLote(Plan(v, token.Token(), &p));
    TPagoGuardado g;
    if (r.Completo) {
        const TResultadoBD& c = r.Pasos[p.Contador].Resultado;
        if (c.Filas.isEmpty())
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("El pago se guardó sin leer su folio"));
        g.Folio = c.Filas.first().value(0).toLongLong();
        const TResultadoBD& s = r.Pasos[p.Saldo].Resultado;
        g.Saldo = s.Filas.isEmpty() ? TDinero() : TDinero::DeVariant(s.Filas.first().value(0));
        return g;
    }
    const TResultadoPasoBD& guardada = r.Pasos[p.Guardada];
    if (r.Pasos[p.Token].Fallido() && guardada.Correcto() && !guardada.Resultado.Filas.isEmpty()) {
        g.YaEstaba = true;
        g.Folio = guardada.Resultado.Filas.first().value(0).toLongLong();
        g.Saldo = TDinero::DeVariant(guardada.Resultado.Filas.first().value(1));
        return g;
    }
    const TResultadoPasoBD& rechazo = r.Pasos[p.Rechazo];
    if (r.Pasos[p.Token].Fallido() && rechazo.Correcto() && !rechazo.Resultado.Filas.isEmpty()) {
        const QVector<QVariant>& f = rechazo.Resultado.Filas.first();
        if (f.value(1).toInt() == 0)
            throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("La empresa no tiene configuración de folios"));
        g.Rechazado = true;
        g.Saldo = TDinero::DeVariant(f.value(0));
        return g;
    }
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("El pago no se pudo guardar"));
}
