#pragma once
#include <QFrame>
#include <memory>

#include "catalogue/logic/TMenuKiosko.h"
#include "catalogue/logic/TPreferenciasKiosko.h"

class QGridLayout;
class QLabel;
class QToolButton;
class TFormaBase;

// The tile menu of product lines as a panel a screen carries (`GrupoKioskoPV`): the header with the
// configuration row's drop-down, the row adjusters, the tiles of the current page (`KioskoProductos`)
// and the page footer. The navigation lives in TMenuKiosko; the host supplies its word, hooks and data
// source, and its screen for messages.
class TGrupoKioskoPV : public QFrame {
    Q_OBJECT
public:
    TGrupoKioskoPV(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion, TFormaBase* forma,
                   const QString& encabezado, QWidget* parent = nullptr);
    ~TGrupoKioskoPV() override;

    QLabel* Encabezado;
    QToolButton* BotonEncabezado; // drop-down while the configuration row is hidden, expander while shown
    QFrame* GrupoConfiguracionKiosko;
    QToolButton* MasColumnas;
    QToolButton* MenosColumnas;
    QToolButton* MasRenglones;
    QToolButton* MenosRenglones;
    QWidget* KioskoProductos;
    QToolButton* PaginaAnterior;
    QToolButton* PaginaSiguiente;
    QLabel* Paginas;

    TMenuKiosko& Menu() { return menu_; }
    const TDisenoKiosko& Diseno() const { return diseno_; }
    // The tile button at a place of the current page, nullptr when the place is empty.
    QToolButton* CuadroEn(int posicion) const;

    // From the host's creation: rows, columns and width from the preferences (none without a session).
    void CargaDiseno();
    // From the host's start step: the root lines.
    void CargaRaiz();
    void KioskoProductosItemClick(int indice);
    void MasColumnasClick();
    void MenosColumnasClick();
    void MasRenglonesClick();
    void MenosRenglonesClick();
    void GrupoKioskoPVHeaderDropDownButtonClick();
    void GrupoKioskoPVHeaderExpandButtonClick();
    void DivisorSplitterMoved(int ancho);
    void KioskoProductosNextPageClick();
    void KioskoProductosPreviousPageClick();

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
