/*
 * Shows a scrolling list of marked-up rows with optional icon, badge, accessory text and headings,
 * and supplies the search box and filter helpers that go with it. The rows live in elementos_;
 * Reconstruye filters and orders them and writes them to the inner view, storing each row's index
 * in elementos_ under RolIndice. The delegate measures and paints from the stored roles, while the
 * inner view turns pointer movements into calls to the Pulsa methods, which emit the signals. An
 * "indice" refers to elementos_; a "posicion" counts what is on screen, headings included.
 */
#include "ui/TListaVista.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCache>
#include <QContextMenuEvent>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "core/rules/Textos.h"

namespace {

constexpr int RolIndice = Qt::UserRole;        // item index, -1 for a heading
constexpr int RolInsignia = Qt::UserRole + 1;  // badge text
constexpr int RolAccesorio = Qt::UserRole + 2; // accessory text
constexpr int AltoMinimo = 48;

// A row's text wraps between words only, so a name is never cut inside a word ("NARA NJA"); a word
// wider than the room the row leaves it is written smaller until it fits (down to 7 points).
void PreparaTexto(QTextDocument& doc, QFont fuente, const QString& html, int ancho) {
    // A row's text is never edited: no undo history to keep, and the width set before the text so it
    // is laid out once.
    doc.setUndoRedoEnabled(false);
    QTextOption opcion = doc.defaultTextOption();
    opcion.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(opcion);
    doc.setTextWidth(ancho);
    // Each pass lays the text out one point smaller: from 10 points it tries 10, 9, 8 and 7 at
    // most. idealWidth exceeds the given width only when something cannot wrap. A font sized in
    // pixels reports -1 points, so it stops after the first pass.
    for (;;) {
        doc.setDefaultFont(fuente);
        doc.setHtml(html);
        const qreal tamano = fuente.pointSizeF();
        if (doc.idealWidth() <= ancho || tamano <= 7)
            break;
        fuente.setPointSizeF(std::max(7.0, tamano - 1));
    }
}

// Where a row's text starts: after the icon, when the row has one.
int InicioTexto(const QRect& r, const QModelIndex& ix) {
    // With the row's left edge at 0, text starts at 8 without an icon, and at 12 plus the icon's
    // width with one. Both paint and sizeHint rely on this, so the measured and the drawn width
    // agree.
    const bool icono = !ix.data(Qt::DecorationRole).value<QIcon>().isNull();
    return r.left() + 4 + (icono ? TListaVista::TamanoIcono().width() + 8 : 4);
}

// The accessory text's font: the row's, smaller.
QFont FuenteAccesorio(QFont f) {
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 2));
    return f;
}

// The room the trailing edge takes: the badge and the accessory text, each with its gap.
int AnchoFinal(const QStyleOptionViewItem& op, const QModelIndex& ix) {
    int w = 0;
    const QString insignia = ix.data(RolInsignia).toString();
    // 14 is the badge's inner padding and 6 the gap before it, the same numbers paint uses. A
    // badge text 40 pixels wide takes 60. A change here must be made in paint too, or rows are
    // measured for a different width than they are drawn in.
    if (!insignia.isEmpty())
        w += QFontMetrics(op.font).horizontalAdvance(insignia) + 14 + 6;
    const QString accesorio = ix.data(RolAccesorio).toString();
    if (!accesorio.isEmpty())
        w += QFontMetrics(FuenteAccesorio(op.font)).horizontalAdvance(accesorio) + 6;
    return w;
}

