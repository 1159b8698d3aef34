#pragma once
#include <QVector>

#include "core/rules/TFiltroLista.h"
#include "reports/logic/Estadisticas.h"
#include "ui/TFormaRangoFechas.h"

class QBarSet;
class QChart;
class QChartView;
class QLineEdit;
class QStackedBarSeries;
class QTreeWidget;
class QTreeWidgetItem;

// The statistics of the selected company (main menu item 17): a range of days, then six money totals
// as a bar chart, then the drill-down of a bar. It only reads, apart from its own scratch rows.
class TEstadisticasF : public TFormaRangoFechas {
    Q_OBJECT
public:
    // The menu items that decide a user's bars and the company's restaurant control are the main
    // menu's; whoever opens the screen hands them over.
    explicit TEstadisticasF(const TBarrasVisibles& visibles = {}, bool restaurante = false,
                            QWidget* parent = nullptr);
    ~TEstadisticasF() override;

    void FijaContexto(const TBarrasVisibles& visibles, bool restaurante);

    QWidget* ResultadoGrafica;
    QWidget* ResultadoDetalle;
    QChartView* Grafica;
    QStackedBarSeries* Series1;
    QLineEdit* BuscarTexto;
    QTreeWidget* ListaDetalle;
    TTemporizador* CargarResultados;
    TTemporizador* CargarResultadosDetalles;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    void TablaFechasItemClick(int fila);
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
    void RegresaPagina() override;

private:
    TConsultaEstadistica ConsultaActual() const;
    void CargarResultadosTimer();
    void CargarResultadosDetallesTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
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
