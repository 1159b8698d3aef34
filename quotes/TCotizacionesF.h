#pragma once
#include <functional>
#include <memory>

#include "catalogue/logic/TDatosClientes.h"
#include "quotes/logic/DatosInicioCotizacion.h"
#include "quotes/logic/ReglasCotizacion.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/CargaDocumentoVenta.h"
#include "sales/logic/EdicionLinea.h"
#include "ui/TFormaCarrito.h"

// A quote window "Cotización N": a cart of products priced for a customer on the sale engine's quote
// profile, the search and the product tiles, the line editor, and the checkout that stores the quote
// (TGuardaCotizacion) and writes its PDF from what was stored. Several may be open at once, each with
// its own engine, cart, customer and lookups; a quote on hold is simply another window. A stored quote
// can be loaded to clone it or, with the right, to edit it under its own folio.
class TFotosProducto;

class TCotizacionesF : public TFormaCarrito {
    Q_OBJECT
public:
    explicit TCotizacionesF(int manejadorVentana = 1, QWidget* parent = nullptr);

    // Screens of other subsystems the side menu opens, supplied by the application: the customer picker
    // (which fills DatosClienteSeleccionado and starts DevuelveSeleccionClientes) and the stored-quote
    // picker (which answers through EntregaDocumento; false: a picker is open already).
    static std::function<void(TCotizacionesF*)> AbreClientes;
    static std::function<bool(TCotizacionesF*)> AbreCotizaciones;
    // The open quote windows, in the order they were made.
    static QVector<TCotizacionesF*> Ventanas();

    TDatosClientes DatosClienteSeleccionado;
    const TAjustesCotizacion& Ajustes() const { return ajustes_; }
    const TTotalesDocumento& Totales() const { return totales_; }
    // Load mode: 5 new or clone, 6 edit; the folio an edit stores under (0 until a quote was loaded).
    int ModoCarga() const { return modoCarga_; }
    int FolioEditado() const { return folioEditado_; }
    bool Iniciada() const { return iniciada_; }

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
    // Side menu.
    QToolButton* BotonCancelarCotizacion;
    QToolButton* BotonCotizacionEnEspera;
    QToolButton* BotonAsignaCliente;
    QToolButton* BotonClonarCotizacion;
    QLabel* GrupoOpcionesExtra;
    QToolButton* BotonEditarCotizacion;
    // The quotes on hold offered, and the one an automatic answer picks (tests).
    QStringList& OpcionesCotizacionEnEspera = OpcionesEspera;
    int& RadioCotizacionEnEspera = RadioEspera;
    int NumeroCopiasCotizacion = 1;
    QString PlantillaCotizacion;
    bool PapelContinuoCotizacion = false;

    // User actions; the widgets' signals call these.
    void BotonAnteriorClick() override; // also the back key
    bool ConfirmaSalida() override;
    void BuscarProductoKeyDown() override;
    void BotonEscanerClick() override;
    void DatosGeneralesProductoItemClick(int fila) override;
    void TablaPreciosItemClick(int fila) override;
    void CantidadChange() override;
    void CantidadAbiertaChange() override;
    void NotaProductoDetalleChange() override;
    void DescuentoChange() override;
    void AnteriorExecute() override;
    void SiguienteExecute() override;
    void ListaOpcionesMenuLateralItemClick(int tag) override;
    void GrupoCentralClick() override;
    void GrupoBotonSiguienteClick() override;
    void TablaFinalizarTransaccionItemClick(int fila) override;
    void PlazoPagoChange() override;
    void ListaMonedaItemClick(int indice) override;
    void TipoCambioChange() override;
    void ListaUsuariosItemClick(int indice) override;
    void ObservacionesChange() override;
    void NumeroCopiasChange() override;
    void VerPedidoUpdate() override;
    // "Aceptar" in the message dialog: back to the product search.
    void MensajesDialogButtonClick(int boton);
    void ReiniciarVenta() override;
    // The stored-quote picker's hand-over: the fields of CargaDocumentoClonar, then the timer starts.
    void EntregaDocumento(const TEntregaDocumento& entrega) {
        RecibeDocumento(entrega.Tag, entrega.TagString, entrega.TagFloat);
    }
    // The side menu's clone and edit: the load mode they set before the picker answers.
    void FijaModoCarga(int modo);

    // The tile menu's host.
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;

    int FilaDeRenglon(int renglon) const override;
    void NuevaVentana(int numero) override;
    TBusquedaCarrito Busca(const QString& texto, bool todo) override;
    QString RevisaResultado(int indice) const override;
    void OlvidaResultados() override { resultados_.clear(); }
    bool FotosEnCarrito() const override;
    bool PuedeDescontar() const override;
    void MuestraTotales(const TTotalesDocumento& t) override;
    void MuestraPagina(QWidget* pagina, const QString& titulo) override;
    void RegresaAlCarrito() override;
    void CargaDetallesProductoTimer() override;
    void CargaDocumentoClonarTimer() override;
    void AlmacenaDatosTimer() override;
    void MuestraClientesTimer() override;
    void DevuelveSeleccionClientesTimer() override;

private:
    void ConstruyeCobro();
    void ConstruyeMenuLateral();
    void ConectaPasos();
    void LeePreferencias();
    void AtrasTimer();
    bool LiquidaPendiente(const TCotizacionPorGuardar& enPantalla);
    QString EscribeGuardada(qint64 folio, const TCotizacionPorGuardar& c, int opcion, bool* pdf);
    void TerminaGuardada(qint64 folio, bool pdf);
    void AplicaEdicion(const TResultadoEdicion& e);
    void EscribeFila(int fila, const QString& texto);
    void CierraEditoresCobro();
    bool EditorCobroAbierto() const;
    QString RevisionCobro(); // the finishing checks: "" when the quote may be stored
    void SeleccionaMoneda(int indice);
    void SeleccionaMonedaID(int monedaID, const TDinero& tasa);
    void SeleccionaVendedor(int usuarioID);
    void EscribeSinAviso(QLineEdit* editor, const QString& texto);
    void ConstruyeFotos();
    TDerechosLinea Derechos() const;

    std::unique_ptr<BusquedaProductos> busqueda_;
    TAjustesCotizacion ajustes_;
    TTotalesDocumento totales_;
    QVector<TFilaBusqueda> resultados_;
    int productoDetalle_ = 0;
    TFotosProducto* fotos_ = nullptr; // the product page's photos, in place of the cart's own panel
    bool precioAbiertoDetalle_ = false;
    bool escribiendo_ = false;
    int modoCarga_ = 5;
    int folioEditado_ = 0;
    int filaEditando_ = -1;
    bool iniciada_ = false;
    // The quote's retry-safe token: made before the first attempt, kept until the quote is stored.
    QString token_;
    TDocumentoIncierto<TCotizacionPorGuardar> incierta_; // a quote whose answer was lost, as it was sent
    int opcionIncierta_ = 202;
};
