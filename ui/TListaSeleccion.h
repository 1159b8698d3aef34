#pragma once
#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QListWidget;

// A pick list of a record view: one heading that asks for the choice and the items to choose from,
// each with the caption shown and the stored value (TagString) and number (TagFloat).
struct TOpcionLista {
    QString Caption;
    QString TagString;
    double TagFloat = 0;
    QColor Color; // the caption's own colour (a granted access green, a refused one red); none: the default
};

class TListaSeleccion : public QWidget {
    Q_OBJECT
public:
    TListaSeleccion(const QString& nombre, const QString& categoria, QWidget* parent = nullptr);

    void BeginUpdate() { ++actualizando_; }
    void EndUpdate();
    void Limpia();
    void Agrega(const QString& caption, const QString& tagString, double tagFloat = 0,
                const QColor& color = QColor());
    int Cuenta() const { return opciones_.size(); }
    const TOpcionLista& Opcion(int i) const { return opciones_[i]; }
    // Index of the first item whose TagString equals the value (case-insensitive), or -1.
    int Busca(const QString& tagString) const;
    QString Categoria() const;

    void PulsaOpcion(int i); // a tap on the item

signals:
    void ItemClick(int indice);

private:
    void Reconstruye();
    QVector<TOpcionLista> opciones_;
    QLabel* categoria_;
    QListWidget* vista_;
    int actualizando_ = 0;
};
