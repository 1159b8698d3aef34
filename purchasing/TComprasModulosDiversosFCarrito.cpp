// The purchase editor's cart page: the cart list, searching and adding products, deleting a line
// and the global discount.
#include "purchasing/TComprasModulosDiversosF.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTecladoCantidad.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/logic/ReglasCompra.h"
#include "sales/logic/FuenteProductosBD.h"
#include "tickets/TTicketDocumentoCompra.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"
#include "ui/TVistaRegistro.h"

using namespace ReglasCompra;

// ---- Cart list ----

int TComprasModulosDiversosF::RegresaPosicionProducto(int productoID) const {
    // Cart entries carry the product ID as their tag, so this search is the bridge from an engine
    // line to its place in the list.
    return ProductosUsuario->BuscaTag(productoID);
}

// Rewrites one entry from the engine's current figures after a quantity change. The list index and
// the engine's row are separate numberings, so FilaDelCarrito translates first, and a negative row
// leaves the list untouched.
void TComprasModulosDiversosF::EscribeElementoCantidad(int indice) {
    const int fila = FilaDelCarrito(*ProductosUsuario, motor_.Detalles(), indice);
    if (fila < 0)
        return;
    ProductosUsuario->BeginUpdate();
    // The entry's own icon is read back and passed in again, so only the text and the badge
    // change.
    ProductosUsuario->Modifica(indice, motor_.TextoNuevo(fila), ProductosUsuario->Elemento(indice).Icono,
                               motor_.Insignia(fila));
    ProductosUsuario->EndUpdate();
}

// Here fila is a row of the engine's details, not a list position. The product ID is handed over
// as the entry's tag, which RegresaPosicionProducto searches for later.
void TComprasModulosDiversosF::AgregaEntrada(int fila, const QByteArray& foto) {
    const TRenglonDetalle& r = motor_.Detalles().Renglon(fila);
    // The entry has a picture only while the device shows photos in purchases: the product's, or the
    // placeholder for one without.
    const bool fotos = Sesion() && Sesion()->MostrarFotografiaEnCompras;
    ProductosUsuario->BeginUpdate();
    const int i = ProductosUsuario->Agrega(
        motor_.TextoNuevo(fila), r.ID, fotos ? QStringLiteral("SinFoto") : QString(), motor_.Insignia(fila));
    // The position returned by Agrega is used at once for the picture; with no picture bytes the
    // entry keeps the "SinFoto" icon.
    if (fotos && !foto.isEmpty())
        ProductosUsuario->FijaImagen(i, foto);
    ProductosUsuario->EndUpdate();
}

// Brings the document's amounts and everything that displays them back in line with the engine. It
// has to run after any change to lines, discount or currency, because RevisionCobro later reads
// TotalDocumento instead of asking the engine for that figure.
void TComprasModulosDiversosF::TotalizaVentaActual() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    // The engine's figures are exact to the cent it rounds them to; the document keeps them as money.
    ImporteDocumento = t.ImporteDocumento;
    DescuentoDocumento = t.DescuentoDocumento;
    SubtotalDocumento = t.SubtotalDocumento;
    IepsDocumento = t.IepsDocumento;
    IvaDocumento = t.IvaDocumento;
    TotalDocumento = t.TotalDocumento;
    const QString total = TotalesDocumento::TextoTotal(t);
    ProductosUsuario->EstablecePie(total);
    EtiquetaTotalRemision->setText(total);
    // This comes after the assignments because the summary rows are filled from the document
    // fields, not from t.
    ActualizaResumen();
}

// ---- Search and adding ----

void TComprasModulosDiversosF::BuscarProductoEnter() {
    // The old results go before the text is tested, so Enter on an empty box simply clears the
    // list and searches nothing.
    Productos->LimpiaSeleccion();
    Productos->Limpia();
    if (BuscarProducto->text().trimmed().isEmpty())
        return;
    // The progress notice opened here is closed by CargaProductosTimer, which does so on failure
    // as well as on success.
    CrearHiloProgreso(QStringLiteral("Cargando Productos"));
    CargaProductos->start();
}

