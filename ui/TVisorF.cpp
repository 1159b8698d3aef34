/*
 * Builds and drives the viewer window. A stacked widget holds four pages, category, period,
 * results and detail; taps on rows lead forward and BotonAnteriorClick leads back. Slow steps are
 * started through a timer whose slot does the work and ends the progress display where one was
 * opened. The steps share lista_ with the loaded rows, items_ with one tree item per row in the
 * same order, filaElegida_ as an index into both, and filtro_ with the active searches. A new
 * query has to replace the rows and items together and reset the index, or later steps act on the
 * wrong document.
 */
#include "ui/TVisorF.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/TCancelaDocumento.h"
#include "core/rules/TDocumentosVisor.h"
#include "core/rules/TFiltroLista.h"
#include "core/rules/TSentenciasVisor.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "tickets/TTicketImpresion.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

// Set by the constructor to the newest viewer and null once that one is destroyed.
TVisorF* VisorF = nullptr;

namespace {

// Qt::UserRole holds a row's tag and UserRole + 1 its bare title, so the bulb text takes the next
// role.
constexpr int RolBulbo = Qt::UserRole + 2;

const char* const EstiloTablas = "QListWidget::item { padding: 6px; }"
                                 "QListWidget::item:selected { background: #1E90FF; color: white; }";

// A row of the category and period tables is its caption over its description ("caption\ndescription");
// the description is drawn bold in #1E90FF, white on the selected row.
class TDelegadoFilaVisor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Splits the text at the first newline, lets the style draw background, selection and icon
    // with the text removed, then draws the two lines itself in the rectangle the style reserves
    // for text.
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        QStyleOptionViewItem o(opcion);
        initStyleOption(&o, indice);
        const int corte = o.text.indexOf(QLatin1Char('\n'));
        // Text without a newline, such as the headings made by Encabezado, gets the standard
        // drawing.
        if (corte < 0) {
            QStyledItemDelegate::paint(p, opcion, indice);
            return;
        }
        const QString titulo = o.text.left(corte);
        QString descripcion = o.text.mid(corte + 1);
        // The bulb text ("ND") stands at the row's right end, so a long description never hides it.
        const QString bulbo = indice.data(RolBulbo).toString();
        // TemporizadorInicialTimer appends the bulb to the item's text as well as setting the
        // role, so it is cut here or it would be drawn twice: "Pagos a Proveedores   ND" becomes
        // "Pagos a Proveedores".
        if (!bulbo.isEmpty() && descripcion.endsWith(bulbo))
            descripcion = descripcion.left(descripcion.size() - bulbo.size()).trimmed();
        const QWidget* w = o.widget;
        QStyle* estilo = w ? w->style() : QApplication::style();
        // The style works this rectangle out from the option, text included, so it is read before
        // the text is cleared.
        QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
        o.text.clear();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const bool seleccionada = o.state & QStyle::State_Selected;
        QFont negrita = o.font;
        negrita.setBold(true);
        const QFontMetrics mt(o.font), mn(negrita);
        if (!bulbo.isEmpty()) {
            // Eight pixels more than the bulb's own width. The text area then loses the same
            // strip, so title and description are elided before they reach the bulb: a bulb 20
            // wide ends the text 28 pixels earlier.
            const int ancho = mn.horizontalAdvance(bulbo) + 8;
            p->save();
            p->setFont(negrita);
            p->setPen(seleccionada ? QColor(Qt::white) : o.palette.color(QPalette::Text));
            p->drawText(QRect(area.right() - ancho, area.top(), ancho, area.height()),
                        Qt::AlignRight | Qt::AlignVCenter, bulbo);
            p->restore();
            area.setRight(area.right() - ancho);
        }
        // Height of the one or two lines, centred in the area: lines of 14 and 15 in an area 40
        // high make 29 and start 5 below its top. std::max keeps a block taller than the area from
        // starting above it.
        const int alto = mt.height() + (descripcion.isEmpty() ? 0 : mn.height());
        const int y = area.top() + std::max(0, (area.height() - alto) / 2);
        p->save();
        p->setFont(o.font);
        p->setPen(seleccionada ? QColor(Qt::white) : o.palette.color(QPalette::Text));
        p->drawText(QRect(area.left(), y, area.width(), mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mt.elidedText(titulo, Qt::ElideRight, area.width()));
        if (!descripcion.isEmpty()) {
            p->setFont(negrita);
            p->setPen(seleccionada ? QColor(Qt::white) : QColor(0x1E, 0x90, 0xFF));
            p->drawText(QRect(area.left(), y + mt.height(), area.width(), mn.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        mn.elidedText(descripcion, Qt::ElideRight, area.width()));
        }
        p->restore();
    }
};

// The heading of a category of rows: not a row the user picks.
QListWidgetItem* Encabezado(QListWidget* tabla, const QString& texto) {
    auto* it = new QListWidgetItem(texto, tabla);
    // Enabled but not selectable, so the heading looks normal and cannot become the selection. A
    // click on it can still reach the table's handler, which recognises it by the tag -1.
    it->setFlags(Qt::ItemIsEnabled);
    it->setData(Qt::UserRole, -1);
    QFont f = tabla->font();
    f.setBold(true);
    it->setFont(f);
    it->setBackground(QColor(0xE8, 0xF1, 0xFB));
    return it;
}

// Passing the table to the item appends it, so the order of the calls fixes the row numbers, and
// for TablaTipoConsulta the row number is the category. The title is also kept alone in UserRole +
// 1 because ActualizaFecha builds the text again from it.
QListWidgetItem* Fila(QListWidget* tabla, const QString& titulo, const QString& descripcion,
                      const QString& icono, int tag) {
    auto* it = new QListWidgetItem(IconoRecurso(icono), titulo + "\n" + descripcion, tabla);
    it->setData(Qt::UserRole, tag);
    it->setData(Qt::UserRole + 1, titulo);
    return it;
}

// The button starts hidden and belongs to padre; it stays out of sight until a later step makes it
// visible.
QToolButton* BotonTitulo(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setAutoRaise(true);
    b->hide();
    return b;
}

} // namespace

