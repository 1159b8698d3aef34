/*
 * Shows a record as rows under optional categories and switches to a second page when a row has a
 * detail widget. filas_ and items_ run in parallel: the index AgregaFila returns is valid for both
 * and is stored in the item under RolFila, where the painter and the click handler read it back. A
 * click is first seen by the event filter, which keeps its position, and then goes to PulsaIcono
 * or PulsaFila. Painting reads filas_ directly, so a changed row appears after Refresca, which
 * also applies visibility.
 */
#include "ui/TVistaRegistro.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/TListaVista.h"

namespace {

constexpr int RolFila = Qt::UserRole; // row index, -1 for a category

// The icon's place at the leading edge of a row, and the strip a tap on it may land in.
QRect RectIcono(const QRect& r) {
    return QRect(r.left() + 4, r.top() + (r.height() - 32) / 2, 32, 32);
}
bool EnIcono(const QRect& fila, const QPoint& p) {
    // For a row starting at x 0 the icon's last pixel is 35, so taps from x 0 to 39 count, at any
    // height within the row.
    return p.x() >= fila.left() && p.x() <= RectIcono(fila).right() + 4 && fila.contains(p);
}

// A row: icon, caption (red when required) and the value below it in bold dodger blue,
// white on the selected row; categories in black.
class TDelegadoRegistro : public QStyledItemDelegate {
public:
    // Keeps the vector's address, not a copy, so rows added or changed later are painted as they
    // stand.
    TDelegadoRegistro(const QVector<TFilaRegistro>* filas, QObject* parent)
        : QStyledItemDelegate(parent), filas_(filas) {}

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        // The view uses one painter for its items; both exits restore it so that fonts and pens do
        // not leak into the next row.
        p->save();
        const int fila = ix.data(RolFila).toInt();
        const QRect r = op.rect;
        if (fila < 0) {
            p->fillRect(r, QColor("#ECECEC"));
            QFont f = op.font;
            f.setBold(true);
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, ix.data().toString());
            p->restore();
            return;
        }
        const TFilaRegistro& f = (*filas_)[fila];
        const bool sel = op.state & QStyle::State_Selected;
        p->fillRect(r, sel ? QColor("#1E90FF") : op.palette.base().color());
        const QRect ri = RectIcono(r);
        IconoRecurso(f.Icono).paint(p, ri);
        // Text starts 10 pixels past the icon's right edge: x 45 for a row at x 0.
        QRect rt = r.adjusted(ri.right() - r.left() + 10, 4, -8, -4);
        if (!f.Insignia.isEmpty()) {
            // The badge as the lists draw theirs: white on purple, at the trailing edge.
            const QFontMetrics fm(op.font);
            const int w = fm.horizontalAdvance(f.Insignia) + 14;
            const QRect rb(rt.right() - w, r.center().y() - 11, w, 22);
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(QColor("#800080"));
            p->setPen(Qt::NoPen);
            p->drawRoundedRect(rb, 11, 11);
            p->setPen(Qt::white);
            p->drawText(rb, Qt::AlignCenter, f.Insignia);
            // Narrows the text area so the value below is cut off before the badge instead of
            // running under it.
            rt.setRight(rb.left() - 6);
        }
        QFont fc = op.font;
        p->setFont(fc);
        // Required is tested before selected, so such a caption stays red even on the blue row.
        p->setPen(f.Requerido ? QColor("#FF0000") : (sel ? QColor(Qt::white) : QColor("#404040")));
        p->drawText(rt, Qt::AlignTop | Qt::AlignLeft, f.Caption);
        QFont fd = op.font;
        fd.setBold(true);
        p->setFont(fd);
        // Selection wins over the yes/no colours. Otherwise a SiNo row is green when DataValue is
        // 1 and red for any other value.
        if (sel)
            p->setPen(Qt::white);
        else if (f.SiNo)
            p->setPen(f.DataValue == 1 ? QColor("#008000") : QColor("#FF0000"));
        else
            p->setPen(QColor("#1E90FF"));
        // Measured with the bold font it is drawn in; the normal font's widths would let long
        // values overrun.
        const QString valor = QFontMetrics(fd).elidedText(f.Description, Qt::ElideRight, rt.width());
        p->drawText(rt, Qt::AlignBottom | Qt::AlignLeft, valor);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
        return QSize(op.rect.width(), ix.data(RolFila).toInt() < 0 ? 28 : 48);
    }

