#pragma once
#include <QList>
#include <QMap>
#include <functional>
#include <memory>

#include "sales/IVentanaVenta.h"
#include "ui/IReceptorCantidad.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TDialogoTarea;
class TListaVista;
class FuenteProductosBD;

// A sale window "Punto de Venta N": the cart page with its code box and total bar, the search, detail
// and checkout pages, the title bar with the customer's name and the next button, and the side menu.
// Several may be open at once, each with its own engine, cart and customer; a held sale is simply
// another window. The pricing, the totals and the cart rows are the engine's (TMotorVenta); the start
// lookups and the product source are plain classes of sales/logic.
class TPuntoVentaF : public TFormaBase,
                     public IVentanaVenta,
                     public IReceptorCantidad,
                     public IReceptorCodigoLeido {
    Q_OBJECT
public:
    explicit TPuntoVentaF(int manejadorVentana, QWidget* parent = nullptr);
    ~TPuntoVentaF() override;

    // The open sale windows, in the order they were made.
    static QList<TPuntoVentaF*> Abiertas();
    // Whether the company selected in the main menu has restaurant control; the application sets it.
    static std::function<bool()> ControlRestaurantes;
    // Opens the customer picker for a window, or brings the open one to the front; the application
    // sets it (the picker is a catalogue screen).
    static std::function<void(TPuntoVentaF& ventana)> MuestraSelectorClientes;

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
    QLineEdit* BuscarProducto;
    QToolButton* BotonConsultarTodaBD;
    QToolButton* BotonEscaner;
    TListaVista* ProductosUsuario;
    QFrame* GrupoTotalVenta;
    QLabel* EtiquetaTotalVenta;
    QToolButton* VentaEnEspera;
    // Side menu: the drawer, its list and its items (the item's "Tag" property is its number).
    QWidget* MenuLateral;
    QFrame* ListaOpcionesMenuLateral;
    QToolButton* BotonCancelarVenta;
    QToolButton* BotonVentaEnEspera;
    QToolButton* BotonSeleccionaCliente;
    QToolButton* BotonDescuentoGlobal;
    QToolButton* BotonCajaChica;
    QToolButton* BotonCobrarComanda;
    QToolButton* BotonRemisionarCotizacion;
    // Dialogs beside Mensajes.
    TMensajes* PreguntaSalir;
    TDialogoTarea* PreguntaDescuentoGlobal;
    TDialogoTarea* PreguntaVentaEnEspera;
    QLineEdit* CantidadDescuentoGlobal; // the percentage typed in PreguntaDescuentoGlobal

    // Step timers.
    TTemporizador* Atras;
    TTemporizador* AsignaCliente;
    TTemporizador* MuestraClientes;
    TTemporizador* DevuelveSeleccionClientesT; // object name "DevuelveSeleccionClientes"
    TTemporizador* EjecutaVentaEspera;
    TTemporizador* CrearPuntoVenta;
    TTemporizador* ReiniciarVentas;
    TTemporizador* CargaDocumentoClonarT; // object name "CargaDocumentoClonar"
    TTemporizador* CargaProductosDetalle;
    TTemporizador* BorrarRenglon;

    // IVentanaVenta.
    TMotorVenta& Motor() override { return motor_; }
    const TAjustesVenta& Ajustes() const override { return ajustes_; }
    TDatosClientes& Cliente() override { return cliente_; }
    int ManejadorVentana() const override { return manejador_; }
    PaginaVenta PaginaActual() const override;
    void MuestraPagina(PaginaVenta pagina) override;
    void EnlazaPagina(PaginaVenta pagina, TEnlacePagina enlace) override;
    void TotalizaVentaActual() override;
    const TTotalesDocumento& Totales() const override { return totales_; }
    void RefrescaCarrito() override;
    void MuestraMensaje(const QString& texto) override { TFormaBase::MuestraMensaje(texto); }
    void MuestraError(const QString& texto) override { TFormaBase::MuestraError(texto); }
    void ReiniciaVenta(bool almacenada, const QString& folio) override;
    void FijaTitulo(const QString& titulo) override;
    QString Titulo() const override;
    int IndiceFinalizarTransaccion() const override { return indiceFinalizar_; }
    void FijaIndiceFinalizarTransaccion(int indice) override;
    TVinculoVenta& Vinculo() override { return vinculo_; }
    void AgregaProducto(int productoID, const QString& codigo = QString(), bool silencioso = false) override;
    void FijaBuscador(std::function<void(const QString&, bool)> buscador) override {
        buscador_ = std::move(buscador);
    }
    QString TextoBusqueda() const override;
    void LimpiaBusqueda() override;
    void FijaAbreDetalle(std::function<void(int)> abre) override { abreDetalle_ = std::move(abre); }
    void AbreTecladoCantidad(int productoID) override;
    void SeleccionaMonedaDefault() override;
    void CargaDocumentoClonar(int tag, const QString& tipo, double modo) override;
    void EntregaObservaciones(const QString& observaciones) override;
    void ActualizaControles() override { VerPedidoUpdate(); }
    QWidget* Ventana() override { return this; }

    // IReceptorCantidad / IReceptorCodigoLeido.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    void EscribeElementoCantidad(int indice) override;
    // The customer picker fills Cliente() and calls this, which starts the hand-back step.
    void DevuelveSeleccionClientes();

    // Handlers, public so tests drive them as a user would.
    void BotonAnteriorClick() override;
    bool ConfirmaSalida() override;
    void BuscarProductoEnter();
    void BotonConsultarTodaBDClick();
    void BotonEscanerClick();
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosUsuarioItemBitmapClick(int indice);
    void GrupoBotonSiguienteClick();
    void VentaEnEsperaClick();
    void GrupoVentaEsperaClick();
    void ListaOpcionesMenuLateralItemClick(int tag);
    void AbreMenuLateral();
    void CierraMenuLateral();
    bool MenuLateralAbierto() const;
    // The visibility rules of the title bar and the side menu (run on every change, not on idle).
    void VerPedidoUpdate();
    void PreguntaDescuentoGlobalDialogButtonClick(int boton);
    void PreguntaVentaEnEsperaDialogButtonClick(int boton);
    // The global discount with its typed text: answers whether it was applied.
    bool AplicaDescuentoGlobal(const QString& texto);
    // Whether the start lookups ran to their end (tests wait for it).
    bool Iniciada() const { return iniciada_; }

signals:
    void VentaReiniciada();

protected:
    void TemporizadorInicialTimer() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ConstruyeTitulo();
    void ConstruyeCarrito();
    void ConstruyeMenuLateral();
    void AtrasTimer();
    void CargaProductosDetalleTimer();
    void BorrarRenglonTimer();
    // The customer's points read again (the wallet's cap), kept when the server does not answer.
    void ReleePuntosCliente();
    void ReiniciarVentasTimer();
    void CrearPuntoVentaTimer();
    void MuestraClientesTimer();
    void DevuelveSeleccionClientesTimer();
    void CargaDocumentoClonarTimer();
    void CancelaVenta();
    void VaciaCarrito();
    void AgregaElemento(int indice, const QString& texto);
    void EscribeElemento(int indice, bool nuevo);
    void PintaTotal();
    void RefrescaInsignias();
    // The page widgets made by the other parts of the window.
    QWidget* CreaPaginaConsulta();
    QWidget* CreaPaginaDetalle();
    QWidget* CreaPaginaCobro();

    int manejador_;
    TMotorVenta motor_;
    std::unique_ptr<FuenteProductosBD> fuente_;
    TAjustesVenta ajustes_;
    TDatosClientes cliente_;
    TTotalesDocumento totales_;
    TVinculoVenta vinculo_;
    int indiceFinalizar_ = -1;
    bool iniciada_ = false;
    QMap<PaginaVenta, TEnlacePagina> enlaces_;
    std::function<void(const QString&, bool)> buscador_;
    std::function<void(int)> abreDetalle_;
};
