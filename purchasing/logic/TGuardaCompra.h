#pragma once
#include "core/data/TConexionBD.h"
#include "core/rules/TDocumentoIncierto.h"
#include "purchasing/logic/TCompraPorGuardar.h"

// What storing a purchase document gave back.
struct TCompraGuardada {
    qint64 Folio = 0;
    // An earlier attempt with the same token had stored it: nothing was written now.
    bool YaEstaba = false;
};

// Stores a purchase order, goods receipt, return or adjustment whole, in one request: the header under
// the kind's folio, the lines numbered 1..n, a received order marked with the receipt's folio, the stock
// and purchase-cost move, the audit row and the counter, in one transaction with the folio read and
// advanced inside it. A failure stores nothing; a retry with the same token stores it once.
class TGuardaCompra {
public:
    // Raises ErrorBD: Sentencia when the server refused a statement (nothing stored),
    // ResultadoDesconocido when the answer never came (call again with the same token).
    static TCompraGuardada Guarda(TConexionBD& conexion, const TCompraPorGuardar& compra);

    struct TPasosPlan {
        int Token = -1, Guardada = -1, Contador = -1;
    };
    // The statements Guarda sends, in order, as one batch (also run in-process by the bench).
    static TLoteBD Plan(const TCompraPorGuardar& compra, const QString& token, TPasosPlan* pasos = nullptr);

    // How a document of the kind whose answer was lost is named to the user.
    static TClaseDocumento Clase(int tipo);
    // The lines of `carrito` beyond those of the stored document: a line of the same product, cost and
    // discount keeps only the quantity it exceeds the stored one by.
    static QVector<TRenglonDetalle> LineasNuevas(const QVector<TRenglonDetalle>& enviados,
                                                 const QVector<TRenglonDetalle>& carrito);
};
