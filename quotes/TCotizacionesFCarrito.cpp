// The quote window's cart: search, adding, the cart list, the product page and the tiles.
#include <QLabel>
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
#include "core/session/TContextoSesion.h"
#include "quotes/TCotizacionesF.h"
#include "sales/logic/FuenteProductosBD.h"
#include "ui/Sonido.h"
#include "ui/TCantidadManualF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TLectorCodigosBarraF.h"
#include "ui/TListaVista.h"
#include "ui/TVisorFotosF.h"

namespace {
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

QString Fijo(double v, int decimales) {
    return QString::number(v, 'f', decimales);
}
QString Fijo(TDinero v, int decimales) {
    return v.Texto(decimales);
}
} // namespace

TDerechosLinea TCotizacionesF::Derechos() const {
    TDerechosLinea d;
    d.esAdmin = Sesion() && Sesion()->EsAdmin == 1;
    d.aplicaDescuento = ajustes_.AplicaDescuento;
    for (int i = 0; i < 5; ++i)
        d.niveles[i] = ajustes_.PerfilUsuario.Precio[i];
    return d;
}

void TCotizacionesF::BuscarProductoKeyDown() {
    Productos->LimpiaSeleccion();
    Productos->QuitaFiltro();
    Productos->Limpia();
    resultados_.clear();
    // A quotation QR text is not read here: every text is a product search.
    if (!BuscarProducto->text().trimmed().isEmpty())
        CargaProductos->Habilita();
}

void TCotizacionesF::BotonConsultarTodaBDClick() {
    consultaTodo_ = true;
    Productos->Limpia();
    resultados_.clear();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BuscarProducto->clear();
    BuscarTextoProducto->clear();
    CargaProductos->Habilita();
}

