#pragma once
#include "core/TConsultaRegistro.h"
#include "core/TFormaEditor.h"

// The editor of one customer, opened by the customer list with ConsultarCliente.Tag = the customer's id
// (0 = a new customer). After a store it reloads the list, rewrites its row, or in picker mode hands the
// customer straight to the window that asked for one.
class TClientesEditaF : public TFormaEditor {
    Q_OBJECT
public:
    enum Fila {
        FilaNombre,
        FilaCalle,
        FilaNumeroExterior,
        FilaNumeroInterior,
        FilaReferencia,
        FilaColonia,
        FilaMunicipio,
        FilaLocalidad,
        FilaCP,
        FilaEstado,
        FilaPais,
        FilaTelefono,
        FilaCelular,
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

    explicit TClientesEditaF(QWidget* parent = nullptr);
    ~TClientesEditaF() override;

    TConsultaRegistro* ConsultarCliente;
    TConsultaBD* ConsultaMetodosPagos;
    TConsultaBD* ConsultaTiposPagos;
    TConsultaBD* ConsultaUsosCFDI;
    TConsultaBD* ConsultaRegimenesFiscales;
    TConsultaBD* ConsultaEstados;
    TConsultaBD* RegistrarCliente;
    TConsultaBD* ModificarCliente;
    TTemporizador* InsertarCliente;
    TTemporizador* CambiarCliente;

    TListaSeleccion* TablaPrecios;
    TListaSeleccion* ListaGeneros;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaMetodosPagos;
    TListaSeleccion* ListaFormasPagos;
    TListaSeleccion* ListaUsosCFDI;
    TListaSeleccion* ListaRegimenesFiscales;

    void DescripcionChange() override;
    void CantidadSinDecimalChange() override;
    void BotonSiguienteClick() override;

    QStringList Descripciones() const;

protected:
    void TemporizadorInicialTimer() override;

private:
    void CargaListas(QString& municipio, QString& estado, QString& dias, QString& pais);
    void CargaCliente(const QString& municipio, const QString& estado, const QString& dias);
    // Gives the row the item of the list whose TagString is the value; an unknown value empties the row.
    void EligeDeLista(int fila, TListaSeleccion* lista, const QString& valor);
    void InsertarClienteTimer();
    void CambiarClienteTimer();
};

extern TClientesEditaF* ClientesEditaF;
