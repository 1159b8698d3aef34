#pragma once
#include <QVector>
#include <memory>

#include "core/rules/TMenuKiosko.h"
#include "sales/logic/TDatosVerificador.h"
#include "sales/logic/TOpcionesVerificador.h"
#include "sales/logic/TVerificadorPrecios.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QStackedWidget;
class FuenteProductosBD;
class TDatosMenuKiosko;
class TGrupoKioskoPV;
class TListaVista;

// The price checker "Verificador de Precios": products are looked up by description, by the camera or
// on the tiles, and each one looked up joins a running list priced and totalled as a sale would be
// (the engine's checker profile). Nothing is stored. A user who is not an administrator cannot leave
// it (neither the back button nor the back key), open its side menu or change the tile panel's layout.
class TVerificadorPreciosF : public TFormaBase, public IReceptorCodigoLeido, public IAnfitrionKiosko {
    Q_OBJECT
public:
    explicit TVerificadorPreciosF(QWidget* parent = nullptr);
    ~TVerificadorPreciosF() override;

    static QString Titulo() { return QStringLiteral("Verificador de Precios"); }
    // The sales picker's row: a new checker every time, maximized; the global names the newest.
    static TVerificadorPreciosF* Abre(QWidget* parent = nullptr);

    QWidget* GrupoCentral;
    QLabel* EtiquetaNombreCliente;
    QToolButton* BotonBorrar;
    QStackedWidget* PaginadorDatos;
    QWidget* CarritoCompra;
    QWidget* ConsultaProductos;
    QWidget* PanelSuperior;
    QToolButton* BotonEscaner;
    QToolButton* BotonConsultarTodaBD;
    QLineEdit* BuscarProducto;
    QWidget* PanelInferior;
    QSplitter* Divisor;
    QWidget* GrupoCarritoCompra;
    TListaVista* ProductosUsuario;
    QWidget* GrupoTotalVenta;
    QLabel* EtiquetaTotalVenta;
    TGrupoKioskoPV* GrupoKioskoPV;
    QLineEdit* BuscarTextoProducto;
    TListaVista* Productos;
    QWidget* MenuLateral;
    QListWidget* ListaOpcionesMenuLateral;
    TTemporizador* Atras;
    TTemporizador* FocoBuscar;
    TTemporizador* CargaProductos;
    TTemporizador* CargaProductosDetalle;
    TTemporizador* BorrarRenglon;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    const TVerificadorPrecios& Verificador() const { return verificador_; }
    const TOpcionesVerificador* Opciones() const { return opciones_.get(); }
    bool Bloqueado() const { return !esAdmin_; }
    bool MenuLateralAbierto() const;

    // User actions; the widgets' signals call these.
    void BuscarProductoKeyDown();
    void BotonConsultarTodaBDClick();
    void BuscarProductoChange();
    void ProductosItemClick(int indice);
    void BuscarTextoProductoClickFind();
    void BuscarTextoProductoClickClear();
    void ProductosUsuarioItemMoreOptionClick(int indice);
    void ProductosUsuarioItemBitmapClick(int indice);
    void BotonBorrarClick();
    void BotonEscanerClick();
    void GrupoCentralClick();
    void ListaOpcionesMenuLateralItemClick(int tag);
    void PosicionKioskoClick();
    void DivisorSplitterMoved();
    void VerPedidoUpdate();
    int RegresaPosicionProducto(int productoID) const;

    // The camera reader's opener.
    QWidget* VentanaReceptora() override { return this; }

    // The tile menu's host.
    QString Palabra() const override { return QStringLiteral("Verificador"); }
    QString Insignia(const TProductoKiosko& p) const override;
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonBorrarClick(); }
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ConstruyeTitulo();
    void ConstruyeCarrito();
    void ConstruyeConsulta();
    void ConstruyeMenuLateral();
    void AtrasTimer();
    void FocoBuscarTimer();
    void CargaProductosTimer();
    void CargaProductosDetalleTimer();
    void BorrarRenglonTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void GrupoNuevaVentaClick();
    void TotalizaVentaActual();
    void RegresaPrincipal();
    void DibujaAlta(const TAltaVerificador& alta);
    // Docks the tile panel on its side (0 right, 1 bottom, 2 left, 3 top) with its stored size.
    void AcomodaPanel();
    void AplicaOpciones();
    void CierraMenuLateral();

    bool esAdmin_ = false;
    std::unique_ptr<TDatosVerificador> datos_;
    std::unique_ptr<FuenteProductosBD> productos_;
    std::unique_ptr<TDatosMenuKiosko> fuenteMenu_;
    std::unique_ptr<TOpcionesVerificador> opciones_;
    TVerificadorPrecios verificador_;
    QVector<TProductoVerificador> resultados_;
    int seleccionResultado_ = -1;
};

extern TVerificadorPreciosF* VerificadorPreciosF;
