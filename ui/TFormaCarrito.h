#pragma once
#include <QStringList>
#include <QVector>
#include <memory>

#include "core/rules/IFuenteMenuKiosko.h"
#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/LadoPanelKiosko.h"
#include "core/rules/TMenuKiosko.h"
#include "core/rules/TMotorVenta.h"
#include "core/session/TContextoSesion.h"
#include "ui/IReceptorCantidad.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class TGrupoKioskoPV;
class TListaVista;

// How a cart window differs from another in what they share: the names of the pieces each
// calls its own, the detail table's rows, and whether the steps show the busy indicator.
struct TOpcionesCarrito {
    QString Titulo;              // the title of the cart page
    QString NombreEspera;        // the held-windows dialog ("PreguntaVentaEnEspera")
    QString NombreEjecutaEspera; // its deferred step ("EjecutaVentaEspera")
    QString NombreCrear;         // the step that opens a new window ("CrearPuntoVenta")
    QString VentanaNueva;        // the held-windows dialog's third button ("Venta Nueva")
    QString AvisoEspera;         // the hold icon's tool tip
    QString EncabezadoCarrito;   // a caption above the cart list; empty, none
    // The captions of the detail table's 11 rows.
    QStringList FilasDetalle{QStringLiteral("Clave"),         QStringLiteral("Descripción"),
                             QStringLiteral("Existencia"),    QStringLiteral("Unidad de Medida"),
                             QStringLiteral("IVA"),           QStringLiteral("IEPS"),
                             QStringLiteral("Precio Compra"), QStringLiteral("Precio"),
                             QStringLiteral("Cantidad"),      QStringLiteral("Nota"),
                             QStringLiteral("% Descuento")};
    QStringList IconosDetalle; // their icons; empty, none
    QString AvisoDescuento;    // the line discount editor's prompt
    bool Progreso = false;     // the busy indicator while a search, an add or a new window runs
    QString CreandoVentana;    // its text while a new window opens
    // How the windows of a kind are numbered and offered to each other as held documents: a window's
    // title, the number a new one takes, and the choices a window lists.
    QString (*TituloVentana)(int numero) = nullptr;
    int (*SiguienteNumero)(const QVector<int>& abiertas) = nullptr;
    QStringList (*OpcionesEnEspera)(const QVector<int>& abiertas, const QString& tituloActual) = nullptr;
    // The check of a percentage typed for the whole document, and its refusal's message.
    std::optional<TDinero> (*PorcentajeDescuento)(const QString& texto) = nullptr;
    QString DescuentoFueraDeRango;
};

// A search run as the cart page shows it: nothing found, a single match refused, added or gone meanwhile,
// or the rows of the results list.
struct TBusquedaCarrito {
    enum class Tipo { SinResultados, Rechazo, Agregado, NoLocalizado, Lista };
    struct Entrada {
        QString Texto;
        int ID = 0;
        QString Insignia;
    };
    Tipo tipo = Tipo::SinResultados;
    QString Mensaje;
    TResultadoAlta Alta;
    QVector<Entrada> Entradas;

    // A sale-style search run over `filas` (`B` its search class): what it did to the cart, and the
    // entries' texts and badges as the search writes them for the device. Templates, so that this layer
    // stays below the subsystems whose search it shows.
    template <class B, class Filas>
    static TBusquedaCarrito De(const Filas& filas, TMotorVenta& m, const TContextoSesion* s) {
        const auto d = B::Resuelve(m, filas);
        using T = decltype(d.tipo);
        TBusquedaCarrito b;
        b.tipo = d.tipo == T::Rechazo        ? Tipo::Rechazo
                 : d.tipo == T::Agregado     ? Tipo::Agregado
                 : d.tipo == T::NoLocalizado ? Tipo::NoLocalizado
                 : d.tipo == T::Lista        ? Tipo::Lista
                                             : Tipo::SinResultados;
        b.Mensaje = d.mensaje;
        b.Alta = d.alta;
        const bool html = s && s->MostrarHTMLCatalogoProductos;
        const bool claves = s && s->MostrarClavesIdentificacion;
        if (b.tipo == Tipo::Lista)
            for (const auto& f : filas)
                b.Entradas.append({B::TextoEntrada(f, html, claves), f.ID,
                                   B::Insignia(f, m.PrecioVentaDefault(), m.ManejoIVA)});
        return b;
    }
    // The checks of a pick from the results list (empty when it may be added, or when it is no row).
    template <class B, class Filas>
    static QString Revisa(const Filas& filas, int indice, const TMotorVenta& m) {
        return indice >= 0 && indice < filas.size() ? B::RevisaSeleccion(m, filas[indice]) : QString();
    }
};

