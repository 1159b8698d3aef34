#pragma once
#include <functional>
#include <memory>

#include "catalogue/logic/TDatosClientes.h"
#include "kiosk/logic/KioskoBD.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/CargaDocumentoVenta.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/TAjustesVenta.h"
#include "sales/logic/VentaGuardada.h"
#include "ui/TFormaCarrito.h"

class QFrame;
struct TDerechosLinea;
struct TPreciosDetalle;

// The kiosk sales screen: one sale in progress per window ("Kiosko de Venta " + its number), the cart
// beside a tile panel of product lines and products, the search and the camera, the cart lines and the
// product detail page. Cart, prices and totals are the sale engine's in its kiosk profile; the screen
// draws what the engine answers. The search and the line edits are the sale's (BusquedaProductos,
// EdicionLinea); the kiosk's own statements are KioskoBD's.
class TPuntoVentaKioskoF : public TFormaCarrito {
    Q_OBJECT
public:
    explicit TPuntoVentaKioskoF(int manejadorVentana = 1, QWidget* parent = nullptr);
    ~TPuntoVentaKioskoF() override;

    // Screens of other subsystems the side menu opens, supplied by the application: the customer picker
    // (which answers through RecibeCliente), petty cash, and the pickers of closed orders and of quotes
    // (which answer through CargaDocumentoClonar). Each answers whether it opened a window; false for
    // a picker means one is open already.
    static std::function<void(TPuntoVentaKioskoF*)> AbreClientes;
    static std::function<void(TPuntoVentaKioskoF*)> AbreCajaChica;
    static std::function<bool(TPuntoVentaKioskoF*)> AbreComandas;
    static std::function<bool(TPuntoVentaKioskoF*)> AbreCotizaciones;
    // Whether the company chosen in the main menu keeps restaurants ("Cobrar Comanda").
    static std::function<bool()> ControlRestaurantes;

    TDatosClientes DatosClienteSeleccionado;
    const TAjustesVenta& Ajustes() const { return ajustes_; }

    // Header bar.
    QToolButton* BotonCarritoCompra;
    // Checkout page.
    QLineEdit* ImportePago = nullptr;
    QLabel* EtiquetaCambio;
    // The checkout's total bar: the total and the change side by side on a fill that tells change from
    // shortfall.
    QFrame* GrupoTotalYCambio;
    QFrame* GrupoTotal;
    QFrame* GrupoCambio;
    const TCobroVenta& Cobro() const { return cobro_; }
    int FilaPago(int indice) const { return TCobroVenta::PrimeraFilaPago + indice; }
    // Side menu.
    QToolButton* BotonCancelarVenta;
    QToolButton* BotonVentaEnEspera;
    QToolButton* BotonSeleccionaCliente;
    QToolButton* BotonCajaChica;
    QToolButton* BotonCobrarComanda;
    QToolButton* BotonRemisionarCotizacion;
    QStringList& OpcionesVentaEnEspera = OpcionesEspera; // the held sales offered
    // Steps.
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    // The product shown on the detail page.
    int ProductoDetalle() const { return productoDetalle_; }
    int ProductoFoto() const { return fotoActual_; }
    int NumeroFotos() const { return fotos_.size(); }

    // User actions; the widgets' signals call these.
    void BuscarProductoKeyDown() override;
    void BotonEscanerClick() override;
    void BuscarTextoProductoClickFind();
    void BuscarTextoProductoClickClear();
    void ListaOpcionesMenuLateralItemClick(int tag) override;
    void GrupoCentralClick() override;
    void GrupoBotonSiguienteClick() override;
    void TablaFinalizarTransaccionItemClick(int fila) override;
    void PlazoPagoChange() override;
    void ListaMonedaItemClick(int fila) override;
    void TipoCambioChange() override;
    void ListaUsuariosItemClick(int fila) override;
    void ImportePagoChange();
    void ObservacionesChange() override;
    void NumeroCopiasChange() override;
    // A checkout row's editor is open (back closes it first; the next button hides meanwhile).
    bool EditorCobroAbierto() const;
    void VerPedidoUpdate() override;
    // Detail page.
    void DatosGeneralesProductoItemClick(int fila) override;
    void TablaPreciosItemClick(int fila) override;
    void CantidadChange() override;
    void CantidadAbiertaChange() override;
    void NotaProductoDetalleChange() override;
    void DescuentoChange() override;
    void AnteriorExecute() override;
    void SiguienteExecute() override;
    void ImagenProductoClick();
    // The customer picker's hand-back: fills the record and starts DevuelveSeleccionClientes.
    void RecibeCliente(const TDatosClientes& cliente);
    void ReiniciarVenta() override;
    // A picker's hand-over of a closed order or a stored quote: the fields of CargaDocumentoClonar, then
    // the timer starts.
    void EntregaDocumento(const TEntregaDocumento& entrega) {
        RecibeDocumento(entrega.Tag, entrega.TagString, entrega.TagFloat);
    }
    // The observations a loaded order or quote carries into checkout.
    QString ObservacionesDocumento() const { return observaciones_; }

