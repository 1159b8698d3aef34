/*
 * Draws one page of a tile menu as a grid of buttons, with a collapsible row of layout buttons
 * above and paging below. menu_ holds the tiles, the level and the page, diseno_ the columns and
 * rows; whatever changes one of them calls Reconstruye, which throws the page's buttons away and
 * makes new ones. A tap goes to menu_.Toca, whose answer is a refusal, a new level to draw or a
 * product handed to the host. The constructor draws with the initial layout, and CargaDiseno and
 * CargaRaiz then bring in the stored layout and the first level. Captions are wrapped again
 * whenever a tile is resized.
 */
#include "ui/TGrupoKioskoPV.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/ErrorBD.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"
#include "ui/TFormaBase.h"
#include "ui/TListaVista.h"

namespace {
QToolButton* Boton(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setMinimumHeight(36);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}
const QString ErrorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");

// Upper limit, in pixels, of the minimum width a tile asks for on account of its caption.
constexpr int AnchoMaximoTitulo = 64;

// A tile's caption in lines of whole words of about `ancho` characters: a button does not wrap its text,
// and one long line would make the tile, and the window with it, as wide as the name.
QString EnvuelveTitulo(const QString& titulo, int ancho = 14) {
    QStringList lineas;
    QString actual;
    // Skipping empty parts makes several spaces in a row count as one.
    for (const QString& palabra : titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space. With 14, "Agua Mineral Grande 600 ml" gives "Agua Mineral"
        // (12; adding "Grande" would make 19) and "Grande 600 ml" (13). A single word longer than
        // the limit stays whole on its own line, because an empty line is never closed.
        if (!actual.isEmpty() && actual.size() + 1 + palabra.size() > ancho) {
            lineas << actual;
            actual.clear();
        }
        actual += (actual.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
    }
    if (!actual.isEmpty())
        lineas << actual;
    return lineas.join(QLatin1Char('\n'));
}
} // namespace

TGrupoKioskoPV::TGrupoKioskoPV(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion, TFormaBase* forma,
                               const QString& encabezado, const TOpcionesGrupoKiosko& opciones,
                               QWidget* parent)
    : QFrame(parent), opciones_(opciones), menu_(fuente, anfitrion), anfitrion_(anfitrion), forma_(forma) {
    setObjectName(QStringLiteral("GrupoKioskoPV"));
    // A default QSize is not valid, which here means that no minimum is imposed.
    if (opciones_.TamanoMinimo.isValid())
        setMinimumSize(opciones_.TamanoMinimo);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    auto* cabeza = new QFrame(this);
    cabeza->setObjectName(QStringLiteral("EncabezadoKioskoPV"));
    cabeza->setStyleSheet(QStringLiteral("#EncabezadoKioskoPV { background: #ECECEC; }"));
    auto* lc = new QHBoxLayout(cabeza);
    lc->setContentsMargins(6, 2, 6, 2);
    Encabezado = new QLabel(encabezado, cabeza);
    Encabezado->setObjectName(QStringLiteral("EncabezadoTexto"));
    BotonEncabezado = new QToolButton(cabeza);
    BotonEncabezado->setObjectName(QStringLiteral("BotonEncabezado"));
    BotonEncabezado->setArrowType(Qt::DownArrow);
    BotonEncabezado->setAutoRaise(true);
    lc->addWidget(Encabezado, 1);
    lc->addWidget(BotonEncabezado);
    lay->addWidget(cabeza);

    GrupoConfiguracionKiosko = new QFrame(this);
    GrupoConfiguracionKiosko->setObjectName(QStringLiteral("GrupoConfiguracionKiosko"));
    auto* lconf = new QHBoxLayout(GrupoConfiguracionKiosko);
    lconf->setContentsMargins(0, 0, 0, 0);
    lconf->setSpacing(0);
    MasColumnas = Boton(QStringLiteral("MasColumnas"), QStringLiteral("+▥"), GrupoConfiguracionKiosko);
    MenosColumnas = Boton(QStringLiteral("MenosColumnas"), QStringLiteral("−▥"), GrupoConfiguracionKiosko);
    MasRenglones = Boton(QStringLiteral("MasRenglones"), QStringLiteral("+☰"), GrupoConfiguracionKiosko);
    MenosRenglones = Boton(QStringLiteral("MenosRenglones"), QStringLiteral("−☰"), GrupoConfiguracionKiosko);
    if (opciones_.BotonPosicion)
        PosicionKiosko =
            Boton(QStringLiteral("PosicionKiosko"), QStringLiteral("⟳"), GrupoConfiguracionKiosko);
    // PosicionKiosko has to be created before this, or BotonesConfiguracion would leave it out of
    // the row.
    for (QToolButton* b : BotonesConfiguracion())
        lconf->addWidget(b);
    GrupoConfiguracionKiosko->hide();
    lay->addWidget(GrupoConfiguracionKiosko);

    KioskoProductos = new QWidget(this);
    KioskoProductos->setObjectName(QStringLiteral("KioskoProductos"));
    rejilla_ = new QGridLayout(KioskoProductos);
    rejilla_->setContentsMargins(2, 2, 2, 2);
    rejilla_->setSpacing(4);
    lay->addWidget(KioskoProductos, 1);

    auto* pie = new QHBoxLayout();
    PaginaAnterior = Boton(QStringLiteral("PaginaAnterior"), QStringLiteral("‹"), this);
    PaginaSiguiente = Boton(QStringLiteral("PaginaSiguiente"), QStringLiteral("›"), this);
    Paginas = new QLabel(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setAlignment(Qt::AlignCenter);
    pie->addWidget(PaginaAnterior);
    pie->addWidget(Paginas, 1);
    pie->addWidget(PaginaSiguiente);
    lay->addLayout(pie);

    connect(BotonEncabezado, &QToolButton::clicked, this, [this] {
        // The visibility of the settings row is the toggle's state; no separate flag is kept.
        const bool abierta = GrupoConfiguracionKiosko->isVisible();
        // With EncabezadoPropio the panel opens and closes its own settings row. Otherwise it only
        // emits the signal, and the row stays as it is until a receiver acts on it.
        if (opciones_.EncabezadoPropio) {
            if (abierta)
                GrupoKioskoPVHeaderExpandButtonClick();
            else
                GrupoKioskoPVHeaderDropDownButtonClick();
        } else if (abierta) {
            emit ExpandButtonClick();
        } else {
            emit DropDownButtonClick();
        }
    });
    connect(MasColumnas, &QToolButton::clicked, this, &TGrupoKioskoPV::MasColumnasClick);
    connect(MenosColumnas, &QToolButton::clicked, this, &TGrupoKioskoPV::MenosColumnasClick);
    connect(MasRenglones, &QToolButton::clicked, this, &TGrupoKioskoPV::MasRenglonesClick);
    connect(MenosRenglones, &QToolButton::clicked, this, &TGrupoKioskoPV::MenosRenglonesClick);
    if (PosicionKiosko)
        connect(PosicionKiosko, &QToolButton::clicked, this, &TGrupoKioskoPV::PosicionKioskoClick);
    connect(PaginaAnterior, &QToolButton::clicked, this, &TGrupoKioskoPV::KioskoProductosPreviousPageClick);
    connect(PaginaSiguiente, &QToolButton::clicked, this, &TGrupoKioskoPV::KioskoProductosNextPageClick);
    // Has to come last: it uses the grid, the page label and both paging buttons.
    Reconstruye();
}

TGrupoKioskoPV::~TGrupoKioskoPV() = default;

void TGrupoKioskoPV::CargaDiseno() {
    TContextoSesion* s = Sesion();
    // Without a session or its INI file preferencias_ is not created; the current layout stays and
    // Ajusta takes its other branch.
    if (!s || !s->ArchivoINI)
        return;
    // The host's word also picks the set of keys under which this panel's layout is read.
    const QString palabra = anfitrion_.Palabra();
    preferencias_ = std::make_unique<TPreferenciasKiosko>(*s->ArchivoINI, s->NombreIdentificadorINI, palabra,
                                                          TPreferenciasKiosko::ClavesDe(palabra));
    diseno_ = preferencias_->Carga();
    Reconstruye();
}

void TGrupoKioskoPV::CargaRaiz() {
    try {
        // The grid is redrawn only when the menu reports success; on ErrorBD the tiles on screen
        // stay and the message appears if there is a form to show it.
        if (menu_.CargaRaiz())
            Reconstruye();
    } catch (const ErrorBD&) {
        if (forma_)
            forma_->MuestraMensaje(ErrorDatos);
    }
}

// A tile narrower than its widest line would cut the word at both edges ("OTONICA 6"): whenever the
// tile changes size its caption is wrapped again at its real width, written smaller when a word or the
// lines do not fit, and at the smallest size the last line that fits ends in "…".
bool TGrupoKioskoPV::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Resize) {
        auto* b = qobject_cast<QToolButton*>(objeto);
        // Only tiles of the current page are handled; the cast alone would let any other watched
        // QToolButton through.
        if (b && cuadros_.contains(b)) {
            const QString insignia = b->property("Insignia").toString();
            // Height left for text under the icon: a tile 120 high with a 48 icon leaves 60.
            const int alto = b->height() - b->iconSize().height() - 12;
            // Each pass starts from the panel's font, not the tile's, so a caption that was shrunk
            // grows back when the tile gets larger.
            QFont fuente = font();
            const QString titulo = AcomodaTitulo(b->property("Titulo").toString(), fuente, b->width() - 8,
                                                 alto, insignia.isEmpty() ? 0 : 1, &fuente);
            const QString texto = insignia.isEmpty() ? titulo : titulo + QStringLiteral("\n") + insignia;
            // Font and text are set only when they differ, because setting them asks for a new
            // layout, which can resize the tile and bring control back here.
            if (fuente != b->font())
                b->setFont(fuente);
            if (texto != b->text())
                b->setText(texto);
        }
    }
    return QFrame::eventFilter(objeto, evento);
}