// Rows with markup, an icon at the leading edge and the badge and accessory text at the trailing edge.
class TDelegadoLista : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws from the edges inwards: icon at the left, then badge and accessory text from the
    // right, and last the markup in what remains. "derecha" is the right limit still free and
    // moves left after each trailing piece, so the order of these blocks decides who stands
    // outermost.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        p->save();
        const bool categoria = ix.data(RolIndice).toInt() < 0;
        const QRect r = op.rect;
        if (categoria) {
            p->fillRect(r, QColor("#ECECEC"));
            QFont f = op.font;
            f.setBold(true);
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(r.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, ix.data().toString());
            p->restore();
            return;
        }
        const bool seleccionado = op.state & QStyle::State_Selected;
        // The selected fill is the same blue that markup may use for its text, which is why that
        // colour is exchanged for white further down: it would vanish on this fill.
        p->fillRect(r, seleccionado ? QColor("#1E90FF") : op.palette.base().color());
        const QSize ti = TListaVista::TamanoIcono();
        const QRect ri(r.left() + 4, r.top() + (r.height() - ti.height()) / 2, ti.width(), ti.height());
        ix.data(Qt::DecorationRole).value<QIcon>().paint(p, ri);
        int derecha = r.right() - 6;
        const QString insignia = ix.data(RolInsignia).toString();
        if (!insignia.isEmpty()) {
            const QFontMetrics fm(op.font);
            const int w = fm.horizontalAdvance(insignia) + 14;
            const QRect rb(derecha - w, r.center().y() - 11, w, 22);
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(QColor("#800080"));
            p->setPen(Qt::NoPen);
            p->drawRoundedRect(rb, 11, 11);
            p->setPen(Qt::white);
            p->drawText(rb, Qt::AlignCenter, insignia);
            derecha = rb.left() - 6;
        }
        const QString accesorio = ix.data(RolAccesorio).toString();
        if (!accesorio.isEmpty()) {
            const QFont fa = FuenteAccesorio(op.font);
            const int w = QFontMetrics(fa).horizontalAdvance(accesorio);
            p->setFont(fa);
            p->setPen(seleccionado ? QColor(Qt::white) : QColor("#808080"));
            p->drawText(QRect(derecha - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                        accesorio);
            p->setFont(op.font);
            derecha -= w + 6;
        }
        QString html = ix.data().toString();
        if (seleccionado) // the selected row is drawn white, whatever colour its markup asks for
            html = "<font color=\"#FFFFFF\">" +
                   QString(html).replace(QStringLiteral("#1E90FF"), QStringLiteral("#FFFFFF")) + "</font>";
        const int x = InicioTexto(r, ix);
        QTextDocument& doc = Documento(op.font, html, qMax(10, derecha - x));
        // Text shorter than the row is centred; taller text starts at the top edge, and the clip
        // rectangle given to drawContents keeps it inside the row.
        const int y = r.top() + qMax(0, (r.height() - int(doc.size().height())) / 2);
        // The document draws from its own origin, so the painter is moved to it; the restore that
        // follows undoes the move for the next row.
        p->translate(x, y);
        doc.drawContents(p, QRectF(0, 0, derecha - x, r.height()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        // As wide as the list shows now: the option's rectangle may still be where the row was laid out
        // before the list narrowed or its scroll bar appeared.
        QRect r = op.rect;
        if (const auto* v = qobject_cast<const QAbstractItemView*>(op.widget))
            r = QRect(0, 0, v->viewport()->width(), 0);
        if (ix.data(RolIndice).toInt() < 0)
            return QSize(r.width(), 26);
        // The width paint leaves the text: the icon at the leading edge, the badge at the trailing one.
        const int ancho = r.right() - 6 - InicioTexto(r, ix) - AnchoFinal(op, ix);
        return QSize(r.width(), Alto(op.font, ix.data().toString(), r.width() > 0 ? qMax(10, ancho) : 100));
    }

private:
    // A row's markup is laid out once for its height and once more only when it is painted: the view
    // asks every row's size whenever the list is rebuilt (each search, filter or change of a row), but
    // paints only the rows on screen. Both are kept by text and width, and dropped with a new font.
    void Fuente(const QFont& fuente) const {
        // The keys of both stores hold only width and text, so entries made with another font
        // would be returned as if they fitted this one. They have to be emptied before any lookup,
        // and this is why Alto and Documento call Fuente first.
        if (fuente == fuente_)
            return;
        fuente_ = fuente;
        altos_.clear();
        documentos_.clear();
    }
    static QString Clave(const QString& html, int ancho) {
        // The width stands first and contains no bar, so two different pairs never give the same
        // key, even when the text has bars: 285 and "A|B" give "285|A|B".
        return QString::number(ancho) + QLatin1Char('|') + html;
    }
    int Alto(const QFont& fuente, const QString& html, int ancho) const {
        Fuente(fuente);
        const QString clave = Clave(html, ancho);
        const auto it = altos_.constFind(clave);
        if (it != altos_.constEnd())
            return *it;
        if (altos_.size() >= 20000) // a bound for a long session; the next rows fill it again
            altos_.clear();
        QTextDocument medida;
        PreparaTexto(medida, fuente, html, ancho);
        // Adds 8 pixels of air and keeps the minimum: a text 36 high gives 44 and so 48, one of 60
        // gives 68.
        const int alto = qMax(AltoMinimo, int(medida.size().height()) + 8);
        altos_.insert(clave, alto);
        return alto;
    }
    // The cache owns the document. The reference is good only until the next insertion or change
    // of font, either of which may delete it, so the caller must use it at once and not keep it.
    QTextDocument& Documento(const QFont& fuente, const QString& html, int ancho) const {
        Fuente(fuente);
        const QString clave = Clave(html, ancho);
        if (QTextDocument* doc = documentos_.object(clave))
            return *doc;
        auto* doc = new QTextDocument;
        PreparaTexto(*doc, fuente, html, ancho);
        documentos_.insert(clave, doc);
        return *doc;
    }
    // Mutable because Qt declares paint and sizeHint const, yet both fill these stores.
    mutable QFont fuente_;
    mutable QHash<QString, int> altos_;
    // Holds up to 400 documents, since each is inserted at the default cost of 1; beyond that the
    // least recently used are deleted.
    mutable QCache<QString, QTextDocument> documentos_{400};
};

// Taps, icon taps and the more-option, told apart by where the pointer went.
class TVistaInterna : public QListWidget {
public:
    TVistaInterna(TListaVista* lista, QWidget* parent) : QListWidget(parent), lista_(lista) {}

protected:
    // A row's height depends on the width its text wraps in: when the list narrows or widens, or its
    // scroll bar comes or goes, the rows are laid out again, so that the badge at the trailing edge is
    // never cut off and no line of text is lost. (The view on its own lays rows out again only when its
    // height changes.)
    void resizeEvent(QResizeEvent* e) override {
        QListWidget::resizeEvent(e);
        // The layout is scheduled, not done here, so several width changes in a row end in one
        // pass.
        if (e->size().width() != e->oldSize().width())
            scheduleDelayedItemsLayout();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press point is kept because the release compares against it: it tells a swipe from a
        // tap and decides which row is meant.
        inicio_ = e->position().toPoint();
        QListWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The base class goes first, so that its own handling of the release is over before a
        // signal reaches a screen that may rebuild the list.
        QListWidget::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton)
            return;
        // The row is the one under the press, so a swipe that drifts onto a neighbour still
        // belongs to the row where it began.
        QListWidgetItem* it = itemAt(inicio_);
        if (!it)
            return;
        // The index is copied out now: the calls below may lead to a rebuild that deletes the
        // item, so "it" must not be read after them.
        const int indice = it->data(RolIndice).toInt();
        if (indice < 0)
            return;
        const QPoint fin = e->position().toPoint();
        // More than 60 pixels are needed: from 200 to 139 is a swipe, from 200 to 140 is still a
        // tap.
        if (inicio_.x() - fin.x() > 60) { // swipe to the left: the row's options
            MenuBorrar(indice, mapToGlobal(fin));
            return;
        }
        const QRect r = visualItemRect(it);
        const QString insignia = it->data(RolInsignia).toString();
        // The limit is the badge's left edge as paint draws it, and the zone runs on to the end of
        // the row. With the right edge at 299 and 40 pixels of text, a release beyond 239 counts
        // as the badge.
        if (!insignia.isEmpty() &&
            fin.x() > r.right() - 6 - QFontMetrics(font()).horizontalAdvance(insignia) - 14) {
            lista_->PulsaInsignia(indice);
            return;
        }
        // The leading strip counts as the icon whether or not the row has one; the remaining width
        // selects the row.
        if (fin.x() < r.left() + 4 + TListaVista::TamanoIcono().width())
            lista_->PulsaIcono(indice);
        else
            lista_->PulsaElemento(indice);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QListWidgetItem* it = itemAt(e->pos());
        if (it && it->data(RolIndice).toInt() >= 0)
            MenuBorrar(it->data(RolIndice).toInt(), e->globalPos());
    }

private:
    void MenuBorrar(int indice, const QPoint& donde) {
        // The list's own options take precedence; the "Borrar" entry is offered only when there
        // are none and OpcionBorrar is on.
        if (!lista_->OpcionesMas.isEmpty()) {
            QMenu menu(this);
            QVector<QAction*> acciones;
            for (const TListaVista::TOpcionMas& o : lista_->OpcionesMas) {
                acciones << menu.addAction(o.Caption);
                acciones.last()->setData(o.Color);
            }
            menu.setStyleSheet("QMenu::item { color: white; background: " +
                               lista_->OpcionesMas.first().Color + "; padding: 8px 24px; }");
            // exec waits for the choice and returns null when the menu is dismissed; indexOf then
            // gives -1 and nothing is sent.
            const int elegida = acciones.indexOf(menu.exec(donde));
            if (elegida >= 0)
                lista_->PulsaOpcionMas(indice, elegida);
            return;
        }
        if (!lista_->OpcionBorrar)
            return;
        QMenu menu(this);
        menu.setStyleSheet("QMenu::item { color: white; background: #FF0000; padding: 8px 24px; }");
        QAction* borrar = menu.addAction(QStringLiteral("Borrar"));
        if (menu.exec(donde) == borrar)
            lista_->PulsaBorrar(indice);
    }
    TListaVista* lista_;
    QPoint inicio_;
};

} // namespace

