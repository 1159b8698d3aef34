/*
 * Drives a touch menu of tiles: it reads lines and products from the source, turns them into tiles
 * and replaces the whole set when the level changes. No path is stored; a touched tile carries the
 * id to open and, for a line, its parent. The host can veto a touch and supplies the product
 * badges, while the caller acts on the answer that Toca returns.
 */
#include "core/rules/TMenuKiosko.h"

#include <algorithm>

QString InsigniaKiosko::PrecioGuardado(const TProductoKiosko& p) {
    return QStringLiteral("$") + p.Precio.Literal();
}

// For modes 2 and 3 the percentage is added to 100 and the price scaled by it: 50 at 16 % gives 50
// * 116 / 100 = 58. Modes 1 and 4 show the stored price, and any other mode leaves the badge
// empty.
QString InsigniaKiosko::PrecioConImpuesto(const TProductoKiosko& p, int manejoIVA) {
    if (manejoIVA == 2 || manejoIVA == 3)
        return QStringLiteral("$") +
               TDinero::Producto({p.Precio, TDinero(100) + p.porcentajeImpuesto}, {100}).Texto(2);
    if (manejoIVA == 1 || manejoIVA == 4)
        return PrecioGuardado(p);
    return {};
}

TMenuKiosko::TMenuKiosko(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion)
    : fuente_(fuente), anfitrion_(anfitrion) {}

TCuadroKiosko TMenuKiosko::CuadroLinea(const TLineaKiosko& l) const {
    TCuadroKiosko c;
    c.Title = l.linea;
    c.DataString = QString::number(l.id);
    // Kept so that, if this line turns out to be a leaf, its back tile knows which level to return
    // to.
    c.DataInteger = l.padre;
    c.DataBoolean = true;
    if (l.foto.isEmpty())
        c.ImageName = QStringLiteral("Nodo");
    else
        c.Image = l.foto;
    return c;
}

TCuadroKiosko TMenuKiosko::CuadroProducto(const TProductoKiosko& p) const {
    TCuadroKiosko c;
    c.Title = p.producto;
    c.DataString = QString::number(p.ID);
    c.Image = p.Miniatura;
    c.Badge = anfitrion_.Insignia(p);
    return c;
}

TCuadroKiosko TMenuKiosko::CuadroRegreso(const QString& nivel) {
    TCuadroKiosko c;
    c.Title = QStringLiteral("REGRESAR");
    c.DataString = nivel;
    c.DataInteger = nivel.toInt();
    // EsRegreso() recognises the back tile by this name alone, so changing it would make Toca
    // treat the tile as a product.
    c.ImageName = QStringLiteral("Regresar");
    return c;
}

// Every change of tiles goes through here, which keeps the selection, page and version in step
// with them.
void TMenuKiosko::Fija(QVector<TCuadroKiosko> cuadros) {
    cuadros_ = std::move(cuadros);
    Seleccion = -1;
    pagina_ = 0;
    ++version_;
}

bool TMenuKiosko::CargaRaiz() {
    const auto lineas = fuente_.Lineas(0);
    if (lineas.isEmpty())
        return false;
    QVector<TCuadroKiosko> c;
    for (const auto& l : lineas)
        c.append(CuadroLinea(l));
    Fija(std::move(c));
    return true;
}

TToqueKiosko TMenuKiosko::Toca(int indice) {
    TToqueKiosko r;
    if (indice < 0 || indice >= cuadros_.size())
        return r;
    const QString motivo = anfitrion_.Precondicion();
    if (!motivo.isEmpty()) {
        r.accion = TToqueKiosko::Rechazado;
        r.Mensaje = motivo;
        return r;
    }
    const TCuadroKiosko cuadro = cuadros_.at(indice);
    // An id of "-1" marks a tile that does nothing; it is left before Click is set, so the touch
    // is not acknowledged.
    if (cuadro.DataString == QLatin1String("-1"))
        return r;
    const QString id = cuadro.DataString;
    const QString padre = QString::number(cuadro.DataInteger);
    r.Click = true;
    // Only the id is returned. The host's ProductoElegido is not called from here, so the caller
    // has to pass it on.
    if (!cuadro.EsLinea() && !cuadro.EsRegreso()) {
        r.accion = TToqueKiosko::Producto;
        r.ProductoID = id.toInt();
        return r;
    }
    const int nivel = id.toInt();
    const auto sublineas = fuente_.Lineas(nivel);
    QVector<TCuadroKiosko> nuevos;
    if (sublineas.isEmpty()) {
        // A back tile whose level has no sub-lines leaves the tiles alone, and so does a leaf line
        // without products. Click stays true in both cases although the action is Nada.
        if (!cuadro.EsLinea())
            return r;
        // A leaf line: its products, behind a back tile to the level that listed the line.
        const auto productos = fuente_.Productos(nivel);
        if (productos.isEmpty())
            return r;
        nuevos.append(CuadroRegreso(padre));
        for (const auto& p : productos)
            nuevos.append(CuadroProducto(p));
    } else {
        const QString arriba = fuente_.ObtenPadreLinea(id);
        const auto productos = fuente_.Productos(nivel);
        // A parent of "-1" means there is no level above, so no back tile is added.
        if (arriba != QLatin1String("-1"))
            nuevos.append(CuadroRegreso(arriba));
        for (const auto& l : sublineas)
            nuevos.append(CuadroLinea(l));
        for (const auto& p : productos)
            nuevos.append(CuadroProducto(p));
    }
    Fija(std::move(nuevos));
    r.accion = TToqueKiosko::Nivel;
    return r;
}

int TMenuKiosko::Paginas(int porPagina) const {
    porPagina = std::max(1, porPagina);
    // Rounds up: 25 tiles at 12 a page give (25 + 11) / 12 = 3 pages. An empty menu still counts
    // as one page, and a page size below 1 is taken as 1.
    return std::max(1, int((cuadros_.size() + porPagina - 1) / porPagina));
}

bool TMenuKiosko::SiguientePagina(int porPagina) {
    // pagina_ counts from 0, so with 3 pages the last one is 2 and the call answers false there.
    if (pagina_ + 1 >= Paginas(porPagina))
        return false;
    ++pagina_;
    return true;
}

bool TMenuKiosko::PaginaAnterior() {
    if (pagina_ == 0)
        return false;
    --pagina_;
    return true;
}
