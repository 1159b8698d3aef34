/*
 * Shows group captions in a table without adding rows for them, so row numbers stay those of the
 * data. The first visible row of a group is made taller, and its caption is painted over the extra
 * space at the top. CategoriaSobre decides which rows carry a band; drawing, measuring, row
 * heights and mouse handling all ask it. Heights are not updated by FijaCategoria, so
 * AjustaCategorias has to run after captions or hidden rows change.
 */
#include "ui/TTablaCategorias.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// Draws and measures a row's cells below its caption band.
class TDelegadoCategorias : public QStyledItemDelegate {
public:
    explicit TDelegadoCategorias(TTablaCategorias* tabla) : QStyledItemDelegate(tabla), tabla_(tabla) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        QStyleOptionViewItem o = opcion;
        o.rect.setTop(o.rect.top() + Banda(indice.row()));
        QStyledItemDelegate::paint(p, o, indice);
    }
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        // Rows sized to their contents get room for the band through this hint.
        return QStyledItemDelegate::sizeHint(opcion, indice) + QSize(0, Banda(indice.row()));
    }

private:
    int Banda(int fila) const { return tabla_->CategoriaSobre(fila).isEmpty() ? 0 : tabla_->AltoBanda(); }
    TTablaCategorias* tabla_;
};

QFont Negrita(QFont f) {
    f.setBold(true);
    return f;
}
} // namespace

TTablaCategorias::TTablaCategorias(int filas, int columnas, QWidget* parent)
    : QTableWidget(filas, columnas, parent) {
    setItemDelegate(new TDelegadoCategorias(this));
}

void TTablaCategorias::FijaCategoria(int fila, const QString& caption) {
    if (fila < 0)
        return;
    // Rows may be given captions in any order; those skipped while growing hold an empty one.
    if (fila >= categorias_.size())
        categorias_.resize(fila + 1);
    categorias_[fila] = caption;
}

// Compares a row with the nearest visible row above it, so hiding a group's first row moves the
// band down. With captions A, A, B and row 0 hidden, row 1 answers A and row 2 answers B; with row
// 0 shown, row 1 answers nothing.
QString TTablaCategorias::CategoriaSobre(int fila) const {
    if (fila < 0 || fila >= rowCount() || isRowHidden(fila))
        return QString();
    const QString propia = categorias_.value(fila);
    for (int arriba = fila - 1; arriba >= 0; --arriba)
        if (!isRowHidden(arriba))
            return categorias_.value(arriba) == propia ? QString() : propia;
    return propia;
}

int TTablaCategorias::AltoBanda() const {
    // Measured in the same bold font that paintEvent uses, with 8 pixels of room in all.
    return QFontMetrics(Negrita(font())).height() + 8;
}

void TTablaCategorias::AjustaCategorias() {
    if (rowCount() == 0)
        return;
    // The mode of row 0 is taken for the whole table. In this mode the delegate's sizeHint already
    // includes the band.
    if (verticalHeader()->sectionResizeMode(0) == QHeaderView::ResizeToContents) {
        resizeRowsToContents();
        return;
    }
    const int alto = verticalHeader()->defaultSectionSize();
    // With a default height of 30 and a band of 24, a group's first visible row gets 54 and the
    // others 30.
    for (int i = 0; i < rowCount(); ++i)
        setRowHeight(i, alto + (CategoriaSobre(i).isEmpty() ? 0 : AltoBanda()));
}

// The cells are drawn first; the bands go over them, across the whole width, as the captions of the
// groups are no cells of their rows.
void TTablaCategorias::paintEvent(QPaintEvent* evento) {
    QTableWidget::paintEvent(evento);
    QPainter p(viewport());
    p.setFont(Negrita(font()));
    const int alto = AltoBanda();
    for (int i = 0; i < rowCount(); ++i) {
        const QString caption = CategoriaSobre(i);
        if (caption.isEmpty())
            continue;
        // Starts at x 0 of the viewport, so the caption stays in place when the columns scroll
        // sideways.
        const QRect banda(0, rowViewportPosition(i), viewport()->width(), alto);
        if (!banda.intersects(evento->rect()))
            continue;
        p.fillRect(banda, QColor(0xEC, 0xEC, 0xEC));
        p.setPen(Qt::black);
        p.drawText(banda.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   caption);
    }
}

// For a row starting at y 60 with a band of 24, points 60 to 83 are in the band and 84 is in the
// cells. Below the last row rowAt gives -1, which counts as outside.
bool TTablaCategorias::EnBanda(const QPoint& punto) const {
    const int fila = rowAt(punto.y());
    return fila >= 0 && !CategoriaSobre(fila).isEmpty() &&
           punto.y() < rowViewportPosition(fila) + AltoBanda();
}

void TTablaCategorias::mousePressEvent(QMouseEvent* evento) {
    // A press on a caption ends here; passed on, it would select or activate the row beneath the
    // band.
    if (EnBanda(evento->position().toPoint()))
        return evento->accept();
    QTableWidget::mousePressEvent(evento);
}

void TTablaCategorias::mouseReleaseEvent(QMouseEvent* evento) {
    if (EnBanda(evento->position().toPoint()))
        return evento->accept();
    QTableWidget::mouseReleaseEvent(evento);
}

void TTablaCategorias::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (EnBanda(evento->position().toPoint()))
        return evento->accept();
    QTableWidget::mouseDoubleClickEvent(evento);
}
