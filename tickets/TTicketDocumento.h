#pragma once
#include <QStringList>
#include <QVector>

#include "tickets/TTicketOperacion.h"

// A laid-out ticket: the page, the document properties and every drawing step in order.
struct TTicketDocumento {
    double Ancho = 0;        // page width in points, as configured (not rounded)
    double Alto = 0;         // page height the measuring pass found
    double AnchoImporte = 0; // amount column width handed from the measuring to the drawing pass
    double FinDibujo = 0;    // where the drawing pass ended; never below Alto by design of the allowances
    QString Titulo;          // also the subject
    QString Autor = QStringLiteral("Quorvandel®");
    QString Creador = QStringLiteral("Quorvandel®");
    QVector<TTicketOperacion> Operaciones;

    QStringList Textos() const {
        QStringList t;
        for (const auto& o : Operaciones)
            if (o.Tipo == TTicketOperacion::OpTexto || o.Tipo == TTicketOperacion::OpTextoEnvuelto)
                t << o.Texto;
        return t;
    }
    QVector<TTicketOperacion> DelBloque(const QString& bloque) const {
        QVector<TTicketOperacion> r;
        for (const auto& o : Operaciones)
            if (o.Bloque == bloque)
                r << o;
        return r;
    }
};
