#pragma once
#include <QString>
#include <functional>

#include "catalogue/logic/TDatosClientes.h"
#include "core/rules/TMotorVenta.h"
#include "core/rules/TTotalesDocumento.h"
#include "sales/logic/ReglasVentanaVenta.h" // PaginaVenta
#include "sales/logic/TAjustesVenta.h"

class QWidget;

// The restaurant order or stored quote the current sale charges; a reset or a cancel clears it.
struct TVinculoVenta {
    int comandaID = 0;
    int cotizacionID = 0; // the quote's folio
    void Limpia() { *this = TVinculoVenta(); }
};

// What a page may ask to be told by the window. Every member is optional.
struct TEnlacePagina {
    std::function<void()> AlMostrar;     // the page has just become the active one
    std::function<bool()> EditorAbierto; // a row editor is open: back closes it, checkout hides "next"
    std::function<void()> CierraEditor;  // close that editor (back action)
    std::function<void()> AlReiniciar;   // the sale was reset or cancelled
    // The cashier cancelled the sale: what the page drops then, when that is less than a reset
    // (unset: the page is reset as after a stored sale).
    std::function<void()> AlCancelar;
    std::function<void(const TTotalesDocumento&)> AlTotalizar; // the totals were counted again
    std::function<void(const QString&)> AlCargarObservaciones; // a loaded order's or quote's observations
};

// What the pages (search, detail, checkout) and the pickers of a sale window may use of it. It has no
// widgets: pages draw themselves and reach the sale through these calls.
//
// Meaning of the names a reader may look for:
// - the sale's price level (PrecioVentaDefault) is the engine's, Motor().PrecioVentaDefault(); the tax mode
//   and the stock rule are both in Ajustes() and in the engine, which the window keeps equal;
// - Cliente() is the sale's customer record (DatosClienteSeleccionado);
// - TotalizaVentaActual() counts the totals through the engine and repaints the total bar, the cart footer
//   and every page linked with AlTotalizar;
// - RefrescaCarrito() rewrites every cart entry from the engine's rows (after a page or a loaded document
//   changed them) and then totals;
// - ReiniciaVenta() is the reset after a sale (almacenada = true, with the stored folio) or a plain one;
//   with almacenada and finish choice 201 it opens the stored ticket in the PDF viewer;
// - IndiceFinalizarTransaccion() is the last finish choice (200, 201, 202; -1 none), a device setting;
// - Vinculo() is the order/quote link of the current sale.
class IVentanaVenta {
public:
    virtual ~IVentanaVenta() = default;

    virtual TMotorVenta& Motor() = 0;
    virtual const TAjustesVenta& Ajustes() const = 0;
    virtual TDatosClientes& Cliente() = 0;
    virtual int ManejadorVentana() const = 0;

    virtual PaginaVenta PaginaActual() const = 0;
    virtual void MuestraPagina(PaginaVenta pagina) = 0;
    virtual void EnlazaPagina(PaginaVenta pagina, TEnlacePagina enlace) = 0;

    virtual void TotalizaVentaActual() = 0;
    virtual const TTotalesDocumento& Totales() const = 0;
    virtual void RefrescaCarrito() = 0;

    virtual void MuestraMensaje(const QString& texto) = 0;
    virtual void MuestraError(const QString& texto) = 0; // with "Error.mp3"

    virtual void ReiniciaVenta(bool almacenada, const QString& folio) = 0;
    virtual void FijaTitulo(const QString& titulo) = 0; // title label and window caption
    virtual QString Titulo() const = 0;

    virtual int IndiceFinalizarTransaccion() const = 0;
    virtual void FijaIndiceFinalizarTransaccion(int indice) = 0; // also written to the device settings

    virtual TVinculoVenta& Vinculo() = 0;

    // The add step: by barcode when `codigo` trimmed is not empty, else by product id. A product not
    // found plays "Error.mp3" and, unless `silencioso` (continuous camera scanning), says so.
    virtual void AgregaProducto(int productoID, const QString& codigo = QString(),
                                bool silencioso = false) = 0;
    // The search page takes the code box: Enter there calls it with the trimmed text (todo = false) and
    // the whole-catalogue button with todo = true. Without one the code is added as a barcode.
    virtual void FijaBuscador(std::function<void(const QString& texto, bool todo)> buscador) = 0;
    virtual QString TextoBusqueda() const = 0;
    virtual void LimpiaBusqueda() = 0; // empty and focus the code box
    // The detail page takes the cart badge: it is called with the product and shows itself when ready.
    virtual void FijaAbreDetalle(std::function<void(int productoID)> abre) = 0;
    // Opens the quantity keypad on a cart line.
    virtual void AbreTecladoCantidad(int productoID) = 0;
    // Selects the company's default currency as the document's (reset, cancel, customer hand-back), at
    // the rate last typed for it at checkout, its selling rate until one is.
    virtual void SeleccionaMonedaDefault() = 0;
    // Runs the visibility rules again (a page opened or closed a row editor).
    virtual void ActualizaControles() = 0;

    // Loads a closed order (tipo "0", id) or a stored quote (tipo "1", folio; modo 0, 100 or 101) into
    // the cart, as the pickers and the quotation text ask.
    virtual void CargaDocumentoClonar(int tag, const QString& tipo, double modo) = 0;
    // The observations of the order or quote just loaded, for the checkout.
    virtual void EntregaObservaciones(const QString& observaciones) = 0;

    // The window, as parent of the dialogs and windows a page opens.
    virtual QWidget* Ventana() = 0;
};
