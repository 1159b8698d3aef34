// The kiosk's checkout: credit days, payment rows, observations and the change; the checks, the finish
// question, the sales-note store (the sale's TGuardaVenta), the receipt and the reset.
#include <QDateTime>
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
#include "core/rules/TTokenDocumento.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPreguntaOpciones.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "sales/logic/TGuardaVenta.h"
#include "sales/logic/TVentaPorGuardar.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketRemision.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TVisorPDFF.h"

namespace {
enum Fila { FDias, FMoneda, FTipoCambio, FVendedor, FObservaciones };
const char* Resumen[] = {"Importe", "Descuento", "Subtotal", "IVA", "IEPS"};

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

// The rows as the start lookups found them: the four data rows, observations, one row per payment
// method and the summary.
void TPuntoVentaKioskoF::EntraCobro() {
    if (pagos_.size() != ajustes_.FormasPago.size()) {
        pagos_.clear();
        for (const TFormaPagoVenta& m : ajustes_.FormasPago)
            pagos_.append({m.ID, m.descripcion, 0, 0});
    }
    TablaFinalizarTransaccion->setRowCount(filaPago0_ + pagos_.size() + 5);
    static const char* datos[] = {"Días de Crédito", "Moneda", "Tipo de Cambio", "Vendedor", "Observaciones"};
    for (int i = 0; i < 5; ++i)
        Celda(TablaFinalizarTransaccion, i, 0, QString::fromUtf8(datos[i]));
    for (int i = 0; i < 5; ++i)
        Celda(TablaFinalizarTransaccion, filaPago0_ + pagos_.size() + i, 0, QString::fromLatin1(Resumen[i]));
    // Credit days: the customer's unless the company starts every sale as cash.
    diasCredito_ = ajustes_.tipoPagoRemision != 0 ? 0 : DatosClienteSeleccionado.diasCredito;
    const TMoneda* moneda = ajustes_.MonedaDefault();
    Celda(TablaFinalizarTransaccion, FMoneda, 1, moneda ? moneda->descripcion : QString());
    Celda(TablaFinalizarTransaccion, FTipoCambio, 1,
          Redondeo::FormatoMoneda(motor_.MonedaDocumento().Seleccionada ? motor_.MonedaDocumento().TipoCambio
                                                                        : 0));
    const bool variasMonedas = ajustes_.Monedas.size() > 1;
    TablaFinalizarTransaccion->setRowHidden(FMoneda, !variasMonedas);
    TablaFinalizarTransaccion->setRowHidden(FTipoCambio, !variasMonedas);
    Celda(TablaFinalizarTransaccion, FVendedor, 1, Sesion() ? Sesion()->NombreDeUsuario : QString());
    Celda(TablaFinalizarTransaccion, FObservaciones, 1, observaciones_);
    for (TRenglonPago& p : pagos_) {
        p.Entregado = p.Aplicado = 0;
        if (p.EsMonedero())
            p.Descripcion = DatosClienteSeleccionado.puntos > 0
                                ? QStringLiteral("MONEDERO ELECTRONICO ") +
                                      Redondeo::FormatoMoneda(DatosClienteSeleccionado.puntos)
                                : QStringLiteral("MONEDERO ELECTRONICO");
    }
    TotalizaVentaActual();
    // With tipoPagoRemision 1 the whole total starts on the company's default method.
    if (ajustes_.tipoPagoRemision == 1)
        for (TRenglonPago& p : pagos_)
            if (p.MetodoID == ajustes_.TipoPagoDefaultRemision && p.MetodoID > 0)
                p.Entregado = motor_.TotalizaVentaActual().TotalDocumento;
    PintaCobro();
}

void TPuntoVentaKioskoF::PintaCobro() {
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    const TCambioCobro cambio = CobroKiosko::Asigna(pagos_, t.TotalDocumento);
    Celda(TablaFinalizarTransaccion, FDias, 1, QString::number(diasCredito_));
    for (int i = 0; i < pagos_.size(); ++i) {
        Celda(TablaFinalizarTransaccion, FilaPago(i), 0, pagos_[i].Descripcion);
        Celda(TablaFinalizarTransaccion, FilaPago(i), 1, Redondeo::FormatoMoneda(pagos_[i].Entregado));
    }
    const int r = filaPago0_ + pagos_.size();
    const double valores[] = {t.SubtotalDocumento, t.DescuentoDocumento, t.SubtotalNeto(), t.IvaDocumento,
                              t.IepsDocumento};
    for (int i = 0; i < 5; ++i)
        Celda(TablaFinalizarTransaccion, r + i, 1, Redondeo::FormatoMoneda(valores[i]));
    EtiquetaTotalRemision->setText(QStringLiteral("Total= ") + Redondeo::FormatoMoneda(t.TotalDocumento));
    EtiquetaCambio->setText(cambio.Texto);
    EtiquetaCambio->setStyleSheet(cambio.Falta ? QStringLiteral("color: #FF0000;")
                                               : QStringLiteral("color: #1E90FF;"));
}

void TPuntoVentaKioskoF::TablaFinalizarTransaccionItemClick(int fila) {
    for (QLineEdit* e : {PlazoPago, ImportePago, Observaciones})
        e->hide();
    filaEditando_ = fila;
    if (fila == FDias) {
        PlazoPago->setText(QString::number(diasCredito_));
        PlazoPago->show();
        PlazoPago->setFocus();
        PlazoPago->selectAll();
    } else if (fila == FObservaciones) {
        Observaciones->setText(observaciones_);
        Observaciones->show();
        Observaciones->setFocus();
        Observaciones->selectAll();
    } else if (fila >= filaPago0_ && fila < filaPago0_ + pagos_.size()) {
        ImportePago->setText(QString::number(pagos_[fila - filaPago0_].Entregado, 'f', 2));
        ImportePago->show();
        ImportePago->setFocus();
        ImportePago->selectAll();
    } else {
        filaEditando_ = -1;
    }
}

void TPuntoVentaKioskoF::PlazoPagoChange() {
    if (!PlazoPago->isVisible())
        return;
    PlazoPago->hide();
    bool ok = false;
    const int dias = PlazoPago->text().trimmed().toInt(&ok);
    if (!ok || dias < 0)
        return;
    // Other days discard what was tendered.
    diasCredito_ = dias;
    for (TRenglonPago& p : pagos_)
        p.Entregado = p.Aplicado = 0;
    PintaCobro();
}

void TPuntoVentaKioskoF::ImportePagoChange() {
    if (!ImportePago->isVisible())
        return;
    ImportePago->hide();
    const int i = filaEditando_ - filaPago0_;
    bool ok = false;
    const double v = ImportePago->text().trimmed().toDouble(&ok);
    if (i < 0 || i >= pagos_.size() || !ok || v < 0)
        return;
    if (i == 0)
        for (int j = 1; j < pagos_.size(); ++j)
            pagos_[j].Entregado = pagos_[j].Aplicado = 0;
    pagos_[i].Entregado =
        pagos_[i].EsMonedero() ? CobroKiosko::ImporteMonedero(v, DatosClienteSeleccionado.puntos) : v;
    PintaCobro();
}

void TPuntoVentaKioskoF::ObservacionesChange() {
    if (!Observaciones->isVisible())
        return;
    Observaciones->hide();
    observaciones_ = Observaciones->text().left(255);
    Celda(TablaFinalizarTransaccion, FObservaciones, 1, observaciones_);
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
    const TTotalesDocumento t = motor_.TotalizaVentaActual();
    QString rechazo;
    if (DatosClienteSeleccionado.ID <= 0)
        rechazo = QStringLiteral("Debe Seleccionar un Cliente por Default");
    else if (!motor_.MonedaDocumento().Seleccionada)
        rechazo = QStringLiteral("Debe Seleccionar una Moneda");
    else if (!(motor_.MonedaDocumento().TipoCambio > 0))
        rechazo = QStringLiteral("El Tipo de Cambio debe ser mayor o igual que cero");
    else if (diasCredito_ < 1)
        rechazo = CobroKiosko::RevisaContado(pagos_, t.TotalDocumento);
    else {
        try {
            const auto c = datos_->Credito(DatosClienteSeleccionado.ID);
            rechazo = CobroKiosko::RevisaCredito(t.TotalDocumento, DatosClienteSeleccionado.limiteCredito,
                                                 c.Saldo, c.Bloqueado);
        } catch (const ErrorBD&) {
            rechazo = QStringLiteral("Error al obtener los datos, Intente de nuevo");
        }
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
    TVentaPorGuardar v;
    v.EmpresaID = EmpresaSeleccionada();
    v.UsuarioID = UsuarioActual();
    v.VendedorID = UsuarioActual();
    v.ClienteID = DatosClienteSeleccionado.ID;
    v.MonedaID = motor_.MonedaDocumento().ID;
    v.TipoCambio = motor_.MonedaDocumento().TipoCambio;
    v.DiasCredito = diasCredito_;
    v.Observaciones = observaciones_.left(255);
    v.ManejoIVA = motor_.ManejoIVA;
    for (const TRenglonPago& p : pagos_)
        if (p.MetodoID == ajustes_.TipoPagoDefaultRemision)
            v.MetodoPagoDefault = p.MetodoID;
    for (const TRenglonPago& p : pagos_)
        v.Pagos.append({p.MetodoID, p.Descripcion, p.Entregado, p.Aplicado});
    v.Renglones = motor_.Detalles().Renglones();
    v.Totales = motor_.TotalizaVentaActual();
    if (!CargaDocumentoClonar->TagString.isEmpty() && CargaDocumentoClonar->Tag > 0) {
        if (CargaDocumentoClonar->TagString == QLatin1String("0"))
            v.Vinculo.comandaID = CargaDocumentoClonar->Tag;
        else if (CargaDocumentoClonar->TagString == QLatin1String("1"))
            v.Vinculo.cotizacionID = CargaDocumentoClonar->Tag;
    }
    // One token per sale: a retry after an answer that never came finds the sale instead of storing it again.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    v.Token = token_;
    TVentaGuardada g;
    try {
        g = TGuardaVenta::Guarda(*ModuloDeDatos->ConexionBD, v);
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        return;
    }
    token_.clear();
    CargaDocumentoClonar->TagString.clear();
    if (IndiceFinalizarTransaccion == 200 || IndiceFinalizarTransaccion == 201) {
        try {
            EscribeTicket(v, g);
        } catch (const std::exception&) {
            // The sale is stored whole; only its receipt is missing.
            IndiceFinalizarTransaccion = 202;
            MuestraError(
                QStringLiteral("La venta se almacenó con el folio %1, pero no se pudo generar el ticket")
                    .arg(g.Folio));
        }
    }
    CargaDocumentoClonar->Tag = 0;
    ReiniciarVentas->Tag = 1;
    ReiniciarVentas->TagString = QString::number(g.Folio);
    ReiniciarVentas->Habilita();
}

void TPuntoVentaKioskoF::EscribeTicket(const TVentaPorGuardar& v, const TVentaGuardada& g) {
    TTicketRemision t;
    t.Folio = QString::number(g.Folio);
    t.Cliente = g.NombreCliente.isEmpty() ? DatosClienteSeleccionado.nombre : g.NombreCliente;
    t.Observaciones = v.Observaciones;
    t.DecimalesCantidad = ajustes_.DecimalesCantKioskoPV;
    for (const TRenglonDetalle& r : v.Renglones)
        t.Lineas.append({r.Cantidad, r.Unidad, r.Producto, r.Nota, r.Importe});
    t.Subtotal = v.Totales.SubtotalDocumento;
    t.Descuento = v.Totales.DescuentoDocumento;
    t.Iva = v.Totales.IvaDocumento;
    t.Ieps = v.Totales.IepsDocumento;
    t.Total = v.Totales.TotalDocumento;
    t.Credito = v.EsCredito();
    t.Anticipo = g.Anticipos;
    if (t.Credito)
        t.Vence = QDateTime::currentDateTime()
                      .addDays(v.DiasCredito)
                      .toString(QStringLiteral("dd/MMM/yyyy hh:mm:ss"));
    for (const TPagoVenta& p : v.Pagos)
        if (p.Importe > 0)
            t.Pagos.append({p.EsMonedero() ? QStringLiteral("MONEDERO ELECTRÓNICO") : p.Descripcion,
                            t.Credito ? p.Aplicado : p.Importe});
    t.ImportePagado = g.EfectivoEntregado;
    t.PuntosObtenidos = g.PuntosObtenidos;
    t.PuntosAcumulados = g.PuntosCliente;
    t.Impresion.ImprimeLogotipo = ajustes_.Impresion.imprimeLogotipoRemision;
    t.Impresion.ImprimeEmail = ajustes_.Impresion.imprimeEmailRemision;
    t.Impresion.Adicional = ajustes_.Impresion.adicionalRemision;
    t.Impresion.Pie = ajustes_.Impresion.pieRemision;
    TTicketPDF::Escribe(t.Contenido(), TTicketEntorno::Actual());
}