namespace {
// The one list of missing picture names, created at the first call and shared by IconoRecurso and
// IconosFaltantes.
QStringList& Faltantes() {
    static QStringList faltantes;
    return faltantes;
}
} // namespace

// The name "Buscar" is looked up as ":/images/Buscar.svg". Empty icons are cached as well, so a
// missing file is checked for and noted once per name, however often the list is rebuilt. The
// cache has no lock; call this from the user-interface thread only.
QIcon IconoRecurso(const QString& nombre) {
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(nombre);
    if (it != cache.constEnd())
        return *it;
    const QString ruta = QStringLiteral(":/images/%1.svg").arg(nombre);
    const bool existe = QFile::exists(ruta);
    const QIcon icono = existe ? QIcon(ruta) : QIcon();
    // An empty name asks for no picture; any other without its file is a picture a screen lacks.
    if (!existe && !nombre.isEmpty())
        Faltantes().append(nombre);
    cache.insert(nombre, icono);
    return icono;
}

// Holds only names requested so far, so a picture that no screen has asked for yet does not appear
// here.
QStringList IconosFaltantes() {
    return Faltantes();
}

// A list for a fixed set of entries: no letter headings, no delete option and no footer. The
// footer is found by its object name, so renaming it in the constructor would leave it visible
// here.
TListaVista* TListaVista::MenuFijo(const QString& nombre, QWidget* parent) {
    auto* l = new TListaVista(nombre, parent);
    l->CategoriasAlfanumericas = false;
    l->OpcionBorrar = false;
    if (auto* pie = l->findChild<QLabel*>("Pie"))
        pie->hide();
    return l;
}

