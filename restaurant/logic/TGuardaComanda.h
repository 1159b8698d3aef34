#pragma once
#include <QString>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TDocumentoIncierto.h"
#include "restaurant/logic/CarritoComanda.h"

// A section about to be sent to preparation: a new order on a free table, or the next section of the
// waiter's open order on the table.
struct TComandaPorGuardar {
    int EmpresaID = 0;
    int UsuarioID = 0; // the waiter: opens the order, owns it
    int NodoID = 0;
    bool Nueva = true; // the table was loaded free
    int ComandaID = 0; // next section: the open order's id and folio as the table tap read them
    int Folio = 0;
    int Seccion = 1;
    QString Observaciones;
    int Personas = 1;
    QVector<TLineaComanda> Lineas;
    QString Token; // kept with the cart until it is known stored
};

struct TComandaGuardada {
    enum Estado {
        Guardada,
        YaEstaba,    // an earlier attempt with this token stored it; nothing was written now
        MesaOcupada, // the table was no longer free: another device opened it first
        SinComanda   // no open order of this waiter at the table any more
    };
    Estado estado = Guardada;
    qint64 Folio = 0; // the order's folio (= its id)
    bool Guardo() const { return estado == Guardada || estado == YaEstaba; }
};

// Stores a section whole in one request and one transaction: a new order (folio := its id), the
// guarded opening of its table, the lines with their positions continued inside the transaction, the
// kit components kept or removed, the audit row and the retry token. A failure stores nothing; a retry
// with the same token stores the section once.
class TGuardaComanda {
public:
    // Raises ErrorBD: Sentencia when a statement was refused (nothing stored), ResultadoDesconocido when
    // the answer never came (send again with the same token).
    static TComandaGuardada Guarda(TConexionBD& conexion, const TComandaPorGuardar& comanda);

    struct TPasosPlan {
        int Previa = -1, Guardia = -1, Cabecera = -1;
    };
    // The statements Guarda sends, in order, as one batch (also run in-process by the bench).
    static TLoteBD Plan(const TComandaPorGuardar& comanda, TPasosPlan* pasos = nullptr);

    // How a section whose answer was lost is named to the waiter.
    static TClaseDocumento Clase();
    // The dishes of `carrito` beyond those of the stored section `enviadas`: a dish of the same product,
    // diner, note and components keeps only the quantity it exceeds the stored one by.
    static QVector<TLineaComanda> LineasNuevas(const QVector<TLineaComanda>& enviadas,
                                               const QVector<TLineaComanda>& carrito);
};
