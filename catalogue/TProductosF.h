#pragma once
#include <QHash>
#include <QIcon>
#include <functional>

#include "catalogue/logic/ArbolLineas.h"
#include "catalogue/logic/ProductosBD.h"
#include "core/rules/TPlanRegistro.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaLista.h"

class QDateEdit;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TDialogoTarea;
class TProductosF;

// How the product list opens the product editor: given the product's id (0 = a new product) and the
// line a new product goes to, the factory creates the editor (not shown yet). The list shows it and
// hears its Guardado signal: a new product reloads the list, a stored one has its row read anew and
// rewritten in place. Without a factory registered the list offers no editor (no new-product button,
// row taps do nothing).
using FabricaEditorProducto = std::function<TFormaEditor*(int productoID, int lineaID)>;

// "Catálogo de Productos" (main menu item 2): the company's product lines as a tree with their own menu
// (sibling, child, rename, delete, photo, products), and the product list of a line or of a search by
// key, description or barcode. With the kardex mode set, a line tap lists its products at once, there
// is no delete, and a product tap is handed to the stock movement view through KardexProductoElegido.
class TProductosF : public TFormaLista, public IReceptorCodigoLeido {
    Q_OBJECT
public:
    explicit TProductosF(QWidget* parent = nullptr);
    ~TProductosF() override;

    static void RegistraEditor(FabricaEditorProducto fabrica);
    static bool HayEditor();

    bool ModoKardex() const { return modoKardex_; }
    // Set right after creation, before the start timer fires (the product utilities do so).
    void EstableceModoKardex(bool kardex);

    QWidget* GrupoBuscarProducto;
    QLineEdit* BuscarProducto;
    QToolButton* BotonEscaner;
    QWidget* SeleccionaLinea;
    QTreeWidget* Lineas;
    QString LineasTagString; // the search text of the list shown; empty: the selected line's products
    TDialogoTarea* MenuArbol;
    TDialogoTarea* EditaNombreNodo;
    QToolButton* BotonProductoNuevo;
    TTemporizador* CargaProductos;
    TTemporizador* MostrarResultadoLectorCodigoBarras;
    TTemporizador* EditaFotoLinea;
    TTemporizador* CrearProductosEdita;
    TTemporizador* AlmacenaDatos;

    // The stock movement view (kardex mode): the date page and the result page.
    QWidget* ConsultaFechaKardex;
    QTreeWidget* TablaFechas; // one category per row: start date, end date, run the query
    QDateEdit* FechaInicio;
    QDateEdit* FechaFin;
    QWidget* ResultadoKardex;
    QWidget* GrupoExistenciaProducto;
    QLabel* EtiquetaExistenciaProducto;
    QTreeWidget* ListaDetalle; // the movements, grouped under their kind
    TTemporizador* CargarResultados;
    QString ClaveKardex; // the product key of the chosen row

    // The selected line's id, 0 when none.
    int LineaSeleccionada() const;
    QTreeWidgetItem* NodoDeLinea(int id) const;
    void SeleccionaLineaID(int id);
    // The line's icon: its thumbnail, else the default line icon.
    QIcon LineasGetNodeIcon(int lineaID) const;
    bool TieneMiniatura(int lineaID) const { return miniaturas_.contains(lineaID); }
    // The row values kept beside each row's markup, by product id.
    const FilaProducto* Fila(int productoID) const;

    void LineasNodeClick(QTreeWidgetItem* nodo);
    void MenuArbolDialogButtonClick(int boton);
    void EditaNombreNodoDialogButtonClick(int boton);
    void BuscarProductoEnter();
    void BotonEscanerClick();
    void ItemClick(int indice) override;
    void TablaFechasItemClick(int tag);
    void BotonConsultaClick();

    // Hand-back of the line photo screen.
    void FotoLineaGuardada(int lineaID, const QByteArray& miniatura);
    void FotoLineaQuitada(int lineaID);

    // IReceptorCodigoLeido: the camera reader writes the code into BuscarProducto.
    QWidget* VentanaReceptora() override { return this; }
    void EscribeCodigoLeido(const QString& codigo) override;

signals:
    void KardexProductoElegido(int productoID, const QString& clave, double existencia);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    void RegistroGuardado(int id, bool nuevo) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;
    void BotonAnteriorClick() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CargaProductosTimer();
    void CargarResultadosTimer();
    void FechaElegida(QDateEdit* fecha, int fila);
    void EditaFotoLineaTimer();
    void AgregaNodos(QTreeWidgetItem* padre, const QVector<NodoLinea>& nodos);
    void EliminaNodo();
    void MuestraArbol();
    void ActualizaIconos();
    bool modoKardex_ = false;
    QHash<int, QIcon> miniaturas_; // ContenedorFotosLineas: the lines' thumbnails by line id
    QIcon iconoLinea_;
    QHash<int, FilaProducto> filas_;
    TGuardaRegistro lineaNueva_; // a new line's store, settled after a lost answer
};

extern TProductosF* ProductosF;
