// The price checker's deferred steps: the search and its results, the add step, removing a line,
// clearing the list, the camera and the photo.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>

#include "core/data/ErrorBD.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "sales/TVerificadorPreciosF.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"

namespace {
// Shown by both the search step and the add step when the database layer throws ErrorBD.
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
}

// Empties the old results and leaves the query to CargaProductosTimer. Blank text stops here, with
// the result list cleared and no search started.
void TVerificadorPreciosF::BuscarProductoKeyDown() {
    CargaProductosDetalle->TagFloat = 0;
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->Limpia();
    if (!BuscarProducto->text().trimmed().isEmpty())
        CargaProductos->Habilita();
}

void TVerificadorPreciosF::BotonConsultarTodaBDClick() {
    // The button's Tag set to 1 is the request for the whole catalogue. It must be set before
    // BuscarProductoChange runs, because that method reads it to accept an empty search box.
    BotonConsultarTodaBD->setProperty("Tag", 1);
    Productos->QuitaFiltro();
    Productos->Limpia();
    // Signals are blocked so that emptying the filter box by code does not set off the handlers
    // meant for the user's typing.
    BuscarTextoProducto->blockSignals(true);
    BuscarTextoProducto->clear();
    BuscarTextoProducto->blockSignals(false);
    BuscarProducto->clear();
    BuscarProductoChange();
}

void TVerificadorPreciosF::BuscarProductoChange() {
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->TagFloat = 0;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    Productos->Limpia();
    // A whole-catalogue request starts the search even though the box is empty; an ordinary one
    // needs text that is not blank.
    if (BotonConsultarTodaBD->property("Tag").toInt() == 1) {
        BuscarProducto->clear();
        CargaProductos->Habilita();
    } else if (!BuscarProducto->text().trimmed().isEmpty()) {
        CargaProductos->Habilita();
    }
}

// Runs the search and splits on the number of rows: none gives an error, one goes straight to the
// add step, several fill the result page. The timer is stopped first so that one request runs one
// query.
void TVerificadorPreciosF::CargaProductosTimer() {
    CargaProductos->stop();
    // Tag 0 tells the add step to stay on the current page; ProductosItemClick sets it to 1 when
    // the add starts from the result page.
    CargaProductosDetalle->Tag = 0;
    Productos->LimpiaSeleccion();
    BuscarTextoProducto->blockSignals(true);
    BuscarTextoProducto->clear();
    BuscarTextoProducto->blockSignals(false);
    const bool todos = BotonConsultarTodaBD->property("Tag").toInt() == 1;
    try {
        // Without a data source the result is an empty vector, so the user gets the same message
        // as for a search with no matches.
        const auto filas =
            datos_ ? datos_->Busca(BuscarProducto->text(), todos) : QVector<TProductoVerificador>();
        if (filas.isEmpty()) {
            MuestraError(QStringLiteral("No se localizaron registros con esa Información"));
        } else if (filas.size() == 1) {
            // A single match is judged by its first price, Precio[0], and is not queued when
            // RevisaPrecio returns a reason.
            const QString motivo = TVerificadorPrecios::RevisaPrecio(filas[0].Precio[0]);
            if (!motivo.isEmpty()) {
                MuestraMensaje(motivo);
            } else {
                CargaProductosDetalle->TagString.clear();
                // The ID travels in TagFloat and TagString is emptied, since the add step prefers
                // a code over an ID. For product 57 it finds no code, sees 57 > 0 and calls
                // AgregaPorId(57).
                CargaProductosDetalle->TagFloat = filas[0].ID;
                CargaProductosDetalle->Habilita();
                BuscarProducto->clear();
                BuscarProducto->setFocus();
            }
        } else {
            const TContextoSesion* s = Sesion();
            const bool html = s && s->MostrarHTMLCatalogoProductos;
            const bool claves = s && s->MostrarClavesIdentificacion;
            // The rows are kept in the order in which they are listed, because ProductosItemClick
            // checks its index against this vector. Each list row also carries the product ID as
            // its Tag.
            resultados_ = filas;
            Productos->BeginUpdate();
            Productos->Limpia();
            for (const auto& f : filas)
                Productos->Agrega(verificador_.TextoResultado(f, html, claves), f.ID, QString(),
                                  verificador_.InsigniaResultado(f));
            Productos->EndUpdate();
            Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(filas.size()));
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Consulta de Productos"));
            PaginadorDatos->setCurrentWidget(ConsultaProductos);
            VerPedidoUpdate();
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // Reached after a caught database error too, so a whole-catalogue request serves one search
    // and the next one goes by text again.
    BotonConsultarTodaBD->setProperty("Tag", 0);
}

// Hands the chosen product over through seleccionResultado_ instead of TagFloat. With TagString
// empty and TagFloat 0, the add step falls through to that field, and a product not found is
// reported instead of staying silent.
void TVerificadorPreciosF::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= resultados_.size())
        return;
    // The price the row shows is the one checked: a row without a price is refused too.
    const QString motivo =
        TVerificadorPrecios::RevisaPrecio(TDinero::DeNumero(Productos->Elemento(indice).Insignia));
    if (!motivo.isEmpty()) {
        MuestraMensaje(motivo);
        return;
    }
    seleccionResultado_ = Productos->Elemento(indice).Tag;
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->TagFloat = 0;
    // Makes the add step call RegresaPrincipal once the product has been added.
    CargaProductosDetalle->Tag = 1;
    CargaProductosDetalle->Habilita();
}

void TVerificadorPreciosF::BuscarTextoProductoClickFind() {
    if (!BuscarTextoProducto->text().trimmed().isEmpty())
        FiltrarTexto->Habilita();
}

