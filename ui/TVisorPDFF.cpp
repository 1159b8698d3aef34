/*
 * Renders one PDF page at a time into a label inside a scroll area, driven by pagina_, activo_ and
 * ZoomSize. Abre loads the document, fits the zoom and starts the first draw. The page buttons go
 * through EstablecePagina to VisorPDFPageChange, which updates the toolbar and calls Zoom; Zoom
 * sizes the label and DibujaPagina fills it. Pinches arrive through eventFilter and join that path
 * at Zoom. Pages count from 1 here but from 0 in QPdfDocument, hence the pagina_ - 1 in its calls.
 */
#include "ui/TVisorPDFF.h"

#include <QGestureEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "core/session/TContextoSesion.h"
#include "tickets/TTicketPDF.h"

TVisorPDFF* VisorPDFF = nullptr;

namespace {
QToolButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    // Starts disabled; VisorPDFPageChange enables the buttons that have a page to go to.
    b->setEnabled(false);
    return b;
}
} // namespace

TVisorPDFF::TVisorPDFF(QWidget* parent) : TFormaBase("VisorPDFF", QStringLiteral("Visor PDF"), parent) {
    BotonAccion->hide(); // sharing has no behaviour

    BarraHerramientas = new QToolBar(Contenido());
    BarraHerramientas->setObjectName("BarraHerramientas");
    PrimeraPagina =
        Boton(BarraHerramientas, "PrimeraPagina", QStringLiteral("«"), QStringLiteral("Primera página"));
    AnteriorPagina =
        Boton(BarraHerramientas, "AnteriorPagina", QStringLiteral("‹"), QStringLiteral("Página anterior"));
    SiguientePagina =
        Boton(BarraHerramientas, "SiguientePagina", QStringLiteral("›"), QStringLiteral("Página siguiente"));
    UltimaPagina =
        Boton(BarraHerramientas, "UltimaPagina", QStringLiteral("»"), QStringLiteral("Última página"));
    NumeroPagina = new QLabel(QStringLiteral("0 de 0"), BarraHerramientas);
    NumeroPagina->setObjectName("NumeroPagina");
    NumeroPagina->setAlignment(Qt::AlignCenter);
    NumeroPagina->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BarraHerramientas->addWidget(PrimeraPagina);
    BarraHerramientas->addWidget(AnteriorPagina);
    BarraHerramientas->addWidget(NumeroPagina);
    BarraHerramientas->addWidget(SiguientePagina);
    BarraHerramientas->addWidget(UltimaPagina);
    ContenidoLayout()->addWidget(BarraHerramientas);

    CajaVisorPDF = new QScrollArea(Contenido());
    CajaVisorPDF->setObjectName("CajaVisorPDF");
    CajaVisorPDF->setAlignment(Qt::AlignCenter);
    // The label keeps the size Zoom gives it, and scroll bars appear when the page outgrows the
    // viewport.
    CajaVisorPDF->setWidgetResizable(false);
    VisorPDF = new QLabel;
    VisorPDF->setObjectName("VisorPDF");
    VisorPDF->setScaledContents(false);
    // The scroll area takes ownership of the label, which is created without a parent.
    CajaVisorPDF->setWidget(VisorPDF);
    ContenidoLayout()->addWidget(CajaVisorPDF, 1);
    // Both steps are needed: grabbing makes Qt recognise pinches on the viewport, and the filter
    // brings the resulting events to this form.
    CajaVisorPDF->viewport()->grabGesture(Qt::PinchGesture);
    CajaVisorPDF->viewport()->installEventFilter(this);

    DocumentoPDF = new QPdfDocument(this);
    DocumentoPDF->setObjectName("DocumentoPDF");

    connect(PrimeraPagina, &QToolButton::clicked, this, [this] { PrimeraPaginaClick(); });
    connect(AnteriorPagina, &QToolButton::clicked, this, [this] { AnteriorPaginaClick(); });
    connect(SiguientePagina, &QToolButton::clicked, this, [this] { SiguientePaginaClick(); });
    connect(UltimaPagina, &QToolButton::clicked, this, [this] { UltimaPaginaClick(); });

    NombreArchivoPDF.clear();
}

TVisorPDFF::~TVisorPDFF() {
    if (VisorPDFF == this)
        VisorPDFF = nullptr;
}

TVisorPDFF* TVisorPDFF::Abre(const QString& nombreArchivoPDF, const QString& rutaPDF) {
    if (!VisorPDFF)
        VisorPDFF = new TVisorPDFF;
    TVisorPDFF* v = VisorPDFF;
    // Clears the old page and makes paging and zooming do nothing until the new document is ready.
    v->ActivaVisor(false);
    v->DocumentoPDF->close();
    v->NombreArchivoPDF = nombreArchivoPDF;
    const QString ruta = rutaPDF.isEmpty() ? TTicketPDF::RutaArchivo() : rutaPDF;
    if (v->DocumentoPDF->load(ruta) != QPdfDocument::Error::None || v->DocumentoPDF->pageCount() < 1) {
        // An empty viewer would stand in front of the message the opener shows about the failure.
        VisorPDFF = nullptr;
        // A window on screen goes through its normal closing, which also frees it; one that was
        // never shown is deleted directly. The global is already null, so a later Abre starts with
        // a new viewer.
        if (v->isVisible())
            v->close();
        else
            delete v;
        throw std::runtime_error(QStringLiteral("No se pudo abrir el archivo %1").arg(ruta).toStdString());
    }
    v->showMaximized();
    // An open viewer shows the new document in front of the window that asked for it.
    v->raise();
    v->activateWindow();
    // Applies the pending layout now, because the zoom below is computed from the viewport's
    // width.
    v->layout()->activate();
    // Set before the size is asked for: TamanoPagina gives an empty size while the page is below
    // 1.
    v->pagina_ = 1;
    v->ActivaVisor(true);
    // Viewport width in points, 72 to the inch. At 96 pixels per inch, 960 pixels are 720 points,
    // so a page 612 points wide gets a ZoomSize of about 1.18.
    const double anchoCaja = 72.0 * v->CajaVisorPDF->viewport()->width() / PixelesPorPulgada();
    const double anchoPagina = v->TamanoPagina().width();
    // Without a usable width the previous zoom stays, which also avoids dividing by zero.
    if (anchoPagina > 0)
        v->ZoomSize = anchoCaja / anchoPagina;
    v->RecargaPagina();
    // A reused viewer may still be scrolled to where the last document was left.
    v->CajaVisorPDF->horizontalScrollBar()->setValue(v->CajaVisorPDF->horizontalScrollBar()->minimum());
    v->CajaVisorPDF->verticalScrollBar()->setValue(v->CajaVisorPDF->verticalScrollBar()->minimum());
    return v;
}

