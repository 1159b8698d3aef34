#pragma once
#include <QVector>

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
        double Importe = 0;
    };

    QString NombreDocumento; // "Remisión", "Órden de Compra", ...
    QString PrefijoArchivo;  // the viewer's file name prefix for the kind
    QString Folio;
    bool EsProveedor = false; // "Proveedor: " instead of "Cliente: "
    QString NombreParte;
    QVector<Linea> Lineas;
    double Total = 0;
    TTicketImpresion Impresion; // of the document's kind

    TTicketDatos Contenido() const;
};

double CalculaAltoTicketVisor(const TTicketVisor& ticket, const TTicketEntorno& entorno,
                              TTicketMedidor& medidor, double& anchoImporte);