TVisorF::TVisorF(QWidget* parent)
    : TFormaBase(QStringLiteral("VisorF"), QStringLiteral("Visor de Registros"), parent) {
    // Leaving with a cancellation whose answer was lost settles it first.
    VigilaIncierto(cancelacionIncierta_);
    VisorF = this;
    auto* barra = qobject_cast<QHBoxLayout*>(PanelTituloForma->layout());
    GrupoCancelar = BotonTitulo(PanelTituloForma, "GrupoCancelar", QStringLiteral("Cancelar"));
    GrupoVerPDF = BotonTitulo(PanelTituloForma, "GrupoVerPDF", QStringLiteral("PDF"));
    GrupoImprimir = BotonTitulo(PanelTituloForma, "GrupoImprimir", QStringLiteral("Imprimir"));
    // Each insert goes just before the layout's last item, which therefore stays last: [A, Z]
    // becomes [A, Cancelar, Z], then [A, Cancelar, PDF, Z]. The buttons keep the order of these
    // calls.
    if (barra) {
        barra->insertWidget(barra->count() - 1, GrupoCancelar);
        barra->insertWidget(barra->count() - 1, GrupoVerPDF);
        barra->insertWidget(barra->count() - 1, GrupoImprimir);
    }
    BotonAccion->hide();

    ConsultaResultadosDetalles = new TConsultaBD(ModuloDeDatos->ConexionBD, this);
    ConsultaResultadosDetalles->setObjectName("ConsultaResultadosDetalles");
    ConsultarConfiguracionImpresiones = new TConsultaBD(ModuloDeDatos->ConexionBD, this);
    ConsultarConfiguracionImpresiones->setObjectName("ConsultarConfiguracionImpresiones");
    // The statement is added once here. TemporizadorInicialTimer sets its company and opens it,
    // and CargarPDFTimer reads the print settings from it for each reprint.
    ConsultarConfiguracionImpresiones->SQL.append(TTicketImpresion::Sentencia());

    CargarResultados = NuevoTemporizador("CargarResultados");
    FiltrarTexto = NuevoTemporizador("FiltrarTexto");
    LimpiarFiltro = NuevoTemporizador("LimpiarFiltro");
    Atras = NuevoTemporizador("Atras");
    CargarResultadosDetalles = NuevoTemporizador("CargarResultadosDetalles");
    CancelandoDocumento = NuevoTemporizador("CancelandoDocumento");
    CargarPDF = NuevoTemporizador("CargarPDF");
    connect(CargarResultados, &QTimer::timeout, this, &TVisorF::CargarResultadosTimer);
    connect(FiltrarTexto, &QTimer::timeout, this, &TVisorF::FiltrarTextoTimer);
    connect(LimpiarFiltro, &QTimer::timeout, this, &TVisorF::LimpiarFiltroTimer);
    // Second half of a step back: with Tag at 0 the repeated call to BotonAnteriorClick does the
    // move instead of starting this timer again.
    connect(Atras, &QTimer::timeout, this, [this] {
        Atras->Deshabilita();
        Atras->Tag = 0;
        BotonAnteriorClick();
    });
    connect(CargarResultadosDetalles, &QTimer::timeout, this, &TVisorF::CargarResultadosDetallesTimer);
    connect(CancelandoDocumento, &QTimer::timeout, this, &TVisorF::CancelandoDocumentoTimer);
    connect(CargarPDF, &QTimer::timeout, this, &TVisorF::CargarPDFTimer);
    // Has to start at 1, otherwise the first press would move at once instead of waiting for the
    // timer.
    Atras->Tag = 1;

    ConstruyePaginas();
    connect(GrupoCancelar, &QToolButton::clicked, this, &TVisorF::GrupoCancelarClick);
    connect(GrupoVerPDF, &QToolButton::clicked, this, [this] {
        // Tag 0 makes CargarPDFTimer open the file after writing it; the print button sets 1,
        // which writes it without opening it.
        CargarPDF->Tag = 0;
        CargarPDF->Habilita();
    });
    connect(GrupoImprimir, &QToolButton::clicked, this, [this] {
        CargarPDF->Tag = 1;
        CargarPDF->Habilita();
    });
    // Needs the date editors and the period table that ConstruyePaginas creates, so it cannot move
    // above that call. The period starts as today alone.
    EstableceFechas(QDate::currentDate(), QDate::currentDate());
    MuestraPagina(TipoConsulta, QStringLiteral("Consultas"));
    show();
}

