// The kiosk's product detail page: one product of the cart, its price level or typed price, quantity,
// note and discount written into its line through the engine, and its photos.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/ValorEditor.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "sales/logic/EdicionLinea.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
// These roles keep a cell's value beside its text. TagFloat holds the number as a double,
// TagString a text form of it (the stored price on the price row, the typed text after an edit)
// and DataValue the price level on the price row.
constexpr int TagFloat = Qt::UserRole;
constexpr int TagString = Qt::UserRole + 1;
constexpr int DataValue = Qt::UserRole + 2;
// Each value is a row number of DatosGeneralesProducto, so the order must match the table. FPrecio
// starts the editable rows, because the click handler turns away any row below it; a read-only row
// belongs before it.
enum Fila {
    FClave,
    FDescripcion,
    FExistencia,
    FUnidad,
    FIVA,
    FIEPS,
    FPrecioCompra,
    FPrecio,
    FCantidad,
    FNota,
    FDescuento
};

QString Fijo(TDinero v, int decimales) {
    return v.Texto(decimales);
}
QString Texto(TDinero v) {
    return v.Literal();
}
} // namespace

// Writes only the text of the value column; the tags behind it stay as they were, so callers that
// change a number set them too. The cell must already exist, since item() returns null for one
// never created.
void TPuntoVentaKioskoF::EscribeFilaDetalle(int fila, const QString& descripcion) {
    DatosGeneralesProducto->item(fila, 1)->setText(descripcion);
}

void TPuntoVentaKioskoF::CierraEditores() {
    // A line edit that loses focus as it is hidden can emit editingFinished, and the flag makes
    // the change handlers ignore that. It ends as false whatever it was before, so a caller that
    // needs it raised must raise it after this call.
    escribiendo_ = true;
    CierraEditoresDetalle();
    escribiendo_ = false;
    DatosGeneralesProducto->clearSelection();
}

void TPuntoVentaKioskoF::CierraEditorDetalle() {
    // Back commits what was typed; an editor left as it was opened changes nothing.
    for (QLineEdit* e : {Cantidad, CantidadAbierta, NotaProductoDetalle, Descuento})
        if (e->isVisible()) {
            // Emitting by hand runs the editor's own change handler, which ignores a hidden
            // editor. This must therefore come before CierraEditores, or the typed text would be
            // lost.
            if (!SinCambioDetalle(e->text()))
                emit e->editingFinished();
            break;
        }
    // Also covers an unchanged editor and an open price list, for which no handler has run.
    CierraEditores();
}

// Compares text, not numbers, against what the editor held when it opened. Outer spaces are
// ignored, so "2.5 " equals "2.5", but "2.50" counts as a change.
bool TPuntoVentaKioskoF::SinCambioDetalle(const QString& texto) const {
    return texto.trimmed() == textoAbierto_.trimmed();
}

