/*
 * Shows one product inside a sale window and lets the cashier edit its cart line: price, quantity,
 * note and discount. Abre stores the product ID in a timer, and the timer's handler clears the
 * rows, fills them from the cart line if there is one, then reads the product from the database.
 * The editors' handlers pass the typed value to EdicionLinea, which works on the sale engine, and
 * Aplica then reads the line back from the cart and repaints. The product ID in the timer's Tag
 * and the optional detalle_ are the state these steps share. Until a load succeeds detalle_ is
 * empty, and the price code does nothing without it.
 */
#include "sales/TPaginaDetallePV.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "sales/IVentanaVenta.h"
#include "ui/Sonido.h"
#include "ui/TEdicion.h"
#include "ui/TFormaBase.h"
#include "ui/TFotosProducto.h"
#include "ui/TListaCategoria.h"
#include "ui/TTemporizador.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVistaRegistro.h"

namespace {

// Shared by the load and the quantity change, the two places here that catch ErrorBD.
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

// Text with a fixed number of decimals, two unless the caller passes another count, as the
// quantity rows do.
QString Fijo(TDinero v, int decimales = 2) {
    return v.Texto(decimales);
}

} // namespace

// Builds the rows and editors once; later loads change just their contents and which editor the
// price and discount rows open.
TPaginaDetallePV::TPaginaDetallePV(IVentanaVenta& ventana, QWidget* parent) : QWidget(parent), v_(ventana) {
    setObjectName(QStringLiteral("ConsultaProductosDetalles"));
    // The photo above the rows, so that the rows keep the width of a narrow till screen.
    auto* lay = new QVBoxLayout(this);
    DatosGeneralesProducto = new TVistaRegistro(QStringLiteral("DatosGeneralesProducto"), this);
    PanelFoto = new TFotosProducto(this);
    PanelFoto->setMaximumHeight(200);
    lay->addWidget(PanelFoto);
    lay->addWidget(DatosGeneralesProducto, 1);

    DatosGeneralesProducto->AgregaCategoria(0, QStringLiteral("Detalles del Producto"));
    DatosGeneralesProducto->AgregaCategoria(1, QStringLiteral("Especifique: Cantidad, Precio y Nota"));
    auto fila = [&](const char* caption, int categoria, const char* icono) {
        TFilaRegistro f;
        f.Caption = QString::fromUtf8(caption);
        f.Categoria = categoria;
        f.Icono = QString::fromLatin1(icono);
        return DatosGeneralesProducto->AgregaFila(f);
    };
    // The rows are later reached through FClave, FPrecio, FCantidad and the other row constants,
    // so the order of these calls must keep matching them.
    fila("Clave", 0, "Producto");
    fila("Descripción", 0, "Producto");
    fila("Existencia", 0, "Numero");
    fila("Unidad de Medida", 0, "UnidadMedida");
    fila("Precio", 1, "Precio");
    fila("Cantidad", 1, "Numero");
    fila("Nota", 1, "Nota");
    fila("% Descuento", 1, "Precio");

    TablaPrecios = new TListaCategoria(QStringLiteral("Seleccione el Precio de Venta"));
    TablaPrecios->setObjectName(QStringLiteral("TablaPrecios"));
    // The captions are provisional, but the five items must exist: MuestraPrecios rewrites items 0
    // to 4 in place and does not create them.
    for (int n = 1; n <= 5; ++n)
        TablaPrecios->addItem(QStringLiteral("Precio %1").arg(n));
    Cantidad = new TEdicion(QStringLiteral("Cantidad"), TEdicion::Decimal);
    CantidadAbierta = new TEdicion(QStringLiteral("CantidadAbierta"), TEdicion::Decimal);
    Descuento = new TEdicion(QStringLiteral("Descuento"), TEdicion::Decimal);
    Descuento->setPlaceholderText(QStringLiteral("Introduzca Porcentaje de Descuento"));
    NotaProductoDetalle = new TEdicion(QStringLiteral("NotaProductoDetalle"), TEdicion::Texto);
    // The casts give the braced list a single element type, which the range loop needs because the
    // editors are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(TablaPrecios), static_cast<QWidget*>(Cantidad),
                       static_cast<QWidget*>(CantidadAbierta), static_cast<QWidget*>(Descuento),
                       static_cast<QWidget*>(NotaProductoDetalle)})
        DatosGeneralesProducto->AgregaDetalle(w);
    // Quantity and note keep the same editor for every product. Price and discount get theirs on
    // each load, since they depend on the product and on the user's rights.
    DatosGeneralesProducto->Fila(FCantidad).Detalle = Cantidad;
    DatosGeneralesProducto->Fila(FNota).Detalle = NotaProductoDetalle;

    CargaDetallesProducto = new TTemporizador(this, QStringLiteral("CargaDetallesProducto"));
    connect(CargaDetallesProducto, &QTimer::timeout, this, &TPaginaDetallePV::CargaDetallesProductoTimer);
    connect(DatosGeneralesProducto, &TVistaRegistro::ItemClick, this,
            &TPaginaDetallePV::DatosGeneralesProductoItemClick);
    connect(TablaPrecios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { TablaPreciosItemClick(TablaPrecios->row(i)); });
    connect(Cantidad, &TEdicion::Confirmado, this, &TPaginaDetallePV::CantidadChange);
    connect(CantidadAbierta, &TEdicion::Confirmado, this, &TPaginaDetallePV::CantidadAbiertaChange);
    connect(Descuento, &TEdicion::Confirmado, this, &TPaginaDetallePV::DescuentoChange);
    connect(NotaProductoDetalle, &TEdicion::Confirmado, this, &TPaginaDetallePV::NotaProductoDetalleChange);
    connect(PanelFoto, &TFotosProducto::ImagenProductoClick, this, [this] {
        ReproduceSonido(QStringLiteral("Click.mp3"));
        TVisorFotosF::Abre(ProductoID());
    });

    // This callback and the two below capture this page, so they must not be called once it has
    // been destroyed.
    v_.FijaAbreDetalle([this](int productoID) { Abre(productoID); });
    TEnlacePagina enlace;
    enlace.EditorAbierto = [this] { return DatosGeneralesProducto->EnDetalle(); };
    enlace.CierraEditor = [this] { DatosGeneralesProducto->CierraDetalle(); };
    v_.EnlazaPagina(PaginaVenta::Detalle, enlace);
}

