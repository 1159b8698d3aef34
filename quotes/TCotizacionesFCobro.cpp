// The quote window's checkout, store, reset, load of a stored quote, side menu and windows on hold.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "quotes/TCotizacionesF.h"
#include "quotes/logic/CargaCotizacion.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "quotes/logic/TicketCotizacionBD.h"
#include "sales/logic/DatosInicioVenta.h"
#include "tickets/TImpresoras.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "ui/ConfirmaEditor.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TPreguntaOpciones.h"
#include "ui/TVisorPDFF.h"

namespace {
constexpr int kTasa = Qt::UserRole; // a currency entry's rate, which a typed rate replaces
}

void TCotizacionesF::EscribeFila(int fila, const QString& texto) {
    TablaFinalizarTransaccion->item(RenglonCobro(fila), 1)->setText(texto);
}

void TCotizacionesF::EscribeSinAviso(QLineEdit* editor, const QString& texto) {
    escribiendo_ = true;
    editor->setText(texto);
    escribiendo_ = false;
}

bool TCotizacionesF::EditorCobroAbierto() const {
    for (const QWidget* w : std::initializer_list<const QWidget*>{PlazoPago, ListaMoneda, TipoCambio,
                                                                  ListaUsuarios, Observaciones, NumeroCopias})
        if (!w->isHidden())
            return true;
    return false;
}

void TCotizacionesF::CierraEditoresCobro() {
    for (QWidget* w : std::initializer_list<QWidget*>{PlazoPago, ListaMoneda, TipoCambio, ListaUsuarios,
                                                      Observaciones, NumeroCopias})
        w->hide();
    filaEditando_ = -1;
}

// The document's currency: the list entry, its rate in the rate field and the rows that show them.
void TCotizacionesF::SeleccionaMoneda(int indice) {
    if (indice < 0 || indice >= ListaMoneda->count())
        return;
    ListaMoneda->setCurrentRow(indice);
    QListWidgetItem* it = ListaMoneda->item(indice);
    const TMoneda& m = ajustes_.Monedas[indice];
    if (!it->data(kTasa).isValid())
        it->setData(kTasa, m.tipoCambioVenta.AVariant());
    const TDinero tasa = TDinero::DeVariant(it->data(kTasa));
    EscribeSinAviso(TipoCambio, tasa.Literal());
    EscribeFila(FMoneda, m.descripcion);
    EscribeFila(FTipoCambio, Redondeo::FormatoMoneda(tasa));
    TMonedaDocumento d;
    d.Seleccionada = true;
    d.ID = m.ID;
    d.Multiplica = m.multiplica;
    d.TipoCambio = tasa;
    motor_.FijaMonedaDocumento(d);
}

void TCotizacionesF::SeleccionaMonedaID(int monedaID, const TDinero& tasa) {
    for (int i = 0; i < ajustes_.Monedas.size(); ++i)
        if (ajustes_.Monedas[i].ID == monedaID) {
            if (tasa > TDinero())
                ListaMoneda->item(i)->setData(kTasa, tasa.ADouble());
            SeleccionaMoneda(i);
            return;
        }
}

void TCotizacionesF::SeleccionaVendedor(int usuarioID) {
    for (int i = 0; i < ListaUsuarios->count(); ++i)
        if (ListaUsuarios->item(i)->data(Qt::UserRole).toInt() == usuarioID) {
            ListaUsuarios->setCurrentRow(i);
            EscribeFila(FVendedor, ListaUsuarios->item(i)->text());
            return;
        }
}

