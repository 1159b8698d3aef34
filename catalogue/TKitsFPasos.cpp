// The kit editor's deferred steps: loading kits and components, search, removal, save and going back.
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include "catalogue/TKitsF.h"
#include "catalogue/logic/KitsBD.h"
#include "core/data/ErrorBD.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "ui/PiezasCarrito.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
}

// Fills the kit list once the form is up. Kits() runs before the list is touched, so a failed
// query leaves the rows as they were.
void TKitsF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const auto kits = Datos().Kits();
        ListaKits->BeginUpdate();
        ListaKits->Limpia();
        nombresKits_.clear();
        for (const auto& k : kits) {
            ListaKits->Agrega(QStringLiteral("<b>") + k.producto.toHtmlEscaped() + QStringLiteral("</b>"),
                              k.ID, QString());
            // Appended in the same loop as the row, so position i names row i; ListaKitsItemClick
            // depends on that match.
            nombresKits_.append(k.producto);
        }
        ListaKits->EndUpdate();
        ListaKits->EstablecePie(QStringLiteral("Número de Registros: %1").arg(kits.size()));
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    // Outside the try block, so the tile menu is loaded even when the kits could not be read.
    GrupoKioskoPV->CargaRaiz();
}

// First of two steps after a kit is chosen: it drops any pending code and shows the cart page. The
// query waits for the next timer, so control returns to the event loop in between.
void TKitsF::CargaProductosDetalleKitsTimer() {
    CargaProductosDetalleKits->stop();
    CargaProductosDetalle->TagString.clear();
    MuestraPagina(CarritoCompra, Titulo());
    CargaDetallesKitClonar->Habilita();
}

