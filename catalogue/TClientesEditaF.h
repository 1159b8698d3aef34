#pragma once
#include "catalogue/logic/ClientesBD.h"
#include "core/data/TConsultaBD.h"
#include "ui/TFormaEditorTercero.h"

// The editor of one customer: id is the customer's (0 = a new customer). It stores through ClientesBD
// and announces the stored customer with Guardado; the list decides what follows (reload, rewrite the
// row, or in picker mode hand the customer to the window that asked for one).
class TClientesEditaF : public TFormaEditorTercero {
    Q_OBJECT
public:
    // After the name and address rows (TFormaEditorTercero).
    enum Fila {
        FilaCelular = FilasDomicilio,
        FilaEmail,
        FilaContacto,
        FilaEsHombre,
        FilaLimiteCredito,
        FilaDiasCredito,
        FilaPrecioVenta,
        FilaRazonSocial,
        FilaRFC,
        FilaMetodoPago,
        FilaFormaPago,
        FilaUsoCFDI,
        FilaRegimen,
        FilaRetencionISR,
        FilaRetencionIVA
    };

    explicit TClientesEditaF(int id = 0, QWidget* parent = nullptr);
    ~TClientesEditaF() override;

    TListaSeleccion* TablaPrecios;
    TListaSeleccion* ListaGeneros;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaMetodosPagos;
    TListaSeleccion* ListaFormasPagos;
    TListaSeleccion* ListaUsosCFDI;
    TListaSeleccion* ListaRegimenesFiscales;

    void CantidadSinDecimalChange() override;

protected:
    void TemporizadorInicialTimer() override;
    QString ErrorCaptura() const override;
    int InsertaTercero(const QString& nombre, const QString& token) override;
    bool ModificaTercero(const QString& nombre, const QString& token) override;

private:
    ClientesBD Datos() const;
    // Fills the pick lists; answers them with the company's defaults.
    TListasCliente CargaListas();
    void MuestraCliente(const TFichaCliente& cliente, const TListasCliente& listas);
    // Gives the row the item of the list whose TagString is the value; an unknown value empties the row.
    void EligeDeLista(int fila, TListaSeleccion* lista, const QString& valor);
};

extern TClientesEditaF* ClientesEditaF;
