#pragma once
#include "catalogue/logic/ProductoEdicion.h"
#include "ui/IReceptorCodigoLeido.h"
#include "ui/TFormaEditor.h"

class QStackedWidget;
class QToolButton;
class TGeneraCodigoBarra;
class TPanelFoto;
struct TProductoEtiqueta;

// "Edición de Producto": one product of the selected company (id 0 = a new product, stored into the
// line given). Rows 0-4 required data, 5-6 stock and cost, 7-14 flags, 15-20 prices, 21-22 taxes,
// 23-24 optional data, 25-30 loyalty, limits, weight and photo, 31 active, 32 label, 33 price ranges.
class TProductosEditaF : public TFormaEditor, public IReceptorCodigoLeido {
    Q_OBJECT
public:
    TProductosEditaF(int productoID, int lineaID, QWidget* parent = nullptr);
    ~TProductosEditaF() override;

    enum Fila {
        FClave = 0,
        FProducto,
        FUnidad,
        FMoneda,
        FClaveSAT,
        FExistencia,
        FCosto,
        FManejaInventarios,
        FAutorizacion,
        FSeries,
        FKit,
        FRecurrente,
        FCaduca,
        FKiosko,
        FBascula,
        FPrecio1,
        FPrecioAbierto = 20,
        FIVA,
        FIEPS,
        FDatoAdicional,
        FCodigoBarra,
        FPuntos,
        FBonificacion,
        FMaximo,
        FMinimo,
        FPeso,
        FFoto,
        FActivo,
        FEtiqueta,
        FRangos
    };

    QStackedWidget* PaginadorDatos;
    QWidget* EditaProducto;
    QWidget* EditaFotos;
    TPanelFoto* Foto;
    TGeneraCodigoBarra* GeneraCodigoBarra; // the label page
    QToolButton* GrupoBotonDescarga;       // the label page's share button, in the title bar
    TListaSeleccion* ListaUnidadesMedida;
    TListaSeleccion* ListaMoneda;
    TTemporizador* AlmacenarDatosProducto;
    TTemporizador* RangosEdita;
    TTemporizador* Atras; // Tag 1: the next back action runs 5 ms later, once the screen repainted

    void ItemClick(int fila) override;
    void ItemIconoClick(int fila) override;
    void DescripcionChange() override;
    void CantidadChange() override;
    void BotonSiguienteClick() override;
    // The product as the rows hold it; false when a number row holds no number.
    bool LeeFilas(TProductoEdicion& p) const;
    void EscaneaCodigoBarra();
    // What the label page prints of the product: the rows as they stand, saved or not.
    TProductoEtiqueta ProductoEtiqueta() const;

    QWidget* VentanaReceptora() override { return this; }
    void EscribeCodigoLeido(const QString& codigo) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;

private:
    ProductoEdicionBD Datos() const;
    void AlmacenarDatosProductoTimer();
    void RangosEditaTimer();
    void PonSiNo(int fila, bool si);
    void PonNumero(int fila, double valor);
    void MuestraProducto(const TProductoEdicion& p, const TConfiguracionProductos& c);
    void PonUnidad(int id);
    void PonMoneda(int id);
    QString Titulo() const;
    bool Seleccionable(int fila) const;
    int lineaID_;
    TConfiguracionProductos config_;
    int estadoFoto_ = 0; // 0 no stored photo, 1 the stored photo is loaded (2 is the channel's removal mark)
    bool editada_[2] = {false, false}; // stock, cost typed by the user
};

extern TProductosEditaF* ProductosEditaF;