void TVerificadorPreciosF::BuscarTextoProductoClickClear() {
    LimpiarFiltro->Habilita();
}

void TVerificadorPreciosF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    FiltraLista(Productos, BuscarTextoProducto->text());
}

void TVerificadorPreciosF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    QuitaFiltroLista(Productos);
}

// Works because DibujaAlta stores the product ID as the Tag of each row it appends.
int TVerificadorPreciosF::RegresaPosicionProducto(int productoID) const {
    return ProductosUsuario->BuscaTag(productoID);
}

// Mirrors an engine change in the visible list. A new line is appended with its product ID as Tag;
// an existing one is rewritten in place at alta.Indice, so list rows and cart lines must keep the
// same order.
void TVerificadorPreciosF::DibujaAlta(const TAltaVerificador& alta) {
    const bool fotos = opciones_ && opciones_->Valor(TOpcionesVerificador::Fotografia);
    int indice = alta.Indice;
    if (alta.Nueva) {
        indice = ProductosUsuario->Agrega(alta.Texto, verificador_.Carrito().at(alta.Indice).IDProducto,
                                          QString(), alta.Insignia);
        if (fotos)
            ProductosUsuario->FijaFotoProducto(indice, alta.Foto);
    } else {
        // The current icon is passed back in so that changing the text and the badge keeps it.
        const TElementoLista& e = ProductosUsuario->Elemento(indice);
        ProductosUsuario->Modifica(indice, alta.Texto, e.Icono, alta.Insignia);
    }
}

// The common add step. Its input is taken in order: a code in TagString, a positive ID in
// TagFloat, then seleccionResultado_. A database error adds no row to the list and shows a
// message.
void TVerificadorPreciosF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    const double tagFloat = CargaProductosDetalle->TagFloat;
    try {
        TAltaVerificador alta;
        if (!codigo.isEmpty())
            alta = verificador_.AgregaPorCodigo(codigo);
        else if (tagFloat > 0)
            alta = verificador_.AgregaPorId(int(tagFloat));
        else
            alta = verificador_.AgregaPorId(seleccionResultado_);
        if (!alta.Encontrado) {
            ReproduceSonido(QStringLiteral("Error.mp3"));
            // A tile or a single result hands an id over, a continuous scan its flag: both stay silent.
            if (tagFloat == 0) {
                ProductosUsuario->setFocus();
                MuestraMensaje(QStringLiteral("No se localizaron Productos con el identificador: ") + codigo);
            }
        } else {
            DibujaAlta(alta);
            TotalizaVentaActual();
            ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
            if (CargaProductosDetalle->Tag == 1) {
                CargaProductosDetalle->Tag = 0;
                RegresaPrincipal();
            } else {
                FocoBuscar->Habilita();
            }
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    // Both inputs are cleared on success, miss or caught error; a code left behind would win over
    // the next ID handed in.
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->TagFloat = 0;
    VerPedidoUpdate();
}

void TVerificadorPreciosF::TotalizaVentaActual() {
    const QString total = verificador_.TextoTotal();
    EtiquetaTotalVenta->setText(total);
    ProductosUsuario->EstablecePie(total);
}

void TVerificadorPreciosF::ProductosUsuarioItemMoreOptionClick(int indice) {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // The row is not removed here: BorrarRenglonTimer does it later, from the index in Tag and the
    // product ID in TagString.
    if (EntregaBorrado(*BorrarRenglon, *ProductosUsuario, indice))
        BorrarRenglon->Habilita();
}

void TVerificadorPreciosF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int indice = BorrarRenglon->Tag;
    // The list may have changed since the click, so the row must still exist and hold the same
    // product. With Tag 2 and TagString "57", nothing is removed if row 2 now holds product 60.
    // The range test comes first because Elemento needs a valid index.
    if (indice < 0 || indice >= ProductosUsuario->Cuenta() ||
        QString::number(ProductosUsuario->Elemento(indice).Tag) != BorrarRenglon->TagString)
        return;
    // The same index is removed from the list and from the engine; dropping only one would shift
    // later rows against their cart lines.
    ProductosUsuario->Quita(indice);
    verificador_.BorraEn(indice);
    ReproduceSonido(QStringLiteral("FinalizarComanda.mp3"));
    TotalizaVentaActual();
    VerPedidoUpdate();
    FocoBuscar->Habilita();
}

void TVerificadorPreciosF::BotonBorrarClick() {
    GrupoNuevaVentaClick();
}

// Empties the list and the engine together, so the next product starts both from no lines, and
// puts the totals and customer label back to their starting texts.
void TVerificadorPreciosF::GrupoNuevaVentaClick() {
    ReproduceSonido(QStringLiteral("Recargar.mp3"));
    ProductosUsuario->LimpiaSeleccion();
    ProductosUsuario->Limpia();
    ProductosUsuario->EstablecePie(TVerificadorPrecios::TextoTotalVacio());
    EtiquetaTotalVenta->setText(TVerificadorPrecios::TextoTotalVacio());
    verificador_.Limpia();
    EtiquetaNombreCliente->setText(QStringLiteral("Venta al Público en General"));
    VerPedidoUpdate();
    FocoBuscar->Habilita();
}

void TVerificadorPreciosF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaVerificadorPrecios, this, Mensajes);
}

void TVerificadorPreciosF::ProductosUsuarioItemBitmapClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    // The row's Tag is the product ID, which is what the photo viewer is opened with.
    TVisorFotosF::Abre(ProductosUsuario->Elemento(indice).Tag);
}
