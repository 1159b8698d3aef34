// The purchase editor's product detail page: the product's data and photos, and the line's cost,
// quantity and note.
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/ValorEditor.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "purchasing/logic/ReglasCompra.h"
#include "sales/logic/EdicionLinea.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/Sonido.h"
#include "ui/TEdicion.h"
#include "ui/TFotosProducto.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVistaRegistro.h"

using namespace ReglasCompra;

namespace {
// The values are row positions in DatosGeneralesProducto, so they must follow the order of the
// fila() calls in ConstruyeDetalle. A row added or moved in one place and not the other would make
// the handlers write a value under the wrong caption.
enum FilaDetalle {
    FilaClave,
    FilaDescripcion,
    FilaExistencia,
    FilaUnidad,
    FilaCosto,
    FilaCantidad,
    FilaNota
};
}

void TComprasModulosDiversosF::ConstruyeDetalle() {
    ConsultaProductosDetalles = new QWidget(PaginadorDatos);
    ConsultaProductosDetalles->setObjectName("ConsultaProductosDetalles");
    auto* lay = new QVBoxLayout(ConsultaProductosDetalles);
    // The product's photos one at a time, paged, the placeholder without one; a tap opens the viewer.
    PanelFoto = new TFotosProducto(ConsultaProductosDetalles, QStringLiteral("SinFoto"));
    PanelFoto->setFixedHeight(180);
    lay->addWidget(PanelFoto);
    connect(PanelFoto, &TFotosProducto::ImagenProductoClick, this, [this] {
        ReproduceSonido("Click.mp3");
        TVisorFotosF::Abre(productoDetalle_);
    });
    DatosGeneralesProducto =
        new TVistaRegistro(QStringLiteral("DatosGeneralesProducto"), ConsultaProductosDetalles);
    DatosGeneralesProducto->AgregaCategoria(0, QStringLiteral("Detalles del Producto"));
    DatosGeneralesProducto->AgregaCategoria(1, QStringLiteral("Especifique: Cantidad, Precio y Nota"));
    CantidadAbierta = new TEdicion("CantidadAbierta", TEdicion::Decimal);
    Cantidad = new TEdicion("Cantidad", TEdicion::Decimal);
    NotaProductoDetalle = new TEdicion("NotaProductoDetalle", TEdicion::Texto);
    // The three editors belong to the record view but start hidden; a row shows its editor only
    // when it is opened.
    for (TEdicion* e : {CantidadAbierta, Cantidad, NotaProductoDetalle}) {
        DatosGeneralesProducto->AgregaDetalle(e);
        e->hide();
    }
    // Adds one row under a category. A null detail control makes the row display only, as with the
    // four product rows of category 0.
    auto fila = [this](int categoria, const QString& caption, QWidget* detalle) {
        TFilaRegistro f;
        f.Caption = caption;
        f.Categoria = categoria;
        f.Detalle = detalle;
        DatosGeneralesProducto->AgregaFila(f);
    };
    fila(0, QStringLiteral("Clave"), nullptr);
    fila(0, QStringLiteral("Descripción"), nullptr);
    fila(0, QStringLiteral("Existencia"), nullptr);
    fila(0, QStringLiteral("Unidad de Medida"), nullptr);
    // Adjustments move quantities only: their cost row opens no editor.
    fila(1, QStringLiteral("Costo"), TipoOperacion == Ajuste ? nullptr : CantidadAbierta);
    fila(1, QStringLiteral("Cantidad"), Cantidad);
    fila(1, QStringLiteral("Nota"), NotaProductoDetalle);
    connect(DatosGeneralesProducto, &TVistaRegistro::ItemClick, this,
            [this](int f) { DatosGeneralesProductoItemClick(f); });
    // Typed text reaches the cart only through these three handlers, each run when its editor is
    // confirmed.
    connect(Cantidad, &TEdicion::Confirmado, this, [this] { CantidadChange(); });
    connect(CantidadAbierta, &TEdicion::Confirmado, this, [this] { CantidadAbiertaChange(); });
    connect(NotaProductoDetalle, &TEdicion::Confirmado, this, [this] { NotaProductoDetalleChange(); });
    lay->addWidget(DatosGeneralesProducto, 1);
    PaginadorDatos->addWidget(ConsultaProductosDetalles);
}

