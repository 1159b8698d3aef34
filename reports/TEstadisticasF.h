#pragma once
#include <QVector>

#include "core/rules/TFiltroLista.h"
#include "reports/logic/Estadisticas.h"
#include "ui/TFormaBase.h"

class QBarSet;
class QChart;
class QChartView;
class QDateEdit;
class QLineEdit;
class QStackedBarSeries;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TVistaRegistro;

// The statistics of the selected company (main menu item 17): a range of days, then six money totals
// as a bar chart, then the drill-down of a bar. It only reads, apart from its own scratch rows.
class TEstadisticasF : public TFormaBase {
    Q_OBJECT
public:
    // The menu items that decide a user's bars and the company's restaurant control are the main
    // menu's; whoever opens the screen hands them over.
    explicit TEstadisticasF(const TBarrasVisibles& visibles = {}, bool restaurante = false,
                            QWidget* parent = nullptr);
    ~TEstadisticasF() override;

    void FijaContexto(const TBarrasVisibles& visibles, bool restaurante);

    QStackedWidget* PaginadorDatos;
    QWidget* Consulta;
    QWidget* ResultadoGrafica;
    QWidget* ResultadoDetalle;
    TVistaRegistro* TablaFechas;
    QDateEdit* FechaInicio;
    QDateEdit* FechaFin;
    QChartView* Grafica;
    QStackedBarSeries* Series1;
    QLineEdit* BuscarTexto;
    QTreeWidget* ListaDetalle;
    TTemporizador* CargarResultados;
    TTemporizador* CargarResultadosDetalles;
    TTemporizador* Atras;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    void TablaFechasItemClick(int fila);
    void FechaInicioClosePicker();
    void FechaFinClosePicker();
    // A click on the bar at a position of the chart (-1: none hit).
    void GraficaClickSeries(int posicion);
    void BuscarTextoClickFind();
    void BuscarTextoClickClear();
    int CuentaElementosFiltrados() const;

    // What the chart and the list show, for whoever looks (and the tests).
    const QVector<TBarraEstadistica>& BarrasMostradas() const { return barras_; }
    const TTotalesEstadistica& TotalesMostrados() const { return totales_; }
    QString TituloGrafica() const { return titulo_; }
    QString SubtituloGrafica() const { return subtitulo_; }
    const QVector<TElementoDetalle>& ElementosDetalle() const { return elementos_; }

protected:
    void BotonAnteriorClick() override;

private:
    TConsultaEstadistica ConsultaActual() const;
    void CargarResultadosTimer();
    void CargarResultadosDetallesTimer();
    void AtrasTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void MuestraFecha(int fila, const QDate& fecha);
    void DibujaGrafica();
    void LlenaDetalle();
    void LimpiaDetalle();

    TBarrasVisibles visibles_;
    bool restaurante_ = false;
    TTotalesEstadistica totales_;
    QVector<TBarraEstadistica> barras_;
    QString titulo_;
    QString subtitulo_;
    QVector<TElementoDetalle> elementos_;
    QVector<QTreeWidgetItem*> items_; // one per non-category element, in order
    TFiltroLista filtro_;
    QChart* chart_;
};

extern TEstadisticasF* EstadisticasF;