private:
    const QVector<TFilaRegistro>* filas_;
};

} // namespace

TVistaRegistro::TVistaRegistro(const QString& nombre, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    paginas_ = new QStackedWidget(this);
    arbol_ = new QTreeWidget(paginas_);
    arbol_->setObjectName(nombre + "Filas");
    arbol_->setHeaderHidden(true);
    arbol_->setRootIsDecorated(false);
    arbol_->setIndentation(0);
    // The user cannot collapse a category; AgregaFila opens it from code.
    arbol_->setItemsExpandable(false);
    arbol_->setItemDelegate(new TDelegadoRegistro(&filas_, arbol_));
    arbol_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    paginaDetalle_ = new QWidget(paginas_);
    paginaDetalle_->setObjectName(nombre + "Detalle");
    layDetalle_ = new QVBoxLayout(paginaDetalle_);
    captionDetalle_ = new QLabel(paginaDetalle_);
    captionDetalle_->setObjectName("CaptionDetalle");
    QFont f = captionDetalle_->font();
    f.setBold(true);
    captionDetalle_->setFont(f);
    layDetalle_->addWidget(captionDetalle_);
    paginas_->addWidget(arbol_);
    paginas_->addWidget(paginaDetalle_);
    lay->addWidget(paginas_);
    pie_ = new QLabel(this);
    pie_->setObjectName("Pie");
    pie_->setAlignment(Qt::AlignCenter);
    pie_->setFixedHeight(30);
    pie_->setStyleSheet("background: #1E90FF; color: white;");
    pie_->hide();
    lay->addWidget(pie_);
    // Mouse events reach the tree's viewport, not the tree itself, so the filter goes there.
    arbol_->viewport()->installEventFilter(this);
    connect(arbol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        const int fila = it->data(0, RolFila).toInt();
        if (fila < 0)
            return;
        // itemClicked carries no position, so the saved release point decides. It and
        // visualItemRect are both in viewport coordinates.
        if (EnIcono(arbol_->visualItemRect(it), ultimoToque_))
            PulsaIcono(fila);
        else
            PulsaFila(fila);
    });
}

bool TVistaRegistro::eventFilter(QObject* objeto, QEvent* evento) {
    // Seen before the view handles the release that raises itemClicked.
    if (objeto == arbol_->viewport() && evento->type() == QEvent::MouseButtonRelease)
        ultimoToque_ = static_cast<QMouseEvent*>(evento)->position().toPoint();
    // The release is observed, not consumed; the tree still needs it to raise itemClicked.
    return QWidget::eventFilter(objeto, evento);
}

void TVistaRegistro::AgregaCategoria(int id, const QString& caption) {
    auto* it = new QTreeWidgetItem(arbol_, QStringList{caption});
    it->setData(0, RolFila, -1);
    // Enabled but not selectable, so a heading never takes the selection highlight.
    it->setFlags(Qt::ItemIsEnabled);
    categorias_.insert(id, it);
}

int TVistaRegistro::AgregaFila(const TFilaRegistro& fila) {
    filas_.push_back(fila);
    const int i = filas_.size() - 1;
    // The category has to be added before its rows; a row with an unknown category id goes to the
    // top level of the tree.
    QTreeWidgetItem* padre = categorias_.value(fila.Categoria, nullptr);
    QTreeWidgetItem* it = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol_);
    it->setData(0, RolFila, i);
    it->setText(0, fila.Caption);
    it->setHidden(!fila.Visible);
    items_.push_back(it);
    if (padre)
        padre->setExpanded(true);
    if (fila.Detalle)
        AgregaDetalle(fila.Detalle);
    return i;
}

