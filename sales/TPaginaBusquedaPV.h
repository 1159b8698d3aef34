#pragma once
#include <QVector>
#include <QWidget>

#include "sales/logic/BusquedaProductos.h"

class IVentanaVenta;
class QLineEdit;
class QToolButton;
class TListaVista;
class TTemporizador;

// The results page of a sale window (ConsultaProductos). It takes the window's code box: a text is
// searched by key, description or barcode, a single match goes straight into the cart, several are
// listed here, and a quotation QR text resets the sale and loads the quote. A tap on an entry adds that
// product; the filter box narrows the loaded entries without asking the server again.
class TPaginaBusquedaPV : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaBusquedaPV(IVentanaVenta& ventana, QWidget* parent = nullptr);

    TListaVista* Productos;
    QLineEdit* BuscarTextoProducto;
    QToolButton* BotonBuscarTexto;
    QToolButton* BotonLimpiarTexto;
    QToolButton* BotonOcultar; // "Ocultar": back to the cart, the code box focused
    TTemporizador* CargaProductos;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    // What the code box's Enter (todo = false) and the whole-catalogue button (todo = true) do.
    void Busca(const QString& texto, bool todo);
    const QVector<TFilaBusqueda>& Filas() const { return filas_; }

private:
    void VaciaLista();
    void CargaProductosTimer();
    void ProductosItemClick(int indice);
    void BuscarTextoProductoClickFind();
    void BuscarTextoProductoClickClear();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    IVentanaVenta& v_;
    QVector<TFilaBusqueda> filas_; // one per entry, in list order
    QString texto_;
    bool consultaTodo_ = false; // BotonConsultarTodaBD.Tag
};