void TPuntoVentaKioskoF::CargaDetallesProductoTimer() {
    // Stopped first so that one request loads the page once; the timer's Tag carries the product
    // id.
    CargaDetallesProducto->stop();
    const int id = CargaDetallesProducto->Tag;
    // Every later edit, and the photo viewer, works on this id.
    productoDetalle_ = id;
    MuestraPagina(ConsultaProductosDetalles, QString());
    CierraEditores();
    fotos_.clear();
    fotoActual_ = 0;
    ImagenProducto->clear();
    escribiendo_ = true;
    Cantidad->setText(QStringLiteral("1.00"));
    CantidadAbierta->clear();
    NotaProductoDetalle->clear();
    escribiendo_ = false;
    // The editable rows are emptied before the database read, so a failed read cannot leave the
    // previous product's price or quantity in them.
    for (int f : {FPrecio, FCantidad, FNota, FDescuento}) {
        EscribeFilaDetalle(f, QString());
        DatosGeneralesProducto->item(f, 1)->setData(TagFloat, 0.0);
    }
    DatosGeneralesProducto->item(FPrecio, 1)->setData(TagString, QStringLiteral("0"));
    const bool puedeDescontar = derechos_->PuedeDescuento();
    // Without the right, the caption cell loses its enabled flag, which is what
    // DatosGeneralesProductoItemClick tests before it opens an editor.
    DatosGeneralesProducto->item(FDescuento, 0)
        ->setFlags(puedeDescontar ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);

    // Null when the product is not in the cart. The line's values are written before the database
    // read, so they show even if that read fails.
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(id);
    if (linea) {
        escribiendo_ = true;
        Cantidad->setText(Texto(linea->Cantidad));
        escribiendo_ = false;
        EscribeFilaDetalle(
            FCantidad, Fijo(linea->Cantidad,
                            Redondeo::DecimalesCantidad(linea->Cantidad, ajustes_.DecimalesCantKioskoPV)));
        DatosGeneralesProducto->item(FCantidad, 1)->setData(TagFloat, linea->Cantidad.ADouble());
        EscribeFilaDetalle(FDescuento, Fijo(linea->Descuento, 2));
        DatosGeneralesProducto->item(FDescuento, 1)->setData(TagFloat, linea->Descuento.ADouble());
        if (!linea->Nota.trimmed().isEmpty())
            EscribeFilaDetalle(FNota, linea->Nota.trimmed());
    }
    PanelFoto->hide();
    EtiquetaFoto->clear();
    try {
        const auto detalle = EdicionLinea::LeeDetalle(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), id);
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Detalle"));
        if (detalle) {
            const TProductoVenta& p = detalle->producto;
            *precios_ = EdicionLinea::Precios(*detalle, linea, motor_.ManejoIVA);
            EscribeFilaDetalle(FClave, p.Clave);
            // Here the tag is a flag rather than a number: 1.0 when manejaInventarios is exactly
            // 1, otherwise 0.0.
            DatosGeneralesProducto->item(FClave, 1)->setData(TagFloat, p.manejaInventarios == 1 ? 1.0 : 0.0);
            EscribeFilaDetalle(FDescripcion, p.producto);
            EscribeFilaDetalle(FExistencia, Fijo(p.Existencia, 2));
            EscribeFilaDetalle(FUnidad, p.Unidad);
            EscribeFilaDetalle(FIVA, Fijo(p.porcentajeImpuesto, 2));
            EscribeFilaDetalle(FIEPS, Texto(p.ieps));
            EscribeFilaDetalle(FPrecioCompra, Fijo(p.pCompra, 2));
            // A product outside the cart starts at quantity 1 and discount 0. The tags matter as
            // much as the texts, because the editors open on them when there is no line.
            if (!linea) {
                EscribeFilaDetalle(FCantidad, QStringLiteral("1.00"));
                DatosGeneralesProducto->item(FCantidad, 1)->setData(TagFloat, 1.0);
                EscribeFilaDetalle(FDescuento, QStringLiteral("0.00"));
                DatosGeneralesProducto->item(FDescuento, 1)->setData(TagFloat, 0.0);
            }
            // Decides which editor the price row opens: the typed price or the list of levels.
            precioAbiertoDetalle_ = p.precioAbierto != 0;
            // List row i is price level i + 1, so row 2 reads "Precio 3" and needs the right to
            // level 3. The text and TagFloat carry the shown price, TagString the stored one.
            for (int i = 0; i < 5; ++i) {
                QListWidgetItem* it = TablaPrecios->item(i);
                it->setText(QStringLiteral("Precio %1\t").arg(i + 1) +
                            Redondeo::FormatoMoneda(precios_->mostrado[i]));
                it->setData(TagFloat, precios_->mostrado[i].ADouble());
                it->setData(TagString, Texto(precios_->almacenado[i]));
                it->setFlags(derechos_->PuedeNivel(i + 1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                          : Qt::NoItemFlags);
            }
            QTableWidgetItem* fila = DatosGeneralesProducto->item(FPrecio, 1);
            fila->setText(Redondeo::FormatoMoneda(precios_->precio));
            fila->setData(TagFloat, precios_->precio.ADouble());
            fila->setData(TagString, Texto(precios_->precioAlmacenado));
            fila->setData(DataValue, precios_->nivel);
            // Every photo's thumbnail; a product without one shows the placeholder.
            fotos_ = detalle->fotos;
            // One empty entry keeps the list from being empty, so MuestraFoto(0) passes its range
            // check and draws the placeholder.
            if (fotos_.isEmpty())
                fotos_.append(QByteArray());
            MuestraFoto(0);
            PanelFoto->show();
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // Reached after a successful read, an absent product and a database error alike, so the
    // progress display ends in each case.
    TerminarHiloProgreso();
}

void TPuntoVentaKioskoF::MuestraFoto(int numero) {
    if (numero < 0 || numero >= fotos_.size())
        return;
    fotoActual_ = numero;
    QPixmap imagen;
    // The placeholder also replaces bytes that do not decode as an image.
    if (fotos_[numero].isEmpty() || !imagen.loadFromData(fotos_[numero]))
        imagen = IconoRecurso(QStringLiteral("Sinimagen")).pixmap(96, 96);
    ImagenProducto->setPixmap(imagen);
    // False only for the single empty entry added at load. With three photos, index 1 gives "Foto
    // 2/3".
    const bool conFotos = !(fotos_.size() == 1 && fotos_[0].isEmpty());
    EtiquetaFoto->setText(conFotos ? QStringLiteral("Foto %1/%2").arg(numero + 1).arg(fotos_.size())
                                   : QString());
    Anterior->setVisible(fotos_.size() > 1);
    Siguiente->setVisible(fotos_.size() > 1);
    Anterior->setEnabled(numero > 0);
    Siguiente->setEnabled(numero < fotos_.size() - 1);
}

void TPuntoVentaKioskoF::AnteriorExecute() {
    // Tested here as well as in MuestraFoto so that no sound plays when there is no earlier photo.
    if (fotoActual_ <= 0)
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ - 1);
}

void TPuntoVentaKioskoF::SiguienteExecute() {
    if (fotoActual_ >= fotos_.size() - 1)
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ + 1);
}

