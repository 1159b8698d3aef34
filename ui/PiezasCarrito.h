#pragma once
#include <QString>

class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class QWidget;
class TListaVista;
class TTablaDetalles;
class TTemporizador;

// The pieces every cart window builds alike, whatever it sells, buys or checks; each window lays them
// out in its own order and adds what is its own (tool tips, another icon, its connections).

// The search row's three widgets: BotonEscaner, BotonConsultarTodaBD (its Tag is 1 while the whole
// catalogue is asked for) and BuscarProducto.
struct TControlesBusqueda {
    QToolButton* Escaner;
    QToolButton* ConsultarTodaBD;
    QLineEdit* Buscar;
};
TControlesBusqueda CreaFilaBusqueda(QWidget* padre);

// The cart page's lower panel (PanelInferior), filling the rest of `pagina`, and the splitter in it
// (Divisor) that holds the cart beside the tiles.
struct TPanelInferior {
    QWidget* Panel;
    QSplitter* Divisor;
};
TPanelInferior CreaPanelInferior(QWidget* pagina);

// The product the add step takes when no code came: the id it was given, else the result selected
// in the search list; 0 when there is neither.
int ProductoPorAgregar(const TTemporizador& carga, const TListaVista& resultados);

// The document's row behind the cart list's item at `indice`, or -1 when the item is out of range or
// its product is no longer in the document.
int FilaDelCarrito(const TListaVista& carrito, const TTablaDetalles& detalles, int indice);

// The delete hand-over of the cart list's item at `indice`: its index and its product id on the delete
// timer `borrar`, which the caller then starts. False, and nothing set, for an item out of range.
bool EntregaBorrado(TTemporizador& borrar, const TListaVista& carrito, int indice);

// The side menu's header and one of its options, drawn alike in every window that has the menu.
QLabel* CabeceraMenuLateral(QWidget* menu, const QString& nombre);
QToolButton* OpcionMenuLateral(QWidget* menu, const QString& nombre, const QString& texto,
                               const QString& icono);
