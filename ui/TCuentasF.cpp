/*
 * Leads from a list of parties with balances to one party's documents, then to a document's lines
 * and payments, and on to a payment page. A tap stores the chosen index and starts a step timer,
 * whose handler stops it, reads the database and shows the next page. AtrasTimer walks the same
 * path backwards and resets the choices. partes_ and documentos_ are filled in the same order as
 * their lists, so one index serves both, and -1 in parte_ or documento_ means that nothing is
 * chosen.
 */
#include "ui/TCuentasF.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

namespace {

// What a blocked customer's badge reads in place of the balance.
const QString kBloqueado = QStringLiteral("999,999,999,999.00");

QToolButton* BotonTitulo(QWidget* padre, const QString& nombre, const QString& icono, const QString& texto) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setIcon(IconoRecurso(icono));
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setToolTip(texto);
    b->setText(texto);
    // Title buttons start hidden; the page steps show the ones that apply.
    b->hide();
    return b;
}

// The stack becomes the page's parent and frees it. The layout is set here so that callers can add
// their widgets through layout().
QWidget* Pagina(QStackedWidget* paginador, const QString& nombre) {
    auto* p = new QWidget(paginador);
    p->setObjectName(nombre);
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(0, 0, 0, 0);
    paginador->addWidget(p);
    return p;
}

} // namespace

// The order matters: buttons and pages must exist before the timers get handlers that use them,
// and the direct load at the end needs all of them.
TCuentasF::TCuentasF(const TConfiguracionCuentas& c, QWidget* parent)
    : TFormaBase(c.Nombre, c.Titulo, parent), Configuracion(c) {
    // Leaving with a payment whose answer was lost settles it first, as the next payment would.
    VigilaIncierto(incierta_, [this] { LiquidaPendiente(incierta_.Documento().Pago); });
    setWindowTitle(c.Caption);
    if (Sesion())
        Mensajes->Pie = Sesion()->PieMensaje;
    ConstruyeTitulo();
    ConstruyePaginas();
    ConstruyePago();

    CargaDocumentos = NuevoTemporizador("CargaDocumentos");
    CargaDetalles = NuevoTemporizador("CargaDetalles");
    Atras = NuevoTemporizador("Atras");
    AlmacenaDatos = NuevoTemporizador("AlmacenaDatos");
    FiltrarTexto = NuevoTemporizador("FiltrarTexto");
    LimpiarFiltro = NuevoTemporizador("LimpiarFiltro");
    AplicaBloqueoDesbloqueo = NuevoTemporizador("AplicaBloqueoDesbloqueo");
    connect(CargaDocumentos, &QTimer::timeout, this, [this] {
        // A QTimer repeats unless it is single-shot, so stopping it first makes one start mean one
        // run.
        CargaDocumentos->stop();
        MuestraParteSeleccionada(CargaDocumentos->Tag);
        // Ends the progress begun by the tap in ListaResumenItemClick. Standing here, it also
        // covers the early return of MuestraParteSeleccionada when the party has no documents.
        TerminarHiloProgreso();
    });
    connect(CargaDetalles, &QTimer::timeout, this, [this] {
        CargaDetalles->stop();
        BotonVerProductosClick();
        TerminarHiloProgreso();
    });
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    connect(AlmacenaDatos, &QTimer::timeout, this, [this] { AlmacenaDatosTimer(); });
    connect(FiltrarTexto, &QTimer::timeout, this, [this] { FiltrarTextoTimer(); });
    connect(LimpiarFiltro, &QTimer::timeout, this, [this] { LimpiarFiltroTimer(); });
    connect(AplicaBloqueoDesbloqueo, &QTimer::timeout, this, [this] { AplicaBloqueoDesbloqueoTimer(); });

    // A signed-in party (no user) sees only its own documents, without the start step.
    if (UsuarioActual() <= 0) {
        // Stopping the start timer keeps CargaCartera from running. The documents are loaded
        // directly instead, which works here because the pages are already built.
        TemporizadorInicial->stop();
        unaParte_ = true;
        MuestraParteSeleccionada(Sesion() ? Sesion()->IDCliente : 0);
    }
}

