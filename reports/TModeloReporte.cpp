/*
 * Feeds report tables to Qt grids and keeps a grid's first column in sight while the others
 * scroll. The model owns one table, replaced whole by Llena, and answers the view's requests from
 * it; AplicaAnchos reads the current table, so it belongs after Llena. FijaPrimeraColumna lays a
 * second view over the first, sharing its model and selection, so the grid must have its model by
 * then. MuestraColumna allows for the width which that overlay covers.
 */
#include "reports/TModeloReporte.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTableView>

void TModeloReporte::Llena(TablaReporte tabla) {
    // The reset makes attached views drop their old indexes; its end signal also makes the fixed
    // column measure itself again.
    beginResetModel();
    tabla_ = std::move(tabla);
    endResetModel();
}

void TModeloReporte::AplicaAnchos(QTableView* vista) const {
    for (int c = 0; c < tabla_.Anchos.size(); ++c)
        if (tabla_.Anchos[c] > 0)
            vista->setColumnWidth(c, tabla_.Anchos[c]);
}

int TModeloReporte::rowCount(const QModelIndex& padre) const {
    // The rows form a flat table, so a valid parent has no children.
    return padre.isValid() ? 0 : tabla_.Filas.size();
}

int TModeloReporte::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : tabla_.Encabezados.size();
}

QVariant TModeloReporte::data(const QModelIndex& i, int rol) const {
    // A row may hold fewer cells than there are headings; the missing ones show blank.
    if (!i.isValid() || i.row() >= tabla_.Filas.size() || i.column() >= tabla_.Filas[i.row()].size())
        return QVariant();
    const CeldaReporte& c = tabla_.Filas[i.row()][i.column()];
    if (rol == Qt::DisplayRole)
        return c.Muestra();
    if (rol == Qt::TextAlignmentRole && i.column() < tabla_.ADerecha.size() && tabla_.ADerecha[i.column()])
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant TModeloReporte::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || seccion < 0 || seccion >= tabla_.Encabezados.size())
        return QAbstractTableModel::headerData(seccion, o, rol);
    if (rol == Qt::DisplayRole)
        return tabla_.Encabezados[seccion];
    if (rol == Qt::TextAlignmentRole)
        return QVariant(
            (seccion < tabla_.ADerecha.size() && tabla_.ADerecha[seccion] ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    return QVariant();
}

QTableView* NuevaRejilla(const QString& nombre, TModeloReporte* modelo, QWidget* padre) {
    auto* v = new QTableView(padre);
    v->setObjectName(nombre);
    // The view does not take ownership of the model, which must outlive its use here.
    v->setModel(modelo);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(24);
    v->setWordWrap(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return v;
}

namespace {

// A second view over the same rows that shows only the first column, laid over the grid's left edge
// and scrolled up and down with it.
class TColumnaFija : public QObject {
public:
    explicit TColumnaFija(QTableView* vista) : QObject(vista), vista_(vista) {
        fija_ = new QTableView(vista);
        fija_->setObjectName(QStringLiteral("ColumnaFija"));
        fija_->setModel(vista->model());
        // With one selection model for both views, a row selected in either is highlighted in
        // both.
        fija_->setSelectionModel(vista->selectionModel());
        fija_->setFocusPolicy(Qt::NoFocus);
        fija_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fija_->setFrameShape(QFrame::NoFrame);
        fija_->setWordWrap(false);
        fija_->verticalHeader()->hide();
        fija_->verticalHeader()->setDefaultSectionSize(vista->verticalHeader()->defaultSectionSize());
        fija_->setVerticalScrollMode(vista->verticalScrollMode());
        fija_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fija_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The overlay has to sit above the viewport, or the scrolling cells would be painted over
        // it.
        vista->viewport()->stackUnder(fija_);
        connect(vista->model(), &QAbstractItemModel::modelReset, this, [this] { Ajusta(); });
        connect(vista->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
            if (c == 0)
                Ajusta();
        });
        // The two bars drive each other without looping, because setValue emits nothing when the
        // value is unchanged.
        connect(vista->verticalScrollBar(), &QScrollBar::valueChanged, fija_->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(fija_->verticalScrollBar(), &QScrollBar::valueChanged, vista->verticalScrollBar(),
                &QScrollBar::setValue);
        vista->installEventFilter(this);
        Ajusta();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == vista_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            Ajusta();
        return QObject::eventFilter(o, e);
    }

private:
    void Ajusta() {
        const int columnas = vista_->model()->columnCount();
        // Runs again after each reset, since a new table can bring columns that are not hidden
        // yet.
        for (int c = 0; c < columnas; ++c)
            fija_->setColumnHidden(c, c != 0);
        const int ancho = columnas > 0 ? vista_->columnWidth(0) : 0;
        if (columnas > 0)
            fija_->setColumnWidth(0, ancho);
        fija_->horizontalHeader()->setFixedHeight(vista_->horizontalHeader()->height());
        // Covers the heading as well as the rows: a heading of 24 and a viewport of 300 give a
        // height of 324. With no columns the width is 0 and the overlay is hidden.
        fija_->setGeometry(vista_->viewport()->x(), vista_->horizontalHeader()->y(), ancho,
                           vista_->horizontalHeader()->height() + vista_->viewport()->height());
        fija_->setVisible(ancho > 0);
    }

    QTableView* vista_;
    QTableView* fija_;
};

} // namespace

void FijaPrimeraColumna(QTableView* vista) {
    // The object is a child of the grid and is destroyed with it, so no pointer is kept.
    new TColumnaFija(vista);
}

void MuestraColumna(QTableView* vista, int columna) {
    // The scroll range follows the grid's size, which a grid shown a moment ago has not had yet.
    if (vista->parentWidget() && vista->parentWidget()->layout())
        vista->parentWidget()->layout()->activate();
    vista->doItemsLayout();
    // With widths 80, 250 and 100, column 2 starts at 330; scrolling to 250 puts it at 80, where
    // the fixed column ends. Column 0 scrolls back to the start.
    const int x =
        columna > 0 ? vista->horizontalHeader()->sectionPosition(columna) - vista->columnWidth(0) : 0;
    vista->horizontalScrollBar()->setValue(x);
}
