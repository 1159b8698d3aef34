// The purchase editor's fills from stored data (receiving an open purchase order, replenishment) and
// the store of the document with its PDF.
#include <QLabel>
#include <QStackedWidget>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "purchasing/logic/DocumentoCompraPDF.h"
#include "purchasing/logic/ProveedoresBD.h"
#include "purchasing/logic/ReglasCompra.h"
#include "purchasing/logic/TGuardaCompra.h"
#include "tickets/TImpresoras.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "ui/Sonido.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVisorPDFF.h"
#include "ui/TVistaRegistro.h"

using namespace ReglasCompra;

// ---- Filling the cart ----

// Replaces the cart with the lines, each at its own cost and quantity, without a discount: a new
// document, with a token of its own.
void TComprasModulosDiversosF::LlenaCarrito(const QVector<TLineaLlenado>& lineas) {
    token_.clear();
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Limpia();
    motor_.Detalles().Vacia();
    for (const TLineaLlenado& l : lineas) {
        const TResultadoAlta alta = motor_.AgregaProducto(l.Producto, {});
        TRenglonDetalle& r = motor_.Detalles().Renglon(alta.Indice);
        // A product twice in an order is one cart line of both quantities.
        r.Cantidad = alta.Nueva ? l.Cantidad : r.Cantidad - TDinero(1) + l.Cantidad;
        r.Descuento = 0;
        ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, true);
        if (alta.Nueva)
            AgregaEntrada(alta.Indice, alta.Foto);
        else
            EscribeElementoCantidad(RegresaPosicionProducto(r.ID));
    }
    ProductosUsuario->EndUpdate();
    TotalizaVentaActual();
    ReproduceSonido("MostrarResultados.mp3");
}

void TComprasModulosDiversosF::CargarOrdenesCompraTimer() {
    CargarOrdenesCompra->stop();
    MuestraPagina(OrdenesCompra, QStringLiteral("Órdenes de Compra"));
    ListaOrdenesCompra->hide();
    QVector<TOrdenAbierta> ordenes;
    try {
        ordenes = Datos().OrdenesAbiertas();
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    if (ordenes.isEmpty()) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("No hay Órdenes de Compra"));
        return;
    }
    ListaOrdenesCompra->BeginUpdate();
    ListaOrdenesCompra->Limpia();
    for (const TOrdenAbierta& o : ordenes) {
        const int i =
            ListaOrdenesCompra->Agrega(QStringLiteral("<b>") + o.Proveedor.toHtmlEscaped() +
                                           QStringLiteral("</b><br>Fecha: ") + o.Fecha.toHtmlEscaped(),
                                       o.Folio, QStringLiteral("OrdenCompra"), o.Total.Moneda());
        ListaOrdenesCompra->FijaCategoria(i, -1);
    }
    ListaOrdenesCompra->EstablecePie(QStringLiteral("Número de Órdenes: %1").arg(ordenes.size()));
    ListaOrdenesCompra->EndUpdate();
    ListaOrdenesCompra->show();
    // The supplier of each row, by its folio, for the tap.
    proveedoresOrdenes_.clear();
    for (const TOrdenAbierta& o : ordenes)
        proveedoresOrdenes_.insert(o.Folio, o.ProveedorID);
    TerminarHiloProgreso();
}

void TComprasModulosDiversosF::ListaOrdenesCompraItemClick(int indice) {
    if (indice < 0 || indice >= ListaOrdenesCompra->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Órdenes de Compra Detalles"));
    CargaOrdenesDetallePagar->Tag = ListaOrdenesCompra->Elemento(indice).Tag;
    CargaOrdenesDetallePagar->start();
}

void TComprasModulosDiversosF::CargaOrdenesDetallePagarTimer() {
    CargaOrdenesDetallePagar->stop();
    const int folio = CargaOrdenesDetallePagar->Tag;
    TLineasOrden orden;
    std::optional<TDatosProveedores> proveedor;
    try {
        orden = Datos().LineasOrden(folio);
        proveedor = ProveedoresBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada())
                        .Retorno(proveedoresOrdenes_.value(folio));
    } catch (const ErrorBD&) {
        OrdenCompraRecibida = 0;
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // An order with nothing that can be received changes nothing: supplier and cart stay as they were.
    if (orden.Lineas.isEmpty() || !proveedor) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("La Órden de Compra no tiene productos que se puedan recibir"));
        return;
    }
    proveedor_ = *proveedor;
    OrdenCompraRecibida = folio;
    EtiquetaNombreProveedor->setText(proveedor_.nombre);
    EtiquetaNombreProveedor->setProperty("Tag", proveedor_.ID);
    CantidadDescuentoGlobal->setText(QStringLiteral("0.00"));
    LlenaCarrito(orden.Lineas);
    MuestraPagina(CarritoCompra);
    TerminarHiloProgreso();
    // A line whose product, unit or currency is gone is not received: the user is told which.
    if (!orden.Omitidas.isEmpty())
        MuestraError(QStringLiteral("No se recibieron los productos: ") + orden.Omitidas.join(", "));
}