void TComprasModulosDiversosF::ProductosUsuarioItemAccessoryClick(int indice) {
    // The index is checked before Elemento is read, so a tap that matches no row is ignored
    // without sound or progress.
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Detalles"));
    // The timer's Tag carries the product id to CargaDetallesProductoTimer. The load waits for the
    // timer so that control goes back to the event loop after the progress notice is raised.
    CargaDetallesProducto->Tag = ProductosUsuario->Elemento(indice).Tag;
    CargaDetallesProducto->start();
}

void TComprasModulosDiversosF::CargaDetallesProductoTimer() {
    // Stopping first makes each start() give a single load.
    CargaDetallesProducto->stop();
    // From here on this id is the key for the whole page: the item click and the three change
    // handlers look up or change the cart line by it. It must be set before any of them can run.
    productoDetalle_ = CargaDetallesProducto->Tag;
    MuestraPagina(ConsultaProductosDetalles, QStringLiteral("Detalle"));
    PanelFoto->Limpia();
    // These are only the editors' starting texts. DatosGeneralesProductoItemClick writes the text
    // again from the row or the cart line when an editor is opened.
    Cantidad->EscribeTexto(QStringLiteral("1.00"));
    CantidadAbierta->EscribeTexto(QString());
    NotaProductoDetalle->EscribeTexto(QString());
    TVistaRegistro* v = DatosGeneralesProducto;
    for (int i = 0; i < v->Cuenta(); ++i) {
        v->Fila(i).Description.clear();
        v->Fila(i).TagFloat = 0;
    }
    // The result is null when the product is not in the cart. The quantity, cost and note
    // descriptions then stay blank, while the product's own data is still loaded below.
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoDetalle_);
    if (r) {
        v->Fila(FilaCantidad).Description = ValorEditor::Texto(r->Cantidad);
        v->Fila(FilaCantidad).TagFloat = r->Cantidad.ADouble();
        if (!r->Nota.trimmed().isEmpty())
            v->Fila(FilaNota).Description = r->Nota.trimmed();
        // The cost is kept in two forms: Description has the currency text for reading, and
        // TagString the literal that the cost editor opens on, so no digits are lost to the
        // display format.
        const TDinero costo = CostoMostrado(*r, motor_.ManejoIVA);
        v->Fila(FilaCosto).Description = costo.Moneda();
        v->Fila(FilaCosto).TagString = costo.Literal();
    }
    try {
        const std::optional<TProductoVenta> p =
            fuente_->DetalleProducto(productoDetalle_, QStringLiteral("0"));
        // A product that is not found leaves its four rows blank and the photo panel cleared, with
        // no message.
        if (p) {
            v->Fila(FilaClave).Description = p->Clave;
            v->Fila(FilaDescripcion).Description = p->producto;
            v->Fila(FilaExistencia).Description = p->Existencia.Texto(2);
            v->Fila(FilaUnidad).Description = p->Unidad;
            // Photos come from a second read, made only for a product that was found. Without a
            // detail record an empty list is passed, which leaves the placeholder on show.
            const std::optional<TDetalleProducto> d =
                EdicionLinea::LeeDetalle(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), productoDetalle_);
            PanelFoto->Muestra(d ? d->fotos : QVector<QByteArray>());
        }
    } catch (const ErrorBD&) {
        // The cart line's values were written before the database was read, so they are still
        // painted when that read fails. The progress notice must end on this path too, ahead of
        // the message.
        v->Refresca();
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    v->Refresca();
    TerminarHiloProgreso();
}

void TComprasModulosDiversosF::DatosGeneralesProductoItemClick(int fila) {
    TVistaRegistro* v = DatosGeneralesProducto;
    // The editors open on the exact values: the cost as the row keeps it, the line's quantity.
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoDetalle_);
    if (fila == FilaCosto && TipoOperacion != Ajuste)
        CantidadAbierta->EscribeTexto(v->Fila(FilaCosto).TagString);
    else if (fila == FilaCantidad)
        Cantidad->EscribeTexto(
            ValorEditor::Texto(r ? r->Cantidad : TDinero::DeDouble(v->Fila(FilaCantidad).TagFloat)));
    else if (fila == FilaNota)
        NotaProductoDetalle->EscribeTexto(v->Fila(FilaNota).Description);
    else
        return;
    // Only the editor of the tapped row may stay visible. Rows without an editor, and the cost row
    // of an adjustment, have already returned above.
    for (TEdicion* e : {CantidadAbierta, Cantidad, NotaProductoDetalle})
        if (e != v->Fila(fila).Detalle)
            e->hide();
    if (v->Fila(fila).Detalle)
        v->Fila(fila).Detalle->setFocus();
}

