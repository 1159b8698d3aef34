#pragma once
#include <QStringList>
#include <functional>
#include <memory>

#include "catalogue/logic/TDatosClientes.h"
#include "core/rules/TMenuKiosko.h"
#include "core/rules/TMotorVenta.h"
#include "quotes/logic/DatosInicioCotizacion.h"
#include "quotes/logic/ReglasCotizacion.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/CargaDocumentoVenta.h"
#include "sales/logic/EdicionLinea.h"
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
class TDatosMenuKiosko;
class TGrupoKioskoPV;
class TListaVista;

// A quote window "Cotización N": a cart of products priced for a customer on the sale engine's quote
// profile, the search and the product tiles, the line editor, and the checkout that stores the quote
// (TGuardaCotizacion) and writes its PDF from what was stored. Several may be open at once, each with
// its own engine, cart, customer and lookups; a quote on hold is simply another window. A stored quote
// can be loaded to clone it or, with the right, to edit it under its own folio.
class TCotizacionesF : public TFormaBase,
                       public IReceptorCantidad,
                       public IReceptorCodigoLeido,
                       public IAnfitrionKiosko {
    Q_OBJECT
public:
    explicit TCotizacionesF(int manejadorVentana = 1, QWidget* parent = nullptr);
    ~TCotizacionesF() override;

    // Screens of other subsystems the side menu opens, supplied by the application: the customer picker
    // (which fills DatosClienteSeleccionado and starts DevuelveSeleccionClientes) and the stored-quote
    // picker (which answers through EntregaDocumento; false: a picker is open already).
    static std::function<void(TCotizacionesF*)> AbreClientes;
    static std::function<bool(TCotizacionesF*)> AbreCotizaciones;
    // The open quote windows, in the order they were made.
    static QVector<TCotizacionesF*> Ventanas();

    int ManejadorVentana = 1;
    TDatosClientes DatosClienteSeleccionado;
    TMotorVenta& Motor() { return motor_; }
    const TAjustesCotizacion& Ajustes() const { return ajustes_; }
    const TTotalesDocumento& Totales() const { return totales_; }
    // Load mode: 5 new or clone, 6 edit; the folio an edit stores under (0 until a quote was loaded).
    int ModoCarga() const { return modoCarga_; }
    int FolioEditado() const { return folioEditado_; }
    bool Iniciada() const { return iniciada_; }

    // Title bar.
    QWidget* GrupoCentral;
    QLabel* EtiquetaNombreCliente;
    QToolButton* GrupoBotonSiguiente;
    // Pages.
    QStackedWidget* PaginadorDatos;
    QWidget* CarritoCompra;
    QWidget* ConsultaProductos;
    QWidget* ConsultaProductosDetalles;
    QWidget* FinalizarTransaccion;
    // Cart page.
    QToolButton* BotonEscaner;
    QLineEdit* BuscarProducto;
    QToolButton* BotonConsultarTodaBD;
    QSplitter* Divisor;
    TListaVista* ProductosUsuario;
    QToolButton* VentaEnEspera;
    QLabel* EtiquetaTotalVenta;
    TGrupoKioskoPV* GrupoKioskoPV;
    // Results page.
    QLineEdit* BuscarTextoProducto;
    TListaVista* Productos;
    // Product page.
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
    // Checkout page: rows 0-10 and their editors.
    enum FilaCobro {
        FVigencia,
        FMoneda,
        FTipoCambio,
        FVendedor,
        FObservaciones,
        FCopias,
        FImporte,
        FDescuento,
        FSubtotal,
        FIva,
        FIeps,
        FilasCobro
    };
    // The table row of a checkout row: the three group captions sit above their rows.
    static int RenglonCobro(int fila);
    QTableWidget* TablaFinalizarTransaccion;
    QLineEdit* PlazoPago;
    QListWidget* ListaMoneda;
    QLineEdit* TipoCambio;
    QListWidget* ListaUsuarios;
    QLineEdit* Observaciones;
    QLineEdit* NumeroCopias;
    QLabel* EtiquetaTotalRemision;
    // Side menu.
    QFrame* MenuLateral;
    QWidget* ListaOpcionesMenuLateral;
    QToolButton* BotonCancelarCotizacion;
    QToolButton* BotonCotizacionEnEspera;
    QToolButton* BotonAsignaCliente;
    QToolButton* BotonDescuentoGlobal;
    QToolButton* BotonClonarCotizacion;
    QLabel* GrupoOpcionesExtra;
    QToolButton* BotonEditarCotizacion;
    // Dialogs beside Mensajes.
    TMensajes* PreguntaSalir;
    TMensajes* PreguntaCotizacionEnEspera;
    TMensajes* PreguntaDescuentoGlobal;
    TMensajes* FinalizarOperacion;
    QLineEdit* CantidadDescuentoGlobal;
    QStringList OpcionesCotizacionEnEspera; // the radio buttons of PreguntaCotizacionEnEspera
    int RadioCotizacionEnEspera = -1;       // the radio an automatic answer picks (tests)
    int RadioFinalizarOperacion = -1;       // the same for the finish dialog, 0..2 for 200..202
    int IndiceFinalizarTransaccion = -1;
    int NumeroCopiasCotizacion = 1;
    QString PlantillaCotizacion;
    bool PapelContinuoCotizacion = false;
    // Steps.
    TTemporizador* Atras;
    TTemporizador* AsignaCliente;
    TTemporizador* MuestraClientes;
    TTemporizador* DevuelveSeleccionClientes;
    TTemporizador* EjecutaCotizacionEspera;
    TTemporizador* CrearCotizacion;
    TTemporizador* ReiniciarVentas;
    TTemporizador* CargaDocumentoClonar;
    TTemporizador* AlmacenaDatos;
    TTemporizador* CargaProductos;
    TTemporizador* CargaProductosDetalle;
    TTemporizador* CargaDetallesProducto;
    TTemporizador* BorrarRenglon;

    // User actions; the widgets' signals call these.
    void BotonAnteriorClick() override; // also the back key
    void BuscarProductoKeyDown();
    void BotonConsultarTodaBDClick();
    void BotonEscanerClick();
    void ProductosItemClick(int indice);
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosUsuarioItemBitmapClick(int indice);
    void DatosGeneralesProductoItemClick(int fila);
    void TablaPreciosItemClick(int fila);
    void CantidadChange();
    void CantidadAbiertaChange();
    void NotaProductoDetalleChange();
    void DescuentoChange();
    void AnteriorExecute();
    void SiguienteExecute();
    // The tile panel's layout: the side button, the splitter and the header's two buttons.
    void PosicionKioskoClick();
    void DivisorSplitterMoved();
    void GrupoKioskoPVHeaderDropDownButtonClick();
    void GrupoKioskoPVHeaderExpandButtonClick();
    void ListaOpcionesMenuLateralItemClick(int tag);
    void GrupoCentralClick();
    void VentaEnEsperaClick();
    void GrupoVentaEsperaClick();
    // 100 "Aceptar" with the chosen radio (-1 none), 101 "Cancelar", 102 "Cotización Nueva".
    void PreguntaCotizacionEnEsperaDialogButtonClick(int boton, int opcion);
    void PreguntaDescuentoGlobalDialogButtonClick(int boton);
    void GrupoBotonSiguienteClick();
    void TablaFinalizarTransaccionItemClick(int fila);
    void PlazoPagoChange();
    void ListaMonedaItemClick(int indice);
    void TipoCambioChange();
    void ListaUsuariosItemClick(int indice);
    void ObservacionesChange();
    void NumeroCopiasChange();
    // 100 "Aceptar" with the chosen option (200..202, -1 none), 101 "Cancelar".
    void FinalizarOperacionDialogButtonClick(int boton, int opcion);
    void VerPedidoUpdate();
    // "Aceptar" in the message dialog: back to the product search.
    void MensajesDialogButtonClick(int boton);
    void ReiniciarVenta();
    // The stored-quote picker's hand-over: the fields of CargaDocumentoClonar, then the timer starts.
    void EntregaDocumento(const TEntregaDocumento& entrega);
    // The side menu's clone and edit: the load mode they set before the picker answers.
    void FijaModoCarga(int modo);

    // The keypad's and the reader's opener.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    void EscribeElementoCantidad(int indice) override;
    void TotalizaVentaActual() override;

    // The tile menu's host: the tiles share the kiosk's "KioskoPV" layout keys.
    QString Palabra() const override { return QStringLiteral("PV"); }
    QString Insignia(const TProductoKiosko& p) const override;
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

private:
    void ConstruyeTitulo();
    void ConstruyeCarrito();
    void ConstruyeConsulta();
    void ConstruyeDetalle();
    void ConstruyeCobro();
    void ConstruyeMenuLateral();
    void ConstruyeDialogos();
    void ConectaPasos();
    void LeePreferencias();
    void RestauraDiseno();
    void AcoplaPanel();
    void MuestraPagina(QWidget* pagina, const QString& titulo);
    void RegresaAlCarrito();
    void AtrasTimer();
    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void CargaDetallesProductoTimer();
    void BorrarRenglonTimer();
    void MuestraClientesTimer();
    void DevuelveSeleccionClientesTimer();
    void CrearCotizacionTimer();
    void CargaDocumentoClonarTimer();
    void AlmacenaDatosTimer();
    bool LiquidaPendiente(const TCotizacionPorGuardar& enPantalla);
    QString EscribeGuardada(qint64 folio, const TCotizacionPorGuardar& c, int opcion, bool* pdf);
    void TerminaGuardada(qint64 folio, bool pdf);
    void ReiniciarVentasTimer();
    void MuestraAlta(const TResultadoAlta& alta);
    void RedibujaCarrito();
    void AplicaEdicion(const TResultadoEdicion& e);
    void EscribeFila(int fila, const QString& texto);
    void CierraEditoresCobro();
    bool EditorCobroAbierto() const;
    void CierraEditoresDetalle();
    void SeleccionaMoneda(int indice);
    void SeleccionaMonedaID(int monedaID, const TDinero& tasa);
    void SeleccionaVendedor(int usuarioID);
    void EscribeSinAviso(QLineEdit* editor, const QString& texto);
    void MuestraFoto(int numero);
    TDerechosLinea Derechos() const;

    std::unique_ptr<FuenteProductosBD> fuente_;
    std::unique_ptr<TDatosMenuKiosko> fuenteMenu_;
    std::unique_ptr<BusquedaProductos> busqueda_;
    TMotorVenta motor_;
    TAjustesCotizacion ajustes_;
    TTotalesDocumento totales_;
    QVector<TFilaBusqueda> resultados_;
    bool consultaTodo_ = false; // BotonConsultarTodaBD.Tag
    int productoDetalle_ = 0;
    QVector<QByteArray> fotos_;
    int fotoActual_ = 0;
    bool precioAbiertoDetalle_ = false;
    bool escribiendo_ = false;
    int modoCarga_ = 5;
    int folioEditado_ = 0;
    int filaEditando_ = -1;
    bool iniciada_ = false;
    int lado_ = 0; // tile panel side: 0 right, 1 bottom, 2 left, 3 top
    int anchoPanel_ = 210;
    int altoPanel_ = 210;
    // The quote's retry-safe token: made before the first attempt, kept until the quote is stored.
    QString token_;
    TDocumentoIncierto<TCotizacionPorGuardar> incierta_; // a quote whose answer was lost, as it was sent
    int opcionIncierta_ = 202;
};