void TCotizacionesF::CargaProductosTimer() {
    CargaProductos->stop();
    CargaProductosDetalle->Tag = 0;
    Productos->Limpia();
    BuscarTextoProducto->clear();
    try {
        const auto filas = busqueda_->Busca(BuscarProducto->text(), consultaTodo_);
        const TDesenlaceBusqueda d = BusquedaProductos::Resuelve(motor_, filas);
        switch (d.tipo) {
        case TDesenlaceBusqueda::Tipo::SinResultados:
            MuestraError(d.mensaje);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        case TDesenlaceBusqueda::Tipo::Rechazo:
            MuestraMensaje(d.mensaje);
            break;
        case TDesenlaceBusqueda::Tipo::NoLocalizado:
            MuestraError(d.mensaje);
            break;
        case TDesenlaceBusqueda::Tipo::Agregado:
            MuestraAlta(d.alta);
            BuscarProducto->clear();
            BuscarProducto->setFocus();
            break;
        case TDesenlaceBusqueda::Tipo::Lista: {
            const TContextoSesion* s = Sesion();
            const bool html = s && s->MostrarHTMLCatalogoProductos;
            const bool claves = s && s->MostrarClavesIdentificacion;
            resultados_ = filas;
            Productos->BeginUpdate();
            for (const auto& f : filas)
                Productos->Agrega(
                    BusquedaProductos::TextoEntrada(f, html, claves), f.ID, QString(),
                    BusquedaProductos::Insignia(f, motor_.PrecioVentaDefault(), motor_.ManejoIVA));
            Productos->EndUpdate();
            Productos->EstablecePie(QStringLiteral("Total Registros: %1").arg(filas.size()));
            MuestraPagina(ConsultaProductos, QStringLiteral("Selecciona Producto"));
            break;
        }
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    consultaTodo_ = false;
}

void TCotizacionesF::ProductosItemClick(int indice) {
    if (indice < 0 || indice >= resultados_.size())
        return;
    const QString rechazo = BusquedaProductos::RevisaSeleccion(motor_, resultados_[indice]);
    if (!rechazo.isEmpty()) {
        MuestraMensaje(rechazo);
        return;
    }
    Productos->Selecciona(indice);
    CargaProductosDetalle->Tag = 0;
    CargaProductosDetalle->TagString.clear();
    CargaProductosDetalle->Habilita();
}

void TCotizacionesF::BotonEscanerClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // A scanned code goes to the add step as a barcode, without the price and stock refusals.
    TLectorCodigosBarraF::Abre(&TLectorCodigosBarraF::ventanaCotizacion, this, Mensajes);
}

void TCotizacionesF::CargaProductosDetalleTimer() {
    CargaProductosDetalle->stop();
    const QString codigo = CargaProductosDetalle->TagString.trimmed();
    int id = CargaProductosDetalle->Tag;
    if (id < 1 && Productos->Seleccionado() >= 0)
        id = Productos->Elemento(Productos->Seleccionado()).Tag;
    try {
        const TResultadoAlta alta =
            codigo.isEmpty() ? motor_.AgregaPorId(id) : motor_.AgregaPorCodigo(codigo);
        if (!alta.Encontrado) {
            ReproduceSonido(QStringLiteral("Error.mp3"));
            if (CargaProductosDetalle->TagFloat == 0) {
                ProductosUsuario->setFocus();
                MuestraMensaje(QStringLiteral("No se localizaron Productos con el identificador: ") + codigo);
            }
        } else {
            MuestraAlta(alta);
            if (PaginadorDatos->currentWidget() == ConsultaProductos) {
                Productos->Limpia();
                resultados_.clear();
                RegresaAlCarrito();
            }
        }
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
    CargaProductosDetalle->TagString.clear();
}

// A product is in the cart: its entry drawn, the quote totalled, and the keypad when the device or the
// product asks for the quantity.
void TCotizacionesF::MuestraAlta(const TResultadoAlta& alta) {
    const TRenglonDetalle& r = motor_.Detalles().Renglon(alta.Indice);
    if (alta.Nueva) {
        ProductosUsuario->BeginUpdate();
        const int i = ProductosUsuario->Agrega(motor_.TextoNuevo(alta.Indice), r.ID, QString(),
                                               motor_.Insignia(alta.Indice));
        if (Sesion() && Sesion()->MostrarFotografiaEnCotizaciones) {
            if (alta.Foto.isEmpty())
                ProductosUsuario->FijaImagen(i, IconoRecurso(QStringLiteral("Sinimagen")));
            else
                ProductosUsuario->FijaImagen(i, alta.Foto);
        }
        ProductosUsuario->EndUpdate();
    } else {
        EscribeElementoCantidad(RegresaPosicionProducto(r.ID));
    }
    TotalizaVentaActual();
    ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
    if (alta.AbreTeclado)
        TCantidadManualF::Abre(std::make_unique<TTecladoCantidad>(motor_, r.ID), this);
}

int TCotizacionesF::RegresaPosicionProducto(int productoID) const {
    return ProductosUsuario->BuscaTag(productoID);
}

void TCotizacionesF::EscribeElementoCantidad(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    const int fila = motor_.Detalles().RegresaPosicionProducto(ProductosUsuario->Elemento(indice).Tag);
    if (fila < 0)
        return;
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Modifica(indice, motor_.TextoExistente(fila), QString(), motor_.Insignia(fila));
    ProductosUsuario->EndUpdate();
}

// Every entry again from the engine's rows (after a load or a re-pricing changed many of them).
void TCotizacionesF::RedibujaCarrito() {
    ProductosUsuario->BeginUpdate();
    for (int i = 0; i < ProductosUsuario->Cuenta(); ++i) {
        const int fila = motor_.Detalles().RegresaPosicionProducto(ProductosUsuario->Elemento(i).Tag);
        if (fila >= 0)
            ProductosUsuario->Modifica(i, motor_.TextoExistente(fila), QString(), motor_.Insignia(fila));
    }
    ProductosUsuario->EndUpdate();
}

void TCotizacionesF::TotalizaVentaActual() {
    totales_ = motor_.TotalizaVentaActual();
    const QString texto = QStringLiteral("Total= ") + Redondeo::FormatoMoneda(totales_.TotalDocumento);
    EtiquetaTotalVenta->setText(texto);
    ProductosUsuario->EstablecePie(texto);
    EtiquetaTotalRemision->setText(texto);
    EscribeFila(FImporte, Redondeo::FormatoMoneda(totales_.SubtotalDocumento));
    EscribeFila(FDescuento, Redondeo::FormatoMoneda(totales_.DescuentoDocumento));
    EscribeFila(FSubtotal, Redondeo::FormatoMoneda(totales_.SubtotalNeto()));
    EscribeFila(FIva, Redondeo::FormatoMoneda(totales_.IvaDocumento));
    EscribeFila(FIeps, Redondeo::FormatoMoneda(totales_.IepsDocumento));
    VerPedidoUpdate();
}

void TCotizacionesF::ProductosUsuarioItemMoreOptionClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    BorrarRenglon->Tag = indice;
    BorrarRenglon->TagString = QString::number(ProductosUsuario->Elemento(indice).Tag);
    BorrarRenglon->Habilita();
}

void TCotizacionesF::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    const int id = BorrarRenglon->TagString.toInt();
    motor_.BorraProducto(id);
    const int indice = RegresaPosicionProducto(id);
    if (indice >= 0)
        ProductosUsuario->Quita(indice);
    ReproduceSonido(QStringLiteral("FinalizarComanda.mp3"));
    TotalizaVentaActual();
}

