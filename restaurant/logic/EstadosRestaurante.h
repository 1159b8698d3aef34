#pragma once
#include <QString>
#include <QVector>

// The restaurant's shared vocabulary: table shapes, table states and how sections and line positions of
// an order are numbered. Every restaurant screen and store plan takes them from here, since other
// devices read the same rows and codes.

// A table's shape (NodosComida.tipo): the caption the table editor offers and the image the screens draw.
struct TFormaNodo {
    int Tipo = 0;
    QString Caption;
    QString Imagen;
};

namespace FormasNodo {
// The seven shapes in code order 0 to 6.
const QVector<TFormaNodo>& Todas();
// The caption and image of a code; empty texts for a code outside 0 to 6.
QString Caption(int tipo);
QString Imagen(int tipo);
} // namespace FormasNodo

// NodosComida.status.
namespace EstadoNodo {
constexpr int Libre = 0;   // no order
constexpr int Abierta = 1; // an order is open
constexpr int Cerrada = 2; // the account is closed, awaiting payment
// The badge of the order screen: "ND" open, "CC" closed, none when free.
QString Insignia(int status);
} // namespace EstadoNodo

// Sections: a new order starts at section 1; a further section of an open order is its largest section
// + 1 (the screen keeps the one it had when the order has no lines yet). Line positions run on from the
// order's largest, numbered by the store plan inside its transaction, so a line of an order is addressed
// by its position alone.
namespace NumeracionComanda {
int SeccionNueva(int status, int seccionMayor);
} // namespace NumeracionComanda

namespace SentenciasRestaurante {
// Opening a free table: one guarded update that only a table still free takes, so two devices that both
// saw it free never both open it. Parameters :empresaID and :nodo.
QString AbreNodoLibre();
} // namespace SentenciasRestaurante