// A window that carries one document's cart on the sale engine: the title group that opens the side
// menu, the cart page (search row, cart list with its total and hold icon, the tile panel docked on a
// side with its stored layout), the results page, the product page's widgets, the side menu's frame,
// the windows on hold and the cart's reset. The kiosk and the quote window build on it and keep what is
// theirs alone: their checkout, their store, their menu entries and their product page's rules.
class TFormaCarrito : public TFormaBase,
                      public IReceptorCantidad,
                      public IReceptorCodigoLeido,
                      public IAnfitrionKiosko {
    Q_OBJECT
public:
    TFormaCarrito(const QString& nombre, const TOpcionesCarrito& opciones, TipoCarrito tipo,
                  std::unique_ptr<IFuenteProductosVenta> fuente, std::unique_ptr<IFuenteMenuKiosko> menu,
                  int manejadorVentana, QWidget* parent);
    ~TFormaCarrito() override;

    int ManejadorVentana = 1;
    TMotorVenta& Motor() { return motor_; }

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
    // Results page.
    QLineEdit* BuscarTextoProducto;
    TListaVista* Productos;
    // Product page.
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
    // Checkout page: each window builds its rows and editors (ConectaCobro wires them).
    QTableWidget* TablaFinalizarTransaccion = nullptr;
    QLineEdit* PlazoPago = nullptr;
    QListWidget* ListaMoneda = nullptr;
    QLineEdit* TipoCambio = nullptr;
    QListWidget* ListaUsuarios = nullptr;
    QLineEdit* Observaciones = nullptr;
    QLineEdit* NumeroCopias = nullptr;
    QLabel* EtiquetaTotalRemision = nullptr;
    int IndiceFinalizarTransaccion = -1;
    int RadioFinalizarOperacion = -1; // the radio an automatic answer picks (tests), 0..2 for 200..202
    // Side menu: the frame and its list; each window adds its entries.
    QFrame* MenuLateral;
    QWidget* ListaOpcionesMenuLateral;
    QToolButton* BotonDescuentoGlobal = nullptr;
    // Dialogs.
    TMensajes* PreguntaSalir;
    TMensajes* PreguntaEspera; // the held windows, named by the window (TOpcionesCarrito::NombreEspera)
    TMensajes* PreguntaDescuentoGlobal;
    TMensajes* FinalizarOperacion;
    QLineEdit* CantidadDescuentoGlobal;
    QStringList OpcionesEspera; // the radio buttons of PreguntaEspera
    int RadioEspera = -1;       // the radio an automatic answer picks (tests)
    // Steps.
    TTemporizador* Atras;
    TTemporizador* MuestraClientes;
    TTemporizador* AsignaCliente;
    TTemporizador* DevuelveSeleccionClientes;
    TTemporizador* EjecutaEspera; // named by the window (TOpcionesCarrito::NombreEjecutaEspera)
    TTemporizador* CrearVentana;  // named by the window (TOpcionesCarrito::NombreCrear)
    TTemporizador* ReiniciarVentas;
    TTemporizador* CargaProductos;
    TTemporizador* CargaProductosDetalle;
    TTemporizador* CargaDetallesProducto;
    TTemporizador* BorrarRenglon;
    TTemporizador* CargaDocumentoClonar;
    TTemporizador* AlmacenaDatos;

    // The tile panel's side.
    LadoKiosko Lado() const { return lado_; }
    int AltoPanel() const { return altoPanel_; }

    // User actions the widgets' signals call.
    virtual void BuscarProductoKeyDown() = 0;
    void BotonConsultarTodaBDClick();
    virtual void BotonEscanerClick() = 0;
    void ProductosItemClick(int indice);
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemBitmapClick(int indice);
    // The tile panel's layout: the side button, the splitter and the header's two buttons.
    void GrupoKioskoPVHeaderDropDownButtonClick();
    void GrupoKioskoPVHeaderExpandButtonClick();
    void PosicionKioskoClick();
    void DivisorSplitterMoved();
    int AltoGuardado() const;
    virtual void ListaOpcionesMenuLateralItemClick(int tag) = 0;
    virtual void GrupoCentralClick() = 0;
    // The windows on hold: the hold icon, the list of the others, and a new window.
    void VentaEnEsperaClick();
    void GrupoVentaEsperaClick();
    // 100 "Aceptar" with the chosen radio (-1 none), 101 "Cancelar", 102 the new window's button.
    void PreguntaEsperaDialogButtonClick(int boton, int opcion);
    virtual void GrupoBotonSiguienteClick() = 0;
    // Checkout rows and their editors.
    virtual void TablaFinalizarTransaccionItemClick(int fila) = 0;
    virtual void PlazoPagoChange() = 0;
    virtual void ListaMonedaItemClick(int fila) = 0;
    virtual void TipoCambioChange() = 0;
    virtual void ListaUsuariosItemClick(int fila) = 0;
    virtual void ObservacionesChange() = 0;
    virtual void NumeroCopiasChange() = 0;
    // 100 "Aceptar" with the chosen option (200..202, -1 none), 101 "Cancelar".
    void FinalizarOperacionDialogButtonClick(int boton, int opcion);
    virtual void VerPedidoUpdate() = 0;
    // Product page.
    virtual void DatosGeneralesProductoItemClick(int fila) = 0;
    virtual void TablaPreciosItemClick(int fila) = 0;
    virtual void CantidadChange() = 0;
    virtual void CantidadAbiertaChange() = 0;
    virtual void NotaProductoDetalleChange() = 0;
    virtual void DescuentoChange() = 0;
    virtual void AnteriorExecute() = 0;
    virtual void SiguienteExecute() = 0;
    void PreguntaDescuentoGlobalDialogButtonClick(int boton);
    virtual void ReiniciarVenta() = 0;
    // A picker's hand-over of a stored document: the fields of CargaDocumentoClonar, then the timer starts.
    void RecibeDocumento(int tag, const QString& texto, double valor);

    // The keypad's and the reader's opener.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    void EscribeElementoCantidad(int indice) override;
    void TotalizaVentaActual() override;

    // The tile menu's host: the tiles share the point of sale's "KioskoPV" layout keys.
    QString Palabra() const override { return QStringLiteral("PV"); }
    QString Insignia(const TProductoKiosko& p) const override;

protected:
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

    // The open cart windows of every kind, first made first.
    static const QVector<TFormaCarrito*>& Abiertas();

    // Widgets built alike by each window.
    static QWidget* Pagina(const QString& nombre, QStackedWidget* padre);
    static QLineEdit* Editor(const QString& nombre, QWidget* padre, bool numero, bool entero = false);
    TMensajes* Dialogo(const QString& nombre, const QString& instruccion, const QStringList& botones);
    QToolButton* OpcionMenu(const QString& nombre, const QString& texto, int tag);
    QLabel* GrupoMenu(const QString& texto);
    // The checkout table's frame: two columns, captions that wrap instead of being cut short.
    QTableWidget* TablaCobro(int filas);
    // The checkout editors' signals, once a window has built them.
    void ConectaCobro();
    // The table row a click on the checkout table stands for (a window with caption rows maps them).
    virtual int FilaDeRenglon(int renglon) const { return renglon; }
    // A store of this window whose answer was lost, settled before the cart changes under it (the
    // whole-catalogue button, a code from the camera, a reset the camera asks for): true when the window
    // may go on.
    virtual bool LiquidaAntesDeSeguir() { return true; }

    // What each window answers alone.
    virtual void NuevaVentana(int numero) = 0;
    // The product search (raises ErrorBD), its rows kept for a pick, the checks of a pick.
    virtual TBusquedaCarrito Busca(const QString& texto, bool todo) = 0;
    virtual QString RevisaResultado(int indice) const = 0;
    virtual void OlvidaResultados() = 0;
    virtual bool FotosEnCarrito() const = 0;
    virtual bool PuedeDescontar() const = 0;
    // What a window draws beyond the cart's total.
    virtual void MuestraTotales(const TTotalesDocumento& t) { Q_UNUSED(t); }
    virtual void MuestraPagina(QWidget* pagina, const QString& titulo) = 0;
    virtual void RegresaAlCarrito() = 0;
    virtual void CargaDetallesProductoTimer() = 0;
    virtual void CargaDocumentoClonarTimer() = 0;
    virtual void AlmacenaDatosTimer() = 0;
    virtual void MuestraClientesTimer() = 0;
    virtual void DevuelveSeleccionClientesTimer() = 0;

    // Shared steps the windows call.
    void Progreso(const QString& texto);
    void FinProgreso();
    void LimpiaResultados();
    // Back from the results page: the list emptied, the cart page, the search box emptied and focused.
    void CierraConsulta();
    bool EditorDetalleAbierto() const;
    void CierraEditoresDetalle();
    // A tile's product, its price at the document's level: refused with the engine's message, or added.
    void EligeProducto(int id, const TDinero& precio, bool precioAbierto, const TDinero& existencia,
                       bool inventario);
    // A product is in the cart: its entry drawn, the document totalled, and the keypad when the device or
    // the product asks for the quantity.
    void MuestraAlta(const TResultadoAlta& alta);
    // A cart entry for an engine row (texto: a loaded line's own text; empty, a new line's).
    void AgregaFilaCarrito(int indice, const QString& texto = QString());
    // Every entry again from the engine's rows (after a load or a re-pricing changed many of them).
    void RedibujaCarrito();
    void MuestraCliente(const QString& nombre, int id);
    // The side menu slid in from the title, `ancho` wide; a second touch hides it.
    void AlternaMenuLateral(int ancho);
    // The entries every cart menu has: 2 hold, 3 customer, 4 global discount. False for another tag.
    bool OpcionComun(int tag);
    // The finish question with the device's last choice preselected, then its answer.
    void PreguntaFinalizar();
    // The cart emptied and the walk-in customer shown; the tiles stay where they are.
    void ReiniciaCarrito();
    // After a stored document with the viewing option, its PDF ("<prefijo><folio>.pdf").
    void AbrePDFGuardado(const QString& prefijo);
    // The tile panel's layout from the device settings, before the window is shown.
    void RestauraDiseno();

    TMotorVenta motor_;
    std::unique_ptr<IFuenteProductosVenta> fuente_;

private:
    void ConstruyeTitulo();
    void ConstruyeCarrito();
    void ConstruyeConsulta();
    void ConstruyeDetalle();
    void ConstruyeMenuLateral();
    void ConstruyeDialogos();
    void ConectaPasos();
    void AcoplaPanel();
    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void BorrarRenglonTimer();
    void CrearVentanaTimer();
    void GuardaDiseno();
    QVector<int> Numeros() const;

    TOpcionesCarrito opciones_;
    std::unique_ptr<IFuenteMenuKiosko> menu_;
    LadoKiosko lado_ = LadoKiosko::Derecha;
    int anchoPanel_ = 210;
    int altoPanel_ = 210;
};