// Hides the base form's action button and adds three of its own, for sharing, opening the payment
// and sending it. The title panel's layout is cast unchecked, so it has to be a QHBoxLayout.
void TCuentasF::ConstruyeTitulo() {
    BotonAccion->hide();
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    GrupoBotonDescarga = BotonTitulo(PanelTituloForma, "GrupoBotonDescarga", "Compartir", "Compartir");
    GrupoBotonPagar = BotonTitulo(PanelTituloForma, "GrupoBotonPagar", "Pagar", "Pagar");
    GrupoBotonSiguiente = BotonTitulo(PanelTituloForma, "GrupoBotonSiguiente", "Siguiente", "Siguiente");
    barra->addWidget(GrupoBotonDescarga);
    barra->addWidget(GrupoBotonPagar);
    barra->addWidget(GrupoBotonSiguiente);
    connect(GrupoBotonDescarga, &QToolButton::clicked, this, [this] { GrupoBotonDescargaClick(); });
    connect(GrupoBotonPagar, &QToolButton::clicked, this, [this] { BotonPagarClick(); });
    connect(GrupoBotonSiguiente, &QToolButton::clicked, this, [this] { BotonEnviarPagoClick(); });
}

void TCuentasF::ConstruyePaginas() {
    // The suffix becomes part of the object names, so lookups by name depend on the configuration:
    // a suffix "Abc" gives the page ConsultaAbcResumen and the list ListaABCResumen, upper-cased
    // in the list's name.
    const QString s = Configuracion.Sufijo;
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos);

    ConsultaResumen = Pagina(PaginadorDatos, "Consulta" + s + "Resumen");
    BuscarTexto = new QLineEdit(ConsultaResumen);
    BuscarTexto->setObjectName("BuscarTexto");
    BuscarTexto->setPlaceholderText(QStringLiteral("Presione la LUPA para filtrar"));
    BuscarTexto->setClearButtonEnabled(true);
    // The magnifier the placeholder speaks of: the search's find button.
    QAction* lupa =
        BuscarTexto->addAction(IconoRecurso(QStringLiteral("Buscar")), QLineEdit::LeadingPosition);
    lupa->setObjectName("BotonBuscarTexto");
    connect(lupa, &QAction::triggered, this, [this] { BuscarTextoClickFind(); });
    ConsultaResumen->layout()->addWidget(BuscarTexto);
    ListaResumen = new TListaVista("Lista" + s.toUpper() + "Resumen", ConsultaResumen);
    ListaResumen->OpcionBorrar = false;
    ListaResumen->EstablecePie(QStringLiteral("Total Registros: 0"));
    ConsultaResumen->layout()->addWidget(ListaResumen);
    connect(BuscarTexto, &QLineEdit::returnPressed, this, [this] { BuscarTextoClickFind(); });
    // textEdited reports the user's edits and not a setText from code, so filling the field from
    // code does not start the step that removes the filter.
    connect(BuscarTexto, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            BuscarTextoClickClear();
    });
    connect(ListaResumen, &TListaVista::ItemClick, this, [this](int i) { ListaResumenItemClick(i); });
    connect(ListaResumen, &TListaVista::ItemMoreOptionSelected, this,
            [this](int i, int o) { ListaResumenOpcion(i, o); });

    ConsultaParte = Pagina(PaginadorDatos, "Consulta" + s + Configuracion.Parte);
    ListaDocumentos = new TListaVista("Lista" + s, ConsultaParte);
    ListaDocumentos->OpcionBorrar = false;
    ListaDocumentos->CategoriasAlfanumericas = false;
    if (Configuracion.Tipo == TTipoCuenta::PorCobrar)
        ListaDocumentos->EstableceEncabezado(QStringLiteral("Clientes con Saldo"));
    ConsultaParte->layout()->addWidget(ListaDocumentos);
    connect(ListaDocumentos, &TListaVista::ItemClick, this, [this](int i) { ListaDocumentosItemClick(i); });

    ConsultaDetalles = Pagina(PaginadorDatos, "ConsultaDetalles" + s);
    Productos = new TListaVista("Productos", ConsultaDetalles);
    Productos->OpcionBorrar = false;
    Productos->CategoriasAlfanumericas = false;
    ConsultaDetalles->layout()->addWidget(Productos);

    Pagar = Pagina(PaginadorDatos, "Pagar" + s);
    PaginadorDatos->setCurrentWidget(ConsultaResumen);
}