void TPuntoVentaKioskoF::ImagenProductoClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    TVisorFotosF::Abre(productoDetalle_);
}

bool TPuntoVentaKioskoF::eventFilter(QObject* objeto, QEvent* evento) {
    // A release over the image acts as the click. The event still goes on to the base class and is
    // not consumed here.
    if (objeto == ImagenProducto && evento->type() == QEvent::MouseButtonRelease)
        ImagenProductoClick();
    return TFormaBase::eventFilter(objeto, evento);
}

void TPuntoVentaKioskoF::DatosGeneralesProductoItemClick(int fila) {
    // Turns away the read-only rows, a negative row and a discount row disabled for lack of the
    // right.
    if (fila < FPrecio || !(DatosGeneralesProducto->item(fila, 0)->flags() & Qt::ItemIsEnabled))
        return;
    // Closing comes first because it clears the selection and lowers escribiendo_, both of which
    // are set again below.
    CierraEditores();
    DatosGeneralesProducto->selectRow(fila);
    const QTableWidgetItem* d = DatosGeneralesProducto->item(fila, 1);
    // The number editors open on the line's exact values, not on the rows' rounded texts.
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(productoDetalle_);
    // Reads the given field from the cart line, or the row's tag when there is no line. A discount
    // of 3.333 shows as 3.33 in the row, but the editor is filled from 3.333.
    auto exacto = [&](TDinero TRenglonDetalle::*campo) {
        return ValorEditor::Texto(linea ? linea->*campo : TDinero::DeVariant(d->data(TagFloat)));
    };
    escribiendo_ = true;
    switch (fila) {
    case FPrecio:
        if (precioAbiertoDetalle_) {
            CantidadAbierta->setText(ValorEditor::Texto(TDinero::DeVariant(d->data(TagFloat))));
            // Read back from the editor, so the later comparison is with the text it really holds.
            textoAbierto_ = CantidadAbierta->text();
            CantidadAbierta->show();
            CantidadAbierta->setFocus();
            CantidadAbierta->selectAll();
        } else {
            // The list records no opening text, since a choice there is applied by
            // TablaPreciosItemClick without that comparison.
            TablaPrecios->show();
        }
        break;
    case FCantidad:
        Cantidad->setText(exacto(&TRenglonDetalle::Cantidad));
        textoAbierto_ = Cantidad->text();
        Cantidad->show();
        Cantidad->setFocus();
        Cantidad->selectAll();
        break;
    case FNota:
        NotaProductoDetalle->setText(d->text());
        textoAbierto_ = d->text();
        NotaProductoDetalle->show();
        NotaProductoDetalle->setFocus();
        NotaProductoDetalle->selectAll();
        break;
    case FDescuento:
        Descuento->setText(exacto(&TRenglonDetalle::Descuento));
        textoAbierto_ = Descuento->text();
        Descuento->show();
        Descuento->setFocus();
        Descuento->selectAll();
        break;
    default:
        break;
    }
    escribiendo_ = false;
}

// An edit's outcome: the line's cart row and the total on a change, the refusal's message.
void TPuntoVentaKioskoF::AplicaEdicion(bool cambio, const QString& rechazo) {
    // A refusal takes precedence over a change, and an edit with neither does nothing. The total
    // is left to the callers.
    if (!rechazo.isEmpty())
        MuestraMensaje(rechazo);
    else if (cambio)
        ReescribeFilaCarrito(productoDetalle_);
}

namespace {
// An empty result means no refusal, which is how AplicaEdicion reads it.
QString Rechazo(const TResultadoEdicion& e) {
    return e.tipo == TResultadoEdicion::Tipo::Rechazado ? e.mensaje : QString();
}
} // namespace