void TVistaRegistro::Refresca() {
    // Inside an update block nothing is refreshed. With actualizando_ at 2, the first EndUpdate
    // lowers it to 1 and returns here; the second reaches 0 and refreshes.
    if (actualizando_ > 0)
        return;
    // Equal values mean the item disagrees with its row, since one says hidden and the other
    // visible; items already right are left alone.
    for (int i = 0; i < filas_.size(); ++i)
        if (items_[i]->isHidden() == filas_[i].Visible)
            items_[i]->setHidden(!filas_[i].Visible);
    arbol_->viewport()->update();
}

void TVistaRegistro::EndUpdate() {
    // A surplus call does not push the counter below zero; it simply refreshes.
    if (actualizando_ > 0)
        --actualizando_;
    Refresca();
}

void TVistaRegistro::AgregaDetalle(QWidget* detalle) {
    // Several rows may share one detail widget; it joins the page once.
    if (!detalle || detalles_.contains(detalle))
        return;
    detalles_ << detalle;
    detalle->setParent(paginaDetalle_);
    // A line edit, or a class derived from it, gets no stretch; other widgets share the spare
    // height.
    layDetalle_->addWidget(detalle, detalle->inherits("QLineEdit") ? 0 : 1);
    detalle->hide();
}

void TVistaRegistro::Selecciona(int fila) {
    // An index out of range means no selection and is stored as -1.
    seleccionada_ = (fila >= 0 && fila < filas_.size()) ? fila : -1;
    if (seleccionada_ >= 0)
        arbol_->setCurrentItem(items_[seleccionada_]);
    else
        arbol_->clearSelection();
}

void TVistaRegistro::PulsaFila(int fila) {
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Visible)
        return;
    Selecciona(fila);
    // Emitted before the detail opens, so a directly connected handler can prepare the widget
    // first. Detalle is read after it for the same reason.
    emit ItemClick(fila);
    if (filas_[fila].Detalle)
        AbreDetalle(fila);
}

void TVistaRegistro::PulsaIcono(int fila) {
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Visible)
        return;
    // An icon that is not tappable behaves like the rest of its row, including opening the detail.
    if (!filas_[fila].IconoPulsable) {
        PulsaFila(fila);
        return;
    }
    Selecciona(fila);
    emit IconoClick(fila);
}

void TVistaRegistro::AbreDetalle(int fila) {
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].Detalle)
        return;
    captionDetalle_->setText(filas_[fila].Caption);
    filas_[fila].Detalle->show();
    paginas_->setCurrentWidget(paginaDetalle_);
    // Slides in from the right edge.
    auto* anim = new QPropertyAnimation(paginaDetalle_, "pos", paginaDetalle_);
    anim->setDuration(150);
    // In a view 400 pixels wide the page moves from x 400 to 0.
    anim->setStartValue(QPoint(width(), 0));
    anim->setEndValue(QPoint(0, 0));
    // A new animation is made at each opening and frees itself when it stops.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TVistaRegistro::CierraDetalle() {
    // The details share one page, so they are hidden here to keep this one from showing beside the
    // next one opened.
    for (QWidget* d : detalles_)
        d->hide();
    paginas_->setCurrentWidget(arbol_);
    // Repaints the rows, since their values may have changed while the detail was in front.
    Refresca();
}

bool TVistaRegistro::EnDetalle() const {
    return paginas_->currentWidget() == paginaDetalle_;
}

QString TVistaRegistro::TextoPie() const {
    return pie_->text();
}

void TVistaRegistro::EstablecePie(const QString& texto) {
    pie_->setText(texto);
    // An empty text removes the footer and gives its 30 pixels back to the rows.
    pie_->setVisible(!texto.isEmpty());
}