TListaVista::TListaVista(const QString& nombre, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    vista_ = new TVistaInterna(this, this);
    vista_->setObjectName(nombre + "Vista");
    vista_->setItemDelegate(new TDelegadoLista(vista_));
    vista_->setIconSize(TamanoIcono());
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows differ in height with their wrapped text and headings are lower, so the view must ask
    // for each row's size.
    vista_->setUniformItemSizes(false);
    // A row is as wide as the list shows (see TVistaInterna::resizeEvent): nothing to scroll sideways to.
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pie_ = new QLabel(QStringLiteral("Total Registros: 0"), this);
    pie_->setObjectName("Pie");
    pie_->setAlignment(Qt::AlignCenter);
    pie_->setFixedHeight(30);
    pie_->setStyleSheet("background: #1E90FF; color: white;");
    encabezado_ = new QLabel(this);
    encabezado_->setObjectName("Encabezado");
    encabezado_->setAlignment(Qt::AlignCenter);
    encabezado_->setFixedHeight(30);
    encabezado_->setStyleSheet("background: #ECECEC; color: black; font-weight: bold;");
    encabezado_->hide();
    lay->addWidget(encabezado_);
    lay->addWidget(vista_, 1);
    lay->addWidget(pie_);
    connect(vista_, &QListWidget::itemSelectionChanged, this, [this] {
        // Marking rows from code also raises this signal. Without the check, clearSelection in
        // Selecciona would set seleccion_ to -1 before its loop could look for the row.
        if (reconstruyendo_)
            return;
        const auto sel = vista_->selectedItems();
        seleccion_ = sel.isEmpty() ? -1 : sel.first()->data(RolIndice).toInt();
    });
}

