#pragma once
#include <QVector>

#include "purchasing/logic/GastosBD.h"
#include "ui/TEdicion.h"
#include "ui/TFormaBase.h"

class QToolButton;
class TListaSeleccion;
class TVistaRegistro;

// Expenses: one operating expense paid to a supplier (supplier, amount, currency, method and a note),
// stored under the company's expense folio; storing closes the screen. Opened with `new TGastosF` and
// show() (the purchase operation picker's row 4).
class TGastosF : public TFormaBase {
    Q_OBJECT
public:
    explicit TGastosF(QWidget* parent = nullptr);
    ~TGastosF() override;

    TVistaRegistro* TablaGastos;
    TListaSeleccion* ListaProveedor;
    TListaSeleccion* ListaMoneda;
    TListaSeleccion* ListaFormaPago;
    TEdicion* Importe;
    TEdicion* Nota;
    QToolButton* GrupoBotonSiguiente;
    TTemporizador* AlmacenaGasto;

    // The rows as the store reads them.
    TGastoCaptura Captura() const;
    // The token of the expense on screen: kept after a store whose answer never came.
    const QString& Token() const { return token_; }

    void TablaGastosItemClick(int fila);
    void ListaItemClick(TListaSeleccion* lista, int indice);
    void ImporteChange();
    void NotaChange();
    void BotonSiguienteClick();

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonSiguienteClick(); }

private:
    void AlmacenaGastoTimer();
    bool LiquidaPendiente();
    void Llena(TListaSeleccion* lista, QVector<TOpcionGasto>& destino, const QVector<TOpcionGasto>& opciones);
    QVector<TOpcionGasto> proveedores_;
    QVector<TOpcionGasto> monedas_;
    QVector<TOpcionGasto> metodos_;
    QString token_;
    TDocumentoIncierto<TGastoCaptura> incierta_; // an expense whose answer was lost, as it was sent
};

extern TGastosF* GastosF;