void TComprasModulosDiversosF::TipoReposicionInventarioDialogButtonClick(int boton) {
    if (boton != 100)
        return;
    const int opcion = TipoReposicionInventario->RadioButton();
    if (opcion < 0) {
        MuestraError(QStringLiteral("Debe seleccionar una Opción de Reposición de Inventario"));
        return;
    }
    MuestraTipoReposicionInventario->Tag = opcion - 200;
    CrearHiloProgreso(QStringLiteral("Cargando Tipo de Reposición de Inventario"));
    MuestraTipoReposicionInventario->start();
}

void TComprasModulosDiversosF::MuestraTipoReposicionInventarioTimer() {
    MuestraTipoReposicionInventario->stop();
    QVector<TLineaLlenado> lineas;
    QStringList omitidos;
    try {
        lineas = Datos().Reposicion(MuestraTipoReposicionInventario->Tag, &omitidos);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // Products the fill leaves out are named, with the reason, after what it did.
    const QString aviso = omitidos.isEmpty()
                              ? QString()
                              : QStringLiteral("No se agregaron, su Máximo no supera su Existencia: ") +
                                    omitidos.join(QStringLiteral(", "));
    if (lineas.isEmpty()) {
        TerminarHiloProgreso();
        ProductosUsuario->setFocus();
        MuestraError(QStringLiteral("No se hay Información relacionada para la reposición de inventario") +
                     (aviso.isEmpty() ? QString() : QStringLiteral("\n") + aviso));
        return;
    }
    LlenaCarrito(lineas);
    VerPedidoUpdate();
    TerminarHiloProgreso();
    if (!aviso.isEmpty())
        MuestraMensaje(aviso);
}

// ---- Storing ----

TCompraPorGuardar TComprasModulosDiversosF::Documento() const {
    TCompraPorGuardar d;
    d.Tipo = TipoOperacion;
    d.EmpresaID = EmpresaSeleccionada();
    d.UsuarioID = UsuarioActual();
    d.ProveedorID = TipoOperacion == Ajuste ? 0 : proveedor_.ID;
    if (monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size())
        d.MonedaID = monedas_[monedaSeleccionada_].ID;
    d.TipoCambio = TDinero::DeTexto(TipoCambio->text());
    if (metodoSeleccionado_ >= 0 && metodoSeleccionado_ < ListaFormaPago->Cuenta())
        d.MetodoPagoID = ListaFormaPago->Opcion(metodoSeleccionado_).TagString.toInt();
    d.DiasCredito = PlazoPago->text().trimmed().toInt();
    d.Observaciones = Observaciones->text();
    const int entrada = FilaCheckout(7);
    d.EsEntrada = entrada >= 0 && TablaFinalizarTransaccion->Fila(entrada).DataValue == 1;
    d.OrdenRecibida = OrdenCompraRecibida;
    d.Renglones = motor_.Detalles().Renglones();
    d.Subtotal = SubtotalDocumento;
    d.Descuento = DescuentoDocumento;
    d.Iva = IvaDocumento;
    d.Ieps = IepsDocumento;
    d.Total = TotalDocumento;
    d.Token = token_;
    return d;
}

void TComprasModulosDiversosF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    const QString error = QStringLiteral("Error al Registrar la transacción, Intente de nuevo");
    // What the kind needs must be there and readable, or nothing is stored.
    bool diasOk = false;
    PlazoPago->text().trimmed().toInt(&diasOk);
    bool tasaOk = TipoOperacion == Ajuste;
    if (!tasaOk)
        TDinero::DeTexto(TipoCambio->text(), &tasaOk);
    const bool moneda =
        TipoOperacion == Ajuste || (monedaSeleccionada_ >= 0 && monedaSeleccionada_ < monedas_.size());
    const bool metodo = (TipoOperacion != RecepcionMercancia && TipoOperacion != DevolucionMercancia) ||
                        (metodoSeleccionado_ >= 0 && metodoSeleccionado_ < ListaFormaPago->Cuenta());
    if (!diasOk || !tasaOk || !moneda || !metodo || !ModuloDeDatos) {
        TerminarHiloProgreso();
        MuestraError(error);
        return;
    }
    // A document whose answer was lost is settled before this one is stored.
    if (!LiquidaPendiente()) {
        TerminarHiloProgreso();
        return;
    }
    // The checks again, right before the store: the rows may have changed since "›" ran them.
    if (const QString m = RevisionCobro(); !m.isEmpty()) {
        TerminarHiloProgreso();
        MuestraError(m);
        return;
    }
    // One token per document until its store is known, so a retry after a lost answer stores it once.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    const TCompraPorGuardar doc = Documento();
    const int opcion = FinalizarOperacion->RadioButton();
    TCompraGuardada g;
    try {
        g = TGuardaCompra::Guarda(*ModuloDeDatos->ConexionBD, doc);
    } catch (const ErrorBD& e) {
        if (e.ResultadoIncierto()) {
            incierta_.Registra(doc.EmpresaID, TGuardaCompra::Clase(TipoOperacion), doc.Token, doc);
            opcionIncierta_ = opcion;
        }
        TerminarHiloProgreso();
        MuestraError(e.ResultadoIncierto() ? QStringLiteral("No se supo si la transacción se registró; al "
                                                            "intentar de nuevo no se registrará dos veces")
                                           : error);
        return;
    }
    // The document is stored: a PDF or print failure is told as such and never stores it again.
    const QString falla = EscribeGuardado(g.Folio, doc, opcion);
    TerminarHiloProgreso();
    ReiniciaDocumento();
    if (!falla.isEmpty())
        MuestraError(falla);
}