void TCuentasF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    EtiquetaSubPanelTituloForma->setText(titulo);
    PaginadorDatos->setCurrentWidget(pagina);
}

// Builds the entry's HTML. The name is escaped, as an & or < in it would otherwise be read as
// markup. The colour doubles as the state mark: ListaResumenOpcion swaps these two codes by text
// search, so a code changed here must be changed there too.
QString TCuentasF::TextoParte(const TParteCuenta& p) const {
    const QString nombre =
        Configuracion.Tipo == TTipoCuenta::PorPagar ? p.Nombre + p.CodigoAlterno : p.Nombre;
    return "<b>" + nombre.toHtmlEscaped() + "<br><font color=\"" + (p.Bloqueado ? "#F54927" : "#1E90FF") +
           "\">" + QString::fromUtf8("Límite de Crédito: ") + p.LimiteCredito.TextoAgrupado(2) +
           "</font></b>";
}

void TCuentasF::AgregaParte(const TParteCuenta& p) {
    // A Mexican RFC has 12 characters for a company and 13 for a person. Lengths other than 12, an
    // empty one included, fall through to the person icons.
    const QString icono = p.Rfc.trimmed().size() == 12 ? QStringLiteral("Empresa")
                          : p.EsHombre                 ? QStringLiteral("Hombre")
                                                       : QStringLiteral("Mujer");
    ListaResumen->Agrega(TextoParte(p), p.ID, icono, p.Bloqueado ? kBloqueado : p.Saldo.TextoAgrupado(2));
}

void TCuentasF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    // Zeroed before the load too, so that a failed one leaves no earlier total for
    // LimpiarFiltroTimer to print.
    TotalCartera = TDinero();
    CargaCartera();
}

