#pragma once
#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

// Font of a ticket text: always "Lato", in points, regular or bold.
struct TTicketEstilo {
    double Tamano = 12;
    bool Negrita = false;
};

// One positioned drawing step of a ticket, in PDF points from the top-left corner. The layout produces
// these without a window or a file, so a test can read what would be printed and where.
struct TTicketOperacion {
    enum Clase { OpTexto, OpTextoEnvuelto, OpLinea, OpImagen, OpCodigoQR };

    Clase Tipo = OpTexto;
    QString Bloque; // the block that produced it: "Logotipo", "Empresa", "Cabecera", "Columnas", ...
    QRectF Rect;    // text box, image box or QR square
    QLineF Trazo;   // separators
    QString Texto;  // the text, or the data of the QR code
    TTicketEstilo Estilo;
    QColor Color = Qt::black;
    Qt::Alignment Alineacion = Qt::AlignLeft;
    QByteArray Imagen; // PNG bytes of the logo
};