QString TComprasModulosDiversosF::EscribeGuardado(qint64 folio, const TCompraPorGuardar& doc, int opcion) {
    if (opcion == 200 || opcion == 201) {
        try {
            EscribePDF(folio, doc, opcion == 201);
        } catch (...) {
            return QStringLiteral("El documento %1 se registró, pero no fue posible generar su PDF")
                .arg(folio);
        }
    }
    if (opcion != 200)
        return QString();
    const QString impresion =
        Impresoras::Imprime(TTicketPDF::RutaArchivo(), {ImpresoraCompras, NumeroCopiasCompras},
                            NombrePDF + QString::number(folio));
    if (impresion.isEmpty())
        return QString();
    return QStringLiteral("El documento %1 se registró, pero no se pudo imprimir: %2")
        .arg(folio)
        .arg(impresion);
}

// Stored, the document as sent is told by its folio and its PDF written from what was stored; the lines
// added since stay in the cart as a new document, under the same supplier and currency. Not stored,
// the document on screen may be stored with the same token. Answers whether the store may go on.
bool TComprasModulosDiversosF::LiquidaPendiente() {
    const TDesenlaceIncierto d = incierta_.Liquida(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr,
                                                   [this](const QString& m) { MuestraError(m); });
    if (d.estado != TDesenlaceIncierto::Estado::Guardada)
        return d.estado != TDesenlaceIncierto::Estado::SigueIncierta;
    const TCompraPorGuardar enviado = incierta_.Documento();
    const bool mismo = enviado.Token == token_;
    QString mensaje = d.Mensaje;
    const QString falla = EscribeGuardado(d.Folio, enviado, opcionIncierta_);
    if (!falla.isEmpty())
        mensaje += QStringLiteral(". ") + falla;
    if (!mismo) {
        // The screen already holds another document with its own token: it is stored next.
        MuestraMensaje(mensaje);
        return true;
    }
    const QVector<TRenglonDetalle> nuevos =
        TGuardaCompra::LineasNuevas(enviado.Renglones, motor_.Detalles().Renglones());
    if (nuevos.isEmpty()) {
        ReiniciaDocumento();
        MuestraMensaje(mensaje);
        return false;
    }
    token_.clear();
    OrdenCompraRecibida = 0; // the stored receipt received it
    ProductosUsuario->BeginUpdate();
    ProductosUsuario->Limpia();
    motor_.Detalles().Vacia();
    for (TRenglonDetalle r : nuevos) {
        ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, true);
        motor_.Detalles().Agrega(r);
        AgregaEntrada(motor_.Detalles().Renglones().size() - 1, QByteArray());
    }
    ProductosUsuario->EndUpdate();
    TotalizaVentaActual();
    MuestraPagina(CarritoCompra);
    MuestraMensaje(mensaje + QStringLiteral(". Los productos que no incluye quedan en un documento nuevo"));
    return false;
}

void TComprasModulosDiversosF::EscribePDF(qint64 folio, const TCompraPorGuardar& doc, bool muestra) {
    const TDocumentoCompraGuardado g = Datos().Documento(TipoOperacion, folio);
    if (!g.Encontrado)
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("El documento guardado no se encontró"));
    const int decimales = Sesion() ? Sesion()->NumeroDecimalesCompras : 2;
    const TTicketDocumentoCompra t =
        DocumentoCompraPDF::Ticket(TipoOperacion, folio, g, doc.Descuento, doc.Ieps, decimales, impresion_);
    const TTicketDatos datos = t.Contenido();
    TTicketPDF::Escribe(datos, TTicketEntorno::Actual());
    if (muestra)
        TVisorPDFF::Abre(NombrePDF + QString::number(folio) + QStringLiteral(".pdf"));
}
