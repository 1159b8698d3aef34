/*
 * Cancels a stored document and reverses its effects with one batch of SQL statements. Cancela
 * checks the kind and the reason, lets Plan build the batch, sends it, and reads the outcome from
 * three step positions Plan hands back: the token insert and two queries meant for when that
 * insert fails. The insert is the gate for all the rest, since it succeeds only for a document
 * that exists and is still active. Beside this path, CargaDerechos fills the cancel rights of the
 * session and Permitida reads them, so the rights must be loaded before Permitida is asked.
 */
#include "core/rules/TCancelaDocumento.h"

#include <QStringList>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/ActualizaInventario.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"

namespace {

// Picks the session flag that belongs to a kind's permission. Ninguno falls through to false,
// which leaves such a kind to administrators in Permitida.
bool Derecho(PermisoCancelacion p, const TContextoSesion& s) {
    using P = PermisoCancelacion;
    switch (p) {
    case P::Remision:
        return s.PermisoCancelarRemision;
    case P::CFDI:
        return s.PermisoCancelarCFDI;
    case P::NC:
        return s.PermisoCancelarNC;
    case P::Comanda:
        return s.PermisoCancelarComanda;
    case P::RM:
        return s.PermisoCancelarRM;
    case P::DM:
        return s.PermisoCancelarDM;
    case P::Ajustes:
        return s.PermisoCancelarAjustes;
    case P::Gastos:
        return s.PermisoCancelarGastos;
    case P::PagoRemision:
        return s.PermisoCancelarPagoRemision;
    case P::PagoCFDI:
        return s.PermisoCancelarPagoCFDI;
    case P::Ninguno:
        break;
    }
    return false;
}

// The paid document gets back what the payment took off its balance, and is no longer settled: what it
// wrote down (saldoDescontado, which holds the cent a settling payment writes off). Older rows: a payment
// in another currency took off its amount converted into the document's (importeAplicado); rows stored
// before the conversion hold only importe, which was what they took off.
void RestauraSaldo(TLoteBD& lote, const QString& pago, const QString& documento, const QString& columnaFolio,
                   const TParametrosBD& clave) {
    // A document owing 40 whose payment has saldoDescontado 60 goes back to 100. The payment's own
    // folio is bound, and the document is found through columnaFolio; when the payment points to
    // no document, the comparison with null matches no row. The statement does not look at the
    // payment's cancelada, so running it twice would add the balance twice: the token insert in
    // Plan is what prevents that. Table and column names cannot be bound as parameters, so they
    // are joined in, and come from literals in Plan.
    lote.Agrega("Update " + documento +
                    " Set saldoPendiente = ifnull(saldoPendiente, 0) + (Select coalesce(P.saldoDescontado, "
                    "P.importeAplicado, P.importe, 0) From " +
                    pago +
                    " P Where P.empresaID = :EmpresaID and P.folio = :Folio), fechaPago = null"
                    " Where empresaID = :EmpresaID and folio = (Select P." +
                    columnaFolio + " From " + pago +
                    " P Where P.empresaID = :EmpresaID and P.folio = :Folio)",
                clave);
}

} // namespace

bool TCancelaDocumento::Permitida(const TDocumentoVisor& documento, bool activa,
                                  const TContextoSesion& sesion) {
    // Kind and state are tested before the rights, so an administrator is refused too when the
    // document is no longer active.
    if (!documento.Cancelable() || !activa)
        return false;
    return sesion.EsAdmin == 1 || Derecho(documento.Permiso, sesion);
}

TClaseDocumento TCancelaDocumento::Clase(const TDocumentoVisor& d) {
    // The table name is part of the type: a cancellation in Remision is stored as
    // CancelacionRemision, distinct from one with the same folio in another table.
    return {QStringLiteral("Cancelacion") + d.Tabla, QString::fromUtf8("la cancelación"), true};
}