void TListaVista::EndUpdate() {
    if (actualizando_ > 0)
        --actualizando_;
    // With nested updates only the outermost end rebuilds; a surplus call leaves the count at 0
    // and rebuilds once more.
    if (actualizando_ == 0)
        Reconstruye();
}

// Removes the rows and the list's own headings. The filter stays, so rows added later still pass
// through it, and so does the choice made by AgregaCategoria to go without letter headings.
void TListaVista::Limpia() {
    elementos_.clear();
    categorias_.clear();
    seleccion_ = -1;
    Reconstruye();
}

// Own headings and letter headings exclude each other, hence the switch. The returned number is
// what FijaCategoria expects. Nothing is drawn yet: a heading appears only above a row that names
// it.
int TListaVista::AgregaCategoria(const QString& caption) {
    CategoriasAlfanumericas = false;
    categorias_.append(caption);
    return categorias_.size() - 1;
}

// The heading number is not checked here; Reconstruye gives a row with a number out of range no
// heading of its own.
void TListaVista::FijaCategoria(int indice, int categoria) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_[indice].Categoria = categoria;
    Reconstruye();
}

// Returns the row's index in elementos_, which need not be its place on screen. Outside an open
// update every call rebuilds the whole list, so many rows are best added within one.
int TListaVista::Agrega(const QString& texto, int tag, const QString& icono, const QString& insignia) {
    TElementoLista e;
    e.Texto = texto;
    e.Tag = tag;
    e.Icono = icono;
    e.Insignia = insignia;
    elementos_.push_back(e);
    Reconstruye();
    return elementos_.size() - 1;
}

void TListaVista::Quita(int indice) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_.remove(indice);
    // Later rows move up by one, and the selection follows its row: with 5 selected, removing 2
    // makes it 4, while removing 5 leaves none. Indices that a caller has kept shift in the same
    // way.
    if (seleccion_ == indice)
        seleccion_ = -1;
    else if (seleccion_ > indice)
        --seleccion_;
    Reconstruye();
}