void TCuentasF::CargaCartera() {
    try {
        TCuentasBD bd(*ModuloDeDatos->ConexionBD, Configuracion.Tipo, EmpresaSeleccionada());
        if (Configuracion.Bloqueos) {
            TPermisosCxC p;
            // Starts from full rights, which an administrator keeps; for a signed-in user whose
            // EsAdmin is not 1 they are replaced by the rights stored in the database.
            p.Existe = p.Bloquear = p.Desbloquear = true;
            if (Sesion() && Sesion()->EsAdmin != 1)
                p = bd.Permisos(UsuarioActual());
            // The options are appended below, so a reload would list them twice without this.
            ListaResumen->OpcionesMas.clear();
            if (p.Existe && p.Bloquear)
                ListaResumen->OpcionesMas << TListaVista::TOpcionMas{QStringLiteral("Bloquear"), "#FF0000"};
            if (p.Existe && p.Desbloquear)
                ListaResumen->OpcionesMas
                    << TListaVista::TOpcionMas{QStringLiteral("Desbloquear"), "#1E90FF"};
        }
        partes_ = bd.Resumen();
        // A first record with ID 0 counts as an empty result as well. Emptying partes_ makes the
        // index checks of the list handlers turn down later taps.
        if (partes_.isEmpty() || partes_.first().ID == 0) {
            partes_.clear();
            MuestraError(QStringLiteral("No hay datos por mostrar"));
            // An empty portfolio is no failure: the documents of this screen may still be written.
            if (Sesion())
                Sesion()->PermiteAlmacenarPDF = true;
            return;
        }
        ListaResumen->BeginUpdate();
        ListaResumen->Limpia();
        TotalCartera = TDinero();
        for (const TParteCuenta& p : partes_) {
            AgregaParte(p);
            TotalCartera += p.Saldo;
        }
        ListaResumen->EstablecePie(QStringLiteral("Total Cartera: ") + TotalCartera.Moneda());
        ListaResumen->EndUpdate();
        // Runs last, inside the same try: if this read throws, the portfolio is already on screen,
        // but the error is shown and PermiteAlmacenarPDF is not set.
        CargaListasPago(bd);
        if (Sesion())
            Sesion()->PermiteAlmacenarPDF = true;
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TCuentasF::ListaResumenItemClick(int indice) {
    ReproduceSonido("Click.mp3");
    if (indice < 0 || indice >= partes_.size())
        return;
    // Zero and negative balances stop here, before a query is made, because nothing is owed.
    if (partes_[indice].Saldo <= TDinero()) {
        MuestraMensaje(QStringLiteral("No existen adeudos pendientes"));
        return;
    }
    parte_ = indice;
    // The party's ID travels in the timer's Tag, not its position, because
    // MuestraParteSeleccionada also serves a signed-in party that has no row in the list.
    CargaDocumentos->Tag = partes_[indice].ID;
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    // The load runs from the timer, so the tap returns to the event loop before the query holds it
    // up.
    CargaDocumentos->start();
}

QString TCuentasF::TextoDocumento(const TDocumentoCuenta& d) const {
    return "<b>" + QString::number(d.Folio) + " - " + d.NombreParte.toHtmlEscaped() +
           "</b><br><font color=\"#1E90FF\">Vence: " + d.Vence + " Adeuda: " + d.Saldo.TextoAgrupado(2) +
           "</font>";
}

void TCuentasF::MuestraParteSeleccionada(int parteID) {
    try {
        TCuentasBD bd(*ModuloDeDatos->ConexionBD, Configuracion.Tipo, EmpresaSeleccionada());
        const QVector<TDocumentoCuenta> docs = bd.Documentos(parteID);
        // Nothing has been changed yet, so an empty result leaves the page, the list and the
        // selection as they were. A query that throws does the same, since it runs before the
        // members are assigned.
        if (docs.isEmpty())
            return;
        documentos_ = docs;
        // Kept apart from parte_, which gets its index from a tap in the portfolio list; a
        // signed-in party never makes that tap.
        parteID_ = parteID;
        // The old index belonged to the previous documents and would now point at a different one.
        documento_ = -1;
        ListaDocumentos->BeginUpdate();
        ListaDocumentos->Limpia();
        ListaDocumentos->LimpiaSeleccion();
        const bool cxc = Configuracion.Tipo == TTipoCuenta::PorCobrar;
        ListaDocumentos->AgregaCategoria(cxc ? QString::fromUtf8("Remisión") : QStringLiteral("CFDI"));
        if (cxc)
            ListaDocumentos->AgregaCategoria(QStringLiteral("CFDI"));
        // Balances in different currencies add up in the base currency at each document's rate, as the
        // portfolio does.
        TotalAdeudadoGlobal = TDinero();
        for (int i = 0; i < documentos_.size(); ++i) {
            const TDocumentoCuenta& d = documentos_[i];
            // The entry's Tag is the position in documentos_, and its badge is the document's
            // currency. The balance in the text stays in that currency; the conversion is for the
            // footer.
            const int fila = ListaDocumentos->Agrega(TextoDocumento(d), i, QString(), d.Moneda);
            ListaDocumentos->FijaCategoria(fila, 0);
            TotalAdeudadoGlobal += TCuentasBD::EnBase(d.Saldo, d.TipoCambio, d.Multiplica);
        }
        ListaDocumentos->EstablecePie(QStringLiteral("Total Adeudado: ") + TotalAdeudadoGlobal.Moneda());
        ListaDocumentos->EndUpdate();
        MuestraPagina(ConsultaParte, QStringLiteral("Documentos"));
        GrupoBotonDescarga->setVisible(Configuracion.Compartir);
    } catch (const ErrorBD&) {
        // The timer's handler ends the progress too, but not until this method returns. Ending it
        // here takes it away before the message is shown.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

void TCuentasF::ListaDocumentosItemClick(int indice) {
    ReproduceSonido("Click.mp3");
    if (indice < 0 || indice >= documentos_.size())
        return;
    if (documentos_[indice].Saldo <= TDinero()) {
        MuestraMensaje(QStringLiteral("No existen adeudos pendientes de este documento"));
        return;
    }
    // Has to be set before the timer fires, because BotonVerProductosClick takes no argument and
    // reads the document from here.
    documento_ = indice;
    GrupoBotonDescarga->hide();
    CrearHiloProgreso(QStringLiteral("Obteniendo Información"));
    CargaDetalles->start();
}

// Gives an empty title when no document is chosen. A document is named Remisión just when the
// screen is for receivables and its type is 0: folio 120 of type 0 reads "Remisión 120" there and
// "CFDI 120" on the payables screen.
QString TCuentasF::TituloDocumento() const {
    if (documento_ < 0)
        return QString();
    const TDocumentoCuenta& d = documentos_[documento_];
    const bool remision = Configuracion.Tipo == TTipoCuenta::PorCobrar && d.TipoDocumento == 0;
    return (remision ? QString::fromUtf8("Remisión ") : QStringLiteral("CFDI ")) + QString::number(d.Folio);
}

void TCuentasF::BotonVerProductosClick() {
    if (documento_ < 0) {
        MuestraError(QStringLiteral("Debe seleccionar un documento"));
        return;
    }
    const TDocumentoCuenta& d = documentos_[documento_];
    // Paying needs a user; a signed-in party can look at the document but gets no button.
    GrupoBotonPagar->setVisible(UsuarioActual() > 0);
    try {
        TCuentasBD bd(*ModuloDeDatos->ConexionBD, Configuracion.Tipo, EmpresaSeleccionada());
        // Lines and payments are both read before the list is emptied, so a failed read keeps the
        // previous contents and does not switch the page.
        const QVector<TLineaCuenta> lineas = bd.Lineas(d.Folio);
        const QVector<TPagoCuentaGuardado> pagos = bd.Pagos(d.Folio);
        Productos->BeginUpdate();
        Productos->LimpiaSeleccion();
        Productos->Limpia();
        Productos->AgregaCategoria(QStringLiteral("Detalles"));
        Productos->AgregaCategoria(QStringLiteral("Pagos"));
        for (const TLineaCuenta& l : lineas) {
            const QString caption =
                l.Cantidad.Literal() + " " + l.Unidad + " " + l.Producto + "(" + l.Clave + ")";
            const QString descripcion = "Precio " + l.Precio.TextoAgrupado(2) + l.Moneda + " - Importe " +
                                        l.Importe.TextoAgrupado(2) + d.Moneda;
            // The badge carries the discount and stays empty when there is none. The texts are
            // escaped before the tags go around them, so a product name with an & or < prints as
            // it is.
            const int fila = Productos->Agrega(
                "<b>" + caption.toHtmlEscaped() + "</b><br><font color=\"#1E90FF\">" +
                    descripcion.toHtmlEscaped() + "</font>",
                l.Posicion, QString(), l.Descuento > TDinero() ? l.Descuento.Literal() : QString());
            Productos->FijaCategoria(fila, 0);
        }
        // Payments in different currencies add up at each payment's rate, as the portfolio does.
        TDinero total;
        for (const TPagoCuentaGuardado& p : pagos) {
            const QString descripcion = "$" + p.Importe.TextoAgrupado(2) + " " + p.Metodo;
            const int fila = Productos->Agrega("<b>" + (p.Fecha + " " + p.Usuario).toHtmlEscaped() +
                                                   "</b><br><font color=\"#1E90FF\">" +
                                                   descripcion.toHtmlEscaped() + "</font>",
                                               int(p.Folio), QString(), p.Moneda);
            Productos->FijaCategoria(fila, 1);
            total += TCuentasBD::EnBase(p.Importe, p.TipoCambio, p.Multiplica);
        }
        Productos->EstablecePie(QStringLiteral("Total Pagos: ") + total.Moneda());
        Productos->EndUpdate();
        MuestraPagina(ConsultaDetalles, TituloDocumento());
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

// Recolours the entry at once and leaves the database change to AplicaBloqueoDesbloqueoTimer,
// which puts the old text back if the change is refused or fails. Position, direction and old text
// travel on the timer.
void TCuentasF::ListaResumenOpcion(int indice, int opcion) {
    if (indice < 0 || indice >= partes_.size() || opcion < 0 || opcion >= ListaResumen->OpcionesMas.size())
        return;
    ReproduceSonido("Recargar.mp3");
    // The option is told by its caption, not its position: a user with just the right to unblock
    // sees a single option, "Desbloquear", at index 0.
    const bool bloquea = ListaResumen->OpcionesMas[opcion].Caption == QStringLiteral("Bloquear");
    const TElementoLista& e = ListaResumen->Elemento(indice);
    QString texto = e.Texto;
    // Looks for the colour codes written by TextoParte. A text that already has the target colour
    // is left unchanged, as when a blocked customer is blocked again.
    if (bloquea)
        texto.replace("#1E90FF", "#F54927");
    else
        texto.replace("#F54927", "#1E90FF");
    AplicaBloqueoDesbloqueo->TagString = e.Texto; // the colour to put back when the change fails
    ListaResumen->Modifica(indice, texto, e.Icono, e.Insignia);
    AplicaBloqueoDesbloqueo->Tag = indice;
    AplicaBloqueoDesbloqueo->TagFloat = bloquea ? 1 : 0;
    AplicaBloqueoDesbloqueo->start();
}

void TCuentasF::AplicaBloqueoDesbloqueoTimer() {
    AplicaBloqueoDesbloqueo->stop();
    const int indice = AplicaBloqueoDesbloqueo->Tag;
    // TagFloat carries the direction: 1 blocks, and other values unblock.
    const int bloqueo = AplicaBloqueoDesbloqueo->TagFloat == 1 ? 1 : 0;
    if (indice < 0 || indice >= partes_.size())
        return;
    // Puts back the text from before the recolouring and then gives the reason. Icon and badge are
    // passed through as they are, because ListaResumenOpcion did not alter them.
    const auto restaura = [&](const QString& mensaje) {
        const TElementoLista& e = ListaResumen->Elemento(indice);
        ListaResumen->Modifica(indice, AplicaBloqueoDesbloqueo->TagString, e.Icono, e.Insignia);
        MuestraError(mensaje);
    };
    try {
        TCuentasBD bd(*ModuloDeDatos->ConexionBD, Configuracion.Tipo, EmpresaSeleccionada());
        // The right is checked when the change runs, not only when the options were offered.
        if (Sesion() && Sesion()->EsAdmin != 1) {
            const TPermisosCxC p = bd.Permisos(UsuarioActual());
            if (!(p.Existe && (bloqueo == 1 ? p.Bloquear : p.Desbloquear))) {
                restaura(QStringLiteral("No cuenta con el permiso para ") +
                         (bloqueo == 1 ? QStringLiteral("bloquear") : QStringLiteral("desbloquear")) +
                         QString::fromUtf8(" el crédito de este cliente"));
                return;
            }
        }
        TParteCuenta& p = partes_[indice];
        bd.FijaBloqueo(p.ID, bloqueo);
        // The summary is read again to bring this party's balance up to date; the other parties
        // keep the figures they had. If the party is missing from the result, its old balance
        // stays. p refers into partes_, so the vector must not be resized while it is in use.
        for (const TParteCuenta& n : bd.Resumen())
            if (n.ID == p.ID)
                p.Saldo = n.Saldo;
        p.Bloqueado = bloqueo == 1;
        // Unblocking brings the balance back in place of the fixed figure, which is why it was
        // refreshed first.
        ListaResumen->FijaInsignia(indice, p.Bloqueado ? kBloqueado : p.Saldo.TextoAgrupado(2));
    } catch (const ErrorBD&) {
        restaura(QStringLiteral("Error al registrar los datos, Intente de nuevo"));
    }
}

void TCuentasF::BuscarTextoClickFind() {
    // Blank text starts no filter; removing one is the job of BuscarTextoClickClear.
    if (BuscarTexto->text().trimmed().isEmpty())
        return;
    CrearHiloProgreso(QStringLiteral("Filtrando Información"));
    FiltrarTexto->start();
}

void TCuentasF::BuscarTextoClickClear() {
    CrearHiloProgreso(QStringLiteral("Eliminando Filtros"));
    LimpiarFiltro->start();
}

void TCuentasF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    ListaResumen->AgregaFiltro(ArmaFiltroBusqueda(BuscarTexto->text()));
    ListaResumen->AplicaFiltro();
    // While the filter is on, the footer counts the matches; LimpiarFiltroTimer puts the portfolio
    // total back.
    ListaResumen->EstablecePie(QStringLiteral("Registros Filtrados: ") +
                               QString::number(CuentaElementosFiltrados(ListaResumen)));
    TerminarHiloProgreso();
}

void TCuentasF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    ListaResumen->QuitaFiltro();
    // Uses the total kept from the last load, so removing the filter needs no query.
    ListaResumen->EstablecePie(QStringLiteral("Total Cartera: ") + TotalCartera.Moneda());
    TerminarHiloProgreso();
}

void TCuentasF::GrupoBotonDescargaClick() {
    if (ListaDocumentos->Cuenta() == 0) {
        MuestraError(QString::fromUtf8("No hay documentos pendientes de crédito por compartir"));
        return;
    }
    ReproduceSonido("Click.mp3");
}

void TCuentasF::BotonAnteriorClick() {
    // Hidden before the step runs; AtrasTimer shows it again when it lands on the documents page
    // and the configuration offers sharing.
    GrupoBotonDescarga->hide();
    Atras->start();
}

// Goes back one step from the page on show. The payment page returns to the document, the document
// to the list of documents, and that list to the portfolio; from the portfolio the window closes.
// The title buttons are reset on the way to suit the page that appears.
void TCuentasF::AtrasTimer() {
    Atras->stop();
    QWidget* actual = PaginadorDatos->currentWidget();
    if (actual == Pagar) {
        ReproduceSonido("Deslizar.mp3");
        // With a detail open in the payment table, going back closes the detail and stays on the
        // page. The send button returns, and the on-screen keyboard is put away along with the
        // field it served.
        if (TablaPago->EnDetalle()) {
            TablaPago->CierraDetalle();
            GrupoBotonSiguiente->show();
            if (QGuiApplication::inputMethod())
                QGuiApplication::inputMethod()->hide();
            return;
        }
        GrupoBotonPagar->setVisible(UsuarioActual() > 0);
        GrupoBotonSiguiente->hide();
        MuestraPagina(ConsultaDetalles, TituloDocumento());
    } else if (actual == ConsultaDetalles) {
        ReproduceSonido("Deslizar.mp3");
        ListaDocumentos->LimpiaSeleccion();
        // With the choice gone, TituloDocumento gives an empty title and BotonVerProductosClick
        // refuses to run until another document is tapped.
        documento_ = -1;
        GrupoBotonPagar->hide();
        GrupoBotonSiguiente->hide();
        MuestraPagina(ConsultaParte, QStringLiteral("Documentos"));
        GrupoBotonDescarga->setVisible(Configuracion.Compartir);
    } else if (actual == ConsultaParte) {
        ReproduceSonido("Deslizar.mp3");
        // Without a user there is no portfolio page to return to, so going back from the documents
        // leaves the screen.
        if (UsuarioActual() <= 0) {
            close();
            return;
        }
        ListaResumen->LimpiaSeleccion();
        parte_ = -1;
        GrupoBotonPagar->hide();
        GrupoBotonSiguiente->hide();
        MuestraPagina(ConsultaResumen, Configuracion.Titulo);
    } else {
        ReproduceSonido("Regresar.mp3");
        close();
    }
}
