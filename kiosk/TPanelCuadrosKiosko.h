#pragma once
#include <QFrame>
#include <memory>

#include "catalogue/logic/TMenuKiosko.h"
#include "catalogue/logic/TPreferenciasKiosko.h"

class QGridLayout;
class QLabel;
class QToolButton;
class TFormaBase;

// The kiosk's tile panel `GrupoKioskoPV`: the header "Kiosko" with its drop-down / expander button, the
// configuration row (more or fewer columns and rows, and the side button), the tiles of the current page
// (`KioskoProductos`) and the page footer. The navigation is TMenuKiosko's and the grid keys are
// TPreferenciasKiosko's; the side, width and height belong to the screen, which docks the panel.
class TPanelCuadrosKiosko : public QFrame {
    Q_OBJECT
public:
    TPanelCuadrosKiosko(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion, TFormaBase* forma,
                        QWidget* parent = nullptr);
    ~TPanelCuadrosKiosko() override;

    QLabel* Encabezado;
    QToolButton* BotonEncabezado; // drop-down while the configuration row is hidden, expander while shown
    QFrame* GrupoConfiguracionKiosko;
    QToolButton* MasColumnas;
    QToolButton* MenosColumnas;
    QToolButton* MasRenglones;
    QToolButton* MenosRenglones;
    QToolButton* PosicionKiosko;
    QWidget* KioskoProductos;
    QToolButton* PaginaAnterior;
    QToolButton* PaginaSiguiente;
    QLabel* Paginas;

    TMenuKiosko& Menu() { return menu_; }
    TDisenoKiosko& Diseno() { return diseno_; }
    TPreferenciasKiosko* Preferencias() { return preferencias_.get(); }
    QToolButton* CuadroEn(int posicion) const;

    // At the screen's creation: the layout keys (written when missing); none without a session.
    void CargaDiseno();
    void CargaRaiz();
    void KioskoProductosItemClick(int indice);
    void MasColumnasClick();
    void MenosColumnasClick();
    void MasRenglonesClick();
    void MenosRenglonesClick();
    void KioskoProductosNextPageClick();
    void KioskoProductosPreviousPageClick();
    // The configuration row's buttons each take a fifth of the panel's width.
    void AjustaBotones();

signals:
    void DropDownButtonClick();
    void ExpandButtonClick();
    void PosicionKioskoClick();

private:
    void Reconstruye();
    int PorPagina() const { return diseno_.Renglones * diseno_.Columnas; }

    TMenuKiosko menu_;
    IAnfitrionKiosko& anfitrion_;
    TFormaBase* forma_;
    std::unique_ptr<TPreferenciasKiosko> preferencias_;
    TDisenoKiosko diseno_;
    QGridLayout* rejilla_;
    QVector<QToolButton*> cuadros_;
};