void TListaVista::Modifica(int indice, const QString& texto, const QString& icono) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_[indice].Texto = texto;
    // A row with an image of its own goes on showing it, because Reconstruye uses the icon name
    // only when Imagen is null.
    elementos_[indice].Icono = icono;
    Reconstruye();
}

// With repeated tags the row added first wins; -1 means that no row has the tag.
int TListaVista::BuscaTag(int tag) const {
    for (int i = 0; i < elementos_.size(); ++i)
        if (elementos_[i].Tag == tag)
            return i;
    return -1;
}

void TListaVista::Modifica(int indice, const QString& texto, const QString& icono, const QString& insignia) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    // The badge is stored first, so that the one rebuild in the shorter Modifica shows all three
    // changes.
    elementos_[indice].Insignia = insignia;
    Modifica(indice, texto, icono);
}

void TListaVista::FijaImagen(int indice, const QByteArray& imagen) {
    QPixmap p;
    // Bytes that cannot be read as a picture give a null icon, which makes the row fall back to
    // its icon name.
    FijaImagen(indice, p.loadFromData(imagen) ? QIcon(p) : QIcon());
}

void TListaVista::FijaAccesorio(int indice, const QString& accesorio) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_[indice].Accesorio = accesorio;
    Reconstruye();
}

void TListaVista::FijaFotoProducto(int indice, const QByteArray& foto) {
    QPixmap p;
    // Unlike FijaImagen, an empty or unreadable photo puts the "Sinimagen" picture in Imagen,
    // where it takes precedence over the row's icon name.
    FijaImagen(indice, !foto.isEmpty() && p.loadFromData(foto) ? QIcon(p)
                                                               : IconoRecurso(QStringLiteral("Sinimagen")));
}

void TListaVista::FijaInsignia(int indice, const QString& insignia) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_[indice].Insignia = insignia;
    Reconstruye();
}

int TListaVista::Seleccionado() const {
    return seleccion_;
}

void TListaVista::Selecciona(int indice) {
    // A row hidden by the filter stays selected here though nothing is marked on screen; the mark
    // returns when a rebuild shows the row again. An index out of range means no selection.
    seleccion_ = (indice >= 0 && indice < elementos_.size()) ? indice : -1;
    // Reconstruye calls this with the flag already set, so the earlier value is put back instead
    // of false.
    const bool antes = reconstruyendo_;
    reconstruyendo_ = true;
    vista_->clearSelection();
    for (int i = 0; i < vista_->count(); ++i)
        if (seleccion_ >= 0 && vista_->item(i)->data(RolIndice).toInt() == seleccion_) {
            vista_->setCurrentRow(i);
            vista_->item(i)->setSelected(true);
            break;
        }
    reconstruyendo_ = antes;
}

void TListaVista::LimpiaSeleccion() {
    Selecciona(-1);
}

QString TListaVista::TextoEncabezado() const {
    return encabezado_->text();
}

void TListaVista::EstableceEncabezado(const QString& texto) {
    encabezado_->setText(texto);
    encabezado_->setVisible(!texto.isEmpty());
}

QString TListaVista::TextoPie() const {
    return pie_->text();
}

void TListaVista::EstablecePie(const QString& texto) {
    pie_->setText(texto);
}

void TListaVista::QuitaFiltro() {
    filtro_.Limpia();
    Reconstruye();
}

int TListaVista::CuentaMostrados() const {
    return vista_->count();
}

bool TListaVista::EsCategoria(int posicion) const {
    // A position outside the view also answers true, since ElementoMostrado gives -1 for it as for
    // a heading.
    return ElementoMostrado(posicion) < 0;
}

int TListaVista::ElementoMostrado(int posicion) const {
    if (posicion < 0 || posicion >= vista_->count())
        return -1;
    return vista_->item(posicion)->data(RolIndice).toInt();
}

void TListaVista::FijaImagen(int indice, const QIcon& imagen) {
    if (indice < 0 || indice >= elementos_.size())
        return;
    elementos_[indice].Imagen = imagen;
    Reconstruye();
}