void TComprasModulosDiversosF::BotonConsultarTodaBDClick() {
    // This is a one-shot flag: CargaProductosTimer reads it, passes it to the search as the
    // "everything" switch and sets it back to 0, so the next Enter is an ordinary search again.
    BotonConsultarTodaBD->setProperty("Tag", 1);
    Productos->Limpia();
    ReproduceSonido("Click.mp3");
    BuscarProducto->clear();
    CrearHiloProgreso(QStringLiteral("Cargando Productos"));
    CargaProductos->start();
}

void TComprasModulosDiversosF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaCompras, this, Mensajes);
}

// Runs the search and takes one of three paths: no rows gives an error and an empty box, a single
// row goes straight to adding, and two or more fill the results page for the user to choose.
void TComprasModulosDiversosF::CargaProductosTimer() {
    CargaProductos->stop();
    // Drops the ID left by an earlier single-match search, so it cannot be taken for the product
    // chosen from the new results.
    CargaProductosDetalle->Tag = 0;
    Productos->LimpiaSeleccion();
    const bool todo = BotonConsultarTodaBD->property("Tag").toInt() == 1;
    // Reset before the query, so a database error does not leave the next search in "everything"
    // mode.
    BotonConsultarTodaBD->setProperty("Tag", 0);
    try {
        resultados_ = Datos().Busca(BuscarProducto->text(), todo);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
    if (resultados_.isEmpty()) {
        MuestraError(QStringLiteral("No se localizaron registros con esa Información"));
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        return;
    }
    // With one match the ID travels in the timer's Tag. The empty TagString keeps
    // CargaProductosDetalleTimer off its barcode path, and TagFloat 0 means a failure is reported
    // with a message. The box is emptied and focused for the next search.
    if (resultados_.size() == 1) {
        CargaProductosDetalle->Tag = resultados_.first().ID;
        CargaProductosDetalle->TagString.clear();
        CargaProductosDetalle->TagFloat = 0;
        CargaProductosDetalle->start();
        BuscarProducto->clear();
        BuscarProducto->setFocus();
        return;
    }
    const bool html = Sesion() && Sesion()->MostrarHTMLCatalogoProductos;
    const bool claves = Sesion() && Sesion()->MostrarClavesIdentificacion;
    Productos->BeginUpdate();
    Productos->Limpia();
    for (const TFilaBusquedaCompra& f : resultados_) {
        const QString s = QString::number(f.Existencia.ADouble());
        // Only stock above zero counts as available: 3 is drawn green with the "Hay" icon, while 0
        // or -2 is drawn red with "NoHay".
        const QString color = f.Existencia > TDinero() ? QStringLiteral("<br><font color=\"#008000\">")
                                                       : QStringLiteral("<br><font color=\"#FF0000\">");
        const QString nombre = (claves ? f.Clave + " " : QString()) + f.producto;
        // Name and unit are escaped only in the HTML form, where a "<" in a product name would
        // otherwise be read as markup.
        const QString texto =
            html ? "<b>" + nombre.toHtmlEscaped() + color + s + " " + f.unidad.toHtmlEscaped() + "</b>"
                 : nombre + " " + s + " " + f.unidad;
        Productos->Agrega(texto, f.ID,
                          f.Existencia > TDinero() ? QStringLiteral("Hay") : QStringLiteral("NoHay"),
                          ReglasCompra::CostoBusqueda(f.pCompra, f.porcentajeImpuesto, motor_.ManejoIVA));
    }
    Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(Productos->Cuenta()));
    Productos->EndUpdate();
    MuestraPagina(ConsultaProductos, QStringLiteral("Selecciona Producto"));
}

void TComprasModulosDiversosF::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= Productos->Cuenta())
        return;
    Productos->Selecciona(indice);
    CrearHiloProgreso(QStringLiteral("Agregando Producto"));
    // With Tag at 0 and no code in TagString, the row selected just above is what identifies the
    // product.
    CargaProductosDetalle->Tag = 0;
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->TagFloat = 0;
    CargaProductosDetalle->start();
}

