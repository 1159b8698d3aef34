#pragma once
#include <QSet>

#include "restaurant/logic/MonitorPreparacion.h"
#include "ui/TFormaBase.h"

class QButtonGroup;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The kitchen and bar display: a tile per order section with its pending dishes by diner, polled every
// 30 seconds, with a minute counter per tile, dish and section state buttons and a preparation area
// filter. A new window each time it is opened.
class TMonitorPreparacionF : public TFormaBase {
    Q_OBJECT
public:
    explicit TMonitorPreparacionF(QWidget* parent = nullptr);

    QWidget* ListaAreasPreparacion;
    QButtonGroup* SegmentosAreas;
    QWidget* ListaComandas;
    QFrame* GrupoConfiguracionKiosko;
    QToolButton* ModalidadKiosko;
    QToolButton* MasColumnas;
    QToolButton* MenosColumnas;
    QToolButton* MasRenglones;
    QToolButton* MenosRenglones;
    QToolButton* GrupoRecargarComandas;
    QToolButton* PaginaAnterior;
    QToolButton* PaginaSiguiente;
    QLabel* Hora;
    QLabel* EtiquetaEstado; // a failed poll, shown without a dialog
    QTimer* ComandasNuevas;
    QTimer* IncrementarMinutos;
    TTemporizador* BorrarComanda;
    TTemporizador* ConsultaIngredientes;
    TMensajes* MostrarIngredientes;
    int ComandasPendientes = 0;

    const QVector<TTileMonitor>& Tiles() const { return tiles_; }
    int Area() const { return area_; }
    int Renglones() const { return renglones_; }
    int Columnas() const { return columnas_; }
    // How many tiles were drawn since the window opened (the poll redraws only what it adds).
    int Dibujados() const { return dibujados_; }

    void ComandasNuevasTimer();
    void IncrementarMinutosTimer();
    void ComandaItemSelected(int tile, int plato);
    void BotonPreparandoClick(int tile);
    void BotonServidaClick(int tile);
    // A kit dish's own ingredients image: its Tag is the dish's position, TagFloat the order's folio,
    // TagString the product id. Anything else as sender does nothing.
    void BotonIngredientesClick(QObject* sender);
    void ConsultaIngredientesTimer();
    void ListaAreasPreparacionSelectSegment(int areaID);
    void GrupoRecargarComandasClick();
    // The gear: shows or hides the configuration bar (area filter and layout buttons).
    void ModalidadKioskoClick();
    void MasColumnasClick();
    void MenosColumnasClick();
    void MasRenglonesClick();
    void MenosRenglonesClick();
    int IndiceComanda(int folio, int seccion) const;

protected:
    void TemporizadorInicialTimer() override;

private:
    MonitorBD Datos() const;
    void Titulo();
    void DibujaPagina();
    QFrame* DibujaTile(int i);
    QWidget* BotonIngredientes(QWidget* padre, int folio, const TPlatoMonitor& plato);
    void RedibujaTile(int i);
    void GuardaDiseno();
    // Takes the served sections off the screen.
    void QuitaServidas();
    QVector<TTileMonitor> tiles_;
    QVector<QPair<int, int>> servidas_; // sections served and not yet taken off: (folio, section)
    QVector<QFrame*> marcos_;           // the frames shown, by tile index (nullptr off the page)
    QGridLayout* rejilla_;
    int area_ = 0;
    int renglones_ = 2;
    int columnas_ = 1;
    int pagina_ = 0;
    int dibujados_ = 0;
};