void TPuntoVentaKioskoF::TablaPreciosItemClick(int fila) {
    if (fila < 0 || fila > 4 || !derechos_->PuedeNivel(fila + 1))
        return;
    QTableWidgetItem* d = DatosGeneralesProducto->item(FPrecio, 1);
    d->setText(Redondeo::FormatoMoneda(precios_->mostrado[fila]));
    d->setData(TagFloat, precios_->mostrado[fila].ADouble());
    d->setData(TagString, Texto(precios_->almacenado[fila]));
    // Levels count from 1 and list rows from 0, so row 0 stores level 1.
    d->setData(DataValue, fila + 1);
    CierraEditores();
    // The right is tested again as the level is applied.
    {
        const TResultadoEdicion r = EdicionLinea::CambiaNivel(motor_, productoDetalle_, fila + 1, *derechos_);
        AplicaEdicion(r.Cambio(), Rechazo(r));
    }
    TotalizaVentaActual();
}

void TPuntoVentaKioskoF::CantidadChange() {
    // Skips texts written by the code and signals from an editor already closed, such as a loss of
    // focus following Enter.
    if (escribiendo_ || !Cantidad->isVisible())
        return;
    const QString texto = Cantidad->text();
    CierraEditores();
    // An untouched text never reaches the engine, so opening and leaving the editor cannot rewrite
    // the line.
    if (SinCambioDetalle(texto))
        return;
    const TResultadoEdicion e = EdicionLinea::CambiaCantidad(motor_, productoDetalle_, texto);
    if (e.Cambio()) {
        const TDinero v = EdicionLinea::Numero(texto).value_or(TDinero());
        QTableWidgetItem* d = DatosGeneralesProducto->item(FCantidad, 1);
        d->setText(Fijo(v, Redondeo::DecimalesCantidad(v, ajustes_.DecimalesCantKioskoPV)));
        d->setData(TagFloat, v.ADouble());
        d->setData(TagString, texto);
        // A new quantity can bring a new price when the product has ranges. The line is looked up
        // after the edit so that the price comes from its updated state; an empty result leaves
        // the price row alone.
        if (const auto precio = EdicionLinea::PrecioTrasCantidad(
                precios_->conRangos, motor_.Detalles().BuscaProducto(productoDetalle_)))
            EscribeFilaDetalle(FPrecio, *precio);
    }
    AplicaEdicion(e.Cambio(), Rechazo(e));
    // A refused quantity has changed nothing, so the total stands.
    if (e.tipo != TResultadoEdicion::Tipo::Rechazado)
        TotalizaVentaActual();
}

// Despite its name, this editor holds the typed price, and it opens only when
// precioAbiertoDetalle_ is set.
void TPuntoVentaKioskoF::CantidadAbiertaChange() {
    if (escribiendo_ || !CantidadAbierta->isVisible())
        return;
    const QString texto = CantidadAbierta->text();
    CierraEditores();
    if (SinCambioDetalle(texto))
        return;
    const TResultadoEdicion e = EdicionLinea::CambiaPrecioAbierto(motor_, productoDetalle_, texto);
    if (e.Cambio()) {
        const TDinero v = EdicionLinea::Numero(texto).value_or(TDinero());
        QTableWidgetItem* d = DatosGeneralesProducto->item(FPrecio, 1);
        d->setText(Fijo(v, 2));
        // The price editor next opens on this tag, not on the text rounded to two decimals.
        d->setData(TagFloat, v.ADouble());
        d->setData(TagString, texto);
    }
    AplicaEdicion(e.Cambio(), Rechazo(e));
    TotalizaVentaActual();
}

void TPuntoVentaKioskoF::NotaProductoDetalleChange() {
    if (escribiendo_ || !NotaProductoDetalle->isVisible())
        return;
    const QString texto = NotaProductoDetalle->text();
    CierraEditores();
    // The row shows the normalized note, while the engine receives the text as typed. No total
    // follows, as a note carries no amount.
    EscribeFilaDetalle(FNota, ReglasPrecio::NotaNormalizada(texto));
    {
        const TResultadoEdicion r = EdicionLinea::CambiaNota(motor_, productoDetalle_, texto);
        AplicaEdicion(r.Cambio(), Rechazo(r));
    }
}

void TPuntoVentaKioskoF::DescuentoChange() {
    if (escribiendo_ || !Descuento->isVisible())
        return;
    const QString texto = Descuento->text();
    CierraEditores();
    if (SinCambioDetalle(texto))
        return;
    // Within 0..100 % and only with the right, tested as the discount is applied.
    const TResultadoEdicion e = EdicionLinea::CambiaDescuento(motor_, productoDetalle_, texto, *derechos_);
    // The row is rewritten only on an accepted change, so a refused discount leaves the previous
    // one showing.
    if (e.Cambio()) {
        const TDinero v = EdicionLinea::Numero(texto).value_or(TDinero());
        QTableWidgetItem* d = DatosGeneralesProducto->item(FDescuento, 1);
        d->setText(Fijo(v, 2));
        d->setData(TagFloat, v.ADouble());
        d->setData(TagString, texto);
    }
    AplicaEdicion(e.Cambio(), Rechazo(e));
    TotalizaVentaActual();
}
