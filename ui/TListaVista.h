#pragma once
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

#include "core/rules/TFiltroLista.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// One row of a list: its text in the list's markup ("<b>", "<br>", "<font color=...>"), the record id in
// Tag, the icon's image name, an optional badge shown trailing in white on purple and an optional
// accessory text shown trailing in grey (a product's key).
struct TElementoLista {
    QString Texto;
    int Tag = 0;
    QString Icono;
    QString Insignia;
    QIcon Imagen;       // a picture of the row's own (a product's thumbnail), shown instead of Icono
    int Categoria = -1; // the screen's own heading (AgregaCategoria), -1 for none
    QString Accesorio;
};

// The list view of the catalogue screens: rows with markup, icons 40 x 40, a footer text, headings by
// the first character of each row ("alphanumeric first"), the "Borrar" more-option (right click, or a
// swipe to the left) and the text filter. Row indexes are those of the items, not of the display,
// which also holds the headings.
class TListaVista : public QWidget {
    Q_OBJECT
public:
    explicit TListaVista(const QString& nombre, QWidget* parent = nullptr);
    // A fixed menu of operations (the operation pickers): rows in the order given, no "Borrar" option
    // and no record count under it.
    static TListaVista* MenuFijo(const QString& nombre, QWidget* parent);

    bool CategoriasAlfanumericas = true;
    bool OpcionBorrar = true;
    // Row options offered instead of "Borrar" when there are any (the receivables' "Bloquear" and
    // "Desbloquear"): each caption on its own colour; choosing one raises ItemMoreOptionSelected.
    struct TOpcionMas {
        QString Caption;
        QString Color;
    };
    QVector<TOpcionMas> OpcionesMas;
    static QSize TamanoIcono() { return QSize(40, 40); }

    // Changes between BeginUpdate and EndUpdate are drawn once at the end.
    void BeginUpdate() { ++actualizando_; }
    void EndUpdate();

    void Limpia();
    // Headings of the screen's own in place of the alphanumeric ones: each item shows under the heading
    // whose number it carries (FijaCategoria); items of one heading are expected to be added together.
    // Answers the heading's number, from 0; Limpia removes the headings too.
    int AgregaCategoria(const QString& caption);
    void FijaCategoria(int indice, int categoria);
    int CuentaCategorias() const { return categorias_.size(); }
    int Agrega(const QString& texto, int tag, const QString& icono, const QString& insignia = QString());
    void Quita(int indice);
    int Cuenta() const { return elementos_.size(); }
    const TElementoLista& Elemento(int indice) const { return elementos_[indice]; }
    // The index of the first item whose Tag (record id) is the given one, or -1.
    int BuscaTag(int tag) const;
    // Rewrites an item in place (the editors refresh the row they changed).
    void Modifica(int indice, const QString& texto, const QString& icono);
    // The same, badge included (an empty text removes it).
    void Modifica(int indice, const QString& texto, const QString& icono, const QString& insignia);
    void FijaInsignia(int indice, const QString& insignia);
    void FijaAccesorio(int indice, const QString& accesorio);
    // The row's own picture (an empty icon goes back to its image name).
    void FijaImagen(int indice, const QIcon& imagen);
    // The same from PNG or JPEG bytes; unreadable bytes keep the named icon.
    void FijaImagen(int indice, const QByteArray& imagen);
    // A product's thumbnail as the row's picture, or the "Sinimagen" placeholder when it has none (or
    // its bytes cannot be read).
    void FijaFotoProducto(int indice, const QByteArray& foto);

    int Seleccionado() const; // -1 when no item is selected
    void Selecciona(int indice);
    void LimpiaSeleccion();

    QString TextoPie() const;
    void EstablecePie(const QString& texto);
    // A caption over the rows; none while empty.
    QString TextoEncabezado() const;
    void EstableceEncabezado(const QString& texto);

    // The filter: each entry accumulates until QuitaFiltro.
    void AgregaFiltro(const QString& condicion) { filtro_.Agrega(condicion); }
    void AplicaFiltro() { Reconstruye(); }
    void QuitaFiltro();
    bool Filtrando() const { return filtro_.Activo(); }
    const TFiltroLista& Filtro() const { return filtro_; }

    // The display list, headings included, in the order shown.
    int CuentaMostrados() const;
    bool EsCategoria(int posicion) const;
    int ElementoMostrado(int posicion) const; // item index, -1 for a heading
    QString TextoMostrado(int posicion) const;

    // What a tap, an icon tap, a badge tap and the "Borrar" option do; the view's mouse handling calls them.
    void PulsaElemento(int indice);
    void PulsaIcono(int indice);
    void PulsaInsignia(int indice); // the badge, as a button of the row (the cart's quantity)
    void PulsaBorrar(int indice);
    void PulsaOpcionMas(int indice, int opcion);

    QListWidget* Vista() const { return vista_; }

signals:
    void ItemClick(int indice);
    void ItemBitmapClick(int indice);
    void ItemAccessoryClick(int indice);
    void ItemMoreOptionClick(int indice);
    void ItemMoreOptionSelected(int indice, int opcion);

private:
    void Reconstruye();
    static QString Categoria(const QString& texto);
    QVector<TElementoLista> elementos_;
    QStringList categorias_;
    TFiltroLista filtro_;
    QListWidget* vista_;
    QLabel* pie_;
    QLabel* encabezado_;
    int actualizando_ = 0;
    int seleccion_ = -1; // item index of the selected row
    bool reconstruyendo_ = false;
};

// Number of rows the view shows after filtering; headings are not counted.
int CuentaElementosFiltrados(const TListaVista* vista);

// The text filter of a result list: each word typed may appear anywhere in a row, and the footer counts
// the rows left ("Registros Filtrados: n"). QuitaFiltroLista shows every row again ("Número de
// Registros: n").
void FiltraLista(TListaVista* lista, const QString& texto);
void QuitaFiltroLista(TListaVista* lista);

// The search box of such a filter ("Buscar"): its find button and Enter call buscar; its clear button
// empties it and calls limpiar, as Backspace does on its last character (the key still erases it).
QLineEdit* CajaBuscarTexto(QWidget* padre, std::function<void()> buscar, std::function<void()> limpiar);

// An image of the program's resources (":/images/<nombre>.svg"), or an empty icon.
QIcon IconoRecurso(const QString& nombre);
// The names asked of IconoRecurso that have no image in the resources, in the order first asked.
QStringList IconosFaltantes();
