#pragma once
#include <QString>

#include "core/data/TConexionBD.h"
#include "core/rules/TCuentasBD.h"
#include "core/rules/TDinero.h"
#include "core/rules/TDocumentoIncierto.h"

// A payment on account as the payment page hands it to the store: on a sales note (receivables) or a
// goods receipt (payables).
struct TPagoPorGuardar {
    TTipoCuenta Tipo = TTipoCuenta::PorCobrar;
    int EmpresaID = 0;
    int UsuarioID = 0;
    qint64 DocumentoID = 0;    // the document's id
    qint64 FolioDocumento = 0; // and its folio
    int ParteID = 0;           // customer or supplier
    int MetodoID = 0;
    int MonedaID = 0;
    TDinero TipoCambio; // the payment currency's rate, stored with the row
    TDinero Importe;    // as typed, in the payment's currency
    TDinero Aplicado;   // in the document's currency (ReglasPagoCuenta::Revisa)
    TDinero Factor = 1;
    QString Observaciones; // as typed
    QString Token;         // made by the page once per payment; a retry uses the same one
};

struct TPagoGuardado {
    qint64 Folio = 0;
    // An earlier attempt with the same token had stored it; nothing was written now.
    bool YaEstaba = false;
    // The document's balance was below the payment when the store ran (another till paid it meanwhile,
    // or it was cancelled): nothing was stored.
    bool Rechazado = false;
    TDinero Saldo; // the document's balance as stored after the store (or as found, when refused)
};

// Stores a payment on account whole: its row, the document's balance (read again under the write
// lock: a payment above it is refused, and it never goes below 0), the audit row and the payment
// counter, in one batch sent in one request and run by the server as one transaction, with the
// retry-safe token and the folio taken inside it.
class TGuardaPagoCuenta {
public:
    // Raises ErrorBD: Sentencia when the server refused a statement (nothing stored),
    // ResultadoDesconocido when the answer never came (call again with the same token to find out).
    static TPagoGuardado Guarda(TConexionBD& conexion, const TPagoPorGuardar& pago);

    struct TPasosPlan {
        int Token = -1, Guardada = -1, Rechazo = -1, Contador = -1, Saldo = -1;
    };
    // The statements Guarda sends, in order (also run by the bench).
    static TLoteBD Plan(const TPagoPorGuardar& pago, const QString& token, TPasosPlan* pasos = nullptr);
    // The token's document kind: the payment table's name.
    static QString TipoToken(TTipoCuenta tipo);
    // How a payment whose answer was lost is named to the user.
    static TClaseDocumento Clase(TTipoCuenta tipo);
    // Whether the two store the same payment: document, method, currency and rate, amount and note.
    static bool MismoPago(const TPagoPorGuardar& a, const TPagoPorGuardar& b);

private:
    static void AgregaPago(TLoteBD& lote, const TPagoPorGuardar& pago, const QString& folio);
    static void AgregaSaldo(TLoteBD& lote, const TPagoPorGuardar& pago, const QString& documento);
};
