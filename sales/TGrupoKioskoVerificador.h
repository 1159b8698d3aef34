#pragma once
#include <QFrame>
#include <QVector>
#include <memory>

#include "catalogue/logic/TMenuKiosko.h"
#include "catalogue/logic/TPreferenciasKiosko.h"

class QGridLayout;
class QLabel;
class QToolButton;
class TFormaBase;

// The price checker's tile panel `GrupoKioskoPV`: header with the configuration row's drop-down, the
// row with the four adjusters and the position button, the tiles of the current page
// (`KioskoProductos`) and the page footer. Navigation is the shared TMenuKiosko and the layout keys
// ("KioskoVerificador...") the shared TPreferenciasKiosko; the screen docks the panel and owns the
// position button's rule, since the panel cannot see the splitter it sits beside.
class TGrupoKioskoVerificador : public QFrame {
    Q_OBJECT
public:
    TGrupoKioskoVerificador(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion, TFormaBase* forma,
                            QWidget* parent = nullptr);
    ~TGrupoKioskoVerificador() override;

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
    TPreferenciasKiosko* Preferencias() const { return preferencias_.get(); }
    // The tile button at a place of the current page, nullptr when the place is empty.
    QToolButton* CuadroEn(int posicion) const;

    void CargaDiseno();
    void CargaRaiz();
    void KioskoProductosItemClick(int indice);
    void MasColumnasClick();
    void MenosColumnasClick();
    void MasRenglonesClick();
    void MenosRenglonesClick();
    void GrupoKioskoPVHeaderDropDownButtonClick();
    void GrupoKioskoPVHeaderExpandButtonClick();
    void KioskoProductosNextPageClick();
    void KioskoProductosPreviousPageClick();
    // The five buttons of the configuration row share the panel's width.
    void AjustaBotones();
    void Reconstruye();

signals:
    void PosicionKioskoClick();

private:
    void Ajusta(void (TPreferenciasKiosko::*cambio)(TDisenoKiosko&));
    int PorPagina() const { return diseno_.Renglones * diseno_.Columnas; }

    TMenuKiosko menu_;
    IAnfitrionKiosko& anfitrion_;
    TFormaBase* forma_;
    std::unique_ptr<TPreferenciasKiosko> preferencias_;
    TDisenoKiosko diseno_;
    QGridLayout* rejilla_;
    QVector<QToolButton*> cuadros_;
};