double TVisorPDFF::PixelesPorPulgada() {
    // Falls back to 96 when there is no session or its value is not positive.
    return Sesion() && Sesion()->PixelesPorPulgada > 0 ? Sesion()->PixelesPorPulgada : 96.0;
}

void TVisorPDFF::ActivaVisor(bool activo) {
    // A document without pages cannot be made active, so the drawing code can count on at least
    // one page.
    activo_ = activo && DocumentoPDF->pageCount() > 0;
    if (!activo_)
        VisorPDF->clear();
}

int TVisorPDFF::TotalPaginas() const {
    return DocumentoPDF->pageCount();
}

QSizeF TVisorPDFF::TamanoPagina() const {
    // The default QSizeF has negative sides, so the width test in Abre rejects it.
    return activo_ && pagina_ >= 1 ? DocumentoPDF->pagePointSize(pagina_ - 1) : QSizeF();
}

void TVisorPDFF::EstablecePagina(int pagina) {
    // The click handlers pass pagina_ - 1 or pagina_ + 1 unchecked; a step to page 0 or past the
    // last page ends here.
    if (!activo_ || pagina < 1 || pagina > TotalPaginas())
        return;
    pagina_ = pagina;
    VisorPDFPageChange();
}

void TVisorPDFF::RecargaPagina() {
    VisorPDFPageChange();
}

void TVisorPDFF::VisorPDFPageChange() {
    if (activo_) {
        // On page 1 of 3 the two backward buttons are off and the two forward ones on; a single
        // page turns off all four.
        PrimeraPagina->setEnabled(pagina_ > 1);
        AnteriorPagina->setEnabled(pagina_ > 1);
        SiguientePagina->setEnabled(pagina_ < TotalPaginas());
        UltimaPagina->setEnabled(pagina_ < TotalPaginas());
        NumeroPagina->setText(QString::number(pagina_) + QStringLiteral(" de ") +
                              QString::number(TotalPaginas()));
    } else {
        for (QToolButton* b : {PrimeraPagina, AnteriorPagina, SiguientePagina, UltimaPagina})
            b->setEnabled(false);
        NumeroPagina->clear();
    }
    Zoom();
}

void TVisorPDFF::Zoom() {
    if (!activo_)
        return;
    const QSizeF pt = TamanoPagina();
    const double ppp = PixelesPorPulgada();
    // Points to pixels: 612 points at zoom 1 and 96 pixels per inch give 816. The floor of 1 keeps
    // the image from being empty at tiny zooms, and it is written 1L because lround returns long
    // and std::max needs equal types.
    const QSize px(std::max(1L, std::lround(ZoomSize * pt.width() * ppp / 72.0)),
                   std::max(1L, std::lround(ZoomSize * pt.height() * ppp / 72.0)));
    // Must come before the drawing, which takes its resolution from the label's size.
    VisorPDF->setFixedSize(px);
    DibujaPagina();
}

void TVisorPDFF::DibujaPagina() {
    const QSize px = VisorPDF->size();
    // Qt Pdf renders on a transparent background: the page goes on white paper.
    QImage pagina(px, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter p(&pagina);
    p.drawImage(0, 0, DocumentoPDF->render(pagina_ - 1, px));
    p.end();
    VisorPDF->setPixmap(QPixmap::fromImage(pagina));
}

void TVisorPDFF::CajaVisorPDFGesture(int distancia, bool inicio, bool fin) {
    // Each step scales by the ratio to the previous distance: 100, 150, 120 multiply the zoom by
    // 1.5 and then 0.8, 1.2 in total. The starting event just records its distance, so nothing
    // carries over from an earlier pinch, and a last distance of zero is skipped as a divisor.
    if (!inicio && !fin && LastDistance != 0) {
        ZoomSize = ZoomSize * distancia / double(LastDistance);
        Zoom();
    }
    LastDistance = distancia;
}

bool TVisorPDFF::eventFilter(QObject* o, QEvent* e) {
    if (o == CajaVisorPDF->viewport() && e->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(e);
        // gesture() returns null when the event carries no pinch; the event then goes on to the
        // base class.
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // Qt reports the pinch as a scale since it began; a hundredfold of it stands in for
            // the finger distance, which only matters in proportion.
            const int distancia = int(std::lround(100 * pinch->totalScaleFactor()));
            CajaVisorPDFGesture(distancia, pinch->state() == Qt::GestureStarted,
                                pinch->state() == Qt::GestureFinished ||
                                    pinch->state() == Qt::GestureCanceled);
            g->accept(pinch);
            return true;
        }
    }
    return TFormaBase::eventFilter(o, e);
}