TLoteBD TCancelaDocumento::Plan(const TDocumentoVisor& d, int empresaID, qint64 folio, int usuarioID,
                                const QString& motivo, const QString& token, TPasosPlan* pasos) {
    TLoteBD lote;
    TPasosPlan p;
    const TParametrosBD clave = {{":EmpresaID", empresaID}, {":Folio", folio}};
    const QString folioTexto = QString::number(folio);
    // The token first, read under the write lock: its company is null (and so the whole cancellation
    // refused) unless the document is there and still active, so its stock, balance or table are never
    // moved twice, whoever cancelled it first; a retry of this same cancellation hits the token's key.
    p.Token = lote.Agrega("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) Values "
                          "((Select empresaID From " +
                              d.Tabla +
                              " Where empresaID = :EmpresaID and folio = :Folio and ifnull(cancelada, 0) = 0 "
                              "Limit 1), :token, :tipoDocumento, :Folio)",
                          clave + TParametrosBD{{":token", token}, {":tipoDocumento", Clase(d).Tipo}});
    // A row found under this token means an earlier attempt was committed although its answer may
    // have been lost. No row means the insert failed for another reason, which the next query
    // helps to tell.
    p.Hecha =
        lote.AgregaSi(TCondicionLote::Fallido(p.Token),
                      QStringLiteral("Select folio From TokensDocumentos Where empresaID = :EmpresaID and "
                                     "token = :token"),
                      {{":EmpresaID", empresaID}, {":token", token}});
    // Cancela reads this in three ways: no row means the document does not exist, 1 that it was
    // cancelled before, and 0 that it is still active and the insert failed for some other reason.
    p.Estado = lote.AgregaSi(TCondicionLote::Fallido(p.Token),
                             "Select ifnull(cancelada, 0) From " + d.Tabla +
                                 " Where empresaID = :EmpresaID and folio = :Folio",
                             clave);
    // The table is freed only when this order is its open one: not when the order was paid already, nor
    // while another order is open on the same table (a second waiter's), which keeps it taken.
    if (d.EsComanda)
        lote.Agrega("Update NodosComida Set Status = 0 Where empresaID = :EmpresaID and id = (Select "
                    "ifnull(nodoComida, 0) From Comanda Where empresaID = :EmpresaID and folio = :Folio and "
                    "fechaPago Is Null and remision Is Null Limit 1) and Not Exists (Select 1 From Comanda O "
                    "Where O.empresaID = :EmpresaID and O.nodoComida = NodosComida.id and O.folio <> :Folio "
                    "and ifnull(O.cancelada, 0) = 0 and O.fechaPago Is Null and O.remision Is Null)",
                    clave);
    // SQLite takes the date where the statement runs, not from the client's clock. The condition
    // on cancelada keeps the date, reason and user of a first cancellation from being overwritten.
    lote.Agrega(
        "Update " + d.Tabla +
            " Set Cancelada = 1, fechaCancelacion = datetime('now', 'localtime'), motivoCancelacion = "
            ":Motivo, usuarioIDCancelacion = :UsuarioID Where Folio = :Folio and empresaID = "
            ":EmpresaID and ifnull(cancelada, 0) = 0",
        clave + TParametrosBD{{":Motivo", motivo}, {":UsuarioID", usuarioID}});
    // A negative movement marks a kind that moves no stock; 0 is a valid movement and must pass
    // this test.
    if (d.MovimientoInventario >= 0)
        AgregaActualizaInventario(lote, d.MovimientoInventario, empresaID, usuarioID, folio, motivo);
    // For a payment, :Folio is the folio of the payment itself, not that of the sale or purchase
    // whose balance is restored.
    if (d.EsPagoRemision)
        RestauraSaldo(lote, "PagosRemision", "Remision", "folioRemision", clave);
    if (d.EsPagoProveedor)
        RestauraSaldo(lote, "PagosOrdenCompra", "OrdenCompra", "folioOrdenCompra", clave);
    // Only orders and expenses add an audit entry at this point; for every kind the reason and the
    // user are also kept in the document's own row by the update above.
    if (d.EsComanda)
        AgregaAuditoria(lote, empresaID, usuarioID, TiposAuditoria::Cancelacion, motivo, folioTexto,
                        ModulosSistema::VentasComanda);
    if (d.EsGasto)
        AgregaAuditoria(lote, empresaID, usuarioID, TiposAuditoria::Cancelacion, motivo, folioTexto,
                        ModulosSistema::ComprasGastos);
    // The positions are indexes into this very batch, so a step added before the token or between
    // the queries moves them; that is why they are taken from what the batch returns and not
    // written as numbers.
    if (pasos)
        *pasos = p;
    return lote;
}

