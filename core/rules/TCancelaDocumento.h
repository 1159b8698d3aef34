#pragma once
#include <QString>

#include "core/data/TConexionBD.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TDocumentosVisor.h"
class TContextoSesion;

// Cancels a stored document from the record viewer: the document's row, the stock it moved, the table
// of a restaurant order, the balance a payment lowered, and the audit row, all in one batch sent in one
// request and run by the server as one transaction, so a failure changes nothing. It carries a token,
// so a retry after an answer that never came finds the cancellation it made instead of refusing it.
class TCancelaDocumento {
public:
    struct Resultado {
        bool Exito = false;
        QString Mensaje; // shown to the user either way
        // The answer never came: it may be cancelled. Cancelling again with the same token tells, and
        // never cancels twice.
        bool Incierta = false;
    };

    // The reason is cut to the 255 characters its column keeps; a blank one is refused. An empty token
    // takes one of its own (a lost answer can then not be told apart).
    static Resultado Cancela(TConexionBD& conexion, const TDocumentoVisor& documento, int empresaID,
                             qint64 folio, int usuarioID, const QString& motivo,
                             const QString& token = QString());

    struct TPasosPlan {
        int Token = -1, Hecha = -1, Estado = -1;
    };
    // The statements Cancela sends, in order.
    static TLoteBD Plan(const TDocumentoVisor& documento, int empresaID, qint64 folio, int usuarioID,
                        const QString& motivo, const QString& token, TPasosPlan* pasos = nullptr);
    // How a cancellation whose answer was lost is named to the user; its token's kind.
    static TClaseDocumento Clase(const TDocumentoVisor& documento);

    // Whether the viewer offers the cancellation: a kind that can be cancelled, a document still active,
    // and an administrator or a user holding the kind's right.
    static bool Permitida(const TDocumentoVisor& documento, bool activa, const TContextoSesion& sesion);

    // Reads the user's eleven cancel rights from his access profile into the context (administrators keep
    // theirs untouched); a profile table without a row for the user, or missing, leaves its rights off.
    // False when a read failed (the server did not answer): the rights it should have read are off, but
    // the user was not refused them.
    static bool CargaDerechos(TConexionBD& conexion, TContextoSesion& sesion);
    static QString MensajeDerechosNoLeidos() {
        return QStringLiteral("No fue posible leer sus derechos de cancelación, Intente de nuevo");
    }

    static const int LargoMotivo = 255;
};
