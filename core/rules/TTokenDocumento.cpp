/*
 * Ties a document to a token row so that repeating a store finds the first result instead of
 * writing twice. Guarda looks the token up, writes the document and registers the token in a
 * single transaction; BuscaFolio answers later whether that transaction was committed. Both rely
 * on the same lookup by company, token and kind.
 */
#include "core/rules/TTokenDocumento.h"

#include <QUuid>

#include "core/data/TConexionBD.h"

TTokenDocumento::TTokenDocumento(int empresaID, const QString& tipo, const QString& token)
    : empresaID_(empresaID), tipo_(tipo), token_(token) {}

QString TTokenDocumento::Genera() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TTokenDocumento::Registra(TConexionBD& c, qint64 folio) const {
    // Outside a transaction the token row could remain although its document was rolled back, and
    // a retry would then report a folio that does not exist.
    if (!c.EnTransaccion())
        throw ErrorBD(ErrorBD::Sentencia,
                      QStringLiteral("El token del documento se registra dentro de su transacción"));
    c.Ejecuta(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) "
                             "Values (:empresaID, :token, :tipoDocumento, :folio)"),
              {{":empresaID", empresaID_}, {":token", token_}, {":tipoDocumento", tipo_}, {":folio", folio}});
}

std::optional<qint64> TTokenDocumento::Lee(TConexionBD& c) const {
    const TResultadoBD r =
        c.Ejecuta(QStringLiteral("Select folio From TokensDocumentos "
                                 "Where empresaID = :empresaID and token = :token "
                                 "and tipoDocumento = :tipoDocumento"),
                  {{":empresaID", empresaID_}, {":token", token_}, {":tipoDocumento", tipo_}});
    if (r.Filas.isEmpty() || r.Filas.first().isEmpty())
        return std::nullopt;
    return r.Filas.first().first().toLongLong();
}

std::optional<qint64> TTokenDocumento::BuscaFolio(TConexionBD& c) const {
    if (c.EnTransaccion())
        return Lee(c); // the caller holds the write lock: no other store can be pending
    try {
        TTransaccionBD t(c); // BEGIN IMMEDIATE waits for the write lock of a pending store
        return Lee(c);
    } catch (const ErrorBD& e) {
        // A failure of the lock or of the read lands here: neither proves that the document is
        // absent, so an empty answer would be wrong.
        throw ErrorBD(
            ErrorBD::ResultadoDesconocido,
            QStringLiteral("Aún no se puede saber si el documento se guardó (%1). Intente de nuevo en "
                           "unos segundos.")
                .arg(e.mensaje()));
    }
}

TTokenDocumento::TGuardado TTokenDocumento::Guarda(TConexionBD& c,
                                                   const std::function<qint64()>& escribe) const {
    TTransaccionBD t(c);
    TGuardado g;
    // The lookup runs inside the transaction that writes, so no other store can slip in between
    // the check and the insert.
    if (const auto folio = Lee(c)) {
        g.Folio = *folio;
        g.YaEstaba = true;
        return g; // the guard rolls the empty transaction back
    }
    // If escribe() or Registra throws, Confirma is never reached and neither document nor token is
    // kept.
    g.Folio = escribe();
    Registra(c, g.Folio);
    t.Confirma();
    return g;
}