TVisorF::~TVisorF() {
    // Another viewer may have taken the global since, so only the instance it points at clears it.
    if (VisorF == this)
        VisorF = nullptr;
}

// Creates the pages, the hidden date editors and the reason dialog, and connects their signals.
// The widgets have parents inside the window, so Qt deletes them with it and the member pointers
// need no cleanup.
void TVisorF::ConstruyePaginas() {
    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    ContenidoLayout()->addWidget(PaginadorDatos);
    // Each page comes back with a vertical layout already set, which is why the code below uses
    // layout() without a check.
    auto pagina = [this](const char* nombre) {
        auto* w = new QWidget(PaginadorDatos);
        w->setObjectName(QLatin1String(nombre));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        PaginadorDatos->addWidget(w);
        return w;
    };
    TipoConsulta = pagina("TipoConsulta");
    PaginaRangoFechas = pagina("PaginaRangoFechas");
    PaginaResultado = pagina("PaginaResultado");
    PaginaDetallesResultados = pagina("PaginaDetallesResultados");

    auto* encabezado = new QLabel(QStringLiteral("Seleccione Tipo de Consulta"), TipoConsulta);
    TipoConsulta->layout()->addWidget(encabezado);
    TablaTipoConsulta = new QListWidget(TipoConsulta);
    TablaTipoConsulta->setObjectName("TablaTipoConsulta");
    TablaTipoConsulta->setStyleSheet(EstiloTablas);
    TablaTipoConsulta->setItemDelegate(new TDelegadoFilaVisor(TablaTipoConsulta));
    TablaTipoConsulta->setIconSize(TListaVista::TamanoIcono());
    // Row number, tag and category are the same number: 0 Ventas, 1 Compras, 2 CxC, 3 CxP.
    // TemporizadorInicialTimer also addresses the rows this way, so a new category goes at the
    // end.
    Fila(TablaTipoConsulta, "Ventas",
         QString::fromUtf8("Cotización, Remisión, Punto y Kiosko de Venta, Comandero"), "Ventas", 0);
    Fila(TablaTipoConsulta, "Compras",
         QString::fromUtf8("Orden Compra, Recepción y Devolución de Mercancía, Ajustes y Gastos"), "Compras",
         1);
    Fila(TablaTipoConsulta, "CxC", QString::fromUtf8("Pagos de Remisión"), "CxC", 2)->setHidden(true);
    Fila(TablaTipoConsulta, "CxP", QStringLiteral("Pagos a Proveedores"), "CxP", 3)->setHidden(true);
    TipoConsulta->layout()->addWidget(TablaTipoConsulta);
    connect(TablaTipoConsulta, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        // A category the user has no right to keeps its place in the list but loses the selectable
        // flag; a click on it must not open the period page.
        if (!(it->flags() & Qt::ItemIsSelectable))
            return;
        ReproduceSonido(QStringLiteral("Click.mp3"));
        MuestraPagina(PaginaRangoFechas, QStringLiteral("Periodo de Consulta"));
    });

    TablaRangoFechas = new QListWidget(PaginaRangoFechas);
    TablaRangoFechas->setObjectName("TablaRangoFechas");
    TablaRangoFechas->setStyleSheet(EstiloTablas);
    TablaRangoFechas->setItemDelegate(new TDelegadoFilaVisor(TablaRangoFechas));
    TablaRangoFechas->setIconSize(TListaVista::TamanoIcono());
    // Headings alternate with the rows to tap, so list positions run from 0 to 5 while the tags
    // are 0, 1 and 2. The end date has tag 1 but sits at position 3, so rows are looked up by tag.
    Encabezado(TablaRangoFechas, QStringLiteral("Fecha de Inicio"));
    Fila(TablaRangoFechas, QString::fromUtf8("Presione aquí para modificar Fecha"), QString(), "Fecha", 0);
    Encabezado(TablaRangoFechas, QStringLiteral("Fecha de Fin"));
    Fila(TablaRangoFechas, QString::fromUtf8("Presione aquí para modificar Fecha"), QString(), "Fecha", 1);
    Encabezado(TablaRangoFechas, QStringLiteral("Mostrar Resultados"));
    Fila(TablaRangoFechas, QString::fromUtf8("Presione aquí para Consultar"), QString(), "Consultar", 2);
    PaginaRangoFechas->layout()->addWidget(TablaRangoFechas);
    // The two editors stay hidden and only hold the period. The user sees each date in its row's
    // text and changes it in the calendar.
    FechaInicio = new QDateEdit(PaginaRangoFechas);
    FechaInicio->setObjectName("FechaInicio");
    FechaInicio->hide();
    FechaFin = new QDateEdit(PaginaRangoFechas);
    FechaFin->setObjectName("FechaFin");
    FechaFin->hide();
    connect(TablaRangoFechas, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const int tag = it->data(Qt::UserRole).toInt();
        if (tag < 0)
            return; // a heading
        if (tag == 0)
            AbreCalendario(FechaInicio, 0);
        else if (tag == 1)
            AbreCalendario(FechaFin, 1);
        else
            BotonConsultaClick();
    });

    BuscarTexto = new QLineEdit(PaginaResultado);
    BuscarTexto->setObjectName("BuscarTexto");
    BuscarTexto->setPlaceholderText(QStringLiteral("Buscar"));
    BuscarTexto->setClearButtonEnabled(true);
    QAction* buscar =
        BuscarTexto->addAction(IconoRecurso(QStringLiteral("Buscar")), QLineEdit::TrailingPosition);
    buscar->setObjectName("BuscarTextoFind");
    connect(buscar, &QAction::triggered, this, [this] { BuscarTextoClickFind(); });
    PaginaResultado->layout()->addWidget(BuscarTexto);
    Resultados = new QTreeWidget(PaginaResultado);
    Resultados->setObjectName("Resultados");
    // Groups are top-level items and documents are their children; without header, arrows or
    // indentation the tree reads as one list.
    Resultados->setHeaderHidden(true);
    Resultados->setRootIsDecorated(false);
    Resultados->setIndentation(0);
    Resultados->setIconSize(TListaVista::TamanoIcono());
    Resultados->setColumnCount(1);
    PaginaResultado->layout()->addWidget(Resultados);
    auto* pie = new QLabel(PaginaResultado);
    // The footer has no member: the methods find it by this name and use the result unchecked, so
    // the name has to stay as it is.
    pie->setObjectName("PieResultados");
    PaginaResultado->layout()->addWidget(pie);
    connect(BuscarTexto, &QLineEdit::returnPressed, this, [this] { BuscarTextoClickFind(); });
    // The clear button, and Backspace on the last character, remove the filter.
    connect(BuscarTexto, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            BuscarTextoClickClear();
    });
    connect(Resultados, &QTreeWidget::itemClicked, this, &TVisorF::ResultadosItemClick);

    ResultadosDetalles = new QListWidget(PaginaDetallesResultados);
    ResultadosDetalles->setObjectName("ResultadosDetalles");
    ResultadosDetalles->setWordWrap(true);
    PaginaDetallesResultados->layout()->addWidget(ResultadosDetalles);

    CancelaDocumento = new QDialog(this);
    CancelaDocumento->setObjectName("CancelaDocumento");
    CancelaDocumento->setWindowTitle(QStringLiteral("Centro de Mensajes"));
    auto* dl = new QVBoxLayout(CancelaDocumento);
    dl->addWidget(new QLabel(QString::fromUtf8("Introduzca un motivo de Cancelación"), CancelaDocumento));
    MotivoCancelacion = new QLineEdit(CancelaDocumento);
    MotivoCancelacion->setObjectName("MotivoCancelacion");
    MotivoCancelacion->setMaxLength(TCancelaDocumento::LargoMotivo);
    dl->addWidget(MotivoCancelacion);
    auto* botones = new QDialogButtonBox(CancelaDocumento);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setObjectName("Aceptar");
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("Cancelar");
    dl->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, CancelaDocumento, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, CancelaDocumento, &QDialog::reject);
    // The buttons only close the dialog; finished then carries the result. Closing it with Escape
    // also arrives here as a rejection, so it becomes 101 and cancels nothing.
    connect(CancelaDocumento, &QDialog::finished, this,
            [this](int r) { CancelaDocumentoDialogButtonClick(r == QDialog::Accepted ? 100 : 101); });
}