// The timer's Tag is the one place the current product ID is kept, so the load and every later
// edit refer to the same product.
int TPaginaDetallePV::ProductoID() const {
    return CargaDetallesProducto->Tag;
}

// Built afresh on each call, so a change in the session or the settings takes effect at the next
// load or edit. Without a session the user counts as not an administrator.
TDerechosLinea TPaginaDetallePV::Derechos() const {
    TDerechosLinea d;
    d.esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    d.aplicaDescuento = v_.Ajustes().AplicaDescuento;
    // The array counts from 0 while levels count from 1: niveles[0] belongs to Precio 1 and
    // niveles[4] to Precio 5.
    for (int i = 0; i < 5; ++i)
        d.niveles[i] = v_.Ajustes().PerfilUsuario.Precio[i];
    return d;
}

// Returns before anything is loaded; the work happens when the timer fires. A second call before
// that overwrites the ID, so the load uses the latest product.
void TPaginaDetallePV::Abre(int productoID) {
    CargaDetallesProducto->Tag = productoID;
    CargaDetallesProducto->start();
}

void TPaginaDetallePV::CargaDetallesProductoTimer() {
    // A QTimer repeats unless it is single-shot, so it is stopped first to load once per call to
    // Abre.
    CargaDetallesProducto->stop();
    // An editor still open belongs to the previous product, so it is closed before the rows and
    // their editors are reassigned.
    DatosGeneralesProducto->CierraDetalle();
    v_.MuestraPagina(PaginaVenta::Detalle);
    PanelFoto->Limpia();
    PanelFoto->hide();
    // Emptied before the query, so that a failed read cannot leave the previous product's prices
    // in use by MuestraPrecios or CantidadChange.
    detalle_.reset();
    auto& filas = *DatosGeneralesProducto;
    for (int f : {FPrecio, FCantidad, FNota, FDescuento}) {
        filas.Fila(f).Description.clear();
        filas.Fila(f).TagFloat = 0;
    }
    filas.Fila(FPrecio).TagString = QStringLiteral("0");
    const TDerechosLinea derechos = Derechos();
    // Without the right to give discounts the row gets no editor at all; the rights are also
    // passed again when a discount is applied.
    filas.Fila(FDescuento).Detalle = derechos.PuedeDescuento() ? Descuento : nullptr;
    // A product that is not in the cart finds no line here, and its quantity, discount and note
    // stay at the blank and 0 set above.
    if (const TRenglonDetalle* r = v_.Motor().Detalles().BuscaProducto(ProductoID())) {
        filas.Fila(FCantidad).Description = Fijo(
            r->Cantidad, Redondeo::DecimalesCantidad(r->Cantidad, v_.Motor().Perfil().decimalesCantidad));
        filas.Fila(FCantidad).TagFloat = r->Cantidad.ADouble();
        filas.Fila(FDescuento).Description = Fijo(r->Descuento);
        filas.Fila(FDescuento).TagFloat = r->Descuento.ADouble();
        filas.Fila(FNota).Description = r->Nota.trimmed();
    }
    v_.FijaTitulo(QStringLiteral("Detalle"));
    // The cart values are already in the rows, so if the read fails they are still painted,
    // together with the error message.
    try {
        TConexionBD* c = ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr;
        if (c)
            detalle_ = EdicionLinea::LeeDetalle(*c, TFormaBase::EmpresaSeleccionada(), ProductoID());
    } catch (const ErrorBD&) {
        filas.Refresca();
        v_.MuestraMensaje(ErrorDatos);
        return;
    }
    // Reached when there is no connection or the read gave no product. The rows are painted as
    // they stand and the photo panel stays hidden.
    if (!detalle_) {
        filas.Refresca();
        return;
    }
    const TProductoVenta& p = detalle_->producto;
    filas.Fila(FClave).Description = p.Clave;
    filas.Fila(FDescripcion).Description = p.producto;
    filas.Fila(FExistencia).Description = Fijo(p.Existencia);
    filas.Fila(FUnidad).Description = p.Unidad;
    // An open-price product takes its price typed; any other one chooses a level.
    filas.Fila(FPrecio).Detalle =
        p.precioAbierto == 1 ? static_cast<QWidget*>(CantidadAbierta) : TablaPrecios;
    // Also repaints the whole view, so the descriptions set above need no refresh of their own.
    MuestraPrecios();
    PanelFoto->Muestra(detalle_->fotos);
    PanelFoto->show();
}

