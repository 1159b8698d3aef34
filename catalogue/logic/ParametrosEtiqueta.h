#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include "catalogue/logic/EtiquetaCodigoBarra.h"

// What the label page takes from the product editor: its rows as they stand, saved or not.
struct TProductoEtiqueta {
    QString Clave;       // "Clave de Identificación"
    QString Descripcion; // "Descripción", as shown
    QString CodigoBarra; // "Código de Barra"
    QStringList Precios; // "Precio 1" .. "Precio 5", as shown
    QString Existencia;  // "Existencia", as shown
};

// The label page's settings and its steps, without widgets: the values of the settings rows, a pick or
// a number applied and remembered on the device, the copies to print and the label written to a file.
class TParametrosEtiqueta {
public:
    enum Fila {
        FCampo = 0,
        FSimbologia,
        FRotacion,
        FBorde,
        FEspaciado,
        FEscala,
        FAltura,
        FAnchura,
        FTamanoLetra,
        FPrecioVenta,
        FCopias,
        FImprimir
    };

    // Reads the remembered settings (the eleven keys are written with their defaults on first use).
    TParametrosEtiqueta();

    TAjustesEtiqueta Ajustes;
    double CopiasCB = 0; // copies to print; never stored
    // The text last handed to the symbol: a field with nothing to encode keeps it.
    QString TextoCodificado;
    // The symbol of the last generation; null when it failed.
    QImage Simbolo;

    // The values of rows 0 to 10 when the page opens; the copies follow the stock shown.
    QStringList ValoresAlAbrir(const QString& existencia);

    // A pick in one of the three lists, remembered at once.
    void EligeCampo(const QString& campo);
    void EligeSimbologia(const QString& nombre);
    void EligeRotacion(double grados);
    // A number committed to rows 3 to 10: false (nothing changes) for a negative number or another row.
    // Rows 3 to 9 are remembered; the copies are not.
    bool CambiaNumero(int fila, double valor);

    // The label's lines for the product; false when the chosen price row does not read as a number.
    bool Textos(const TProductoEtiqueta& p, TTextosEtiqueta& t);
    // Writes the label of the product to the file; false on any failure, with Simbolo null when no
    // symbol came out of it.
    bool Genera(const QString& ruta, const TProductoEtiqueta& p);

    // The shortest form of a number, as the rows and the preferences file show it ("2", "50", "70.5").
    static QString Numero(double v);
    // A row's value as the whole-number edit takes it: a committed "3.000000" is 3, and the copies row's
    // stock "12.500000" the 12 copies it stands for.
    static QString Entero(const QString& valor);
    static const QStringList& Rotaciones(); // "0 Grados" .. "270 Grados"
    static const QStringList& Campos();     // "Clave", "Código de Barra"
};