QString TListaVista::TextoMostrado(int posicion) const {
    if (posicion < 0 || posicion >= vista_->count())
        return QString();
    return vista_->item(posicion)->text();
}

void TListaVista::PulsaElemento(int indice) {
    // Selected before the signal goes out, so a receiver that asks Seleccionado gets the row just
    // tapped.
    Selecciona(indice);
    emit ItemClick(indice);
}

void TListaVista::PulsaIcono(int indice) {
    emit ItemBitmapClick(indice);
}

void TListaVista::PulsaInsignia(int indice) {
    emit ItemAccessoryClick(indice);
}

void TListaVista::PulsaBorrar(int indice) {
    // OpcionBorrar is tested again here, so a direct call obeys it just as the menu does.
    if (OpcionBorrar && indice >= 0 && indice < elementos_.size())
        emit ItemMoreOptionClick(indice);
}

void TListaVista::PulsaOpcionMas(int indice, int opcion) {
    if (indice >= 0 && indice < elementos_.size() && opcion >= 0 && opcion < OpcionesMas.size())
        emit ItemMoreOptionSelected(indice, opcion);
}

QString TListaVista::Categoria(const QString& texto) {
    const QString visible = TFiltroLista::TextoVisible(texto).trimmed();
    // The heading is the first visible letter in upper case: "arroz" gives "A", and a row with
    // nothing visible goes under "#".
    return visible.isEmpty() ? QStringLiteral("#") : visible.left(1).toUpper();
}

// Makes every shown row anew from elementos_: picks those that pass the filter, orders them,
// writes headings and rows, then marks the selection again. All methods that change the rows end
// here, and an open update turns the call into nothing until EndUpdate.
void TListaVista::Reconstruye() {
    if (actualizando_ > 0)
        return;
    reconstruyendo_ = true;
    QVector<int> orden;
    for (int i = 0; i < elementos_.size(); ++i)
        if (!filtro_.Activo() || filtro_.Coincide(elementos_[i].Texto))
            orden << i;
    // Each row's heading worked out once (it strips the markup), not at every comparison of the sort.
    QVector<QString> categoria(CategoriasAlfanumericas ? elementos_.size() : 0);
    if (CategoriasAlfanumericas) { // headings in order, the rows keep their order within each heading
        // "categoria" is indexed like elementos_, not like orden, so rows left out by the filter
        // keep an empty entry that is never compared.
        for (int i : orden)
            categoria[i] = Categoria(elementos_[i].Texto);
        // The stable sort is what keeps the order of entry: "Azucar", "Banana", "Arroz" become A
        // with Azucar and Arroz, then B with Banana. "#" sorts before digits and letters.
        std::stable_sort(orden.begin(), orden.end(),
                         [&categoria](int a, int b) { return categoria[a] < categoria[b]; });
    }
    vista_->clear();
    QString ultima;
    bool primera = true;
    int ultimaPropia = -1;
    for (int i : orden) {
        const TElementoLista& e = elementos_[i];
        // Rows are not sorted by their own heading, so headings repeat when rows alternate:
        // numbers 0, 1, 0 give three headings. Rows of one heading should be added together. A row
        // without a valid number does not end the current heading.
        if (!categorias_.isEmpty() && e.Categoria >= 0 && e.Categoria < categorias_.size() &&
            e.Categoria != ultimaPropia) {
            auto* cab = new QListWidgetItem(categorias_[e.Categoria], vista_);
            cab->setData(RolIndice, -1);
            // Enabled but not selectable, so a heading can never become the selection.
            cab->setFlags(Qt::ItemIsEnabled);
            ultimaPropia = e.Categoria;
        }
        if (CategoriasAlfanumericas) {
            const QString& c = categoria[i];
            if (primera || c != ultima) {
                auto* cab = new QListWidgetItem(c, vista_);
                cab->setData(RolIndice, -1);
                cab->setFlags(Qt::ItemIsEnabled);
                ultima = c;
                primera = false;
            }
        }
        auto* it = new QListWidgetItem(e.Imagen.isNull() ? IconoRecurso(e.Icono) : e.Imagen, e.Texto, vista_);
        // This index is the only link from a row on screen back to its element; taps, selection
        // and the position lookups all go through it.
        it->setData(RolIndice, i);
        it->setData(RolInsignia, e.Insignia);
        it->setData(RolAccesorio, e.Accesorio);
    }
    // The old items are gone, so the mark must be set again, and it is done while the flag still
    // blocks the selection handler.
    Selecciona(seleccion_);
    reconstruyendo_ = false;
}