void TCotizacionesF::ProductosUsuarioItemBitmapClick(int indice) {
    if (indice >= 0 && indice < ProductosUsuario->Cuenta())
        TVisorFotosF::Abre(ProductosUsuario->Elemento(indice).Tag);
}

void TCotizacionesF::ProductosUsuarioItemAccessoryClick(int indice) {
    if (indice < 0 || indice >= ProductosUsuario->Cuenta())
        return;
    ReproduceSonido(QStringLiteral("Click.mp3"));
    CargaDetallesProducto->Tag = ProductosUsuario->Elemento(indice).Tag;
    CargaDetallesProducto->Habilita();
}

void TCotizacionesF::CierraEditoresDetalle() {
    for (QWidget* w : std::initializer_list<QWidget*>{TablaPrecios, Cantidad, CantidadAbierta, Descuento,
                                                      NotaProductoDetalle})
        w->hide();
}

void TCotizacionesF::CargaDetallesProductoTimer() {
    CargaDetallesProducto->stop();
    const int id = CargaDetallesProducto->Tag;
    productoDetalle_ = id;
    CierraEditoresDetalle();
    fotos_.clear();
    fotoActual_ = 0;
    ImagenProducto->clear();
    EtiquetaFoto->clear();
    auto fila = [this](int f, const QString& t) { DatosGeneralesProducto->item(f, 1)->setText(t); };
    for (int f = 0; f < 11; ++f)
        fila(f, QString());
    const TDerechosLinea derechos = Derechos();
    DatosGeneralesProducto->item(10, 0)->setFlags(
        derechos.PuedeDescuento() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    const TRenglonDetalle* linea = motor_.Detalles().BuscaProducto(id);
    const int decimales = motor_.Perfil().decimalesCantidad;
    fila(8, linea ? Fijo(linea->Cantidad, decimales) : QStringLiteral("1.00"));
    fila(10, Fijo(linea ? linea->Descuento : TDinero(), 2));
    if (linea)
        fila(9, linea->Nota.trimmed());
    try {
        const auto detalle = EdicionLinea::LeeDetalle(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), id);
        MuestraPagina(ConsultaProductosDetalles, QStringLiteral("Detalle"));
        if (!detalle)
            return;
        const TProductoVenta& p = detalle->producto;
        const TPreciosDetalle precios = EdicionLinea::Precios(*detalle, linea, motor_.ManejoIVA);
        fila(0, p.Clave);
        fila(1, p.producto);
        fila(2, Fijo(p.Existencia, 2));
        fila(3, p.Unidad);
        fila(4, Fijo(p.pCompra, 2));
        fila(5, Fijo(p.porcentajeImpuesto, 2));
        fila(6, p.ieps.Literal());
        precioAbiertoDetalle_ = p.precioAbierto != 0;
        for (int i = 0; i < 5; ++i) {
            QListWidgetItem* it = TablaPrecios->item(i);
            it->setText(QStringLiteral("Precio %1\t").arg(i + 1) +
                        Redondeo::FormatoMoneda(precios.mostrado[i]));
            it->setFlags(derechos.PuedeNivel(i + 1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                    : Qt::NoItemFlags);
        }
        fila(7, Redondeo::FormatoMoneda(precios.precio));
        DatosGeneralesProducto->item(7, 1)->setData(Qt::UserRole, precios.precio.AVariant());
        fotos_ = detalle->fotos;
        MuestraFoto(0);
    } catch (const ErrorBD&) {
        MuestraMensaje(ErrorDatos);
    }
}

void TCotizacionesF::MuestraFoto(int numero) {
    const bool varias = fotos_.size() > 1;
    Anterior->setVisible(varias);
    Siguiente->setVisible(varias);
    if (fotos_.isEmpty()) {
        ImagenProducto->setPixmap(IconoRecurso(QStringLiteral("Sinimagen")).pixmap(128, 128));
        EtiquetaFoto->clear();
        Anterior->setEnabled(false);
        Siguiente->setEnabled(false);
        return;
    }
    fotoActual_ = qBound(0, numero, int(fotos_.size()) - 1);
    QPixmap foto;
    foto.loadFromData(fotos_[fotoActual_]);
    ImagenProducto->setPixmap(foto);
    EtiquetaFoto->setText(QStringLiteral("Foto %1/%2").arg(fotoActual_ + 1).arg(fotos_.size()));
    Anterior->setEnabled(fotoActual_ > 0);
    Siguiente->setEnabled(fotoActual_ < fotos_.size() - 1);
}

void TCotizacionesF::AnteriorExecute() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ - 1);
}