// Wraps by measured pixel width and, while a word or the number of lines does not fit, tries again
// half a point smaller, down to 7. The result is the text with line breaks; the font it was
// measured with goes out through usada, and both must be applied together. An empty title returns
// an empty text on the first pass.
QString TGrupoKioskoPV::AcomodaTitulo(const QString& titulo, const QFont& fuente, int ancho, int alto,
                                      int reservadas, QFont* usada) {
    const QStringList palabras = titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ancho = std::max(1, ancho);
    QFont f = fuente;
    QStringList lineas;
    for (;;) {
        const QFontMetrics fm(f);
        // Lines that fit, less those kept for the badge: a height of 60 with a line spacing of 16
        // gives 3, and 2 with one reserved. At least one line is always allowed.
        const int caben = std::max(1, alto / std::max(1, fm.lineSpacing()) - reservadas);
        lineas.clear();
        bool palabraAncha = false;
        QString actual;
        for (const QString& p : palabras) {
            // A word wider than the tile cannot be helped by wrapping, so it forces a smaller font
            // even when the line count fits.
            palabraAncha = palabraAncha || fm.horizontalAdvance(p) > ancho;
            const QString junta = actual.isEmpty() ? p : actual + QLatin1Char(' ') + p;
            if (!actual.isEmpty() && fm.horizontalAdvance(junta) > ancho) {
                lineas << actual;
                actual = p;
            } else {
                actual = junta;
            }
        }
        if (!actual.isEmpty())
            lineas << actual;
        const bool cabe = !palabraAncha && lineas.size() <= caben;
        // A font sized in pixels reports a point size of -1, so it ends here on the first pass
        // without being shrunk.
        if (cabe || f.pointSizeF() <= 7) {
            // At the smallest size: a word too wide, and the lines past the last that fits, end in "…"
            // on the right; a word is never cut at its start.
            if (lineas.size() > caben) {
                // With five lines and room for three, the first two stay and the third to fifth
                // are joined into one that ends in "…".
                QString resto = lineas.mid(caben - 1).join(QLatin1Char(' '));
                lineas = lineas.mid(0, caben - 1);
                lineas << resto + QString(QChar(0x2026));
            }
            // elidedText adds its own "…", so one already at the end is removed first to avoid
            // two.
            for (QString& l : lineas)
                if (fm.horizontalAdvance(l) > ancho)
                    l = fm.elidedText(l.endsWith(QChar(0x2026)) ? l.chopped(1) : l, Qt::ElideRight, ancho);
            break;
        }
        // The lower bound makes the last try exactly 7: from 7.3 the next size is 7, not 6.8, and
        // the test above then ends the loop.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 0.5));
    }
    if (usada)
        *usada = f;
    return lineas.join(QLatin1Char('\n'));
}