    TDinero CantidadTotalProducto(int productoID) const;

    // The tile menu's host.
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    bool ConfirmaSalida() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    void NuevaVentana(int numero) override;
    TBusquedaCarrito Busca(const QString& texto, bool todo) override;
    QString RevisaResultado(int indice) const override;
    void OlvidaResultados() override { resultados_.clear(); }
    bool FotosEnCarrito() const override;
    bool PuedeDescontar() const override;
    void MuestraPagina(QWidget* pagina, const QString& titulo) override;
    void RegresaAlCarrito() override;
    void CargaDetallesProductoTimer() override;
    void CargaDocumentoClonarTimer() override;
    void AlmacenaDatosTimer() override;
    void MuestraClientesTimer() override;
    void DevuelveSeleccionClientesTimer() override;

private:
    void ConstruyeMenuLateral();
    void MensajesDialogButtonClick(int boton);
    void ConectaPasos();
    void AtrasTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void ConstruyeCobro();
    void EntraCobro();
    void RevisaCobro();
    QString RevisionCobro(); // the finishing checks: "" when the sale may be stored
    void PintaCobro();
    QWidget* EditorDeFila(int fila) const;
    void OcultaEditoresCobro();
    // Back with a row editor open: the text typed is committed as Enter would, then the editor closes.
    void CierraEditorCobro();
    // A sale whose store got no answer is settled before anything else: true when the kiosk may go
    // on (nothing pending, or not stored); false while the server still does not answer, or when it was
    // stored (its ticket from what was stored, a new sale with the cart lines it does not hold).
    bool LiquidaPendiente();
    bool LiquidaAntesDeSeguir() override { return LiquidaPendiente(); }
    void EscribeFilaDetalle(int fila, const QString& descripcion);
    void MuestraFoto(int numero);
    void CierraEditores();
    // Back with a detail editor open: what was typed is committed as Enter would, then the editors close.
    void CierraEditorDetalle();
    bool SinCambioDetalle(const QString& texto) const; // the text is the one the editor opened with
    void ReescribeFilaCarrito(int productoID);
    // A line edit's outcome: the cart row on a change, the message of a refusal.
    void AplicaEdicion(bool cambio, const QString& rechazo);

    std::unique_ptr<KioskoBD> datos_;
    TAjustesVenta ajustes_;
    int productoDetalle_ = 0;
    std::unique_ptr<BusquedaProductos> busqueda_;
    // The user's line rights and the detail page's prices (the sale's line edit types).
    std::unique_ptr<TDerechosLinea> derechos_;
    QVector<TFilaBusqueda> resultados_; // the rows of the product list
    QVector<QByteArray> fotos_;
    int fotoActual_ = 0;
    std::unique_ptr<TPreciosDetalle> precios_;
    bool precioAbiertoDetalle_ = false;
    bool escribiendo_ = false;
    QString textoAbierto_; // the text the open detail editor was given: confirmed as it is, no change
    QString observaciones_;
    // The kiosk numbers its summary rows from 13; its wallet counts only for what it pays.
    TCobroVenta cobro_{13};
    bool formasCargadas_ = false;
    int filaEditando_ = -1;
    TEditoresCobro editores_; // currency, rate, seller and copies, as at the sale window
    bool avisandoTasa_ = false;
    bool escribiendoCobro_ = false; // an editor is being filled from its row
    // The sale's retry-safe token: made before the first attempt, kept until the sale is stored.
    QString token_;
    // A store whose answer never came, settled before anything else (see LiquidaPendiente).
    TVentaIncierta incierta_;
};