int CuentaElementosFiltrados(const TListaVista* vista) {
    int n = 0;
    // Headings are skipped: A, Arroz, Azucar, B, Banana are five positions but three rows.
    for (int p = 0; p < vista->CuentaMostrados(); ++p)
        if (!vista->EsCategoria(p))
            ++n;
    return n;
}

void FiltraLista(TListaVista* lista, const QString& texto) {
    // The list's filter anchors each pattern, so the words go in as "*word*" alternatives.
    lista->AgregaFiltro(ArmaFiltroBusqueda(LimpiaTexto(texto)));
    lista->AplicaFiltro();
    // Counted last, because the count reads the rows the view shows once the filter is applied.
    lista->EstablecePie(QStringLiteral("Registros Filtrados: %1").arg(CuentaElementosFiltrados(lista)));
}

void QuitaFiltroLista(TListaVista* lista) {
    lista->QuitaFiltro();
    lista->EstablecePie(QStringLiteral("Número de Registros: %1").arg(lista->Cuenta()));
}

namespace {
class TTeclasBusqueda : public QObject {
public:
    TTeclasBusqueda(QLineEdit* caja, std::function<void()> buscar, std::function<void()> limpiar)
        : QObject(caja), caja_(caja), buscar_(std::move(buscar)), limpiar_(std::move(limpiar)) {
        // The box is both the watched object and the parent, so this helper is deleted along with
        // it.
        caja->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == caja_ && e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                buscar_();
                // The key is consumed, so the box does not handle it and its returnPressed signal
                // is not raised.
                return true;
            }
            // Deleting the last letter empties the search. The callback runs before the box
            // handles the key, so it still finds that letter in the box; the event then goes on
            // and removes it.
            if (tecla == Qt::Key_Backspace && caja_->text().size() == 1)
                limpiar_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit* caja_;
    std::function<void()> buscar_;
    std::function<void()> limpiar_;
};
} // namespace

QLineEdit* CajaBuscarTexto(QWidget* padre, std::function<void()> buscar, std::function<void()> limpiar) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(QStringLiteral("BuscarTexto"));
    caja->setPlaceholderText(QStringLiteral("Buscar"));
    caja->setMinimumHeight(36);
    QAction* boton = caja->addAction(IconoRecurso(QStringLiteral("Buscar")), QLineEdit::TrailingPosition);
    boton->setObjectName(QStringLiteral("BuscarTextoFind"));
    QObject::connect(boton, &QAction::triggered, caja, buscar);
    boton = caja->addAction(IconoRecurso(QStringLiteral("Limpiar")), QLineEdit::TrailingPosition);
    boton->setObjectName(QStringLiteral("BuscarTextoClear"));
    // Here the box is emptied before the callback runs, unlike the Backspace route.
    QObject::connect(boton, &QAction::triggered, caja, [caja, limpiar] {
        caja->clear();
        limpiar();
    });
    // The callbacks are moved only now, after both buttons have taken their copies; moving them
    // earlier would leave the buttons with empty functions.
    new TTeclasBusqueda(caja, std::move(buscar), std::move(limpiar));
    return caja;
}