// The one list of settings buttons: its order is their order on screen and its size sets their
// width.
QVector<QToolButton*> TGrupoKioskoPV::BotonesConfiguracion() const {
    QVector<QToolButton*> r{MasColumnas, MenosColumnas, MasRenglones, MenosRenglones};
    if (PosicionKiosko)
        r.append(PosicionKiosko);
    return r;
}

void TGrupoKioskoPV::AjustaBotones() {
    const QVector<QToolButton*> botones = BotonesConfiguracion();
    // Shares the panel's width equally: 300 gives 75 each for four buttons and 60 for five. The
    // list holds at least four, so the division is never by zero.
    const int ancho = std::max(1, width() / int(botones.size()));
    for (QToolButton* b : botones)
        b->setFixedWidth(ancho);
}

QToolButton* TGrupoKioskoPV::CuadroEn(int posicion) const {
    // posicion counts within the page on screen, not within the whole menu.
    return posicion >= 0 && posicion < cuadros_.size() ? cuadros_[posicion] : nullptr;
}

void TGrupoKioskoPV::Reconstruye() {
    // Painting is held until the end of the method, so that a half-built page is not drawn.
    KioskoProductos->setUpdatesEnabled(false);
    // Deleting a button also takes it out of the grid. The list is emptied at once because
    // eventFilter and CuadroEn look tiles up in it.
    qDeleteAll(cuadros_);
    cuadros_.clear();
    const int porPagina = PorPagina();
    // A larger layout or a shorter level can leave the page past the end: with 3 pages, page 4
    // steps back to 3 and then to 2, the last one counted from 0. PaginaAnterior does the stepping
    // inside the condition, and its false answer ends the loop.
    while (menu_.Pagina() >= menu_.Paginas(porPagina) && menu_.PaginaAnterior()) {
    }
    const auto& todos = menu_.Cuadros();
    // Used as a divisor below, so it must not be 0.
    const int columnas = std::max(1, diseno_.Columnas);
    const int inicio = menu_.Pagina() * porPagina;
    // i counts through the whole menu, as the click handler needs, while i - inicio is the place
    // on this page, used for the object name and the grid cell.
    for (int i = inicio; i < std::min(int(todos.size()), inicio + porPagina); ++i) {
        const TCuadroKiosko& c = todos[i];
        auto* b = new QToolButton(KioskoProductos);
        b->setObjectName(QStringLiteral("Cuadro%1").arg(i - inicio));
        const QString titulo = EnvuelveTitulo(c.Title);
        const bool insigniaEnTexto = opciones_.InsigniaEnTexto && !c.Badge.isEmpty();
        b->setText(insigniaEnTexto ? titulo + QStringLiteral("\n") + c.Badge : titulo);
        // What a resize wraps again at the tile's own width.
        b->setProperty("Titulo", c.Title);
        // Filled only when the badge is part of the text; otherwise a resize would write it into
        // the caption as well as showing the red label.
        b->setProperty("Insignia", insigniaEnTexto ? c.Badge : QString());
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A tile asks for the width of its widest line but no more than a short word's: a long name
        // never makes the panel, and the window with it, wider than it was.
        int linea = 0;
        for (const QString& l : b->text().split(QLatin1Char('\n')))
            linea = std::max(linea, b->fontMetrics().horizontalAdvance(l));
        // A widest line of 40 asks for 52, while one of 70 would ask for 82 and gets 64.
        b->setMinimumWidth(std::min(linea + 12, AnchoMaximoTitulo));
        b->setIconSize(QSize(48, 48));
        // Comes after the caption's minimum width on purpose of order: a valid TamanoMinimoCuadro
        // replaces it.
        if (opciones_.TamanoMinimoCuadro.isValid())
            b->setMinimumSize(opciones_.TamanoMinimoCuadro);
        QPixmap foto;
        // The photo data wins when it decodes; if it is empty or unreadable, the named resource
        // image is used, and with neither the tile has no icon.
        if (!c.Image.isEmpty() && foto.loadFromData(c.Image))
            b->setIcon(QIcon(foto));
        else if (!c.ImageName.isEmpty())
            b->setIcon(IconoRecurso(c.ImageName));
        if (!c.Badge.isEmpty() && !opciones_.InsigniaEnTexto) {
            // A child of the tile, so it is deleted along with it on the next rebuild.
            auto* insignia = new QLabel(c.Badge, b);
            insignia->setObjectName(QStringLiteral("Insignia"));
            insignia->setStyleSheet(
                QStringLiteral("background: #FF0000; color: white; border-radius: 8px; padding: 1px 5px;"));
            insignia->move(2, 2);
        }
        connect(b, &QToolButton::clicked, this, [this, i] { KioskoProductosItemClick(i); });
        b->installEventFilter(this);
        // Filled row by row: with 3 columns, place 5 goes to row 1, column 2.
        rejilla_->addWidget(b, (i - inicio) / columnas, (i - inicio) % columnas);
        cuadros_.append(b);
    }
    // QGridLayout does not reduce its row and column counts when widgets leave. After going from 4
    // rows to 3, row 3 must get stretch 0 or it would keep taking an empty share of the height.
    for (int r = 0; r < rejilla_->rowCount(); ++r)
        rejilla_->setRowStretch(r, r < diseno_.Renglones ? 1 : 0);
    for (int c = 0; c < rejilla_->columnCount(); ++c)
        rejilla_->setColumnStretch(c, c < columnas ? 1 : 0);
    const int paginas = menu_.Paginas(porPagina);
    // Pages count from 0 inside and from 1 on screen.
    Paginas->setText(QStringLiteral("%1 / %2").arg(menu_.Pagina() + 1).arg(paginas));
    PaginaAnterior->setEnabled(menu_.Pagina() > 0);
    PaginaSiguiente->setEnabled(menu_.Pagina() + 1 < paginas);
    KioskoProductos->setUpdatesEnabled(true);
}

