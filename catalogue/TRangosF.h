#pragma once
#include "catalogue/logic/RangosBD.h"
#include "ui/TFormaLista.h"

// "Rangos de Precios": the volume price ranges of one stored product, opened from the product editor.
class TRangosF : public TFormaLista {
    Q_OBJECT
public:
    explicit TRangosF(int productoID, QWidget* parent = nullptr);
    ~TRangosF() override;

    TTemporizador* CrearRangosEdita;
    TTemporizador* AlmacenaDatos;

    // The row text of a range: quantity, and its price in currency notation, six decimals.
    static QString TextoFila(const TRangoPrecio& r);
    int ProductoID() const { return productoID_; }

protected:
    void TemporizadorInicialTimer() override;
    // Rows carry their place in the loaded ranges plus 1, since a range is known by its quantity.
    TFormaEditor* CreaEditor(int id) override;
    void RegistroGuardado(int id, bool nuevo) override;
    QString BorraRegistro(int id) override;

private:
    RangosBD Datos() const;
    int productoID_;
    QVector<TRangoPrecio> rangos_;
};

extern TRangosF* RangosF;
