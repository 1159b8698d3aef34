#include "reports/TModeloReporte.h"

#include <QHeaderView>
#include <QTableView>

void TModeloReporte::Llena(TablaReporte tabla) {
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
    return padre.isValid() ? 0 : tabla_.Filas.size();
}

int TModeloReporte::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : tabla_.Encabezados.size();
}

QVariant TModeloReporte::data(const QModelIndex& i, int rol) const {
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
    v->setModel(modelo);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(24);
    v->setWordWrap(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return v;
}
