#pragma once
#include <QAbstractTableModel>

#include "reports/logic/TablaReporte.h"

class QTableView;

// The grid of a report or an import over its rows as the logic holds them: cells are drawn as asked,
// so a catalogue of 100,000 products fills as fast as its rows are read.
class TModeloReporte : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloReporte(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void Llena(TablaReporte tabla);
    void Limpia() { Llena(TablaReporte()); }
    const TablaReporte& Tabla() const { return tabla_; }
    // Sets the columns' widths as the table asks (0 keeps the default).
    void AplicaAnchos(QTableView* vista) const;

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

private:
    TablaReporte tabla_;
};

// A read-only grid as the report and tool screens show it, named as they call it.
QTableView* NuevaRejilla(const QString& nombre, TModeloReporte* modelo, QWidget* padre);

// Keeps the grid's first column (the product's key) drawn at the left while the other columns scroll
// sideways under it: a preview wider than the window still tells which product each row is.
void FijaPrimeraColumna(QTableView* vista);
// Scrolls sideways so that `columna` starts just right of the kept first column.
void MuestraColumna(QTableView* vista, int columna);
