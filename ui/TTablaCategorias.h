#pragma once
#include <QString>
#include <QTableWidget>
#include <QVector>

// A table whose rows are grouped under captions ("Especifique Forma de Pago"). A caption is drawn in a
// band at the top of the first shown row of its group, inside that row's height, so that the rows keep
// the numbers the screens and their tests address them by. A tap on a band is no tap on its row.
class TTablaCategorias : public QTableWidget {
    Q_OBJECT
public:
    TTablaCategorias(int filas, int columnas, QWidget* parent = nullptr);

    // The caption of the group the row belongs to (empty: none). A group starts where a shown row's
    // caption differs from that of the shown row above it.
    void FijaCategoria(int fila, const QString& caption);
    // The caption drawn above the row, empty when the row starts no group (or is hidden).
    QString CategoriaSobre(int fila) const;
    // The rows' heights again after captions or hidden rows changed.
    void AjustaCategorias();
    int AltoBanda() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;

private:
    bool EnBanda(const QPoint& punto) const;
    QVector<QString> categorias_;
};
