#pragma once
#include <QVector>

#include "core/rules/ReglasPagoCuenta.h"
#include "core/rules/TCuentasBD.h"
#include "core/rules/TGuardaPagoCuenta.h"
#include "ui/TEdicion.h"
#include "ui/TFormaBase.h"

class QLineEdit;
class QStackedWidget;
class QToolButton;
class TDialogoTarea;
class TListaSeleccion;
class TListaVista;
class TVistaRegistro;

// What tells the receivables screen from the payables screen on the one account screen.
struct TConfiguracionCuentas {
    TTipoCuenta Tipo = TTipoCuenta::PorCobrar;
    QString Nombre;        // form name: "CxCF"
    QString Caption;       // window caption: "Cuentas x Cobrar"
    QString Titulo;        // title of the portfolio page: "Cuentas por Cobrar"
    QString Sufijo;        // of the component names: "CxC" gives ConsultaCxCResumen, ListaCxC, PagarCxC ...
    QString Parte;         // "Cliente" or "Proveedor": ConsultaCxCCliente
    bool Bloqueos = false; // the portfolio offers "Bloquear" and "Desbloquear"
    bool MetodoDefault = false; // the payment page preselects the company's method of payments on account
    bool Finalizar = false;     // storing asks how to finish (receipt or not)
    bool Copias = false;        // the payment page has the copies row
    bool TasaCompra = false;    // a payment's currency converts at its purchase rate (else the sale rate)
    bool Compartir = true;      // the documents page has the share button
};

// A payment just stored, for the receipt.
struct TPagoRegistrado {
    TPagoPorGuardar Pago;
    TPagoGuardado Guardado;
    TDinero Resto;  // the document's balance as held on screen less what was applied
    QString Metodo; // the method's caption
    QString NombreParte;
    TDinero SaldoParte; // the party's real balance after the payment
    int Opcion = 202;   // 200 store and write the receipt, 201 also show it, 202 store only
};

// The account screen of receivables and payables: the portfolio of parties with open documents, a
// party's documents, a document's lines and payments, and the payment page, with the back steps
// between them, the filter of the portfolio and the in-place updates after a payment.
class TCuentasF : public TFormaBase {
    Q_OBJECT
public:
    explicit TCuentasF(const TConfiguracionCuentas& configuracion, QWidget* parent = nullptr);

    const TConfiguracionCuentas Configuracion;

    QStackedWidget* PaginadorDatos;
    QWidget* ConsultaResumen;
    QWidget* ConsultaParte;
    QWidget* ConsultaDetalles;
    QWidget* Pagar;
    QLineEdit* BuscarTexto;
    TListaVista* ListaResumen;
    TListaVista* ListaDocumentos;
    TListaVista* Productos;
    TVistaRegistro* TablaPago;
    TListaSeleccion* TablaMetodosPago;
    TListaSeleccion* TablaMonedas;
    TEdicion* ImportePagar;
    TEdicion* Observaciones;
    TEdicion* NumeroCopias = nullptr;
    QToolButton* GrupoBotonSiguiente;
    QToolButton* GrupoBotonPagar;
    QToolButton* GrupoBotonDescarga;
    TDialogoTarea* FinalizarOperacion;
    TTemporizador* CargaDocumentos;
    TTemporizador* CargaDetalles;
    TTemporizador* Atras;
    TTemporizador* AlmacenaDatos;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;
    TTemporizador* AplicaBloqueoDesbloqueo;

    TDinero TotalCartera;
    TDinero TotalAdeudadoGlobal;
    int NumeroCopiasCuenta = 1;

    // What the lists hold, row for row.
    const QVector<TParteCuenta>& Partes() const { return partes_; }
    const QVector<TDocumentoCuenta>& Documentos() const { return documentos_; }
    int ParteSeleccionada() const { return parte_; }
    int DocumentoSeleccionado() const { return documento_; }
    int MetodoSeleccionado() const { return metodo_; }
    int MonedaSeleccionada() const { return moneda_; }

    // Loads a party's open documents and shows them (also the start of the one-party mode).
    void MuestraParteSeleccionada(int parteID);

    // The handlers, as the widgets call them.
    void ListaResumenItemClick(int indice);
    void ListaDocumentosItemClick(int indice);
    void ListaResumenOpcion(int indice, int opcion); // 0 "Bloquear", 1 "Desbloquear"
    void BuscarTextoClickFind();
    void BuscarTextoClickClear();
    void GrupoBotonDescargaClick();
    void BotonVerProductosClick();
    void BotonPagarClick();
    void TablaPagoItemClick(int fila);
    void TablaMetodosPagoItemClick(int indice);
    void TablaMonedasItemClick(int indice);
    void ImportePagarChange();
    void ObservacionesChange();
    void NumeroCopiasChange();
    void BotonEnviarPagoClick();
    // 100 "Aceptar" stores with the chosen radio (200..202), 101 "Cancelar" does nothing.
    void FinalizarOperacionDialogButtonClick(int boton);
    // The token of the payment on the page: kept after a store whose answer never came, so the next
    // attempt cannot store it twice.
    const QString& TokenPago() const { return tokenPago_; }

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    // A stored payment's receipt; answers the failure's text, or the empty text.
    virtual QString EscribeRecibo(const TPagoRegistrado& pago) {
        (void)pago;
        return QString();
    }
    // The copies row's number was changed by the user.
    virtual void CopiasCambiadas(int copias) { (void)copias; }

private:
    void ConstruyeTitulo();
    void ConstruyePaginas();
    void ConstruyePago();
    void CargaCartera();
    void CargaListasPago(TCuentasBD& bd);
    void AgregaParte(const TParteCuenta& p);
    void AplicaBloqueoDesbloqueoTimer();
    void AtrasTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void AlmacenaDatosTimer();
    void MuestraPagina(QWidget* pagina, const QString& titulo);
    void ActualizaTrasPago(TPagoRegistrado& pago);
    bool LiquidaPendiente(const TPagoPorGuardar& enPantalla);
    QString TituloDocumento() const;
    QString TextoParte(const TParteCuenta& p) const;
    QString TextoDocumento(const TDocumentoCuenta& d) const;
    TDinero TipoCambioMoneda(int indice) const;
    void EligeOpcion(int fila, int& seleccion, int indice, const QString& caption);
    // The balance in the chosen currency into the amount edit, and the amount's row with what it applies.
    void PrellenaImporte();
    void DescribeImporte();
    // The page's capture of the document shown (documento_ >= 0).
    TCapturaPago CapturaActual() const;

    QVector<TParteCuenta> partes_;
    QVector<TDocumentoCuenta> documentos_;
    QVector<TMetodoCuenta> metodos_;
    QVector<TMonedaCuenta> monedas_;
    int metodoDefault_ = -1; // list index of the company's default method
    int parte_ = -1;         // index into partes_ of the party shown, -1 in the one-party mode
    int parteID_ = 0;
    int documento_ = -1;
    int metodo_ = -1;
    int moneda_ = -1;
    QString importePrellenado_; // the amount as the page last prefilled it
    QString tokenPago_;
    TDocumentoIncierto<TPagoRegistrado> incierta_; // a payment whose answer was lost, as it was sent
    int opcion_ = 202;
    bool unaParte_ = false;
};
