#pragma once
#include <QString>
#include <QVector>

#include "core/rules/TDinero.h"

struct TResultadoBD;

// The record viewer's result list built from the rows of its union statement: one group per kind met
// (a single one for payables), each titled with the total of its documents that are not cancelled, and
// one row per document with its markup, state and the values the detail step needs.
class TResultadosVisor {
public:
    struct Fila {
        qint64 Folio = 0;       // the item's Tag
        QString Tipo;           // DataString: the kind as "0" to "4"
        qint64 Dato = 0;        // DataInteger: sales only (an order's table, else 1 when stamped)
        QString Parte;          // AccessoryText
        bool Cancelada = false; // BitmapName "Cancelada" / "Activa"
        TDinero Total;          // the result row's Total: the document's stored total"
        int Grupo = -1;         // CategoryID
        QString Texto;          // markup; the user's words escaped
        QString Busqueda;       // the words the text filter looks in (folio, party, remarks, amount)
    };
    struct Grupo {
        int ID = 0;
        int Tipo = 0;
        TDinero Total;
        QString Titulo; // with its total (and, for sales notes, the credit and cash sums)
    };

    QVector<Grupo> Grupos;
    QVector<Fila> Filas;
    TDinero Credito, Contado;

    // Fills from the statement's rows in their order; raises ErrorBD for a missing column.
    void Llena(int categoria, const TResultadoBD& resultado);
    QString Pie() const; // "Número de Registros: N"

    static QString Icono(bool cancelada) {
        return cancelada ? QStringLiteral("Cancelada") : QStringLiteral("Activa");
    }
};
