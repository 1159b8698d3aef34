#include "ui/TVistaRegistro.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/TListaVista.h"

namespace {

constexpr int RolFila = Qt::UserRole; // row index, -1 for a category

// A row: icon, caption (red when required) and the value below it in bold dodger blue,
// white on the selected row; categories in black.
class TDelegadoRegistro : public QStyledItemDelegate {
public:
    TDelegadoRegistro(const QVector<TFilaRegistro>* filas, QObject* parent)
        : QStyledItemDelegate(parent), filas_(filas) {}

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& ix) const override {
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
        const QRect ri(r.left() + 4, r.top() + (r.height() - 32) / 2, 32, 32);
        IconoRecurso(f.Icono).paint(p, ri);
        const QRect rt = r.adjusted(ri.right() - r.left() + 10, 4, -8, -4);
        QFont fc = op.font;
        p->setFont(fc);
        p->setPen(f.Requerido ? QColor("#FF0000") : (sel ? QColor(Qt::white) : QColor("#404040")));
        p->drawText(rt, Qt::AlignTop | Qt::AlignLeft, f.Caption);
        QFont fd = op.font;
        fd.setBold(true);
        p->setFont(fd);
        p->setPen(sel ? QColor(Qt::white) : QColor("#1E90FF"));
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
    connect(arbol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        const int fila = it->data(0, RolFila).toInt();
        if (fila >= 0)
            PulsaFila(fila);
    });
}

void TVistaRegistro::AgregaCategoria(int id, const QString& caption) {
    auto* it = new QTreeWidgetItem(arbol_, QStringList{caption});
    it->setData(0, RolFila, -1);
    it->setFlags(Qt::ItemIsEnabled);
    categorias_.insert(id, it);
}

int TVistaRegistro::AgregaFila(const TFilaRegistro& fila) {
    filas_.push_back(fila);
    const int i = filas_.size() - 1;
    QTreeWidgetItem* padre = categorias_.value(fila.Categoria, nullptr);
    QTreeWidgetItem* it = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(arbol_);
    it->setData(0, RolFila, i);
    it->setText(0, fila.Caption);
    items_.push_back(it);
    if (padre)
        padre->setExpanded(true);
    if (fila.Detalle)
        AgregaDetalle(fila.Detalle);
    return i;
}

void TVistaRegistro::Refresca() {
    if (actualizando_ == 0)
        arbol_->viewport()->update();
}

void TVistaRegistro::EndUpdate() {
    if (actualizando_ > 0)
        --actualizando_;
    Refresca();
}

void TVistaRegistro::AgregaDetalle(QWidget* detalle) {
    if (!detalle || detalles_.contains(detalle))
        return;
    detalles_ << detalle;
    detalle->setParent(paginaDetalle_);
    layDetalle_->addWidget(detalle, detalle->inherits("QLineEdit") ? 0 : 1);
    detalle->hide();
}

void TVistaRegistro::Selecciona(int fila) {
    seleccionada_ = (fila >= 0 && fila < filas_.size()) ? fila : -1;
    if (seleccionada_ >= 0)
        arbol_->setCurrentItem(items_[seleccionada_]);
    else
        arbol_->clearSelection();
}

void TVistaRegistro::PulsaFila(int fila) {
    if (fila < 0 || fila >= filas_.size())
        return;
    Selecciona(fila);
    emit ItemClick(fila);
    if (filas_[fila].Detalle)
        AbreDetalle(fila);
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
    anim->setStartValue(QPoint(width(), 0));
    anim->setEndValue(QPoint(0, 0));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TVistaRegistro::CierraDetalle() {
    for (QWidget* d : detalles_)
        d->hide();
    paginas_->setCurrentWidget(arbol_);
    Refresca();
}

bool TVistaRegistro::EnDetalle() const {
    return paginas_->currentWidget() == paginaDetalle_;
}
