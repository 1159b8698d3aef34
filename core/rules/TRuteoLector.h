#pragma once
#include <QSet>
#include <QString>

// The screens that open the barcode reader, in the order the reader tests its opener fields: when
// more than one is set, the first one wins.
enum class TAbridorLector {
    Ninguno,
    EdicionProducto,
    Productos,
    PuntoVenta,
    KioskoVenta,
    VerificadorPrecios,
    Compras,
    Cotizacion,
    Kits,
};

inline size_t qHash(TAbridorLector a, size_t semilla = 0) noexcept {
    return ::qHash(int(a), semilla);
}

// What the reader does with one decoded text.
struct TAccionLector {
    enum TEntrega {
        Ninguna,           // nothing reaches the opener
        CampoCodigoBarra,  // product editor: the "Código de Barra" row, then "MostrarResultados.mp3"
        BusquedaProductos, // product list: its search text and its MostrarResultadoLectorCodigoBarras timer
        CargaProducto,     // cart screens: CargaProductosDetalle with the code and the continuous flag
        CargaCotizacion,   // point of sale and kiosk: ReiniciarVentas, then CargaDocumentoClonar
    };

    bool Ignorado = true; // empty text or the same code again: nothing changes, not even the last code
    TEntrega Entrega = Ninguna;
    QString Codigo;                  // the trimmed text
    double TagFloat = 0;             // 1 while scanning continuously, else 0 (CargaProducto)
    int Folio = 0;                   // the quotation's folio (CargaCotizacion)
    bool MuestraCodigoLeido = false; // "Código Leído: " + code over the picture
    bool Cierra = false;
    QString UltimoCodigo; // the last code afterwards: the code, or "Salir" when the reader closes
};

class TRuteoLector {
public:
    static const QString PrefijoCotizacion; // "QVCotizacion@"
    static const QString MarcaSalir;        // "Salir"

    // The opener that receives codes among those whose field is set.
    static TAbridorLector EligeAbridor(const QSet<TAbridorLector>& asignados);

    // True, with the folio, for a quotation's QR text: the prefix anywhere in the text, and nothing but a
    // whole number after the first "@". Any other text, even one that mentions the prefix, is a product code.
    static bool EsCotizacion(const QString& codigo, int* folio = nullptr);

    static TAccionLector Rutea(TAbridorLector abridor, const QString& texto, const QString& ultimoCodigo,
                               bool continuo);
};
