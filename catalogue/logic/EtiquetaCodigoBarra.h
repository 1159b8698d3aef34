#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// The label settings the device remembers, with their defaults.
struct TAjustesEtiqueta {
    QString TipoCampo = QStringLiteral("Clave"); // "Clave" or "Código de Barra"
    QString Simbologia = QStringLiteral("QR Code");
    double BordeCB = 8;
    double EspaciadoCB = 4;
    double EscalaCB = 2;
    double AlturaCB = 50;  // mm
    double RotacionCB = 0; // 0, 90, 180 or 270
    double AnchuraCB = 58; // mm
    double TamanoLetraCB = 6;
    double PrecioVentaCB = 1; // price level 1 to 5

    // The remembered settings. On a device that has none yet ("TipoCampoCB" missing) the eleven keys are
    // written with their defaults and the file saved; otherwise a missing key takes its default without
    // being written. The dot size key is only ever written.
    static TAjustesEtiqueta Lee();
    // Writes one numeric setting as the file keeps it, "." as decimal separator.
    static void EscribeNumero(const QString& clave, double valor);
};

// The label's text lines, in the order they are printed.
struct TTextosEtiqueta {
    QString Codigo;
    QString Descripcion;
    double Precio = 0;
};

// Barcode symbols through zint and the one-page label PDF.
class EtiquetaCodigoBarra {
public:
    static inline const QString MensajeError = QStringLiteral("Error al mostrar el código de barra");

    // The 99 symbology names in the list's order.
    static const QStringList& Simbologias();
    // The zint symbology of a name; 0 when the name is unknown or the installed zint lacks it.
    static int SimbologiaZint(const QString& nombre);
    // The names whose symbology the installed zint lacks.
    static QStringList SimbologiasFaltantes();

    // The symbol of the text with the label settings, black on white; a null image when zint refuses
    // the symbology or the text.
    static QImage Simbolo(const QString& texto, const TAjustesEtiqueta& a);

    // Writes the label to the file: one page of AnchuraCB x AlturaCB mm with the code, the description,
    // the price and, below them, the symbol. False when the file cannot be written or there is no symbol
    // to draw; a page without symbol is still written then.
    static bool Genera(const QString& ruta, const TTextosEtiqueta& t, const TAjustesEtiqueta& a);
};
