// The kiosk's checkout: the sale's checkout rows (TCobroVenta) drawn on the kiosk's table, the finish
// question, and the sale's close (store, receipt) followed by the kiosk's reset.
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "tickets/TImpresoras.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TPreguntaOpciones.h"
#include "ui/TVisorPDFF.h"

namespace {
QLineEdit* EditorCobro(const QString& nombre, QWidget* padre, bool numero) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (numero) {
        auto* v = new QDoubleValidator(0, 1e12, 2, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    e->hide();
    return e;
}

void Celda(QTableWidget* t, int fila, int columna, const QString& texto) {
    if (!t->item(fila, columna))
        t->setItem(fila, columna, new QTableWidgetItem());
    t->item(fila, columna)->setText(texto);
}
} // namespace

void TPuntoVentaKioskoF::ConstruyeCobro() {
    auto* l = static_cast<QVBoxLayout*>(FinalizarTransaccion->layout());
    TablaFinalizarTransaccion = new QTableWidget(0, 2, FinalizarTransaccion);
    TablaFinalizarTransaccion->setObjectName(QStringLiteral("TablaFinalizarTransaccion"));
    TablaFinalizarTransaccion->horizontalHeader()->hide();
    TablaFinalizarTransaccion->verticalHeader()->hide();
    TablaFinalizarTransaccion->horizontalHeader()->setStretchLastSection(true);
    TablaFinalizarTransaccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablaFinalizarTransaccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlazoPago = EditorCobro(QStringLiteral("PlazoPago"), FinalizarTransaccion, true);
    ImportePago = EditorCobro(QStringLiteral("ImportePago"), FinalizarTransaccion, true);
    Observaciones = EditorCobro(QStringLiteral("Observaciones"), FinalizarTransaccion, false);
    Observaciones->setMaxLength(255);
    EtiquetaTotalRemision = new QLabel(QStringLiteral("Total= $0.00"), FinalizarTransaccion);
    EtiquetaTotalRemision->setObjectName(QStringLiteral("EtiquetaTotalRemision"));
    EtiquetaCambio = new QLabel(QStringLiteral("Cambio= $0.00"), FinalizarTransaccion);
    EtiquetaCambio->setObjectName(QStringLiteral("EtiquetaCambio"));
    QFont f = EtiquetaCambio->font();
    f.setBold(true);
    f.setPointSize(13);
    EtiquetaCambio->setFont(f);
    EtiquetaTotalRemision->setFont(f);
    l->addWidget(TablaFinalizarTransaccion, 1);
    for (QLineEdit* e : {PlazoPago, ImportePago, Observaciones})
        l->addWidget(e);
    l->addWidget(EtiquetaTotalRemision);
    l->addWidget(EtiquetaCambio);

    FinalizarOperacion = new TMensajes(this);
    FinalizarOperacion->setObjectName(QStringLiteral("FinalizarOperacion"));
    FinalizarOperacion->Instruccion = QStringLiteral("Seleccione el Tipo de Operación");
    FinalizarOperacion->Pie = Mensajes->Pie;
    FinalizarOperacion->BotonesPersonalizados({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")});
    AlmacenaDatos = NuevoTemporizador(QStringLiteral("AlmacenaDatos"));
    AlmacenaDatos->setSingleShot(true);
    connect(AlmacenaDatos, &QTimer::timeout, this, &TPuntoVentaKioskoF::AlmacenaDatosTimer);
    connect(TablaFinalizarTransaccion, &QTableWidget::cellClicked, this,
            [this](int fila, int) { TablaFinalizarTransaccionItemClick(fila); });
    connect(PlazoPago, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::PlazoPagoChange);
    connect(ImportePago, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::ImportePagoChange);
    connect(Observaciones, &QLineEdit::editingFinished, this, &TPuntoVentaKioskoF::ObservacionesChange);
}

// The rows the start lookups found (payment methods taken on the first entry after they finished),
// then the terms and the wallet of this sale's customer.
void TPuntoVentaKioskoF::EntraCobro() {
    if (!formasCargadas_) {
        QVector<TMetodoPagoCobro> metodos;
        for (const TFormaPagoVenta& m : ajustes_.FormasPago)
            metodos.append({m.ID, m.descripcion, m.claveSAT, m.usaCuenta});
        cobro_.CargaFormasPago(metodos, ajustes_.TipoPagoDefaultRemision);
        cobro_.MuestraMonedas(ajustes_.Monedas.size() > 1);
        formasCargadas_ = ajustes_.Completos;
    }
    TotalizaVentaActual();
    TCobroVenta::Entrada e;
    e.Total = motor_.TotalizaVentaActual().TotalDocumento;
    e.TipoPagoRemision = ajustes_.tipoPagoRemision;
    e.DiasCreditoCliente = DatosClienteSeleccionado.diasCredito;
    e.TopeMonedero = TCobroVenta::TopeMonedero(TDinero::DeDouble(DatosClienteSeleccionado.puntos),
                                               motor_.MonedaDocumento());
    e.EsAdmin = Sesion() && Sesion()->EsAdmin == 1;
    e.PermisoCambiarVendedor = ajustes_.PermisoCambiarVendedorRemision;
    if (const TMoneda* moneda = ajustes_.MonedaDefault())
        e.Moneda = moneda->descripcion;
    e.TipoCambio = motor_.MonedaDocumento().Seleccionada ? motor_.MonedaDocumento().TipoCambio : 0;
    e.Vendedor = Sesion() ? Sesion()->NombreDeUsuario : QString();
    cobro_.Entra(e);
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, observaciones_);
    cobro_.FijaDescripcion(TCobroVenta::FilaCopias, QString::number(ajustes_.NumeroCopiasPuntoVenta));
    cobro_.FijaTagFloat(TCobroVenta::FilaCopias, ajustes_.NumeroCopiasPuntoVenta);
    // The receipt goes to the printer picked for sales notes on this device (shared with the sale window).
    cobro_.FijaImpresora(Impresoras::Elige(
        Sesion() ? Sesion()->LeeTexto(QStringLiteral("ImpresoraRemision"), QString()) : QString()));
    PintaCobro();
}

void TPuntoVentaKioskoF::PintaCobro() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    cobro_.FijaTotales(t);
    TablaFinalizarTransaccion->setRowCount(cobro_.NumeroFilas());
    for (int i = 0; i < cobro_.NumeroFilas(); ++i) {
        const TFilaCobro& f = cobro_.Fila(i);
        Celda(TablaFinalizarTransaccion, i, 0, f.Caption);
        Celda(TablaFinalizarTransaccion, i, 1, f.Description);
        TablaFinalizarTransaccion->setRowHidden(i, !f.Visible);
    }
    EtiquetaTotalRemision->setText(QStringLiteral("Total= ") + Redondeo::FormatoMoneda(t.TotalDocumento));
    EtiquetaCambio->setText(cobro_.EtiquetaCambio());
    EtiquetaCambio->setStyleSheet(cobro_.Cubierto() ? QStringLiteral("color: #1E90FF;")
                                                    : QStringLiteral("color: #FF0000;"));
}

void TPuntoVentaKioskoF::TablaFinalizarTransaccionItemClick(int fila) {
    for (QLineEdit* e : {PlazoPago, ImportePago, Observaciones})
        e->hide();
    filaEditando_ = fila;
    QLineEdit* editor = nullptr;
    if (fila == TCobroVenta::FilaDias) {
        PlazoPago->setText(cobro_.Fila(fila).Description);
        editor = PlazoPago;
    } else if (fila == TCobroVenta::FilaObservaciones) {
        Observaciones->setText(observaciones_);
        editor = Observaciones;
    } else if (cobro_.EsFilaPago(fila)) {
        ImportePago->setText(cobro_.Fila(fila).TagFloat.Texto(2));
        editor = ImportePago;
    }
    if (!editor) {
        filaEditando_ = -1;
        return;
    }
    editor->show();
    editor->setFocus();
    editor->selectAll();
}

void TPuntoVentaKioskoF::PlazoPagoChange() {
    if (!PlazoPago->isVisible())
        return;
    PlazoPago->hide();
    // Other days discard what was tendered.
    if (cobro_.CambiaPlazo(PlazoPago->text()))
        PintaCobro();
}

void TPuntoVentaKioskoF::ImportePagoChange() {
    if (!ImportePago->isVisible())
        return;
    ImportePago->hide();
    if (cobro_.TecleaImporte(filaEditando_, ImportePago->text()))
        PintaCobro();
}

void TPuntoVentaKioskoF::ObservacionesChange() {
    if (!Observaciones->isVisible())
        return;
    Observaciones->hide();
    observaciones_ = Observaciones->text().left(255);
    cobro_.FijaDescripcion(TCobroVenta::FilaObservaciones, observaciones_);
    cobro_.FijaDescripcion(TCobroVenta::FilaCopias, QString::number(ajustes_.NumeroCopiasPuntoVenta));
    cobro_.FijaTagFloat(TCobroVenta::FilaCopias, ajustes_.NumeroCopiasPuntoVenta);
    PintaCobro();
}

void TPuntoVentaKioskoF::GrupoBotonSiguienteClick() {
    if (ProductosUsuario->Cuenta() == 0)
        return;
    if (PaginadorDatos->currentWidget() == FinalizarTransaccion) {
        RevisaCobro();
        return;
    }
    if (motor_.HayPreciosCero()) {
        MuestraError(QStringLiteral("Hay productos con Precio Cero, No podrá continuar"));
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    EntraCobro();
    MuestraPagina(FinalizarTransaccion, QStringLiteral("Finalizar Transacción"));
}

void TPuntoVentaKioskoF::RevisaCobro() {
    TRevisionCobro revision;
    revision.ClienteID = DatosClienteSeleccionado.ID;
    revision.MonedaSeleccionada = motor_.MonedaDocumento().Seleccionada;
    revision.TipoCambio =
        revision.MonedaSeleccionada ? Redondeo::Literal(motor_.MonedaDocumento().TipoCambio) : QString();
    revision.PlazoPago = cobro_.Fila(TCobroVenta::FilaDias).Description;
    revision.LimiteCredito = TDinero::DeDouble(DatosClienteSeleccionado.limiteCredito);
    QString rechazo;
    try {
        rechazo = cobro_.RevisaFinal(revision, [this] {
            return LeeSaldoCliente(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(),
                                   DatosClienteSeleccionado.ID);
        });
    } catch (const ErrorBD&) {
        rechazo = QStringLiteral("Error al obtener los datos, Intente de nuevo");
    }
    if (!rechazo.isEmpty()) {
        MuestraError(rechazo);
        return;
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    TContextoSesion* s = Sesion();
    if (s && s->ArchivoINI) {
        const QString clave = QStringLiteral("IndiceFinalizarTransaccion");
        if (s->ArchivoINI->ValueExists(clave, s->NombreIdentificadorINI)) {
            IndiceFinalizarTransaccion = s->ArchivoINI->ReadInteger(clave, s->NombreIdentificadorINI, -1);
        } else {
            s->ArchivoINI->WriteInteger(clave, s->NombreIdentificadorINI, -1);
            s->ArchivoINI->UpdateFile();
            IndiceFinalizarTransaccion = -1;
        }
    }
    const QStringList opciones{QStringLiteral("Almacenar y Enviar Impresión"),
                               QStringLiteral("Almacenar y Visualizar PDF"),
                               QStringLiteral("Almacenar Únicamente")};
    const int previa = IndiceFinalizarTransaccion >= 200 ? IndiceFinalizarTransaccion - 200 : -1;
    const TRespuestaOpciones r =
        PreguntaOpciones(FinalizarOperacion, opciones,
                         RadioFinalizarOperacion >= 0 ? RadioFinalizarOperacion : previa, this, previa);
    FinalizarOperacionDialogButtonClick(r.Boton, r.Opcion >= 0 ? 200 + r.Opcion : -1);
}

void TPuntoVentaKioskoF::FinalizarOperacionDialogButtonClick(int boton, int opcion) {
    if (boton != 100)
        return;
    if (opcion < 200 || opcion > 202) {
        MuestraMensaje(QStringLiteral("Debe seleccionar una Opción"));
        return;
    }
    IndiceFinalizarTransaccion = opcion;
    if (TContextoSesion* s = Sesion(); s && s->ArchivoINI) {
        s->ArchivoINI->WriteInteger(QStringLiteral("IndiceFinalizarTransaccion"), s->NombreIdentificadorINI,
                                    opcion);
        s->ArchivoINI->UpdateFile();
    }
    AlmacenaDatos->Habilita();
}

void TPuntoVentaKioskoF::AlmacenaDatosTimer() {
    AlmacenaDatos->stop();
    if (!LiquidaPendiente())
        return;
    TDatosCierreVenta d;
    d.Cobro = &cobro_;
    d.Motor = &motor_;
    d.Ajustes = &ajustes_;
    d.Totales = motor_.TotalizaVentaActual();
    d.Cliente = DatosClienteSeleccionado;
    d.TipoCambio = Redondeo::Literal(motor_.MonedaDocumento().TipoCambio);
    d.Observaciones = observaciones_.left(255);
    d.VendedorID = UsuarioActual();
    if (!CargaDocumentoClonar->TagString.isEmpty() && CargaDocumentoClonar->Tag > 0) {
        if (CargaDocumentoClonar->TagString == QLatin1String("0"))
            d.ComandaID = CargaDocumentoClonar->Tag;
        else if (CargaDocumentoClonar->TagString == QLatin1String("1"))
            d.CotizacionFolio = CargaDocumentoClonar->Tag;
    }
    d.Opcion = IndiceFinalizarTransaccion;
    // One token per sale: a retry after an answer that never came finds the sale instead of storing it again.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    d.Token = token_;
    d.EmpresaID = EmpresaSeleccionada();
    d.UsuarioID = UsuarioActual();
    const TResultadoCierre r = CierraVenta(d, *ModuloDeDatos->ConexionBD);
    if (!r.Almacenada) {
        if (r.Incierta)
            incierta_.Registra(ArmaVentaPorGuardar(d), d.Opcion, ajustes_.DecimalesCantKioskoPV,
                               ImpresionRemision(&ajustes_), cobro_.Destino());
        MuestraError(r.Mensaje);
        return;
    }
    token_.clear();
    CargaDocumentoClonar->TagString.clear();
    if (!r.Mensaje.isEmpty()) {
        // The sale is stored whole; only its receipt is missing, so no viewer opens on it.
        IndiceFinalizarTransaccion = 202;
        MuestraError(r.Mensaje);
    }
    CargaDocumentoClonar->Tag = 0;
    ReiniciarVentas->Tag = 1;
    ReiniciarVentas->TagString = r.Folio;
    ReiniciarVentas->Habilita();
}

bool TPuntoVentaKioskoF::LiquidaPendiente() {
    if (!incierta_.Pendiente())
        return true;
    const auto d = incierta_.Liquida(*ModuloDeDatos->ConexionBD, motor_.Detalles().Renglones());
    using E = TVentaIncierta::TDesenlace::Estado;
    if (d.estado == E::SigueIncierta) {
        MuestraError(d.Mensaje);
        return false;
    }
    if (d.estado != E::Guardada)
        return true; // not stored: the token is still unused, so the sale on screen may be stored with it
    token_.clear();
    CargaDocumentoClonar->TagString.clear();
    CargaDocumentoClonar->Tag = 0;
    ReiniciarVentas->Tag = d.TicketEscrito ? 1 : 0;
    ReiniciarVentas->TagString = QString::number(d.Folio);
    ReiniciarVenta();
    for (TRenglonDetalle r : d.Nuevos) {
        ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, motor_.Perfil().precioEsCosto);
        motor_.Detalles().Agrega(r).PLista = r.PLista;
        AgregaFilaCarrito(motor_.Detalles().RecordCount() - 1, QByteArray());
    }
    TotalizaVentaActual();
    MuestraMensaje(d.Mensaje);
    return false;
}
