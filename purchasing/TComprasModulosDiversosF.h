#pragma once
#include <QMap>
#include <memory>

#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TMotorVenta.h"
#include "purchasing/IReceptorProveedor.h"
#include "purchasing/logic/ComprasBD.h"
#include "purchasing/logic/TCompraPorGuardar.h"
#include "tickets/TTicketImpresion.h"
#include "ui/IReceptorCantidad.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class TDialogoTarea;
class TEdicion;
class TFotosProducto;
class TListaSeleccion;
class TListaVista;
class TVistaRegistro;
class FuenteProductosBD;

// The one purchase editor, typed for its whole life by TipoOperacion (0 purchase order, 1 goods
// receipt, 2 return to supplier, 3 inventory adjustment): a cart on the sale engine's purchase profile,
// its search, detail and checkout pages, the open purchase orders a receipt is loaded from, and the
// store of the document with its PDF. At most one exists (ComprasModulosDiversosF).
//
// The screen draws and reacts: pricing and totals are the engine's, the rules of each kind are
// ReglasCompra's, the statements ComprasBD's and the store TGuardaCompra's.
class TComprasModulosDiversosF : public TFormaBase,
                                 public IReceptorCantidad,
                                 public IReceptorCodigoLeido,
                                 public IReceptorProveedor {
    Q_OBJECT
public:
    explicit TComprasModulosDiversosF(int tipoOperacion, QWidget* parent = nullptr);
    ~TComprasModulosDiversosF() override;

    const int TipoOperacion;
    int TipoPagoDefaultCompras = 0;
    int MonedaDefaultCompras = 0;
    int IndiceFinalizarTransaccion = -1;
    int NumeroCopiasCompras = 1;
    int NumeroParametrosImpresion = 1;
    QString PlantillaCompra, ImpresoraCompras;
    bool PapelContinuoCompra = false;
    QString PlantillaCompraV, PapelContinuoCompraV, ImpresoraComprasV, NumeroCopiasComprasV;
    QString NombrePDF;
    bool AplicaDescuento = false;
    TDinero ImporteDocumento, DescuentoDocumento, SubtotalDocumento, IepsDocumento, IvaDocumento,
        TotalDocumento;
    // The purchase order a receipt was loaded from (its folio), 0 for none.
    int OrdenCompraRecibida = 0;

    TMotorVenta& Motor() { return motor_; }
    TDatosProveedores& Proveedor() { return proveedor_; }

    // Pages and their controls, named as the screen calls them.
    QStackedWidget* PaginadorDatos;
    QWidget *CarritoCompra, *ConsultaProductos, *ConsultaProductosDetalles, *FinalizarTransaccion,
        *OrdenesCompra;
    QLineEdit* BuscarProducto;
    QToolButton *BotonConsultarTodaBD, *BotonEscaner, *BotonMenu;
    QLabel* EtiquetaNombreProveedor;
    TListaVista* ProductosUsuario;
    TListaVista* Productos;
    TListaVista* ListaOrdenesCompra;
    QWidget* MenuLateral;
    QToolButton *BotonCancelarVenta, *BotonSeleccionaProveedor, *BotonDescuentoGlobal,
        *BotonRecibirOrdenCompra, *BotonTipoReposicionInventarios;
    TVistaRegistro* DatosGeneralesProducto;
    TEdicion *Cantidad, *CantidadAbierta, *NotaProductoDetalle;
    TFotosProducto* PanelFoto;
    TVistaRegistro* TablaFinalizarTransaccion;
    TEdicion *PlazoPago, *TipoCambio, *ListaEmail, *Observaciones, *NumeroCopias;
    TListaSeleccion *ListaMoneda, *ListaFormaPago;
    QLabel* EtiquetaTotalRemision;
    TMensajes* PreguntaSalir;
    TDialogoTarea *FinalizarOperacion, *TipoReposicionInventario, *PreguntaDescuentoGlobal;
    QLineEdit* CantidadDescuentoGlobal;
    TTemporizador *Atras, *CargaProductos, *CargaProductosDetalle, *CargaDetallesProducto, *BorrarRenglon,
        *AsignaProveedor, *MuestraProveedores, *DevuelveSeleccionProveedoresT, *CargarOrdenesCompra,
        *CargaOrdenesDetallePagar, *MuestraTipoReposicionInventario, *AlmacenaDatos;

    // What the user's taps do; the controls' signals call these.
    void BuscarProductoEnter();
    void BotonConsultarTodaBDClick();
    void BotonEscanerClick();
    void ProductosItemClick(int indice);
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void DatosGeneralesProductoItemClick(int fila);
    void CantidadChange();
    void CantidadAbiertaChange();
    void NotaProductoDetalleChange();
    void MenuLateralClick(QToolButton* boton);
    void AbreMenuLateral();
    void PreguntaDescuentoGlobalDialogButtonClick(int boton);
    void GrupoBotonSiguienteClick();
    void TablaFinalizarTransaccionItemClick(int fila);
    void ListaMonedaItemClick(int indice);
    void ListaFormaPagoItemClick(int indice);
    void TipoCambioChange();
    void PlazoPagoChange();
    void ObservacionesChange();
    void ListaEmailChange();
    void NumeroCopiasChange();
    void FinalizarOperacionDialogButtonClick(int boton);
    void ListaOrdenesCompraItemClick(int indice);
    void TipoReposicionInventarioDialogButtonClick(int boton);
    // The title arrow and the back key.
    void BotonAnteriorClick() override;
    bool ConfirmaSalida() override;
    // Runs the visibility rules; the screen calls it after every step.
    void VerPedidoUpdate();

    // The document as the saver reads it from the checkout and the cart.
    TCompraPorGuardar Documento() const;
    // The checkout row of a tag (1 days, 2 currency, 3 rate, 4 method, 5 e-mail, 6 observations,
    // 7 entry, 10 copies), -1 when the kind has none.
    int FilaCheckout(int tag) const;

    // IReceptorCantidad / IReceptorCodigoLeido / IReceptorProveedor.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    void EscribeElementoCantidad(int indice) override;
    void TotalizaVentaActual() override;
    pDatosProveedores DatosProveedorSeleccionado() override { return &proveedor_; }
    void DevuelveSeleccionProveedores() override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

private:
    void ConstruyeCarrito();
    void ConstruyeDetalle();
    void ConstruyeCobro();
    void ConstruyeDialogos();
    void ConstruyeMenuLateral();
    void AjustamosTipoOperacion();
    void CierraMenuLateral();
    void MuestraPagina(QWidget* pagina, const QString& titulo = QString());
    void ReiniciaDocumento();
    void LlenaCarrito(const QVector<TLineaLlenado>& lineas);
    void AgregaEntrada(int indice, const QByteArray& foto);
    void SeleccionaMonedaDefault();
    // The engine's document currency from the selected currency row and the typed rate.
    void FijaMonedaDocumento();
    void EntraCobro();
    QString RevisionCobro(); // the finishing checks: "" when the document may be stored
    void ActualizaResumen();

    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void CargaDetallesProductoTimer();
    void BorrarRenglonTimer();
    void MuestraProveedoresTimer();
    void DevuelveSeleccionProveedoresTimer();
    void CargarOrdenesCompraTimer();
    void CargaOrdenesDetallePagarTimer();
    void MuestraTipoReposicionInventarioTimer();
    void AlmacenaDatosTimer();
    void EscribePDF(qint64 folio, const TCompraPorGuardar& doc, bool muestra);
    QString EscribeGuardado(qint64 folio, const TCompraPorGuardar& doc, int opcion);
    bool LiquidaPendiente();

    ComprasBD Datos() const;

    TMotorVenta motor_;
    std::unique_ptr<FuenteProductosBD> fuente_;
    TDatosProveedores proveedor_;
    TTicketImpresion impresion_;
    QVector<TFilaBusquedaCompra> resultados_;
    QVector<TOpcionCompra> monedas_;
    QString token_; // the document being stored, kept until its store is known
    TDocumentoIncierto<TCompraPorGuardar> incierta_;
    int opcionIncierta_ = 202; // how the document whose answer was lost was to finish
    int productoDetalle_ = 0;
    QMap<int, int> proveedoresOrdenes_; // open orders listed: folio -> supplier id
    int monedaSeleccionada_ = -1;       // row of ListaMoneda, -1 none
    int metodoSeleccionado_ = -1;       // row of ListaFormaPago, -1 none
};

extern TComprasModulosDiversosF* ComprasModulosDiversosF;
