#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include "core/rules/IFuenteMenuKiosko.h"

// One tile: a line, a product, or the back tile.
struct TCuadroKiosko {
    QString Title;
    QString DataString;       // line id, product id, or the level the back tile leads to
    int DataInteger = 0;      // line: its parent; back tile: the level it leads to
    bool DataBoolean = false; // a line tile
    QString ImageName;        // "Nodo" for a line without photo, "Regresar" for the back tile
    QByteArray Image;
    QString Badge;

    bool EsRegreso() const { return ImageName.toUpper() == QLatin1String("REGRESAR"); }
    bool EsLinea() const { return DataBoolean; }
};

// What a screen that hosts the tile menu supplies: its word for the preferences, an optional
// precondition, its badge rule and its product rule.
class IAnfitrionKiosko {
public:
    virtual ~IAnfitrionKiosko() = default;
    virtual QString Palabra() const = 0; // "Kit", "Verificador", "PV", "Comanda"
    // Tested before any tile is handled: "" when the touch may go on, otherwise the message to show.
    virtual QString Precondicion() const { return {}; }
    virtual QString Insignia(const TProductoKiosko& producto) const = 0;
    // A product tile was touched.
    virtual void ProductoElegido(int productoID) = 0;
};

// The badge rules: the stored price, or the price with the VAT that tax modes 2 and 3 add.
namespace InsigniaKiosko {
QString PrecioGuardado(const TProductoKiosko& p);
QString PrecioConImpuesto(const TProductoKiosko& p, int manejoIVA);
} // namespace InsigniaKiosko

// The answer to a touch.
struct TToqueKiosko {
    enum Accion {
        Nada,      // no tile, an ignored tile, or a leaf line without products
        Rechazado, // the host's precondition failed: show `Mensaje`
        Producto,  // handed to the host's product rule
        Nivel      // the tiles now show another level
    };
    Accion accion = Nada;
    QString Mensaje;
    int ProductoID = 0;
    bool Click = false; // the touch was taken: "Click.mp3"
};

// The navigation of the tile menu, apart from its widget: root lines; a line opens its sub-lines followed
// by its own products; a back tile leads one level up. The level shown lives only in the tiles (the back
// tile carries the level above). Every level change clears the selection and returns to the first page.
// A level is read whole before the tiles change, so a failing read (ErrorBD) leaves them as they were.
class TMenuKiosko {
public:
    TMenuKiosko(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion);

    const QVector<TCuadroKiosko>& Cuadros() const { return cuadros_; }
    // Grows by one at every level change, so the widget knows when to rebuild.
    int Version() const { return version_; }

    // The root lines; with none the tiles stay as they are. Answers whether they changed.
    bool CargaRaiz();
    TToqueKiosko Toca(int indice);

    // Paging over `porPagina` tiles a page.
    int Pagina() const { return pagina_; }
    int Paginas(int porPagina) const;
    bool SiguientePagina(int porPagina);
    bool PaginaAnterior();
    int Seleccion = -1;

private:
    void Fija(QVector<TCuadroKiosko> cuadros);
    TCuadroKiosko CuadroLinea(const TLineaKiosko& l) const;
    TCuadroKiosko CuadroProducto(const TProductoKiosko& p) const;
    static TCuadroKiosko CuadroRegreso(const QString& nivel);

    IFuenteMenuKiosko& fuente_;
    IAnfitrionKiosko& anfitrion_;
    QVector<TCuadroKiosko> cuadros_;
    int version_ = 0;
    int pagina_ = 0;
};