void TComprasModulosDiversosF::CantidadChange() {
    // While Tag is 1 a confirmation is ignored, so it neither changes the line nor closes the row.
    if (Cantidad->Tag == 1)
        return;
    // An editor confirmed as it was opened closes the row without calling the engine, so the line
    // is not rewritten with an equal value.
    if (Cantidad->SinCambio()) {
        DatosGeneralesProducto->CierraDetalle();
        VerPedidoUpdate();
        return;
    }
    bool ok = false;
    const TDinero q = TDinero::DeTexto(Cantidad->text(), &ok);
    // There are three outcomes. A quantity over the limit shows a message; a positive one within
    // it goes to the engine; zero, a negative number or unreadable text is dropped silently. For
    // example, 2.5 is passed on, while 0 leaves the line as it was.
    if (ok && !DentroDeTope(q)) {
        MuestraError(MensajeTopeCantidad());
    } else if (ok && q > TDinero() &&
               motor_.CambiaCantidad(productoDetalle_, q) == TResultadoCambio::Cambiado) {
        // The row is written only after the engine answers Cambiado, so it never shows a quantity
        // the cart refused. The product's list entry and the totals depend on the same line and
        // are brought up to date here as well.
        DatosGeneralesProducto->Fila(FilaCantidad).Description = ValorEditor::Texto(q);
        DatosGeneralesProducto->Fila(FilaCantidad).TagFloat = q.ADouble();
        EscribeElementoCantidad(RegresaPosicionProducto(productoDetalle_));
        TotalizaVentaActual();
    }
    DatosGeneralesProducto->CierraDetalle();
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::CantidadAbiertaChange() {
    // An adjustment's cost row has no editor, and this second test keeps the cost unchanged even
    // if the handler is called some other way.
    if (CantidadAbierta->Tag == 1 || TipoOperacion == Ajuste)
        return;
    // The cost as it was opened is the line's: read back through the tax mode it could come out a
    // millionth off.
    if (CantidadAbierta->SinCambio()) {
        DatosGeneralesProducto->CierraDetalle();
        VerPedidoUpdate();
        return;
    }
    bool ok = false;
    const TDinero tecleado = TDinero::DeTexto(CantidadAbierta->text(), &ok);
    // The line is needed to turn the typed figure into its stored cost, so a product outside the
    // cart cannot be given one here.
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoDetalle_);
    if (ok && !DentroDeTope(tecleado)) {
        MuestraError(MensajeTopeImporte());
    } else if (ok && r && tecleado > TDinero()) {
        // The number is read as the row shows a cost (with VAT in modes 2 and 3, less the discount),
        // and kept as the line's cost before both.
        const TDinero costo = CostoCapturado(*r, motor_.ManejoIVA, tecleado);
        if (motor_.CambiaPrecio(productoDetalle_, costo)) {
            // The row keeps the typed amount, not the converted one passed to CambiaPrecio.
            // Writing the converted cost here would show a different number from the one just
            // entered whenever tax or discount applies.
            DatosGeneralesProducto->Fila(FilaCosto).Description = tecleado.Moneda();
            DatosGeneralesProducto->Fila(FilaCosto).TagString = tecleado.Literal();
            EscribeElementoCantidad(RegresaPosicionProducto(productoDetalle_));
            TotalizaVentaActual();
        }
    }
    DatosGeneralesProducto->CierraDetalle();
    VerPedidoUpdate();
}

void TComprasModulosDiversosF::NotaProductoDetalleChange() {
    if (NotaProductoDetalle->Tag == 1)
        return;
    // Outer spaces are dropped, so a note made only of spaces becomes empty and blanks the row.
    const QString nota = NotaProductoDetalle->text().trimmed();
    DatosGeneralesProducto->Fila(FilaNota).Description = nota;
    // The note stays with the cart line; it is neither stored nor printed.
    motor_.CambiaNota(productoDetalle_, nota);
    DatosGeneralesProducto->CierraDetalle();
    // A note changes no amount, so the totals are not worked out again; repainting the rows is
    // enough.
    DatosGeneralesProducto->Refresca();
}