// Works out the prices again from the loaded product and its current cart line, which may be null.
// It runs after a load and after each accepted edit, because an edit can change the price or the
// level.
void TPaginaDetallePV::MuestraPrecios() {
    if (!detalle_)
        return;
    const TRenglonDetalle* r = v_.Motor().Detalles().BuscaProducto(ProductoID());
    const TPreciosDetalle p = EdicionLinea::Precios(*detalle_, r, v_.Motor().ManejoIVA);
    const TDerechosLinea derechos = Derechos();
    for (int n = 1; n <= 5; ++n) {
        QListWidgetItem* i = TablaPrecios->item(n - 1);
        // The tab separates the caption from the amount. Level n takes mostrado[n - 1], so Precio
        // 1 shows mostrado[0].
        i->setText(QStringLiteral("Precio %1\t%2").arg(n).arg(p.mostrado[n - 1].Moneda()));
        // Levels the user may not sell at stay listed with their amount but disabled, so the
        // numbering of the rows does not shift.
        i->setFlags(derechos.PuedeNivel(n) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    }
    auto& f = DatosGeneralesProducto->Fila(FPrecio);
    // The row carries the price in several forms: formatted text for display, a number that the
    // open-price editor starts from, the stored price as a literal, and the level in DataValue.
    f.Description = p.precio.Moneda();
    f.TagFloat = p.precio.ADouble();
    f.TagString = p.precioAlmacenado.Literal();
    f.DataValue = p.nivel;
    DatosGeneralesProducto->Refresca();
}

void TPaginaDetallePV::DatosGeneralesProductoItemClick(int fila) {
    auto& f = DatosGeneralesProducto->Fila(fila);
    // The editors open on the line's exact values, not on the rounded texts of the rows.
    const TRenglonDetalle* r = v_.Motor().Detalles().BuscaProducto(ProductoID());
    // Takes the member to read as a pointer, so quantity and discount share it. A discount of
    // 3.333 is painted as 3.33 but opens as 3.333; opening on the painted text would lose the last
    // digit on confirming. Without a cart line it falls back to the row's number, 0 after a load.
    auto exacto = [&](TDinero TRenglonDetalle::*campo) {
        return ValorEditor::Texto(r ? r->*campo : TDinero::DeDouble(f.TagFloat));
    };
    switch (fila) {
    case FPrecio:
        // The price row opens either this editor or the list of levels, and the list needs no text
        // prepared.
        if (f.Detalle == CantidadAbierta) {
            CantidadAbierta->EscribeTexto(ValorEditor::Texto(TDinero::DeDouble(f.TagFloat)));
            CantidadAbierta->setFocus();
        }
        break;
    case FCantidad:
        Cantidad->EscribeTexto(exacto(&TRenglonDetalle::Cantidad));
        Cantidad->setFocus();
        break;
    case FNota:
        NotaProductoDetalle->EscribeTexto(f.Description);
        NotaProductoDetalle->setFocus();
        break;
    case FDescuento:
        Descuento->EscribeTexto(exacto(&TRenglonDetalle::Descuento));
        Descuento->setFocus();
        break;
    default:
        break;
    }
}

// Common end of every edit. The editor closes whatever the outcome; a rejection shows its message,
// and a result without change leaves rows and cart view untouched.
void TPaginaDetallePV::Aplica(const TResultadoEdicion& e) {
    DatosGeneralesProducto->CierraDetalle();
    if (e.tipo == TResultadoEdicion::Tipo::Rechazado) {
        v_.MuestraMensaje(e.mensaje);
        return;
    }
    if (!e.Cambio())
        return;
    // The values are read back from the cart line rather than taken from the typed text, so the
    // rows show what the engine actually holds.
    if (const TRenglonDetalle* r = v_.Motor().Detalles().BuscaProducto(ProductoID())) {
        auto& filas = *DatosGeneralesProducto;
        filas.Fila(FCantidad).Description = Fijo(
            r->Cantidad, Redondeo::DecimalesCantidad(r->Cantidad, v_.Motor().Perfil().decimalesCantidad));
        filas.Fila(FCantidad).TagFloat = r->Cantidad.ADouble();
        filas.Fila(FDescuento).Description = Fijo(r->Descuento);
        filas.Fila(FDescuento).TagFloat = r->Descuento.ADouble();
        filas.Fila(FNota).Description = r->Nota;
    }
    MuestraPrecios();
    v_.RefrescaCarrito();
}

void TPaginaDetallePV::TablaPreciosItemClick(int fila) {
    // List rows count from 0 and levels from 1: clicking row 2 asks for level 3.
    Aplica(EdicionLinea::CambiaNivel(v_.Motor(), ProductoID(), fila + 1, Derechos()));
}

void TPaginaDetallePV::CantidadChange() {
    // A Tag of 1 mutes the handler; the other text editors follow the same convention.
    if (Cantidad->Tag == 1)
        return;
    // Confirming the text as it was opened just closes the editor and leaves the engine alone.
    if (Cantidad->SinCambio()) {
        DatosGeneralesProducto->CierraDetalle();
        return;
    }
    try {
        const TResultadoEdicion e = EdicionLinea::CambiaCantidad(v_.Motor(), ProductoID(), Cantidad->text());
        Aplica(e);
        if (!e.Cambio() || !detalle_)
            return;
        // Must come after Aplica, whose MuestraPrecios writes this same row and would overwrite
        // the text. The first argument tells whether the product has price ranges, and the row is
        // replaced just when a text comes back.
        if (const auto precio = EdicionLinea::PrecioTrasCantidad(
                !detalle_->rangos.isEmpty(), v_.Motor().Detalles().BuscaProducto(ProductoID()))) {
            DatosGeneralesProducto->Fila(FPrecio).Description = *precio;
            DatosGeneralesProducto->Refresca();
        }
    } catch (const ErrorBD&) {
        DatosGeneralesProducto->CierraDetalle();
        v_.MuestraMensaje(ErrorDatos);
    }
}

void TPaginaDetallePV::CantidadAbiertaChange() {
    if (CantidadAbierta->Tag == 1)
        return;
    if (CantidadAbierta->SinCambio()) {
        DatosGeneralesProducto->CierraDetalle();
        return;
    }
    Aplica(EdicionLinea::CambiaPrecioAbierto(v_.Motor(), ProductoID(), CantidadAbierta->text()));
}

void TPaginaDetallePV::DescuentoChange() {
    if (Descuento->Tag == 1)
        return;
    if (Descuento->SinCambio()) {
        DatosGeneralesProducto->CierraDetalle();
        return;
    }
    Aplica(EdicionLinea::CambiaDescuento(v_.Motor(), ProductoID(), Descuento->text(), Derechos()));
}

void TPaginaDetallePV::NotaProductoDetalleChange() {
    if (NotaProductoDetalle->Tag == 1)
        return;
    // Unlike the numeric editors there is no check for unchanged text here: the note goes to
    // CambiaNota as typed, and its result tells Aplica whether to repaint.
    Aplica(EdicionLinea::CambiaNota(v_.Motor(), ProductoID(), NotaProductoDetalle->text()));
}
