#pragma once
#include <QListWidget>

class QLabel;

// A list under one caption ("Seleccione el Precio de Venta"): the caption sits above the rows, outside
// them, so that the rows keep their numbers, and it shows and hides with the list.
class TListaCategoria : public QListWidget {
    Q_OBJECT
public:
    explicit TListaCategoria(const QString& caption, QWidget* parent = nullptr);
    QString Categoria() const;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QLabel* caption_;
};
