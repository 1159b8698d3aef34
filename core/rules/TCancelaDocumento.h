#pragma once
#include <QString>

#include "core/rules/TDocumentosVisor.h"

class TConexionBD;
class TContextoSesion;

// Cancels a stored document from the record viewer: the document's row, the stock it moved, the table
// of a restaurant order, the balance a payment lowered, and the audit row, all in one transaction on the
// data module's connection, so a failure changes nothing.
class TCancelaDocumento {
public:
    struct Resultado {
        bool Exito = false;
        QString Mensaje; // shown to the user either way
    };

    // The connection must be the data module's: the stock move and the audit row go through it and join
    // the transaction. The reason is cut to the 255 characters its column keeps; a blank one is refused.
    static Resultado Cancela(TConexionBD& conexion, const TDocumentoVisor& documento, int empresaID,
                             qint64 folio, int usuarioID, const QString& motivo);

    // Whether the viewer offers the cancellation: a kind that can be cancelled, a document still active,
    // and an administrator or a user holding the kind's right.
    static bool Permitida(const TDocumentoVisor& documento, bool activa, const TContextoSesion& sesion);

    // Reads the user's eleven cancel rights from his access profile into the context (administrators keep
    // theirs untouched); a profile table without a row for the user, or missing, leaves its rights off.
    static void CargaDerechos(TConexionBD& conexion, TContextoSesion& sesion);

    static const int LargoMotivo = 255;
};
