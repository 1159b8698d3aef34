#pragma once
#include <QPointer>
#include <functional>
#include <memory>

#include "catalogue/logic/TDatosClientes.h"
#include "core/rules/TMenuKiosko.h"
#include "core/rules/TMotorVenta.h"
#include "kiosk/logic/KioskoBD.h"
#include "kiosk/logic/LadoPanelKiosko.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/CargaDocumentoVenta.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/TAjustesVenta.h"
#include "sales/logic/VentaGuardada.h"
#include "ui/IReceptorCantidad.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class FuenteProductosBD;
struct TDerechosLinea;
struct TPreciosDetalle;
class TDatosMenuKiosko;
class TListaVista;
class TGrupoKioskoPV;

// The kiosk sales screen: one sale in progress per window ("Kiosko de Venta " + its number), the cart
// beside a tile panel of product lines and products, the search and the camera, the cart lines and the
// product detail page. Cart, prices and totals are the sale engine's in its kiosk profile; the screen
// draws what the engine answers. The search and the line edits are the sale's (BusquedaProductos,
// EdicionLinea); the kiosk's own statements are KioskoBD's.
class TPuntoVentaKioskoF : public TFormaBase,
                           public IReceptorCantidad,
                           public IReceptorCodigoLeido,
                           public IAnfitrionKiosko {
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

    int ManejadorVentana = 0;
    TDatosClientes DatosClienteSeleccionado;
    const TAjustesVenta& Ajustes() const { return ajustes_; }
    TMotorVenta& Motor() { return motor_; }

    // Header bar.
    QWidget* GrupoCentral;
    QLabel* EtiquetaNombreCliente;
    QToolButton* GrupoBotonSiguiente;
    QToolButton* BotonCarritoCompra;
    // Pages.
    QStackedWidget* PaginadorDatos;
    QWidget* CarritoCompra;
    QWidget* ConsultaProductos;
    QWidget* ConsultaProductosDetalles;
    QWidget* FinalizarTransaccion;
    // Cart page.
    QWidget* PanelSuperior;
    QToolButton* BotonEscaner;
    QLineEdit* BuscarProducto;
    QToolButton* BotonConsultarTodaBD;
    QWidget* PanelInferior;
    QSplitter* Divisor;
    QWidget* GrupoCarritoCompra;
    TListaVista* ProductosUsuario;
    QWidget* GrupoTotalVenta;
    QToolButton* VentaEnEspera;
    QLabel* EtiquetaTotalVenta;
    TGrupoKioskoPV* GrupoKioskoPV;
    // Product list page.
    QLineEdit* BuscarTextoProducto;
    TListaVista* Productos;
    // Detail page.
    QWidget* PanelFoto;
    QLabel* EtiquetaFoto;
    QLabel* ImagenProducto;
    QToolButton* Anterior;
    QToolButton* Siguiente;
    QTableWidget* DatosGeneralesProducto;
    QListWidget* TablaPrecios;
    QLineEdit* Cantidad;
    QLineEdit* CantidadAbierta;
    QLineEdit* Descuento;
    QLineEdit* NotaProductoDetalle;
    // Checkout page.
    QTableWidget* TablaFinalizarTransaccion;
    QLineEdit* PlazoPago = nullptr;
    QListWidget* ListaMoneda = nullptr;
    QLineEdit* TipoCambio = nullptr;
    QListWidget* ListaUsuarios = nullptr;
    QLineEdit* ImportePago = nullptr;
    QLineEdit* Observaciones = nullptr;
    QLineEdit* NumeroCopias = nullptr;
    QLabel* EtiquetaCambio;
    QLabel* EtiquetaTotalRemision;
    TMensajes* FinalizarOperacion;
    TTemporizador* AlmacenaDatos;
    int IndiceFinalizarTransaccion = -1;
    int RadioFinalizarOperacion = -1; // the radio an automatic answer picks (tests), 0..2 for 200..202
    const TCobroVenta& Cobro() const { return cobro_; }
    int FilaPago(int indice) const { return TCobroVenta::PrimeraFilaPago + indice; }
    // Side menu.
    QFrame* MenuLateral;
    QWidget* ListaOpcionesMenuLateral;
    QToolButton* BotonCancelarVenta;
    QToolButton* BotonVentaEnEspera;
    QToolButton* BotonSeleccionaCliente;
    QToolButton* BotonDescuentoGlobal;
    QToolButton* BotonCajaChica;
    QToolButton* BotonCobrarComanda;
    QToolButton* BotonRemisionarCotizacion;
    // Dialogs.
    TMensajes* PreguntaSalir;
    TMensajes* PreguntaVentaEnEspera;
    TMensajes* PreguntaDescuentoGlobal;
    QLineEdit* CantidadDescuentoGlobal;
    QStringList OpcionesVentaEnEspera; // the radio buttons of PreguntaVentaEnEspera
    int RadioVentaEnEspera = -1;       // the radio an automatic answer picks (tests)
    // Steps.
    TTemporizador* Atras;
    TTemporizador* MuestraClientes;
    TTemporizador* AsignaCliente;
    TTemporizador* DevuelveSeleccionClientes;
    TTemporizador* EjecutaVentaEspera;
    TTemporizador* CrearPuntoVenta;
    TTemporizador* ReiniciarVentas;
    TTemporizador* CargaProductos;
    TTemporizador* CargaProductosDetalle;
    TTemporizador* CargaDetallesProducto;
    TTemporizador* BorrarRenglon;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;
    TTemporizador* CargaDocumentoClonar;

    // The tile panel's side and the product shown on the detail page.
    LadoKiosko Lado() const { return lado_; }
    int ProductoDetalle() const { return productoDetalle_; }
    int ProductoFoto() const { return fotoActual_; }
    int NumeroFotos() const { return fotos_.size(); }

    // User actions; the widgets' signals call these.
    void BuscarProductoKeyDown();
    void BotonConsultarTodaBDClick();
    void BotonEscanerClick();
    void ProductosItemClick(int indice);
    void BuscarTextoProductoClickFind();
    void BuscarTextoProductoClickClear();
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemBitmapClick(int indice);
    void GrupoKioskoPVHeaderDropDownButtonClick();
    void GrupoKioskoPVHeaderExpandButtonClick();
    void PosicionKioskoClick();
    void DivisorSplitterMoved();
    void ListaOpcionesMenuLateralItemClick(int tag);
    void GrupoCentralClick();
    void GrupoVentaEsperaClick();
    void VentaEnEsperaClick();
    // 100 "Aceptar" with the chosen radio (-1 none), 101 "Cancelar", 102 "Venta Nueva".
    void PreguntaVentaEnEsperaDialogButtonClick(int boton, int opcion);
    void PreguntaDescuentoGlobalDialogButtonClick(int boton);
    void GrupoBotonSiguienteClick();
    void TablaFinalizarTransaccionItemClick(int fila);
    void PlazoPagoChange();
    void ListaMonedaItemClick(int fila);
    void TipoCambioChange();
    void ListaUsuariosItemClick(int fila);
    void ImportePagoChange();
    void ObservacionesChange();
    void NumeroCopiasChange();
    // A checkout row's editor is open (back closes it first; the next button hides meanwhile).
    bool EditorCobroAbierto() const;
    // 100 "Aceptar" with the chosen option (200..202, -1 none), 101 "Cancelar".
    void FinalizarOperacionDialogButtonClick(int boton, int opcion);
    void VerPedidoUpdate();
    // Detail page.
    void DatosGeneralesProductoItemClick(int fila);
    void TablaPreciosItemClick(int fila);
    void CantidadChange();
    void CantidadAbiertaChange();
    void NotaProductoDetalleChange();
    void DescuentoChange();
    void AnteriorExecute();
    void SiguienteExecute();
    void ImagenProductoClick();
    // The customer picker's hand-back: fills the record and starts DevuelveSeleccionClientes.
    void RecibeCliente(const TDatosClientes& cliente);
    void ReiniciarVenta();
    // A picker's hand-over of a closed order or a stored quote: the fields of CargaDocumentoClonar, then
    // the timer starts.
    void EntregaDocumento(const TEntregaDocumento& entrega);
    // The observations a loaded order or quote carries into checkout.
    QString ObservacionesDocumento() const { return observaciones_; }

    // The keypad's and the reader's opener.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    TDinero CantidadTotalProducto(int productoID) const;
    void EscribeElementoCantidad(int indice) override;
    void TotalizaVentaActual() override;

    // The tile menu's host.
    QString Palabra() const override { return QStringLiteral("PV"); }
    QString Insignia(const TProductoKiosko& p) const override;
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ConstruyeCarrito();
    void ConstruyeConsulta();
    void ConstruyeDetalle();
    void ConstruyeMenuLateral();
    void ConstruyeDialogos();
    void ConectaPasos();
    void RestauraDiseno();
    void AcoplaPanel();
    void MuestraPagina(QWidget* pagina, const QString& titulo);
    void RegresaAlCarrito();
    void AtrasTimer();
    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void CargaDetallesProductoTimer();
    void BorrarRenglonTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void MuestraClientesTimer();
    void DevuelveSeleccionClientesTimer();
    void CrearPuntoVentaTimer();
    void CargaDocumentoClonarTimer();
    void ConstruyeCobro();
    void EntraCobro();
    void RevisaCobro();
    void PintaCobro();
    QWidget* EditorDeFila(int fila) const;
    void OcultaEditoresCobro();
    // Back with a row editor open: the text typed is committed as Enter would, then the editor closes.
    void CierraEditorCobro();
    // A sale whose store got no answer is settled before anything else: true when the kiosk may go
    // on (nothing pending, or not stored); false while the server still does not answer, or when it was
    // stored (its ticket from what was stored, a new sale with the cart lines it does not hold).
    bool LiquidaPendiente();
    void AlmacenaDatosTimer();
    void EscribeFilaDetalle(int fila, const QString& descripcion);
    void MuestraFoto(int numero);
    void CierraEditores();
    // A cart entry for an engine row (texto: a loaded line's own text; empty, a new line's), with the
    // product's photo or the placeholder when the device shows photos in sales.
    void AgregaFilaCarrito(int indice, const QString& texto = QString());
    void MuestraAlta(const TResultadoAlta& alta);
    void ReescribeFilaCarrito(int productoID);
    // A line edit's outcome: the cart row on a change, the message of a refusal.
    void AplicaEdicion(bool cambio, const QString& rechazo);
    static QVector<TPuntoVentaKioskoF*> Ventanas();

    std::unique_ptr<KioskoBD> datos_;
    std::unique_ptr<FuenteProductosBD> fuente_;
    std::unique_ptr<TDatosMenuKiosko> fuenteMenu_;
    TMotorVenta motor_;
    TAjustesVenta ajustes_;
    LadoKiosko lado_ = LadoKiosko::Derecha;
    int anchoPanel_ = 210;
    int altoPanel_ = 210;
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