void TGrupoKioskoPV::KioskoProductosItemClick(int indice) {
    if (indice < 0)
        return;
    TToqueKiosko r;
    try {
        r = menu_.Toca(indice);
    } catch (const ErrorBD&) {
        // A level that cannot be read leaves the tiles as they were.
        if (forma_)
            forma_->MuestraError(ErrorDatos);
        return;
    }
    // A refusal ends here: its message is shown, with no click sound and no redraw.
    if (r.accion == TToqueKiosko::Rechazado) {
        if (forma_)
            forma_->MuestraMensaje(r.Mensaje);
        return;
    }
    if (r.Click)
        ReproduceSonido(QStringLiteral("Click.mp3"));
    // A new level needs new tiles; a product leaves the grid alone and goes to the host.
    if (r.accion == TToqueKiosko::Nivel)
        Reconstruye();
    else if (r.accion == TToqueKiosko::Producto)
        anfitrion_.ProductoElegido(r.ProductoID);
}

void TGrupoKioskoPV::Ajusta(void (TPreferenciasKiosko::*cambio)(TDisenoKiosko&), int TDisenoKiosko::*campo,
                            int paso) {
    // With preferences loaded, cambio alone decides the new value, and campo and paso are not
    // used. Without them, AjusteSinPreferencias allows a plain step that stops at 1, so one column
    // minus one stays at 1. When neither holds, the layout does not change, though the tiles are
    // still redrawn and the sound still plays.
    if (preferencias_)
        (preferencias_.get()->*cambio)(diseno_);
    else if (opciones_.AjusteSinPreferencias)
        diseno_.*campo = std::max(1, diseno_.*campo + paso);
    Reconstruye();
    ReproduceSonido(QStringLiteral("Click.mp3"));
}

