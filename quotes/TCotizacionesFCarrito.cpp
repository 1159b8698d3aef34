// The quote window's cart: search, adding, the cart list, the product page and the tiles.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "quotes/TCotizacionesF.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TFotosProducto.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"

namespace {
// Feeds the product page and the cart's search from the sale engine motor_ and the database. A
// search fills resultados_, and later checks refer to its rows by index. The product page belongs
// to the product in productoDetalle_: a touched row opens one editor, the editor's change goes
// through EdicionLinea to the engine, and AplicaEdicion then refreshes the cart entry, the totals
// and the page. Rights are worked out again on each use from the session and the settings.
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

QString Fijo(TDinero v, int decimales) {
    return v.Texto(decimales);
}
} // namespace

// Without a session nobody counts as administrator, and the settings alone decide. niveles counts
// from 0 while PuedeNivel takes levels from 1, so niveles[0] comes from the profile's first price.
TDerechosLinea TCotizacionesF::Derechos() const {
    TDerechosLinea d;
    d.esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    d.aplicaDescuento = ajustes_.AplicaDescuento;
    for (int i = 0; i < 5; ++i)
        d.niveles[i] = ajustes_.PerfilUsuario.Precio[i];
    return d;
}

void TCotizacionesF::BuscarProductoKeyDown() {
    // Cleared before the text is looked at, so a blank search empties the list and starts nothing.
    LimpiaResultados();
    // A quotation QR text is not read here: every text is a product search.
    if (!BuscarProducto->text().trimmed().isEmpty())
        CargaProductos->Habilita();
}

TBusquedaCarrito TCotizacionesF::Busca(const QString& texto, bool todo) {
    // Kept in the window because RevisaResultado looks rows up here by index; a new search
    // replaces them, and an index from the earlier list no longer applies.
    resultados_ = busqueda_->Busca(texto, todo);
    return TBusquedaCarrito::De<BusquedaProductos>(resultados_, motor_, Sesion());
}

QString TCotizacionesF::RevisaResultado(int indice) const {
    return TBusquedaCarrito::Revisa<BusquedaProductos>(resultados_, indice, motor_);
}

bool TCotizacionesF::FotosEnCarrito() const {
    return Sesion() && Sesion()->MostrarFotografiaEnCotizaciones;
}

void TCotizacionesF::BotonEscanerClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // A scanned code goes to the add step as a barcode, without the price and stock refusals.
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaCotizacion, this, Mensajes);
}

// The checkout's total and summary rows follow the cart's.
void TCotizacionesF::MuestraTotales(const TTotalesDocumento& t) {
    // This copy is also what the store step turns into the quote's totals, so it must be taken on
    // every recalculation, not just when the checkout is on screen.
    totales_ = t;
    // Copies the cart label's text instead of formatting the total again, so that label has to be
    // written before this runs.
    EtiquetaTotalRemision->setText(EtiquetaTotalVenta->text());
    EscribeFila(FImporte, Redondeo::FormatoMoneda(totales_.SubtotalDocumento));
    EscribeFila(FDescuento, Redondeo::FormatoMoneda(totales_.DescuentoDocumento));
    EscribeFila(FSubtotal, Redondeo::FormatoMoneda(totales_.SubtotalNeto()));
    EscribeFila(FIva, Redondeo::FormatoMoneda(totales_.IvaDocumento));
    EscribeFila(FIeps, Redondeo::FormatoMoneda(totales_.IepsDocumento));
}

