#pragma once
#include <QVector>

#include "reports/logic/IncrementoPrecios.h"
#include "reports/logic/TablaReporte.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class TListaSeleccion;
class TModeloReporte;
class TVistaRegistro;

// The two-page wizard of the bulk product tools: parameters (a line, then what the tool asks), a
// preview of exactly the products the change will touch, a confirmation, one update. The price
// increase and the wallet percentages are built on it.
class TAsistenteProductosF : public TFormaBase {
    Q_OBJECT
public:
    TAsistenteProductosF(const QString& nombre, const QString& titulo, QWidget* parent = nullptr);

    QStackedWidget* PaginadorDatos;
    QWidget* SeleccionaParametros;
    QWidget* GridProductos;
    TVistaRegistro* TablaParametros;
    TListaSeleccion* ListaLineas;
    QLineEdit* PorcentajeIncremento;
    QToolButton* GrupoBotonSiguiente;
    QWidget* GrupoTotalProductos;
    QLabel* EtiquetaTotalProductos;
    QTableView* GridExcel;
    TMensajes* FinalizarOperacion;
    TTemporizador* CargaProductos;
    TTemporizador* AlmacenaDatos;

    void TablaParametrosItemClick(int fila);
    void ListaLineasItemClick(int indice);
    // Takes the typed percentage into its row; false when the text is refused (the editor stays open).
    bool PorcentajeIncrementoChange();
    void GrupoBotonSiguienteClick();
    void FinalizarOperacionDialogButtonClick(int boton);

protected:
    enum TipoFila { FilaLinea = 0, FilaReferencia = 1, FilaPorcentaje = 2 };
    // A percentage row's value: what was typed, 0 when empty.
    TDinero Porcentaje(int fila) const;
    int LineaElegida() const; // -1: all products
    void AgregaFila(int categoria, const QString& caption, int tag, const QString& icono, QWidget* detalle,
                    const QString& inicial = QString());
    void AgregaFilaLinea();
    // A tap on an entry of a row's pick list: the row takes its caption and number.
    void EligeOpcion(TListaSeleccion* lista, int indice);
    void AgregaFilaPorcentaje(int categoria, const QString& caption, const QString& inicial);

    // The first failing check of the parameters, "" when all pass.
    virtual QString RevisaParametros() const = 0;
    // The preview's grid and the ids of its products; raises ErrorBD.
    virtual TablaReporte CargaVista(QVector<int>& ids) = 0;
    // Stores the change for those ids; raises ErrorBD.
    virtual void Almacena(const QVector<int>& ids) = 0;
    virtual QString SinProductos() const = 0;
    virtual QString Exito() const = 0;
    // The preview's column shown first beside the key, so what the change sets is in view at once.
    virtual int ColumnaInicial() const { return 0; }
    // The tool's own row kinds beyond line and percentage.
    virtual void FilaPropia(int) {}

    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

private:
    void CargaProductosTimer();
    void AlmacenaDatosTimer();
    TModeloReporte* modelo_;
    QVector<int> ids_;
    bool cargandoPorcentaje_ = false;
};