void TGrupoKioskoPV::MasColumnasClick() {
    // The method and the field must name the same dimension, since which of the two is used
    // depends on the preferences.
    Ajusta(&TPreferenciasKiosko::MasColumnas, &TDisenoKiosko::Columnas, 1);
}

void TGrupoKioskoPV::MenosColumnasClick() {
    Ajusta(&TPreferenciasKiosko::MenosColumnas, &TDisenoKiosko::Columnas, -1);
}

void TGrupoKioskoPV::MasRenglonesClick() {
    Ajusta(&TPreferenciasKiosko::MasRenglones, &TDisenoKiosko::Renglones, 1);
}

void TGrupoKioskoPV::MenosRenglonesClick() {
    Ajusta(&TPreferenciasKiosko::MenosRenglones, &TDisenoKiosko::Renglones, -1);
}

void TGrupoKioskoPV::GrupoKioskoPVHeaderDropDownButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // Done before showing, so that the buttons appear at widths that match the panel's present
    // size.
    AjustaBotones();
    GrupoConfiguracionKiosko->show();
    BotonEncabezado->setArrowType(Qt::UpArrow);
    emit ConfiguracionMostrada(true);
}

void TGrupoKioskoPV::GrupoKioskoPVHeaderExpandButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoConfiguracionKiosko->hide();
    BotonEncabezado->setArrowType(Qt::DownArrow);
    emit ConfiguracionMostrada(false);
}

void TGrupoKioskoPV::DivisorSplitterMoved(int ancho) {
    // Kept in the layout even when there are no preferences to save it. No rebuild is needed:
    // tiles that change size wrap their captions again in eventFilter.
    diseno_.Ancho = ancho;
    if (preferencias_)
        preferencias_->GuardaDivisor(ancho, height(), diseno_.Posicion);
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
}

void TGrupoKioskoPV::KioskoProductosNextPageClick() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    // The page size is needed to know where the last page ends. The sound has already played, so
    // it is heard even when there is no next page.
    if (menu_.SiguientePagina(PorPagina()))
        Reconstruye();
}

void TGrupoKioskoPV::KioskoProductosPreviousPageClick() {
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    if (menu_.PaginaAnterior())
        Reconstruye();
}