void TCotizacionesF::GrupoBotonSiguienteClick() {
    if (PaginadorDatos->currentWidget() == CarritoCompra) {
        for (const TRenglonDetalle& r : motor_.Detalles().Renglones())
            if (r.Precio <= 0) {
                MuestraError(QStringLiteral("Hay productos con Precio Cero, No podrá continuar"));
                return;
            }
        ReproduceSonido(QStringLiteral("Click.mp3"));
        const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
        const bool vendedor = esAdmin || ajustes_.PermisoCambiarVendedorCotizacion;
        TablaFinalizarTransaccion->setRowHidden(RenglonCobro(FVendedor), !vendedor);
        TablaFinalizarTransaccion->item(RenglonCobro(FTipoCambio), 0)
            ->setFlags(esAdmin ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        TDinero tasa;
        ReglasCotizacion::Numero(TipoCambio->text(), &tasa);
        EscribeFila(FTipoCambio, tasa.Moneda());
        TotalizaVentaActual();
        MuestraPagina(FinalizarTransaccion, QStringLiteral("Finalizar Transacción"));
        return;
    }
    if (PaginadorDatos->currentWidget() != FinalizarTransaccion)
        return;
    // What is still typed in an open editor is committed first, so the checks read it.
    if (!ConfirmaEditorAbierto({PlazoPago, TipoCambio, Observaciones, NumeroCopias}))
        return; // the editor refused its text and stays open
    if (EditorCobroAbierto()) {
        CierraEditoresCobro(); // a list left open: nothing to commit
        VerPedidoUpdate();
    }
    const QString falla = RevisionCobro();
    if (!falla.isEmpty()) {
        MuestraError(falla);
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (Sesion()) {
        IndiceFinalizarTransaccion = Sesion()->LeeEntero(QStringLiteral("IndiceFinalizarTransaccion"), -1);
        Sesion()->GuardaPreferencias(); // a missing key was just written with its default
    }
    PreguntaFinalizar();
}

QString TCotizacionesF::RevisionCobro() {
    TCobroCotizacion c;
    c.ClienteID = DatosClienteSeleccionado.ID;
    c.HayMoneda = ListaMoneda->currentRow() >= 0;
    c.TipoCambio = TipoCambio->text();
    c.Vigencia = PlazoPago->text();
    c.RechazoTotales = TotalesDocumento::RevisaTotales(motor_.TotalizaVentaActual());
    return ReglasCotizacion::RevisaCobro(c);
}

void TCotizacionesF::TablaFinalizarTransaccionItemClick(int fila) {
    if (fila < 0 || fila >= FilasCobro ||
        !(TablaFinalizarTransaccion->item(RenglonCobro(fila), 0)->flags() & Qt::ItemIsEnabled))
        return;
    CierraEditoresCobro();
    filaEditando_ = fila;
    switch (fila) {
    case FVigencia:
        PlazoPago->show();
        PlazoPago->setFocus();
        break;
    case FMoneda:
        ListaMoneda->show();
        break;
    case FTipoCambio:
        TipoCambio->show();
        TipoCambio->setFocus();
        break;
    case FVendedor:
        ListaUsuarios->show();
        break;
    case FObservaciones:
        EscribeSinAviso(Observaciones, TablaFinalizarTransaccion->item(RenglonCobro(fila), 1)->text());
        Observaciones->show();
        Observaciones->setFocus();
        break;
    case FCopias:
        EscribeSinAviso(NumeroCopias, QString::number(NumeroCopiasCotizacion));
        NumeroCopias->show();
        NumeroCopias->setFocus();
        break;
    default:
        filaEditando_ = -1;
        break;
    }
    VerPedidoUpdate();
}

void TCotizacionesF::PlazoPagoChange() {
    if (escribiendo_)
        return;
    double dias = 0;
    if (ReglasCotizacion::Numero(PlazoPago->text(), &dias) && dias >= 0)
        EscribeFila(FVigencia, PlazoPago->text().trimmed());
    CierraEditoresCobro();
    VerPedidoUpdate();
}

void TCotizacionesF::ListaMonedaItemClick(int indice) {
    SeleccionaMoneda(indice);
    CierraEditoresCobro();
    TotalizaVentaActual();
}

void TCotizacionesF::TipoCambioChange() {
    if (escribiendo_ || PaginadorDatos->currentWidget() != FinalizarTransaccion)
        return;
    // The row opens for administrators only; the rate is refused here too, not just by the row.
    if (!Sesion() || Sesion()->EsAdmin != 1)
        return;
    TDinero tasa;
    if (!ReglasCotizacion::Numero(TipoCambio->text(), &tasa) || tasa <= 0)
        return;
    // The typed rate stays with that currency for the rest of the window's life.
    if (QListWidgetItem* it = ListaMoneda->currentItem())
        it->setData(kTasa, tasa.AVariant());
    SeleccionaMoneda(ListaMoneda->currentRow());
    CierraEditoresCobro();
    TotalizaVentaActual();
}

void TCotizacionesF::ListaUsuariosItemClick(int indice) {
    // Another salesperson only for administrators or when the company allows it, whatever the row showed.
    const bool permitido = (Sesion() && Sesion()->EsAdmin == 1) || ajustes_.PermisoCambiarVendedorCotizacion;
    if (permitido && indice >= 0 && indice < ListaUsuarios->count()) {
        ListaUsuarios->setCurrentRow(indice);
        EscribeFila(FVendedor, ListaUsuarios->item(indice)->text());
    }
    CierraEditoresCobro();
    VerPedidoUpdate();
}

void TCotizacionesF::ObservacionesChange() {
    if (escribiendo_)
        return;
    EscribeFila(FObservaciones, Observaciones->text().trimmed());
    CierraEditoresCobro();
    VerPedidoUpdate();
}

void TCotizacionesF::NumeroCopiasChange() {
    if (escribiendo_)
        return;
    // A whole number, as the next window reads the setting back: "2.5" would come back as 0 copies.
    const QString texto = NumeroCopias->text().trimmed();
    const std::optional<int> copias = ValorEditor::Entero(texto);
    if (copias && *copias != NumeroCopiasCotizacion) {
        NumeroCopiasCotizacion = *copias;
        EscribeFila(FCopias, QString::number(*copias));
        if (Sesion()) {
            Sesion()->EscribeTexto(QStringLiteral("NumeroCopiasCotizacion"), QString::number(*copias));
            Sesion()->GuardaPreferencias();
        }
    }
    CierraEditoresCobro();
    VerPedidoUpdate();
    if (!copias && !texto.isEmpty())
        MuestraError(ValorEditor::MensajeEntero());
}

void TCotizacionesF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    QListWidgetItem* vendedor = ListaUsuarios->currentItem();
    const int moneda = ListaMoneda->currentRow();
    TDinero tasa;
    double vigencia = 0;
    if (!vendedor || moneda < 0 || !ReglasCotizacion::Numero(TipoCambio->text(), &tasa) ||
        !ReglasCotizacion::Numero(PlazoPago->text(), &vigencia)) {
        MuestraMensaje(TGuardaCotizacion::MensajeError());
        return;
    }
    TotalizaVentaActual();
    TCotizacionPorGuardar c;
    c.EmpresaID = EmpresaSeleccionada();
    c.UsuarioID = UsuarioActual();
    c.VendedorID = vendedor->data(Qt::UserRole).toInt();
    c.ClienteID = DatosClienteSeleccionado.ID;
    c.MonedaID = ajustes_.Monedas[moneda].ID;
    c.TipoCambio = TDinero::DeTexto(TipoCambio->text());
    c.Vigencia = int(vigencia);
    c.Observaciones = Observaciones->text();
    c.ManejoIVA = motor_.ManejoIVA;
    c.Renglones = motor_.Detalles().Renglones();
    c.Totales = TTotalesCotizacion::De(totales_);
    // Only a quote that was loaded into this window is replaced; an edit whose load never came stores new.
    c.FolioEditado = modoCarga_ == 6 ? folioEditado_ : 0;
    // A quote whose answer was lost is settled before this one is stored.
    if (!LiquidaPendiente(c))
        return;
    // The checks again, right before the store: the rows may have changed since "›" ran them.
    if (const QString falla = RevisionCobro(); !falla.isEmpty()) {
        MuestraError(falla);
        return;
    }
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    c.Token = token_;
    TCotizacionGuardada g;
    try {
        g = TGuardaCotizacion::Guarda(*ModuloDeDatos->ConexionBD, c);
    } catch (const ErrorBD& e) {
        // The token stays: the quote is looked up by it before anything else is stored.
        if (e.ResultadoIncierto()) {
            incierta_.Registra(c.EmpresaID, TGuardaCotizacion::Clase(), c.Token, c);
            opcionIncierta_ = IndiceFinalizarTransaccion;
        }
        MuestraMensaje(TGuardaCotizacion::MensajeError());
        return;
    }
    token_.clear();
    bool pdf = false;
    const QString falla = EscribeGuardada(g.Folio, c, IndiceFinalizarTransaccion, &pdf);
    if (!falla.isEmpty())
        MuestraMensaje(falla);
    TerminaGuardada(g.Folio, pdf);
}

// The stored quote's PDF, read back from what was stored (200 and 201), and its print (200). Answers
// what to tell the user when either failed; the quote is stored either way, and storing it again
// would double it.
QString TCotizacionesF::EscribeGuardada(qint64 folio, const TCotizacionPorGuardar& c, int opcion, bool* pdf) {
    *pdf = false;
    if (opcion != 200 && opcion != 201)
        return QString();
    const QString texto = QString::number(folio);
    try {
        const auto ticket =
            TicketCotizacionBD::Lee(ModuloDeDatos->ConexionBD, c.EmpresaID, int(folio), c.ManejoIVA,
                                    ajustes_.Impresion, motor_.Perfil().decimalesCantidad);
        if (ticket) {
            TicketCotizacionBD::Escribe(*ticket, TTicketEntorno::Actual());
            *pdf = true;
        }
    } catch (...) {
        *pdf = false;
    }
    if (!*pdf)
        return QStringLiteral("La cotización ") + texto +
               QStringLiteral(" se almacenó, pero no se pudo generar su PDF");
    if (opcion != 200)
        return QString();
    const TDestinoImpresion destino{
        Sesion() ? Sesion()->LeeTexto(QStringLiteral("ImpresoraCotizacion"), QString()) : QString(),
        NumeroCopiasCotizacion};
    const QString error =
        Impresoras::Imprime(TTicketPDF::RutaArchivo(), destino, QStringLiteral("Cotización ") + texto);
    if (error.isEmpty())
        return QString();
    return QStringLiteral("La cotización ") + texto +
           QStringLiteral(" se almacenó, pero no se pudo imprimir: ") + error;
}

// After a stored quote: the window starts the next one (and shows the PDF where chosen).
void TCotizacionesF::TerminaGuardada(qint64 folio, bool pdf) {
    modoCarga_ = 5;
    folioEditado_ = 0;
    RegresaAlCarrito();
    ReiniciarVentas->Tag = 1;
    ReiniciarVentas->TagString = pdf ? QString::number(folio) : QString();
    ReiniciarVentas->Habilita();
}

// Stored, the quote as sent is told by its folio and its PDF written from what was stored; unchanged
// since, the window starts the next quote as after a store, changed, what is on screen stays to be
// stored as a new quote under a new token. Not stored, the quote on screen may be stored with the same
// token. Answers whether the store may go on.
bool TCotizacionesF::LiquidaPendiente(const TCotizacionPorGuardar& enPantalla) {
    if (!incierta_.Pendiente())
        return true;
    const TDesenlaceIncierto d = incierta_.Liquida(*ModuloDeDatos->ConexionBD);
    if (d.estado == TDesenlaceIncierto::Estado::SigueIncierta) {
        MuestraMensaje(d.Mensaje);
        return false;
    }
    if (d.estado != TDesenlaceIncierto::Estado::Guardada)
        return true;
    const TCotizacionPorGuardar enviada = incierta_.Documento();
    bool pdf = false;
    QString mensaje = d.Mensaje;
    const QString falla = EscribeGuardada(d.Folio, enviada, opcionIncierta_, &pdf);
    if (!falla.isEmpty())
        mensaje += QStringLiteral(". ") + falla;
    if (enviada.Token != token_) {
        // The window already holds another quote with its own token: it is stored next.
        MuestraMensaje(mensaje);
        return true;
    }
    token_.clear();
    if (!TGuardaCotizacion::MismaCotizacion(enviada, enPantalla)) {
        MuestraMensaje(mensaje +
                       QStringLiteral(". Los cambios posteriores no quedaron registrados: siguen en "
                                      "pantalla para registrarse como una cotización nueva"));
        return false;
    }
    MuestraMensaje(mensaje);
    TerminaGuardada(d.Folio, pdf);
    return false;
}

void TCotizacionesF::ReiniciarVenta() {
    ReiniciaCarrito();
    EtiquetaSubPanelTituloForma->setText(ReglasCotizacion::Titulo(ManejadorVentana));
    setWindowTitle(ReglasCotizacion::Titulo(ManejadorVentana));
    EscribeSinAviso(PlazoPago, QStringLiteral("0"));
    EscribeFila(FVigencia, QStringLiteral("0"));
    EscribeSinAviso(Observaciones, QString());
    EscribeFila(FObservaciones, QString());
    if (ajustes_.MonedaDefaultCotizacion >= 0)
        SeleccionaMoneda(ajustes_.MonedaDefaultCotizacion);
    DatosClienteSeleccionado = ajustes_.ClienteDefault;
    token_.clear();
    AbrePDFGuardado(QStringLiteral("Cotización_"));
    ReiniciarVentas->Tag = 0;
    TotalizaVentaActual();
}

void TCotizacionesF::MuestraClientesTimer() {
    MuestraClientes->stop();
    if (AbreClientes)
        AbreClientes(this);
}

// The sale engine's customer hand-back: the default currency again, the customer's price level (every
// line re-priced when it changed), the name, and the customer's points as they stand now.
void TCotizacionesF::DevuelveSeleccionClientesTimer() {
    DevuelveSeleccionClientes->stop();
    SeleccionaMoneda(ajustes_.MonedaDefaultCotizacion);
    if (motor_.CambiaNivelDocumento(DatosClienteSeleccionado.precioVenta))
        RedibujaCarrito();
    TotalizaVentaActual();
    MuestraCliente(DatosClienteSeleccionado.nombre, DatosClienteSeleccionado.ID);
    try {
        DatosClienteSeleccionado.puntos = DatosInicioVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada())
                                              .PuntosCliente(DatosClienteSeleccionado.ID);
    } catch (const ErrorBD&) {
        MuestraMensaje(CargaDocumentoVenta::MensajeError());
    }
}

