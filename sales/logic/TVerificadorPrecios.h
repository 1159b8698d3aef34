#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TMotorVenta.h"
#include "sales/logic/TDatosVerificador.h"

// What an add did to the running list, for the screen to draw.
struct TAltaVerificador {
    bool Encontrado = false;
    bool Nueva = false;
    int Indice = -1;
    QString Texto;    // the list entry's markup
    QString Insignia; // the line amount
    QByteArray Foto;  // the product's thumbnail, empty without one
};

// The price checker's running list: every product looked up is added as on a sale, on the engine's
// checker profile (level 1, no discount, no currency conversion, no stock check), and the running total
// is that of a sale. Nothing is stored. The list entries carry their TCarritoVenta records in the
// table's order, one per product.
class TVerificadorPrecios {
public:
    explicit TVerificadorPrecios(IFuenteProductosVenta* fuente = nullptr);

    TMotorVenta& Motor() { return motor_; }
    const TMotorVenta& Motor() const { return motor_; }
    int ManejoIVA() const { return motor_.ManejoIVA; }
    void FijaManejoIVA(int modo) { motor_.ManejoIVA = modo; }

    // The add step by barcode (a code read or typed) or by product id (a tile, a single result, a
    // pick from the results). Raises ErrorBD.
    TAltaVerificador AgregaPorCodigo(const QString& codigo);
    TAltaVerificador AgregaPorId(int productoID);

    // Removes the entry at that index and its product's row; false for an index out of range.
    bool BorraEn(int indice);
    // The clear button: an empty list and level 1 again.
    void Limpia();

    const QVector<TCarritoVenta>& Carrito() const { return carrito_; }
    TTotalesDocumento Totales() const { return motor_.TotalizaVentaActual(); }
    // "Total= $1,234.50"
    QString TextoTotal() const;
    static QString TextoTotalVacio() { return QStringLiteral("Total= $0.00"); }

    // The price a search row or a tile shows: level 1, with the VAT that modes 2 and 3 add; nothing for
    // a tax mode outside 1..4.
    std::optional<TDinero> PrecioMostrado(TDinero precio, TDinero porcentajeImpuesto) const;
    // "" when a product at this price may be added, else the refusal; open-price products are not spared.
    // A pick from the results is checked on the price it shows, so in a tax mode outside 1..4, where
    // no price is shown, it is refused.
    static QString RevisaPrecio(TDinero precio);
    static QString MensajePrecioCero() {
        return QStringLiteral("No se permite introducir Productos con Precio <= 0");
    }

    // One row of the search results: its text (markup or plain, the user's values escaped) and its badge.
    QString TextoResultado(const TProductoVerificador& p, bool html, bool claves) const;
    QString InsigniaResultado(const TProductoVerificador& p) const;

private:
    TAltaVerificador Resultado(const TResultadoAlta& alta);

    TMotorVenta motor_;
    QVector<TCarritoVenta> carrito_;
};
