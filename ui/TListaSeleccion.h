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
    QString Insignia;    // a badge at the trailing edge (a unit's SAT key); none while empty
    QString Icono;       // the image shown before the caption (a customer's kind); none while empty
    QString Descripcion; // a line under the caption that says what the item does; none while empty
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
    void Agrega(const TOpcionLista& opcion);
    int Cuenta() const { return opciones_.size(); }
    const TOpcionLista& Opcion(int i) const { return opciones_[i]; }
    // Index of the first item whose TagString equals the value (case-insensitive), or -1.
    int Busca(const QString& tagString) const;
    QString Categoria() const;
    // The heading over the items, shown unless a list goes without it.
    void MuestraCategoria(bool visible);
    bool CategoriaVisible() const;
    // A line under the items ("Número de Registros: 12"); none while empty.
    QString TextoPie() const;
    void EstablecePie(const QString& texto);

    void PulsaOpcion(int i); // a tap on the item
    void QuitaSeleccion();   // no item stays marked as chosen

signals:
    void ItemClick(int indice);

private:
    void Reconstruye();
    QVector<TOpcionLista> opciones_;
    QLabel* categoria_;
    QListWidget* vista_;
    QLabel* pie_;
    int actualizando_ = 0;
};
