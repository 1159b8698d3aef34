#pragma once
#include <QString>
#include <QVector>

#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/TPerfilMotor.h"
#include "core/rules/TTablaDetalles.h"
#include "core/rules/TTotalesDocumento.h"

// The outcome of an add: which line, whether it is new, and whether the keypad should follow.
struct TResultadoAlta {
    bool Encontrado = false; // false: "No se localizaron Productos con el identificador: " + code
    bool Nueva = false;
    int Indice = -1; // row index = cart list entry index
    bool AbreTeclado = false;
    QByteArray Foto;
};

// The outcome of a line change on the detail page.
enum class TResultadoCambio { SinCambio, Cambiado, SinExistencias };

// The sale engine of one window: its cart, its document settings and the operations that price lines and
// total the document. The screen draws what it answers; it never prices or totals itself.
class TMotorVenta {
public:
    explicit TMotorVenta(TPerfilMotor perfil = TPerfilMotor::Para(TipoCarrito::Venta),
                         IFuenteProductosVenta* fuente = nullptr);

    const TPerfilMotor& Perfil() const { return perfil_; }
    void FijaFuente(IFuenteProductosVenta* fuente) { fuente_ = fuente; }
    // The company's decimals of quantities in line texts, known once the start lookups ran.
    void FijaDecimalesCantidad(int decimales) { perfil_.decimalesCantidad = decimales; }

    // Document settings.
    int ManejoIVA = 4;                  // until the start lookups load the company's mode
    bool PermiteSinExistencias = false; // PermiteVenderSINExistencias / PermiteCotizarSINExistencias
    bool SolicitarCantidad = false;     // the device asks the quantity after every pick
    int PrecioVentaDefault() const { return perfil_.nivelFijo > 0 ? perfil_.nivelFijo : nivel_; }
    // The customer hand-back: sets the level (clamped to 1..5); when it changed, every line goes to the
    // plain list price of the new level, dropping range and typed prices. Answers whether it changed.
    bool CambiaNivelDocumento(int nivel);
    void FijaMonedas(const QVector<TMoneda>& monedas) { monedas_ = monedas; }
    const QVector<TMoneda>& Monedas() const { return monedas_; }
    void FijaMonedaDocumento(const TMonedaDocumento& moneda) { moneda_ = moneda; }
    const TMonedaDocumento& MonedaDocumento() const { return moneda_; }

    TTablaDetalles& Detalles() { return detalles_; }
    const TTablaDetalles& Detalles() const { return detalles_; }

    // Checks of a pick from the search results or a tile before the add: "" when it may be added,
    // otherwise the message to show.
    QString RevisaSeleccion(int productoID, TDinero precioNivel, bool precioAbierto, TDinero existencia,
                            bool manejaInventarios) const;

    // The add step through the data source (raises ErrorBD): by barcode when `codigo` trimmed is not
    // empty, else by product id.
    TResultadoAlta AgregaPorCodigo(const QString& codigo);
    TResultadoAlta AgregaPorId(int productoID);
    // The add step for a product already read, with its ranges.
    TResultadoAlta AgregaProducto(const TProductoVenta& producto, const QVector<TRangoPrecio>& rangos);

    // Detail page editors (the ranges are read through the source when the quantity changes).
    TResultadoCambio CambiaCantidad(int productoID, TDinero cantidad);
    TResultadoCambio CambiaCantidad(int productoID, TDinero cantidad, const QVector<TRangoPrecio>& rangos);
    bool CambiaNivel(int productoID, int nivel);
    bool CambiaPrecio(int productoID, TDinero precio); // open price, or the cost of a purchase line
    bool CambiaDescuento(int productoID, TDinero descuento);
    bool CambiaNota(int productoID, const QString& texto);
    // Every line at the same discount; a percentage outside 0..100 (which would make a line negative or
    // more than its amount) is refused and changes nothing.
    bool DescuentoGlobal(TDinero descuento);

    bool BorraProducto(int productoID) { return detalles_.BorraProducto(productoID); }
    // Cancel or reset: empties the cart and returns to level 1.
    void Reinicia();

    // Lines priced 0 or less without an open price stop checkout.
    bool HayPreciosCero() const;

    TTotalesDocumento TotalizaVentaActual() const;

    // Cart list entry of a row.
    QString TextoNuevo(int indice) const;
    QString TextoExistente(int indice) const;
    // A line loaded from an order or a quote: its note in capitals, as the document brought it.
    QString TextoCargado(int indice) const;
    QString Insignia(int indice) const; // the line amount as currency
    TDinero PrecioLinea(const TRenglonDetalle& r) const {
        return perfil_.precioEsCosto ? r.PCompra : r.Precio;
    }

    // The ranges of a product, through the source; none without a source or for purchases and kits.
    QVector<TRangoPrecio> Rangos(int productoID) const;

private:
    TPerfilMotor perfil_;
    IFuenteProductosVenta* fuente_ = nullptr;
    TTablaDetalles detalles_;
    QVector<TMoneda> monedas_;
    TMonedaDocumento moneda_;
    int nivel_ = 1;
};
