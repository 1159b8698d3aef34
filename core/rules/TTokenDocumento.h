#pragma once
#include <QString>
#include <functional>
#include <optional>

class TConexionBD;

// The token that makes storing a document safe to repeat. The till makes one token per document it
// means to store (before the first attempt) and keeps it until it knows the document is stored; the
// store writes it into TokensDocumentos in the same transaction as the document, with the document's
// kind and folio. When the answer to a store never comes (ErrorBD::ResultadoDesconocido), the till
// asks BuscaFolio(): the stored document's folio, or nothing when it is not stored.
//
//     TTokenDocumento token(empresaID, QStringLiteral("Remision"));  // kept with the sale on screen
//     try {
//         const auto g = token.Guarda(conexion, [&] { return EscribeRemision(conexion); });
//         MuestraTicket(g.Folio);
//     } catch (const ErrorBD& e) {
//         if (e.ResultadoIncierto()) ...  // later: token.BuscaFolio(conexion), or token.Guarda(...) again
//     }
class TTokenDocumento {
public:
    // tipo: the document's table name ("Remision", "Cotizacion", "OrdenCompra", ...).
    TTokenDocumento(int empresaID, const QString& tipo, const QString& token = Genera());

    // 128 random bits as a UUID text (36 characters).
    static QString Genera();

    const QString& Token() const { return token_; }
    int EmpresaID() const { return empresaID_; }
    const QString& Tipo() const { return tipo_; }

    // Inside the caller's open transaction: records that this token's document is stored with this
    // folio. Raises ErrorBD (Sentencia) outside a transaction or when the token is stored already.
    void Registra(TConexionBD& c, qint64 folio) const;

    // The folio stored with this token, or nothing when its document is not stored and no longer can be.
    // Outside a transaction it first takes the database's write lock, so that a store still open on an
    // abandoned stream has committed or been rolled back before the answer is given. Raises
    // ErrorBD::ResultadoDesconocido while that cannot be told (server unreachable, lock still held).
    std::optional<qint64> BuscaFolio(TConexionBD& c) const;

    struct TGuardado {
        qint64 Folio = 0;
        bool YaEstaba = false; // an earlier attempt with this token had stored it; nothing was written now
    };
    // Stores the document once, in one transaction: when the token is stored already it answers that
    // folio and writes nothing; otherwise escribe() writes the document and answers its folio, the
    // token is registered and the transaction committed. Any ErrorBD passes through unchanged; after
    // ResultadoDesconocido, calling Guarda again with this same token is safe.
    TGuardado Guarda(TConexionBD& c, const std::function<qint64()>& escribe) const;

private:
    std::optional<qint64> Lee(TConexionBD& c) const;
    int empresaID_;
    QString tipo_;
    QString token_;
};
