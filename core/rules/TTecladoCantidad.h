#pragma once
#include <QString>

#include "core/rules/ITecladoCantidad.h"
#include "core/rules/TMotorVenta.h"

// The entry rules of the quantity keypad for one cart line, apart from its window: the first key replaces
// what was shown, one "." at most, the preview of quantity and money, and the commit that re-prices the
// line by its ranges, checks stock and writes quantity, price and amount through the engine.
class TTecladoCantidad : public ITecladoCantidad {
public:
    TTecladoCantidad(TMotorVenta& motor, int productoID);

    // Fills the entry: "1", or the stock with six decimals when it is below 1 and the document may not
    // go without stock; a kit line shows its quantity.
    void MuestraCantidad() override;
    // A released keypad button, by its caption: a digit, "." or "Enter".
    TRespuestaTeclado Tecla(const QString& tecla) override;
    // The button at the right of the title: empties the entry and the summary.
    void Limpia() override;
    // "¿Es Dinero?" switched: clears as above (not for kits).
    void FijaDinero(bool esDinero) override;

    bool EsDinero() const override { return esDinero_; }
    QString Entrada() const override { return entrada_; }
    QString ValorCantidad() const override { return valorCantidad_; }
    QString ValorDinero() const override { return valorDinero_; }
    int ProductoID() const override { return productoID_; }
    bool ModoKit() const override { return motor_.Perfil().tipo == TipoCarrito::Kit; }
    bool PermiteDinero() const override { return motor_.Perfil().modoDinero; }
    bool PrimeraVez() const { return primeraVez_; }

    // Kit lines: the two check boxes, written at "Enter".
    bool ComponenteBase = false;
    bool Seleccionado = false;
    bool EsComponenteBase() const override { return ComponenteBase; }
    bool EsSeleccionado() const override { return Seleccionado; }
    void FijaMarcas(bool componenteBase, bool seleccionado) override {
        ComponenteBase = componenteBase;
        Seleccionado = seleccionado;
    }

    static const QString MensajeCantidad;    // "Debe introducir una cantidad mayor a cero"
    static const QString MensajeExistencias; // "No se permite vender SIN existencias"
    static const QString MensajePrecioCero;

private:
    TRespuestaTeclado Confirma();
    void VistaPrevia();
    // The taxed unit price less the line discount, as factors over 100 × 100, so that an amount and
    // the quantity it buys are each rounded once; nothing for a tax mode outside 1..4.
    std::optional<std::vector<TDinero>> FactoresNeto(const TRenglonDetalle& r, TDinero precio) const;
    // The quantity `dinero` buys at the net price; nothing when that price is 0 or no tax mode applies.
    std::optional<TDinero> CantidadPorDinero(const TRenglonDetalle& r, TDinero precio, TDinero dinero) const;

    TMotorVenta& motor_;
    int productoID_;
    QString entrada_;
    QString valorCantidad_ = QStringLiteral("0.00");
    QString valorDinero_ = QStringLiteral("$0.00");
    bool primeraVez_ = true;
    bool esDinero_ = false;
};
