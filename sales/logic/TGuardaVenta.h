#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "sales/logic/TVentaPorGuardar.h"

#include "core/data/TConexionBD.h"

// What storing a sale gave back, for the ticket and the reset.
struct TVentaGuardada {
    qint64 Folio = 0; // the sales note's folio (FolioRem as the store took it)
    qint64 ID = 0;    // Remision.id
    // An earlier attempt with the same token had stored the sale: nothing was written now, and the
    // figures below are the sale's as it was stored.
    bool YaEstaba = false;
    QVector<qint64> FoliosPagos; // credit sale: the folio of each down payment, in row order
    TDinero PuntosObtenidos;
    TDinero PuntosUsados;
    TDinero EfectivoEntregado;
    TDinero Anticipos;
    // The customer's points after the sale: as read before the sale + earned - used; 0 when the
    // customer has no row or the sale neither earns nor spends points.
    TDinero PuntosCliente;
    QString NombreCliente; // the customer's name, "" when it has no row
    // Not empty: nothing was stored, because the order or quote the sale was loaded from was charged
    // by another sale first, or the wallet paid with more points than the customer holds now; what to
    // tell the cashier.
    QString Rechazo;
    // Refused for the wallet: the points the customer holds as the store read them.
    std::optional<TDinero> PuntosDisponibles;
};

// Stores a sales note whole: header, cash payments or the down payments of a credit sale, lines, the
// link to the order or quote it was charged from, loyalty points, both folio counters, the stock move
// and the audit rows, all in one transaction on the connection's stream, the folio read and advanced
// inside it. A failure stores nothing; a retry with the same token stores the sale once.
class TGuardaVenta {
public:
    // Raises ErrorBD: Sentencia when the server refused a statement (nothing stored),
    // ResultadoDesconocido when the answer never came (call again with the same token to find out). A
    // sale refused because its order or quote was charged first, or its wallet payment exceeds the
    // customer's points, comes back with Rechazo.
    static TVentaGuardada Guarda(TConexionBD& conexion, const TVentaPorGuardar& venta);
    // The refusal of a wallet payment beyond the customer's points.
    static QString MensajePuntos(TDinero disponibles, TDinero usados);

    // Where the plan's steps whose results the store reads stand in the batch.
    struct TPasosPlan {
        int Token = -1, Guardada = -1, PagosGuardados = -1, Vinculo = -1, Contadores = -1, Cabecera = -1;
    };
    // The statements Guarda sends, in order, as one batch (also run in-process by the bench).
    static TLoteBD Plan(const TVentaPorGuardar& venta, const QString& token, TPasosPlan* pasos = nullptr);
};