void TCotizacionesF::FijaModoCarga(int modo) {
    modoCarga_ = modo == 6 ? 6 : 5;
    folioEditado_ = 0;
}

void TCotizacionesF::CargaDocumentoClonarTimer() {
    CargaDocumentoClonar->stop();
    if (CargaDocumentoClonar->TagString.trimmed() != QStringLiteral("1")) {
        RegresaAlCarrito();
        return;
    }
    const bool edita = modoCarga_ == 6;
    TOpcionesCarga opciones;
    const TCotizacionCargada c =
        CargaCotizacion::Carga(ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), motor_,
                               edita ? CargaCotizacion::Modo::Editar : CargaCotizacion::Modo::Clonar,
                               CargaDocumentoClonar->Tag, qRound(CargaDocumentoClonar->TagFloat), opciones);
    if (c.Estado == TEstadoCarga::Fallo)
        MuestraMensaje(c.Mensaje);
    if (c.Estado == TEstadoCarga::Cargado) {
        // The window was reset before the picker answered: every line is a new entry.
        const bool fotos = Sesion() && Sesion()->MostrarFotografiaEnCotizaciones;
        ProductosUsuario->BeginUpdate();
        ProductosUsuario->Limpia();
        for (int i = 0; i < motor_.Detalles().RecordCount(); ++i) {
            const TRenglonDetalle& r = motor_.Detalles().Renglon(i);
            const int e =
                ProductosUsuario->Agrega(motor_.TextoCargado(i), r.ID, QString(), motor_.Insignia(i));
            if (fotos) {
                const QByteArray foto = i < c.Fotos.size() ? c.Fotos[i] : QByteArray();
                if (foto.isEmpty())
                    ProductosUsuario->FijaImagen(e, IconoRecurso(QStringLiteral("Sinimagen")));
                else
                    ProductosUsuario->FijaImagen(e, foto);
            }
        }
        ProductosUsuario->EndUpdate();
        EscribeSinAviso(PlazoPago, QString::number(c.Vigencia));
        EscribeFila(FVigencia, QString::number(c.Vigencia));
        EscribeSinAviso(Observaciones, c.Observaciones);
        EscribeFila(FObservaciones, c.Observaciones.trimmed());
        ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
        if (c.Cliente) {
            DatosClienteSeleccionado = *c.Cliente;
            MuestraCliente(c.Cliente->nombre, c.Cliente->ID);
        }
        SeleccionaMoneda(ajustes_.MonedaDefaultCotizacion);
        if (edita) {
            // An edit stored as loaded changes nothing: its currency, rate and salesperson come back.
            SeleccionaMonedaID(c.MonedaID, c.TipoCambio);
            SeleccionaVendedor(c.VendedorID);
            folioEditado_ = c.Folio;
        }
        TotalizaVentaActual();
    }
    RegresaAlCarrito();
}

void TCotizacionesF::ListaOpcionesMenuLateralItemClick(int tag) {
    MenuLateral->hide();
    ReproduceSonido(QStringLiteral("Click.mp3"));
    if (OpcionComun(tag))
        return;
    switch (tag) {
    case 1:
        ReproduceSonido(QStringLiteral("Recargar.mp3"));
        // Cancelling ends an edit: the next quote written here gets a folio of its own.
        FijaModoCarga(5);
        ReiniciarVentas->Tag = 0;
        ReiniciarVentas->Habilita();
        BuscarProducto->setFocus();
        break;
    case 5:
    case 6: {
        const bool esAdmin = Sesion() && Sesion()->EsAdmin == 1;
        // Editing a stored quote needs the right, whatever the menu shows.
        if (tag == 6 && !esAdmin && !ajustes_.modificarCotizacion)
            break;
        if (!AbreCotizaciones || !AbreCotizaciones(this)) {
            MuestraMensaje(QStringLiteral("Debe cerrar la ventana de Consulta de Cotización"));
            break;
        }
        ReiniciarVentas->Tag = 0;
        ReiniciarVentas->Habilita();
        FijaModoCarga(tag);
        break;
    }
    default:
        break;
    }
}