void TCotizacionesF::CargaDetallesProductoTimer() {
    CargaDetallesProducto->stop();
    const int id = CargaDetallesProducto->Tag;
    // Set before the editors and the read, since the edit handlers, the row touch and the photo
    // viewer all take their product from here.
    productoDetalle_ = id;
    CierraEditoresDetalle();
    fotos_->Limpia();
    auto fila = [this](int f, const QString& t) { DatosGeneralesProducto->item(f, 1)->setText(t); };
    // Blanks rows 0 to 10 before the read, so a failed or empty read can't leave the previous
    // product's data beside the new id.
    for (int f = 0; f < 11; ++f)
        fila(f, QString());
    const TDerechosLinea derechos = Derechos();
    // The flags sit on column 0 because DatosGeneralesProductoItemClick tests that cell before
    // opening an editor.
    DatosGeneralesProducto->item(10, 0)->setFlags(
        derechos.PuedeDescuento() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    // Null when the product is not in the cart; the page then shows quantity 1.00, discount 0 and
    // no note.
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(id);
    const int decimales = motor_.Perfil().decimalesCantidad;
    // At least the quote's decimals, more when the quantity has them: 1.5 never shows as 2.
    fila(8, linea ? Fijo(linea->Cantidad, Redondeo::DecimalesCantidad(linea->Cantidad, decimales))
                  : QStringLiteral("1.00"));
    fila(10, Fijo(linea ? linea->Descuento : TDinero(), 2));
    if (linea)
        fila(9, linea->Nota.trimmed());
    try {
        // The page is switched only after this read returns; on ErrorBD the window stays where it
        // was and shows the message.
        const auto detalle = EdicionLinea::LeeDetalle(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), id);
        MuestraPagina(ConsultaProductosDetalles, QStringLiteral("Detalle"));
        // With no product found the page still opens, showing just the quantity, note and discount
        // rows filled above.
        if (!detalle)
            return;
        const TProductoVenta& p = detalle->producto;
        const TPreciosDetalle precios =
            EdicionLinea::Precios(*detalle, linea, motor_.ManejoIVA, motor_.Perfil().rangoCeroSalta);
        fila(0, p.Clave);
        fila(1, p.producto);
        fila(2, Fijo(p.Existencia, 2));
        fila(3, p.Unidad);
        fila(4, Fijo(p.pCompra, 2));
        fila(5, Fijo(p.porcentajeImpuesto, 2));
        fila(6, p.ieps.Literal());
        // Decides what a touch on row 7 opens: the price editor for an open price, otherwise the
        // list of price levels.
        precioAbiertoDetalle_ = p.precioAbierto != 0;
        for (int i = 0; i < 5; ++i) {
            QListWidgetItem* it = TablaPrecios->item(i);
            it->setText(QStringLiteral("Precio %1\t").arg(i + 1) +
                        Redondeo::FormatoMoneda(precios.mostrado[i]));
            // Levels count from 1: entry 0 reads "Precio 1" and is enabled by PuedeNivel(1).
            it->setFlags(derechos.PuedeNivel(i + 1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                    : Qt::NoItemFlags);
        }
        fila(7, Redondeo::FormatoMoneda(precios.precio));
        // The row shows currency text, so the price itself is kept beside it for the open price
        // editor to start from.
        DatosGeneralesProducto->item(7, 1)->setData(Qt::UserRole, precios.precio.AVariant());
        fotos_->Muestra(detalle->fotos);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
}

// The product page shows its photos in the shared photo panel, which pages them itself; a touch on the
// photo opens the photo viewer for the page's product.
void TCotizacionesF::ConstruyeFotos() {
    fotos_ = new TFotosProducto(ConsultaProductosDetalles);
    fotos_->ImagenProducto->setFixedHeight(128);
    ConsultaProductosDetalles->layout()->replaceWidget(PanelFoto, fotos_);
    // Deleted only after the new panel has taken its place in the layout; PanelFoto is then
    // pointed at the new one so it never dangles.
    delete PanelFoto;
    PanelFoto = fotos_;
    ImagenProducto = fotos_->ImagenProducto;
    EtiquetaFoto = fotos_->EtiquetaFoto;
    Anterior = fotos_->Anterior;
    Siguiente = fotos_->Siguiente;
    connect(fotos_, &TFotosProducto::ImagenProductoClick, this, [this] {
        ReproduceSonido(QStringLiteral("Click.mp3"));
        // Reads productoDetalle_ at the moment of the touch, so this single connection serves
        // whichever product the page shows.
        TVisorFotosF::Abre(productoDetalle_);
    });
}

// The panel's own buttons page the photos.
void TCotizacionesF::AnteriorExecute() {
    Anterior->click();
}

void TCotizacionesF::SiguienteExecute() {
    Siguiente->click();
}

void TCotizacionesF::DatosGeneralesProductoItemClick(int fila) {
    if (!(DatosGeneralesProducto->item(fila, 0)->flags() & Qt::ItemIsEnabled))
        return;
    // Closing first keeps at most one editor open at a time.
    CierraEditoresDetalle();
    const QString texto = DatosGeneralesProducto->item(fila, 1)->text();
    auto abre = [this](QLineEdit* e, const QString& t) {
        // Written under escribiendo_, so filling the editor is not taken for a user's change and
        // applied to the line.
        EscribeSinAviso(e, t);
        e->show();
        e->setFocus();
    };
    // The number editors open on the line's exact values, not on the rows' rounded texts.
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(productoDetalle_);
    switch (fila) {
    case 7:
        if (precioAbiertoDetalle_)
            abre(CantidadAbierta, ValorEditor::Texto(TDinero::DeVariant(
                                      DatosGeneralesProducto->item(7, 1)->data(Qt::UserRole))));
        else
            TablaPrecios->show();
        break;
    case 8:
        // A product not yet in the cart has no line to read, so the editor starts from the row's
        // own text, "1.00".
        abre(Cantidad, linea ? ValorEditor::Texto(linea->Cantidad) : texto);
        break;
    case 9:
        abre(NotaProductoDetalle, texto);
        break;
    case 10:
        abre(Descuento, linea ? ValorEditor::Texto(linea->Descuento) : texto);
        break;
    default:
        break;
    }
}

// A line edit's outcome: the entry and the total on a change, the message of a refusal; the page is read
// again so every row shows the line as it now stands.
void TCotizacionesF::AplicaEdicion(const TResultadoEdicion& e) {
    // Closed for every outcome, so a refused value does not stay in an open editor; the row keeps
    // the line's previous value.
    CierraEditoresDetalle();
    if (e.tipo == TResultadoEdicion::Tipo::Rechazado) {
        MuestraMensaje(e.mensaje);
        return;
    }
    if (!e.Cambio())
        return;
    EscribeElementoCantidad(RegresaPosicionProducto(productoDetalle_));
    TotalizaVentaActual();
    // The reload takes its product from Tag, so it is set first; the handler is then called
    // directly and the page is current on return.
    CargaDetallesProducto->Tag = productoDetalle_;
    CargaDetallesProductoTimer();
}

void TCotizacionesF::TablaPreciosItemClick(int fila) {
    // Rows count from 0 and levels from 1: touching the third row, fila 2, asks for level 3.
    AplicaEdicion(EdicionLinea::CambiaNivel(motor_, productoDetalle_, fila + 1, Derechos()));
}

void TCotizacionesF::CantidadChange() {
    // Ignores text written by the window itself and signals that arrive once the editor is hidden,
    // so closing it can't apply an edit again. The other editors' handlers keep the same guard.
    if (!escribiendo_ && Cantidad->isVisible())
        AplicaEdicion(EdicionLinea::CambiaCantidad(motor_, productoDetalle_, Cantidad->text()));
}

void TCotizacionesF::CantidadAbiertaChange() {
    if (!escribiendo_ && CantidadAbierta->isVisible())
        AplicaEdicion(EdicionLinea::CambiaPrecioAbierto(motor_, productoDetalle_, CantidadAbierta->text()));
}

void TCotizacionesF::NotaProductoDetalleChange() {
    if (!escribiendo_ && NotaProductoDetalle->isVisible())
        AplicaEdicion(EdicionLinea::CambiaNota(motor_, productoDetalle_, NotaProductoDetalle->text()));
}

void TCotizacionesF::DescuentoChange() {
    if (!escribiendo_ && Descuento->isVisible())
        AplicaEdicion(EdicionLinea::CambiaDescuento(motor_, productoDetalle_, Descuento->text(), Derechos()));
}

bool TCotizacionesF::PuedeDescontar() const {
    return Derechos().PuedeDescuento();
}

void TCotizacionesF::ProductoElegido(int productoID) {
    try {
        if (const auto p = fuente_->DetalleProducto(productoID, QString()))
            EligeProducto(p->ID, p->VPrecioVenta[ReglasPrecio::NivelPrecio(motor_.PrecioVentaDefault()) - 1],
                          p->precioAbierto != 0, p->Existencia, p->manejaInventarios == 1);
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    // Reset after a failure or a missing product as well, so the next search starts from the same
    // state.
    BotonConsultarTodaBD->setProperty("Tag", 0);
}
