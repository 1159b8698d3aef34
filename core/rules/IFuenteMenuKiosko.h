#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include "core/rules/TDinero.h"

// A product line as one level of the tile menu reads it.
struct TLineaKiosko {
    int id = 0;
    QString linea;
    int padre = 0; // null read as 0
    QByteArray foto;
};

// A product as the tile menu reads it for one line.
struct TProductoKiosko {
    int ID = 0;
    QString producto;
    double Existencia = 0; // null or not above 0 read as 0
    QString unidad;
    TDinero Precio;
    QByteArray Miniatura; // the thumbnail of photo position 1; empty without one
    int extra = 0;
    QString clave;
    TDinero porcentajeImpuesto; // hosts that show prices with tax; null as 0
};

// Where the tile menu reads lines and products: the database for the screens, a fake in tests.
// Failures raise ErrorBD.
class IFuenteMenuKiosko {
public:
    virtual ~IFuenteMenuKiosko() = default;
    // The company's lines whose parent is `padre`, ordered by name.
    virtual QVector<TLineaKiosko> Lineas(int padre) = 0;
    // The company's products of the line that the host's filter keeps, ordered by description.
    virtual QVector<TProductoKiosko> Productos(int linea) = 0;
    // The parent of the line, as text; "-1" when there is no such line.
    virtual QString ObtenPadreLinea(const QString& lineaID) = 0;
};
