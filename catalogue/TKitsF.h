/*
 * Declares one form that, beside being a screen, opens the quantity keypad, receives scanned codes
 * and hosts the tile menu. User actions enter through the public click methods, many of which only
 * prepare a timer's Tag values and arm it; the private Timer methods then do the loading, saving
 * or filtering. The steps share carrito_, which holds the chosen kit and its rows, so it is
 * emptied and given the new kit ID before components are loaded.
 */
#pragma once
#include <memory>

#include "catalogue/logic/TCarritoKit.h"
#include "core/rules/TMenuKiosko.h"
#include "ui/IReceptorCantidad.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QLineEdit;
class QSplitter;
class QStackedWidget;
class TDatosMenuKiosko;
class TGrupoKioskoPV;
class TListaVista;
class KitsBD;

// The kit editor (main menu item 3): the company's kits, and for the kit chosen its components picked
// from the tiles, the search or the camera, their quantities and flags through the keypad, and the save
// that replaces the stored composition. The rows live in a TCarritoKit; statements in KitsBD.
class TKitsF : public TFormaBase,
               public IReceptorCantidad,
               public IReceptorCodigoLeido,
               public IAnfitrionKiosko {
    Q_OBJECT
public:
    explicit TKitsF(QWidget* parent = nullptr);
    ~TKitsF() override;

    // Its current page acts as the form's state: the save button, the save and the back button all
    // test it.
    QStackedWidget* PaginadorDatos;
    QWidget* ConsultaKits;
    QWidget* CarritoCompra;
    QWidget* ConsultaProductos;
    TListaVista* ListaKits;
    QLineEdit* BuscarTexto;
    QLineEdit* BuscarProducto;
    QToolButton* BotonConsultarTodaBD;
    QToolButton* BotonEscaner;
    QSplitter* Divisor;
    TListaVista* ProductosUsuario;
    TGrupoKioskoPV* GrupoKioskoPV;
    TListaVista* Productos;
    QLabel* EtiquetaNombreKit;
    QToolButton* GrupoBotonSiguiente;
    TMensajes* PreguntaSalir;
    TTemporizador* CargaProductos;
    // Carries its input: TagString for a code, which wins when not blank, or Tag for a product ID.
    // TagFloat 1 replaces the not-found message with a sound.
    TTemporizador* CargaProductosDetalle;
    TTemporizador* CargaProductosDetalleKits;
    TTemporizador* CargaDetallesKitClonar;
    TTemporizador* AlmacenaDatos;
    // Tag is the list row and TagString the product ID; both must be set before it is armed.
    TTemporizador* BorrarRenglon;
    TTemporizador* ReiniciarVentas;
    // Tag 1 marks the deferred second pass of the back button, 0 a fresh press.
    TTemporizador* Atras;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    const TCarritoKit& Carrito() const { return carrito_; }

    // User actions; the widgets' signals call these.
    void ListaKitsItemClick(int indice);
    void ProductosUsuarioItemAccessoryClick(int indice);
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosItemClick(int indice);
    void BuscarProductoKeyDown();
    void BuscarTextoClickFind();
    void BuscarTextoClickClear();
    void BotonConsultarTodaBDClick();
    void BotonEscanerClick();
    void GrupoBotonSiguienteClick();
    void ReiniciarVenta();
    void VerPedidoUpdate();

    // The keypad's opener.
    QWidget* VentanaReceptora() override { return this; }
    int RegresaPosicionProducto(int productoID) const override;
    // indice is a row of ProductosUsuario, as RegresaPosicionProducto returns it.
    void EscribeElementoCantidad(int indice) override;
    void TotalizaVentaActual() override;

    // The tile menu's host.
    QString Palabra() const override { return QStringLiteral("Kit"); }
    QString Precondicion() const override;
    QString Insignia(const TProductoKiosko& p) const override;
    void ProductoElegido(int productoID) override;

    static QString Titulo() { return QStringLiteral("Artículos Compuestos (Kits)"); }

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    // True lets the user leave. Accepting with rows in the cart also empties it.
    bool ConfirmaSalida() override;
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

private:
    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void CargaProductosDetalleKitsTimer();
    void CargaDetallesKitClonarTimer();
    void AlmacenaDatosTimer();
    void BorrarRenglonTimer();
    void ReiniciarVentasTimer();
    void AtrasTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    // Here indice is a row of carrito_, not of the list.
    void AgregaFilaCarrito(int indice);
    void MuestraPagina(QWidget* pagina, const QString& titulo);
    KitsBD& Datos();

    TCarritoKit carrito_;
    std::unique_ptr<KitsBD> datos_;
    std::unique_ptr<TDatosMenuKiosko> fuenteMenu_;
    // Plain kit names, in the order in which the rows were added to ListaKits.
    QVector<QString> nombresKits_;
};

extern TKitsF* KitsF;