void TKitsF::CargaDetallesKitClonarTimer() {
    CargaDetallesKitClonar->stop();
    try {
        // Counted before the load to tell old rows from new. With 2 rows before and 5 after, rows
        // 0 and 1 are rewritten and rows 2 to 4 appended.
        const int antes = carrito_.Detalles().RecordCount();
        const int leidos = carrito_.CargaComponentes(Datos().Componentes(carrito_.KitID()));
        ProductosUsuario->BeginUpdate();
        for (int i = 0; i < antes; ++i)
            EscribeElementoCantidad(i);
        for (int i = antes; i < carrito_.Detalles().RecordCount(); ++i)
            AgregaFilaCarrito(i);
        ProductosUsuario->EndUpdate();
        if (leidos > 0) {
            TotalizaVentaActual();
            ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    // Runs after success and failure alike. The empty title keeps the heading, and the call also
    // brings the save button up to date.
    MuestraPagina(CarritoCompra, QString());
}

void TKitsF::ProductoElegido(int productoID) {
    try {
        // A product that no longer exists is dropped without a message.
        if (!Datos().ExisteProducto(productoID))
            return;
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
        return;
    }
    // A leftover code would take precedence over the ID set on the next line.
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->Tag = productoID;
    CargaProductosDetalle->Habilita();
}

// Common end of the tile, search and result-list paths. A code that is not blank decides the
// lookup, with ID 0 beside it; otherwise the ID is used, with "0" in the code's place.
void TKitsF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    // Gets both the timer and the result list, since a click on that list sets Tag to 0 and leaves
    // the choice to its selected row.
    const int id = ProductoPorAgregar(*CargaProductosDetalle, *Productos);
    try {
        const auto producto = codigo.isEmpty() ? Datos().DetalleProducto(id, QStringLiteral("0"))
                                               : Datos().DetalleProducto(0, codigo);
        if (!producto) {
            if (CargaProductosDetalle->TagFloat == 1)
                ReproduceSonido(QStringLiteral("Error.mp3"));
            else {
                ProductosUsuario->setFocus();
                MuestraError(QStringLiteral("No se localizaron Productos con el identificador: ") +
                             (codigo.isEmpty() ? QString::number(id) : codigo));
            }
        } else {
            const TAltaKit alta = carrito_.Agrega(*producto);
            // The cart can refuse a product; the reason is shown and the list stays unchanged.
            if (!alta.Rechazo.isEmpty()) {
                MuestraError(alta.Rechazo);
            } else {
                if (alta.Nueva)
                    AgregaFilaCarrito(alta.Indice);
                else
                    EscribeElementoCantidad(RegresaPosicionProducto(producto->ID));
                TotalizaVentaActual();
                ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
            }
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    // The code is used up; left in place, it would win over the next product's ID.
    CargaProductosDetalle->TagString.clear();
}

void TKitsF::BuscarProductoKeyDown() {
    Productos->Limpia();
    // Returns to searching by text after an earlier press of the all-products button. This happens
    // even for blank text, which starts no search.
    BotonConsultarTodaBD->setProperty("Tag", 0);
    if (!BuscarProducto->text().trimmed().isEmpty())
        CargaProductos->Habilita();
}

void TKitsF::BotonConsultarTodaBDClick() {
    // The flag tells CargaProductosTimer to list all products, and stays 1 until Enter is pressed
    // in the search box.
    BotonConsultarTodaBD->setProperty("Tag", 1);
    Productos->Limpia();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BuscarProducto->clear();
    CargaProductos->Habilita();
}

void TKitsF::CargaProductosTimer() {
    CargaProductos->stop();
    // Forgets the previously chosen product, so that a later pick from the results is not
    // overridden by it.
    CargaProductosDetalle->Tag = 0;
    const bool todos = BotonConsultarTodaBD->property("Tag").toInt() == 1;
    try {
        const auto filas = Datos().Busca(BuscarProducto->text(), todos);
        if (filas.isEmpty()) {
            // Three outcomes: no match shows a message, a single match goes straight to the cart
            // step, and several open the results page.
            MuestraError(QStringLiteral("No se localizaron registros con esa Información"));
        } else if (filas.size() == 1) {
            CargaProductosDetalle->TagString.clear();
            CargaProductosDetalle->Tag = filas[0].ID;
            CargaProductosDetalle->Habilita();
        } else {
            const bool claves = Sesion() && Sesion()->MostrarClavesIdentificacion;
            Productos->BeginUpdate();
            for (const auto& f : filas) {
                QString t = QStringLiteral("<b>");
                if (claves)
                    t += f.Clave.toHtmlEscaped() + QLatin1Char(' ');
                t += f.producto.toHtmlEscaped();
                // Stock above zero is green; zero and negative stock are red.
                t += f.Existencia > 0 ? QStringLiteral("<br><font color=\"#008000\">")
                                      : QStringLiteral("<br><font color=\"#FF0000\">");
                // Fifteen significant digits without trailing zeros: 3 appears as 3, 12.5 as 12.5,
                // and a sum such as 0.1 + 0.2 as 0.3.
                t += QString::number(f.Existencia, 'g', 15) + QLatin1Char(' ') + f.unidad.toHtmlEscaped() +
                     QStringLiteral("</b>");
                Productos->Agrega(t, f.ID, QString());
            }
            Productos->EndUpdate();
            Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(filas.size()));
            MuestraPagina(ConsultaProductos, QStringLiteral("Selecciona Producto"));
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    BuscarProducto->clear();
    BuscarProducto->setFocus();
}

void TKitsF::ProductosItemClick(int indice) {
    if (indice < 0)
        return;
    // Tag 0 and an empty code leave the selected row of Productos as the source of the product.
    CargaProductosDetalle->Tag = 0;
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->Habilita();
}

void TKitsF::BotonEscanerClick() {
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaKits, this, Mensajes);
}

void TKitsF::ProductosUsuarioItemMoreOptionClick(int indice) {
    // EntregaBorrado gets the timer, the list and the row; when it returns false, the removal is
    // not armed.
    if (!EntregaBorrado(*BorrarRenglon, *ProductosUsuario, indice))
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BorrarRenglon->Habilita();
}

void TKitsF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int indice = BorrarRenglon->Tag;
    // The list may have changed since the timer was armed, so the row is checked again.
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Quita(indice);
    ProductosUsuario->EndUpdate();
    // The cart row is found by product ID, not by the list index, because the two numberings need
    // not agree.
    carrito_.Borra(carrito_.Detalles().RegresaPosicionProducto(BorrarRenglon->TagString.toInt()));
    ReproduceSonido(QStringLiteral("FinalizarComanda.mp3"));
    TotalizaVentaActual();
}

void TKitsF::GrupoBotonSiguienteClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // The action button belongs to the whole form, so presses on the other pages stop here.
    if (PaginadorDatos->currentWidget() != CarritoCompra)
        return;
    if (ProductosUsuario->Cuenta() == 0) {
        MuestraMensaje(QStringLiteral("No existen Insumos/Productos por Asignar"));
        return;
    }
    TotalizaVentaActual();
    AlmacenaDatos->Habilita();
}

void TKitsF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    try {
        Datos().Guarda(carrito_.KitID(), carrito_.Detalles());
    } catch (const ErrorBD& e) {
        // The rows stay in memory and the stored kit as it was (or as sent, when the answer was lost: a
        // repeat replaces its rows with the same ones), so the save can be repeated.
        MuestraError(e.ResultadoIncierto() ? TGuardaRegistro::MensajeIncierto()
                                           : TGuardaRegistro::MensajeRechazo());
        return;
    }
    // Reached only after a successful save. The kit list is shown first, and the cart is emptied
    // in a later step, which also resets the heading.
    MuestraPagina(ConsultaKits, QString());
    ReiniciarVentas->Habilita();
}