void TCotizacionesF::SiguienteExecute() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    MuestraFoto(fotoActual_ + 1);
}

void TCotizacionesF::DatosGeneralesProductoItemClick(int fila) {
    if (!(DatosGeneralesProducto->item(fila, 0)->flags() & Qt::ItemIsEnabled))
        return;
    CierraEditoresDetalle();
    const QString texto = DatosGeneralesProducto->item(fila, 1)->text();
    auto abre = [this](QLineEdit* e, const QString& t) {
        EscribeSinAviso(e, t);
        e->show();
        e->setFocus();
    };
    switch (fila) {
    case 7:
        if (precioAbiertoDetalle_)
            abre(CantidadAbierta,
                 QString::number(DatosGeneralesProducto->item(7, 1)->data(Qt::UserRole).toDouble()));
        else
            TablaPrecios->show();
        break;
    case 8:
        abre(Cantidad, texto);
        break;
    case 9:
        abre(NotaProductoDetalle, texto);
        break;
    case 10:
        abre(Descuento, texto);
        break;
    default:
        break;
    }
}

// A line edit's outcome: the entry and the total on a change, the message of a refusal; the page is read
// again so every row shows the line as it now stands.
void TCotizacionesF::AplicaEdicion(const TResultadoEdicion& e) {
    CierraEditoresDetalle();
    if (e.tipo == TResultadoEdicion::Tipo::Rechazado) {
        MuestraMensaje(e.mensaje);
        return;
    }
    if (!e.Cambio())
        return;
    EscribeElementoCantidad(RegresaPosicionProducto(productoDetalle_));
    TotalizaVentaActual();
    CargaDetallesProducto->Tag = productoDetalle_;
    CargaDetallesProductoTimer();
}

void TCotizacionesF::TablaPreciosItemClick(int fila) {
    AplicaEdicion(EdicionLinea::CambiaNivel(motor_, productoDetalle_, fila + 1, Derechos()));
}

void TCotizacionesF::CantidadChange() {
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

void TCotizacionesF::PreguntaDescuentoGlobalDialogButtonClick(int boton) {
    if (boton != 100 || CantidadDescuentoGlobal->text().trimmed().isEmpty() || motor_.Detalles().IsEmpty())
        return;
    // The discount right is checked when it is applied, and the percentage stays within 0..100.
    if (!Derechos().PuedeDescuento())
        return;
    const std::optional<TDinero> d = ReglasVentanaVenta::PorcentajeDescuento(CantidadDescuentoGlobal->text());
    if (!d) {
        MuestraError(ReglasVentanaVenta::MensajeDescuentoFueraDeRango());
        return;
    }
    if (!motor_.DescuentoGlobal(*d))
        return;
    RedibujaCarrito();
    TotalizaVentaActual();
}

QString TCotizacionesF::Insignia(const TProductoKiosko& p) const {
    return InsigniaKiosko::PrecioConImpuesto(p, motor_.ManejoIVA);
}

void TCotizacionesF::ProductoElegido(int productoID) {
    try {
        const auto p = fuente_->DetalleProducto(productoID, QString());
        if (p) {
            const TDinero precio =
                p->VPrecioVenta[ReglasPrecio::NivelPrecio(motor_.PrecioVentaDefault()) - 1];
            const QString rechazo = motor_.RevisaSeleccion(p->ID, precio, p->precioAbierto != 0,
                                                           p->Existencia, p->manejaInventarios == 1);
            if (!rechazo.isEmpty()) {
                MuestraMensaje(rechazo);
                return;
            }
            CargaProductosDetalle->TagString.clear();
            CargaProductosDetalle->TagFloat = 0;
            CargaProductosDetalle->Tag = p->ID;
            CargaProductosDetalle->Habilita();
        }
    } catch (const ErrorBD&) {
        MuestraError(ErrorDatos);
    }
    consultaTodo_ = false;
}