// Adds one product, given either as a code in TagString or as an ID worked out from the timer and
// the results list. The engine changes first, then the cart entry, then the totals, so the screen
// follows what the engine holds.
void TComprasModulosDiversosF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    // A nonzero TagFloat marks continuous entry: an unknown code then only sounds an error, with
    // no message to dismiss and no change of focus.
    const bool continuo = CargaProductosDetalle->TagFloat != 0;
    const int id = ProductoPorAgregar(*CargaProductosDetalle, *Productos);
    // Cleared once copied, so a later add by ID is not mistaken for this code.
    CargaProductosDetalle->TagString.clear();
    TResultadoAlta alta;
    try {
        // A camera code is matched only against barcodes; an id never against a barcode.
        alta = codigo.isEmpty() ? motor_.AgregaPorId(id) : motor_.AgregaPorCodigo(codigo);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    if (!alta.Encontrado) {
        TerminarHiloProgreso();
        if (continuo) {
            ReproduceSonido("Error.mp3");
        } else {
            ProductosUsuario->setFocus();
            MuestraError(QStringLiteral("No se localizaron Productos con el identificador: ") + codigo);
        }
        return;
    }
    // A product already in the cart has its entry rewritten, not repeated. Its engine row is
    // turned into a product ID and then into a list position, since the two indexes need not
    // agree.
    if (alta.Nueva)
        AgregaEntrada(alta.Indice, alta.Foto);
    else
        EscribeElementoCantidad(RegresaPosicionProducto(motor_.Detalles().Renglon(alta.Indice).ID));
    TotalizaVentaActual();
    ReproduceSonido("MostrarResultados.mp3");
    // The results page stays up, so several products are added one after another.
    VerPedidoUpdate();
    TerminarHiloProgreso();
    // The keypad is tied to the product ID, not the row number, and opens only after the progress
    // notice is closed.
    if (alta.AbreTeclado)
        TCantidadManualF::Abre(
            std::make_unique<TTecladoCantidad>(motor_, motor_.Detalles().Renglon(alta.Indice).ID), this);
}

// ---- Deleting a line ----

void TComprasModulosDiversosF::ProductosUsuarioItemMoreOptionClick(int indice) {
    // A false result ends the request before any sound or progress notice. Otherwise
    // BorrarRenglonTimer does the removal, taking the product ID as text from the timer's
    // TagString.
    if (!EntregaBorrado(*BorrarRenglon, *ProductosUsuario, indice))
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Actualizando Información"));
    BorrarRenglon->start();
}

void TComprasModulosDiversosF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int id = BorrarRenglon->TagString.toInt();
    // The position is looked up by ID at the moment of deletion, not carried over from the click.
    const int indice = RegresaPosicionProducto(id);
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Quita(indice);
    ProductosUsuario->EndUpdate();
    // The engine must lose the line before TotalizaVentaActual runs, or the totals would still
    // include it.
    motor_.BorraProducto(id);
    ReproduceSonido("FinalizarComanda.mp3");
    TotalizaVentaActual();
    VerPedidoUpdate();
    TerminarHiloProgreso();
}

// ---- Global discount ----

void TComprasModulosDiversosF::PreguntaDescuentoGlobalDialogButtonClick(int boton) {
    // Any button other than 100, a blank percentage or an empty cart ends here without a message.
    if (boton != 100 || CantidadDescuentoGlobal->text().trimmed().isEmpty() || motor_.Detalles().IsEmpty())
        return;
    if (!TieneDerecho(AplicaDescuento)) {
        MuestraError(QStringLiteral("No tiene permiso para aplicar descuentos"));
        return;
    }
    // DescuentoValido fills p through the pointer, and p is used only once the text has been
    // accepted.
    TDinero p;
    // A percentage above 100 would make the lines negative: only 0 to 100 is taken.
    if (!DescuentoValido(CantidadDescuentoGlobal->text(), &p)) {
        MuestraError(QStringLiteral("El descuento debe estar entre 0 y 100"));
        return;
    }
    motor_.DescuentoGlobal(p);
    // The engine has already applied the percentage to its lines, so the loop only redraws badges.
    // Entries without an engine row are skipped.
    for (int i = 0; i < ProductosUsuario->Cuenta(); ++i) {
        const int fila = FilaDelCarrito(*ProductosUsuario, motor_.Detalles(), i);
        if (fila >= 0)
            ProductosUsuario->FijaInsignia(i, motor_.Insignia(fila));
    }
    TotalizaVentaActual();
}