void TKitsF::ReiniciarVentasTimer() {
    ReiniciarVentas->stop();
    ReiniciarVenta();
}

void TKitsF::BotonAnteriorClick() {
    QWidget* pagina = PaginadorDatos->currentWidget();
    // Outside the cart page a first press only arms Atras and returns. The timer calls this method
    // again with Tag 1, which lets it pass this test and do the actual step.
    if (pagina != CarritoCompra && Atras->Tag == 0) {
        Atras->Tag = 1;
        Atras->Habilita();
        return;
    }
    if (pagina == ConsultaProductos) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        MuestraPagina(CarritoCompra, Titulo());
        BuscarProducto->clear();
        BuscarProducto->setFocus();
    } else if (pagina == CarritoCompra) {
        if (carrito_.Detalles().IsEmpty()) {
            ReproduceSonido(QStringLiteral("Deslizar.mp3"));
            MuestraPagina(ConsultaKits, QStringLiteral("Seleccione un KIT"));
            return;
        }
        // On acceptance ConfirmaSalida has emptied the cart, so the repeated call takes the branch
        // above and returns to the kit list.
        if (ConfirmaSalida())
            BotonAnteriorClick();
    } else {
        TFormaBase::BotonAnteriorClick();
    }
}

bool TKitsF::ConfirmaSalida() {
    if (carrito_.Detalles().IsEmpty())
        return true;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    PreguntaSalir->Instruccion = QStringLiteral("Transacción Incompleta");
    PreguntaSalir->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    // Only the result 100 discards the rows; any other answer keeps the cart and the page.
    if (PreguntaSalir->Muestra(QStringLiteral(" Aún así desea salir?")) != 100)
        return false;
    ReiniciarVenta();
    return true;
}

void TKitsF::AtrasTimer() {
    Atras->stop();
    BotonAnteriorClick();
    // Reset after the call, not before: with Tag already 0 the call would arm the timer again
    // instead of going back.
    Atras->Tag = 0;
}

void TKitsF::BuscarTextoClickFind() {
    if (BuscarTexto->text().trimmed().isEmpty())
        return;
    // Progress opened here is closed by FiltrarTextoTimer. Blank text returns earlier, so no
    // progress is left open without a step to end it.
    CrearHiloProgreso(QStringLiteral("Filtrando Información"));
    FiltrarTexto->Habilita();
}

void TKitsF::BuscarTextoClickClear() {
    CrearHiloProgreso(QStringLiteral("Eliminando Filtros"));
    LimpiarFiltro->Habilita();
}

void TKitsF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    FiltraLista(ListaKits, BuscarTexto->text());
    TerminarHiloProgreso();
}

void TKitsF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    QuitaFiltroLista(ListaKits);
    TerminarHiloProgreso();
}