TCancelaDocumento::Resultado TCancelaDocumento::Cancela(TConexionBD& c, const TDocumentoVisor& d,
                                                        int empresaID, qint64 folio, int usuarioID,
                                                        const QString& motivoTecleado, const QString& token) {
    if (!d.Cancelable())
        return {false, QStringLiteral("Este documento no puede cancelarse")};
    // Trimming comes before cutting, so leading blanks use up none of the 255 characters, and a
    // reason made of blanks becomes empty and is refused below.
    const QString motivo = motivoTecleado.trimmed().left(LargoMotivo);
    if (motivo.isEmpty())
        return {false, QString::fromUtf8("Debe introducir un motivo de cancelación")};
    const QString folioTexto = QString::number(folio);
    // Built ahead because two outcomes share it: a batch that completed now, and one that an
    // earlier attempt with the same token had completed.
    const Resultado hecha{true, d.Tabla + ": " + folioTexto + " Cancelad(o)a Exitosamente"};
    TPasosPlan p;
    TResultadoLoteBD r;
    try {
        // Plan fills p while the batch is being built, so the positions are ready when the answer
        // is read.
        r = c.EjecutaLote(Plan(d, empresaID, folio, usuarioID, motivo,
                               token.isEmpty() ? TTokenDocumento::Genera() : token, &p));
    } catch (const ErrorBD& e) {
        // Without an answer the outcome is unknown, so Incierta is set and the caller has to
        // repeat with the same token. Other database errors are reported as a plain failure.
        if (e.ResultadoIncierto())
            return {false,
                    QString::fromUtf8("No se recibió respuesta del servidor; la cancelación puede haberse "
                                      "registrado. Al intentarlo de nuevo se revisará primero: no se "
                                      "cancelará dos veces"),
                    true};
        return {false, QStringLiteral("Error al cancelar el documento, Intente de nuevo")};
    }
    if (r.Completo)
        return hecha;
    const TResultadoPasoBD& previa = r.Pasos[p.Hecha];
    const TResultadoPasoBD& estado = r.Pasos[p.Estado];
    // This test must come before the one on the state: after a lost answer the document already
    // reads as cancelled, and a retry would be told that it was cancelled before instead of
    // getting its success.
    if (r.Pasos[p.Token].Fallido() && previa.Correcto() && !previa.Resultado.Filas.isEmpty())
        return hecha; // an earlier attempt of this same cancellation did it
    if (r.Pasos[p.Token].Fallido() && estado.Correcto()) {
        if (estado.Resultado.Filas.isEmpty())
            return {false, d.Tabla + ": " + folioTexto + " no existe"};
        if (estado.Resultado.Filas.first().value(0).toInt() == 1)
            return {false, d.Tabla + ": " + folioTexto + " ya estaba cancelado(a)"};
    }
    // Reached when a step after the token failed, when the follow-up query could not be read, or
    // when the document is there and still active.
    return {false, QStringLiteral("Error al cancelar el documento, Intente de nuevo")};
}

bool TCancelaDocumento::CargaDerechos(TConexionBD& c, TContextoSesion& s) {
    if (s.EsAdmin == 1)
        return true;
    // Ties a profile column to the session flag it fills through a pointer to member, so another
    // right in the same table is one more entry in the list below.
    struct TDerecho {
        const char* columna;
        bool TContextoSesion::*bandera;
    };
    struct TPerfil {
        const char* tabla;
        QVector<TDerecho> derechos;
    };
    const QVector<TPerfil> perfiles = {
        {"PerfilesUsuariosVentas",
         {{"cancelarRemision", &TContextoSesion::PermisoCancelarRemision},
          {"cancelarCFDI", &TContextoSesion::PermisoCancelarCFDI},
          {"cancelarNC", &TContextoSesion::PermisoCancelarNC},
          {"cancelarComanda", &TContextoSesion::PermisoCancelarComanda}}},
        {"PerfilesUsuariosCompras",
         {{"cancelarRM", &TContextoSesion::PermisoCancelarRM},
          {"cancelarAjuste", &TContextoSesion::PermisoCancelarAjustes},
          {"cancelarTransferencia", &TContextoSesion::PermisoCancelarTransferencias},
          {"cancelarDM", &TContextoSesion::PermisoCancelarDM},
          {"cancelarGasto", &TContextoSesion::PermisoCancelarGastos}}},
        {"PerfilesUsuariosCxC",
         {{"cancelarPagoRemision", &TContextoSesion::PermisoCancelarPagoRemision},
          {"cancelarPagoCFDI", &TContextoSesion::PermisoCancelarPagoCFDI}}},
    };
    bool leidos = true;
    for (const TPerfil& p : perfiles) {
        QStringList columnas;
        for (const TDerecho& d : p.derechos) {
            // Cleared before the query, so a value from an earlier load does not survive a failed
            // read or a user without a profile row.
            s.*d.bandera = false;
            // The columns are listed in the order of derechos, which is what lets value(i) below
            // match the flag at the same index.
            columnas << QStringLiteral("ifnull(B.%1, 0)").arg(QLatin1String(d.columna));
        }
        // The try sits inside the loop, so a failure on one profile table does not keep the others
        // from being read.
        try {
            const TResultadoBD r =
                c.Ejecuta("Select " + columnas.join(", ") + " From Usuarios A, " + p.tabla +
                              " B Where A.UsuarioID = :UsuarioID and A.perfilID = B.perfilID",
                          {{":UsuarioID", s.IDusuario}});
            if (r.Filas.isEmpty())
                continue;
            for (int i = 0; i < p.derechos.size(); ++i)
                s.*p.derechos[i].bandera = r.Filas.first().value(i).toInt() == 1;
        } catch (const ErrorBD& e) {
            // A database without the profile tables grants no cancel rights; any other failure is a
            // read that did not happen, not a right the user lacks.
            if (e.tipo() != ErrorBD::Sentencia || !e.mensaje().contains(QStringLiteral("no such table")))
                leidos = false;
        }
    }
    return leidos;
}
