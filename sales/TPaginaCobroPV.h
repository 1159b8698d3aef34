#pragma once
#include <QWidget>

#include "sales/logic/CobroVenta.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/VentaGuardada.h"

class IVentanaVenta;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class TDialogoTarea;
class TTemporizador;

// The checkout page of a sale window: the table of terms, payments and totals, the row editors, the
// change bar and the finish dialog. What it shows and checks is TCobroVenta's; storing is the store
// plan's; the page only draws and hands the cashier's values over.
class TPaginaCobroPV : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaCobroPV(IVentanaVenta& ventana, QWidget* parent = nullptr);

    // The next button of the window: on the cart page it refuses lines priced 0 (answers true: handled);
    // on this page it runs the finishing checks and asks how to finish. false: the window goes on.
    bool Siguiente();

    QTableWidget* TablaFinalizarTransaccion;
    QLineEdit* PlazoPago;
    QListWidget* ListaMoneda;
    QLineEdit* TipoCambio;
    QListWidget* ListaUsuarios;
    QListWidget* ListaFormaPago;
    QLineEdit* ListaEmail;
    QLineEdit* Observaciones;
    QLineEdit* ImportePago;
    QListWidget* ListaImpresoras;
    QListWidget* ListaPlantillaImpresion;
    QLineEdit* NumeroCopias;
    QFrame* GrupoTotalYCambio;
    QLabel* EtiquetaTotalRemision;
    QLabel* PieFinalizarTransaccion; // the checkout table's footer: "Total= " + total
    QLabel* EtiquetaCambio;
    TDialogoTarea* FinalizarOperacion;
    TTemporizador* AlmacenaDatos;

    const TCobroVenta& Cobro() const { return cobro_; }
    // The company's default currency at the rate last typed for it here (its selling rate until one is),
    // as a reset, a cancel or a customer hand-back selects it again.
    TMonedaDocumento MonedaDefault() const;

    // A sale whose store got no answer is settled before anything else is done: true when the window
    // may go on with what the cashier asked (nothing pending, or it was not stored); false while the
    // server still does not answer, or when it was stored (its ticket is written from what was stored
    // and the window starts a new sale, holding the cart lines the stored one does not).
    bool LiquidaPendiente();
    bool VentaPendiente() const { return incierta_.Pendiente(); }
    TLiquidacionDocumento& Liquidacion() { return incierta_.Liquidacion(); }
    int FilaSeleccionada() const { return fila_; }

    // Handlers, public so that a test can drive the page as the cashier would.
    void TablaFinalizarTransaccionItemClick(int fila);
    void PlazoPagoChange();
    void ImportePagoChange();
    void TipoCambioChange();
    void ListaMonedaItemClick(int fila);
    void ListaUsuariosItemClick(int fila);
    void ObservacionesChange();
    void ListaEmailChange();
    void NumeroCopiasChange();
    void ListaImpresorasItemClick(int fila);
    void ListaPlantillaImpresionItemClick(int fila);
    void FinalizarOperacionDialogButtonClick(int boton);
    void AlmacenaDatosTimer();

private:
    QString Revisa();
    QList<QWidget*> Ediciones() const; // the page's text editors
    void CargaListas();
    void CargaImpresoras();
    void Entra();
    void Pinta();
    void PintaFila(int i);
    void OcultaEditores(QWidget* salvo = nullptr);
    bool EditorAbierto() const;
    void CierraEditor();
    void AlReiniciar();
    void AlCancelar();
    QWidget* EditorDeFila(int fila) const;
    int MonedaSeleccionada() const;

    IVentanaVenta& ventana_;
    TCobroVenta cobro_;
    int fila_ = -1;
    bool preparando_ = false;         // PaginadorDatos.Tag = -1 while entering
    bool escribiendoImporte_ = false; // ImportePago.Tag
    bool escribiendoCopias_ = false;  // NumeroCopias.Tag
    bool limpiandoObservaciones_ = false;
    TEditoresCobro editores_; // currency, rate, seller and copies
    bool avisandoTasa_ = false;
    QString token_;
    TVentaIncierta incierta_;
    bool cargado_ = false;
};