void TVisorF::MuestraPagina(QWidget* pagina, const QString& titulo) {
    EtiquetaSubPanelTituloForma->setText(titulo);
    PaginadorDatos->setCurrentWidget(pagina);
}

// Opens the print settings for the selected company, then offers the four categories and disables
// those the user's rights leave out.
void TVisorF::TemporizadorInicialTimer() {
    TemporizadorInicial->Deshabilita();
    try {
        ConsultarConfiguracionImpresiones->Close();
        ConsultarConfiguracionImpresiones->SetParam("EmpresaID", EmpresaSeleccionada());
        ConsultarConfiguracionImpresiones->Open();
    } catch (const ErrorBD&) {
        // Without print settings the reprint goes out with everything off.
    }
    TablaTipoConsulta->item(2)->setHidden(false);
    TablaTipoConsulta->item(3)->setHidden(false);
    // The rights narrow the list only for a user id above zero that is not an administrator;
    // otherwise the four rows stay selectable.
    if (Sesion()->EsAdmin == 0 && Sesion()->IDusuario > 0) {
        // The order has to match the table's rows, since one index serves both: derechos[2]
        // answers for row 2, CxC.
        const bool derechos[] = {Sesion()->PermisoVisorVentas, Sesion()->PermisoVisorCompras,
                                 Sesion()->PermisoVisorCxC, Sesion()->PermisoVisorCxP};
        for (int i = 0; i < 4; ++i) {
            QListWidgetItem* it = TablaTipoConsulta->item(i);
            if (!derechos[i]) {
                it->setFlags(it->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                it->setText(it->text() + "   ND");
                it->setData(RolBulbo, QStringLiteral("ND"));
            }
        }
    }
    // The result is not needed here, because the rights are read again with each detail and before
    // each cancellation.
    ActualizaDerechos();
    // CargarPDFTimer returns without writing anything while this session flag is false.
    Sesion()->PermiteAlmacenarPDF = true;
}

// Read again before each cancel button is offered, so a viewer left open across a sign-out (or a
// profile changed meanwhile) answers for whoever is signed in now.
bool TVisorF::ActualizaDerechos() {
    return TCancelaDocumento::CargaDerechos(*ModuloDeDatos->ConexionBD, *Sesion());
}

// A list can have a current item that is not selected, so both are checked. The row number is
// returned as the category.
int TVisorF::CategoriaSeleccionada() const {
    QListWidgetItem* it = TablaTipoConsulta->currentItem();
    return it && it->isSelected() ? TablaTipoConsulta->row(it) : -1;
}

// Does in code what a tap does. The row is made current first, because CategoriaSeleccionada reads
// the selection; the signal is then emitted by hand, since changing the current item does not emit
// itemClicked. An index outside the table yields no item and is ignored.
void TVisorF::EligeCategoria(int categoria) {
    QListWidgetItem* it = TablaTipoConsulta->item(categoria);
    if (!it || !(it->flags() & Qt::ItemIsSelectable))
        return;
    TablaTipoConsulta->setCurrentItem(it);
    emit TablaTipoConsulta->itemClicked(it);
}

// fila is the row's tag, 0 for the start and 1 for the end, not its position in the list. The text
// is built from the stored title, so a new date replaces the old one instead of being added after
// it.
void TVisorF::ActualizaFecha(int fila, const QDate& fecha) {
    QListWidgetItem* it = nullptr;
    for (int i = 0; i < TablaRangoFechas->count() && !it; ++i)
        if (TablaRangoFechas->item(i)->data(Qt::UserRole).toInt() == fila)
            it = TablaRangoFechas->item(i);
    if (!it)
        return;
    it->setText(it->data(Qt::UserRole + 1).toString() + "\n" + fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

// Sets the editors and the visible rows together, so that they agree. The order of the two dates
// is not checked here; BotonConsultaClick does that.
void TVisorF::EstableceFechas(const QDate& inicio, const QDate& fin) {
    FechaInicio->setDate(inicio);
    FechaFin->setDate(fin);
    ActualizaFecha(0, inicio);
    ActualizaFecha(1, fin);
}

// open() returns at once and the dialog deletes itself when closed, so the lambdas capture by
// value: references to these locals would be gone by the time a day is picked.
void TVisorF::AbreCalendario(QDateEdit* edicion, int fila) {
    auto* d = new QDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setObjectName("Calendario");
    auto* l = new QVBoxLayout(d);
    auto* c = new QCalendarWidget(d);
    c->setSelectedDate(edicion->date());
    l->addWidget(c);
    // activated covers Enter on the keyboard and clicked a single tap; either one stores the day,
    // updates the row and closes the dialog.
    connect(c, &QCalendarWidget::activated, d, [=](const QDate& f) {
        edicion->setDate(f);
        ActualizaFecha(fila, f);
        d->accept();
    });
    connect(c, &QCalendarWidget::clicked, d, [=](const QDate& f) {
        edicion->setDate(f);
        ActualizaFecha(fila, f);
        d->accept();
    });
    d->open();
}

// Checks the input, then leaves the query to CargarResultadosTimer. Equal dates pass, which asks
// for a single day.
void TVisorF::BotonConsultaClick() {
    if (CategoriaSeleccionada() < 0) {
        MuestraError(QStringLiteral("Debe seleccionar un tipo de consulta"));
        return;
    }
    if (FechaInicio->date() > FechaFin->date()) {
        MuestraError(QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        return;
    }
    CargarResultados->Habilita();
}

// Clears the search at once, without progress display or timer. clear() does not emit textEdited,
// so the handler that starts LimpiarFiltro is not triggered.
void TVisorF::VaciaBusqueda() {
    BuscarTexto->clear();
    QuitaFiltro();
}

// Blank text adds no condition and opens no progress display. Otherwise FiltrarTextoTimer ends the
// display opened here, so each way out of that slot must call TerminarHiloProgreso.
void TVisorF::BuscarTextoClickFind() {
    if (BuscarTexto->text().trimmed().isEmpty())
        return;
    CrearHiloProgreso(QStringLiteral("Filtrando Información"));
    FiltrarTexto->Habilita();
}

void TVisorF::BuscarTextoClickClear() {
    CrearHiloProgreso(QStringLiteral("Eliminando Filtros"));
    LimpiarFiltro->Habilita();
}

// Forgets the conditions, shows each document again and restores the footer of the whole list. The
// search box keeps its text; VaciaBusqueda is the one that empties it.
void TVisorF::QuitaFiltro() {
    filtro_.Limpia();
    for (auto* it : items_)
        it->setHidden(false);
    findChild<QLabel*>("PieResultados")->setText(lista_.Pie());
}

// Runs the query for the chosen category and period, fills lista_ and rebuilds the tree from it,
// groups first and then each document under its group.
void TVisorF::CargarResultadosTimer() {
    CargarResultados->Deshabilita();
    // Has to run while items_ still points at live tree items, because QuitaFiltro touches each of
    // them; Resultados->clear() below deletes them.
    VaciaBusqueda();
    const int categoria = CategoriaSeleccionada();
    const TSentenciaVisor s =
        TSentenciasVisor::Resultados(categoria, FechaInicio->date(), FechaFin->date(), EmpresaSeleccionada(),
                                     Sesion()->EsAdmin, Sesion()->IDusuario);
    TResultadoBD r;
    try {
        r = ModuloDeDatos->ConexionBD->Ejecuta(s.Sql, s.Parametros);
        lista_.Llena(categoria, r);
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    // Painting stays off until the tree is complete. A return added between here and the matching
    // call below would have to turn it on again, or the tree would stop repainting.
    Resultados->setUpdatesEnabled(false);
    Resultados->clear();
    items_.clear();
    // An index kept from the previous list would point at a different document in the new one.
    filaElegida_ = -1;
    QVector<QTreeWidgetItem*> grupos;
    for (const auto& g : lista_.Grupos) {
        auto* gi = new QTreeWidgetItem(Resultados);
        gi->setFlags(Qt::ItemIsEnabled);
        // The tag -1 marks a group, and ResultadosItemClick ignores rows with a negative tag.
        gi->setData(0, Qt::UserRole, -1);
        // A carriage return in the title becomes a line break, so "A\rB" shows on two lines. The
        // tree takes ownership of the label in setItemWidget.
        auto* etiqueta = new QLabel(QString(g.Titulo).replace('\r', QStringLiteral("<br>")));
        etiqueta->setObjectName("GrupoResultados");
        etiqueta->setStyleSheet("background: #E8F1FB; font-weight: bold; padding: 4px;");
        Resultados->setItemWidget(gi, 0, etiqueta);
        gi->setExpanded(true);
        grupos.append(gi);
    }
    for (int i = 0; i < lista_.Filas.size(); ++i) {
        const auto& f = lista_.Filas[i];
        // f.Grupo is a position in lista_.Grupos, so grupos has to be filled in that same order.
        auto* it = new QTreeWidgetItem(grupos.value(f.Grupo));
        // The item carries its index in lista_.Filas and is appended to items_ in the same order,
        // so items_[i] shows row i. MarcaCancelada and the filter depend on this.
        it->setData(0, Qt::UserRole, i);
        auto* fila = new QWidget;
        fila->setObjectName("FilaResultado");
        // The widget covers the item; without this attribute it would receive the clicks and the
        // tree would not report them.
        fila->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* l = new QHBoxLayout(fila);
        l->setContentsMargins(4, 2, 4, 2);
        auto* estado = new QLabel(fila);
        estado->setObjectName("EstadoResultado");
        estado->setPixmap(
            IconoRecurso(TResultadosVisor::Icono(f.Cancelada)).pixmap(TListaVista::TamanoIcono()));
        l->addWidget(estado);
        l->addWidget(new QLabel(f.Texto + "<br><i>" + f.Parte.toHtmlEscaped() + "</i>", fila), 1);
        Resultados->setItemWidget(it, 0, fila);
        items_.append(it);
    }
    Resultados->expandAll();
    findChild<QLabel*>("PieResultados")->setText(lista_.Pie());
    Resultados->setUpdatesEnabled(true);
    // With no rows the period page stays in front, so the user can change the dates and ask again.
    if (lista_.Filas.isEmpty()) {
        MuestraError(QString::fromUtf8("No hubo resultados con esa información"));
        return;
    }
    ReproduceSonido(QStringLiteral("MostrarResultados.mp3"));
    MuestraPagina(PaginaResultado, TDocumentosVisor::TituloResultados(categoria));
}

// Filters the rows already loaded by hiding tree items, without a new query. Group rows are not in
// items_, so a group stays visible even when its documents are all hidden.
void TVisorF::FiltrarTextoTimer() {
    FiltrarTexto->Deshabilita();
    // Each search adds its condition to those before it: a second search narrows the first.
    filtro_.Agrega(ArmaFiltroBusqueda(BuscarTexto->text()));
    int visibles = 0;
    for (auto* it : items_) {
        const bool ve = filtro_.Coincide(lista_.Filas[it->data(0, Qt::UserRole).toInt()].Busqueda);
        it->setHidden(!ve);
        // A bool adds 1 or 0, so two matches among five rows give "Registros Filtrados: 2".
        visibles += ve;
    }
    findChild<QLabel*>("PieResultados")->setText("Registros Filtrados: " + QString::number(visibles));
    TerminarHiloProgreso();
}

void TVisorF::LimpiarFiltroTimer() {
    LimpiarFiltro->Deshabilita();
    QuitaFiltro();
    TerminarHiloProgreso();
}

// Reads the same hidden flags the filter sets; groups are left out because items_ holds documents
// only.
int TVisorF::ResultadosVisibles() const {
    int n = 0;
    for (auto* it : items_)
        n += !it->isHidden();
    return n;
}

QString TVisorF::PieResultados() const {
    return findChild<QLabel*>("PieResultados")->text();
}

// indice counts visible rows, because the decrement is skipped for hidden ones. With row 0 of
// three hidden, indice 1 drops to 0 at row 1 and picks row 2. A negative index never meets zero
// and gives false.
bool TVisorF::EligeResultado(int indice) {
    for (auto* it : items_)
        if (!it->isHidden() && indice-- == 0) {
            Resultados->setCurrentItem(it);
            ResultadosItemClick(it);
            return true;
        }
    return false;
}

// The pointer leads into lista_.Filas and stays valid only until the list is filled again, so
// callers fetch it anew in each step and check it for null.
const TResultadosVisor::Fila* TVisorF::FilaElegida() const {
    return filaElegida_ >= 0 && filaElegida_ < lista_.Filas.size() ? &lista_.Filas[filaElegida_] : nullptr;
}

// Runs twice for each step back: the first call finds Tag 1 and only starts the timer, the second
// finds 0, sets it back to 1 and moves one page. A second press before the timer fires just
// restarts it, so it still gives one step.
void TVisorF::BotonAnteriorClick() {
    if (Atras->Tag == 1) {
        Atras->Habilita();
        return;
    }
    Atras->Tag = 1;
    QWidget* p = PaginadorDatos->currentWidget();
    if (p == PaginaDetallesResultados) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        // Going back from a detail also drops the filter, so the results return with all their
        // rows.
        VaciaBusqueda();
        GrupoCancelar->hide();
        GrupoVerPDF->hide();
        MuestraPagina(PaginaResultado, QStringLiteral("Resultados"));
    } else if (p == PaginaResultado) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        MuestraPagina(PaginaRangoFechas, QStringLiteral("Periodo de Consulta"));
    } else if (p == PaginaRangoFechas) {
        ReproduceSonido(QStringLiteral("Deslizar.mp3"));
        MuestraPagina(TipoConsulta, QStringLiteral("Consultas"));
    } else {
        // The category page is the first one, so going back from it closes the window.
        ReproduceSonido(QStringLiteral("Regresar.mp3"));
        close();
    }
}
