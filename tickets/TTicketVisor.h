#pragma once
#include <QVector>

#include "core/rules/TDinero.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"

class TTicketMedidor;
struct TTicketEntorno;

// The reprint of a stored document from the record viewer.
class TTicketVisor {
public:
    struct Linea {
        double Cantidad = 0;
        QString Producto;
        TDinero Importe;
    };

    QString NombreDocumento; // "Remisión", "Órden de Compra", ...
    QString PrefijoArchivo;  // the viewer's file name prefix for the kind
    QString Folio;
    bool EsProveedor = false; // "Proveedor: " instead of "Cliente: "
    bool SinParte = false;    // adjustments, expenses, invoice payments: the party line has no label
    QString NombreParte;
    QVector<Linea> Lineas;
    TDinero Total;
    TTicketImpresion Impresion; // of the document's kind
    bool TamanosEn96 = false;   // the font sizes as the document's own ticket reads them

    TTicketDatos Contenido() const;
};

double CalculaAltoTicketVisor(const TTicketVisor& ticket, const TTicketEntorno& entorno,
                              TTicketMedidor& medidor, double& anchoImporte);
