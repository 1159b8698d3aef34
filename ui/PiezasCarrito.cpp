/*
 * Builds the widgets that cart windows have in common and translates between their lists, timers
 * and document rows. The builders give the widgets a parent, which frees them, and object names
 * for looking them up. The search row and the menu pieces are left for the caller to lay out,
 * while the lower panel adds itself to the page. The lookup helpers read a product id from a list
 * entry's Tag, after checking the index.
 */
#include "ui/PiezasCarrito.h"

#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/rules/TTablaDetalles.h"
#include "ui/TListaVista.h"
#include "ui/TTemporizador.h"

TControlesBusqueda CreaFilaBusqueda(QWidget* padre) {
    TControlesBusqueda fila;
    fila.Escaner = new QToolButton(padre);
    fila.Escaner->setObjectName(QStringLiteral("BotonEscaner"));
    fila.Escaner->setIcon(IconoRecurso(QStringLiteral("EscaneoCodigo")));
    fila.ConsultarTodaBD = new QToolButton(padre);
    fila.ConsultarTodaBD->setObjectName(QStringLiteral("BotonConsultarTodaBD"));
    fila.ConsultarTodaBD->setIcon(IconoRecurso(QStringLiteral("Buscar")));
    fila.ConsultarTodaBD->setProperty("Tag", 0);
    fila.Buscar = new QLineEdit(padre);
    fila.Buscar->setObjectName(QStringLiteral("BuscarProducto"));
    fila.Buscar->setPlaceholderText(QStringLiteral("Clave, Descripción ó Código de Barra"));
    return fila;
}

TPanelInferior CreaPanelInferior(QWidget* pagina) {
    TPanelInferior p;
    p.Panel = new QWidget(pagina);
    p.Panel->setObjectName(QStringLiteral("PanelInferior"));
    auto* l = new QVBoxLayout(p.Panel);
    l->setContentsMargins(0, 0, 0, 0);
    p.Divisor = new QSplitter(Qt::Horizontal, p.Panel);
    p.Divisor->setObjectName(QStringLiteral("Divisor"));
    // Keeps the user from dragging either side of the splitter down to nothing.
    p.Divisor->setChildrenCollapsible(false);
    l->addWidget(p.Divisor);
    // The cast is unchecked, so the page must already have a QVBoxLayout. Stretch 1 gives the
    // panel the height left over by items without stretch.
    static_cast<QVBoxLayout*>(pagina->layout())->addWidget(p.Panel, 1);
    return p;
}

int ProductoPorAgregar(const TTemporizador& carga, const TListaVista& resultados) {
    // A Tag of 1 or more wins over the selection: with Tag 57 and another product selected, the
    // answer is 57. With Tag 0 the selected entry's product is taken.
    if (carga.Tag >= 1)
        return carga.Tag;
    const int i = resultados.Seleccionado();
    return i >= 0 ? resultados.Elemento(i).Tag : carga.Tag;
}

int FilaDelCarrito(const TListaVista& carrito, const TTablaDetalles& detalles, int indice) {
    if (indice < 0 || indice >= carrito.Cuenta())
        return -1;
    // The list index is not used as the row index. The product id links the two, so the list and
    // the document may be in different orders.
    return detalles.RegresaPosicionProducto(carrito.Elemento(indice).Tag);
}

bool EntregaBorrado(TTemporizador& borrar, const TListaVista& carrito, int indice) {
    if (indice < 0 || indice >= carrito.Cuenta())
        return false;
    borrar.Tag = indice;
    borrar.TagString = QString::number(carrito.Elemento(indice).Tag);
    return true;
}

QLabel* CabeceraMenuLateral(QWidget* menu, const QString& nombre) {
    auto* cabecera = new QLabel(QStringLiteral("Opciones Adicionales"), menu);
    cabecera->setObjectName(nombre);
    cabecera->setStyleSheet(
        QStringLiteral("background: #1E90FF; color: white; font-weight: bold; padding: 12px;"));
    return cabecera;
}

QToolButton* OpcionMenuLateral(QWidget* menu, const QString& nombre, const QString& texto,
                               const QString& icono) {
    auto* b = new QToolButton(menu);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setIcon(IconoRecurso(icono));
    b->setIconSize(QSize(28, 28));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(44);
    return b;
}
