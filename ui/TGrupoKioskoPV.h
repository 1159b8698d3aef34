#pragma once
#include <QFont>
#include <QFrame>
#include <QSize>
#include <QVector>
#include <algorithm>
#include <memory>

#include "core/rules/TMenuKiosko.h"
#include "core/rules/TPreferenciasKiosko.h"

class QGridLayout;
class QLabel;
class QToolButton;
class TFormaBase;

// What a host changes in the tile panel.
struct TOpcionesGrupoKiosko {
    // A fifth button in the configuration row (`PosicionKiosko`); the host owns its rule, since the
    // panel cannot see the splitter it sits beside, and hears it through PosicionKioskoClick.
    bool BotonPosicion = false;
    // The header button opens and closes the configuration row itself; otherwise it only emits
    // DropDownButtonClick / ExpandButtonClick and the host does it.
    bool EncabezadoPropio = true;
    // Without a session (no preferences file) the adjusters still change the grid; otherwise they
    // only sound.
    bool AjusteSinPreferencias = true;
    // The badge as a second line of the tile's caption instead of a red label on its corner.
    bool InsigniaEnTexto = false;
    // The smallest size of the panel and of a tile (none when empty).
    QSize TamanoMinimo;
    QSize TamanoMinimoCuadro;
};

// The tile menu of product lines as a panel a screen carries (`GrupoKioskoPV`): the header with the
// configuration row's drop-down, the row adjusters, the tiles of the current page (`KioskoProductos`)
// and the page footer. The navigation lives in TMenuKiosko; the host supplies its word, hooks and data
// source, and its screen for messages.
class TGrupoKioskoPV : public QFrame {
    Q_OBJECT
public:
    TGrupoKioskoPV(IFuenteMenuKiosko& fuente, IAnfitrionKiosko& anfitrion, TFormaBase* forma,
                   const QString& encabezado, const TOpcionesGrupoKiosko& opciones = {},
                   QWidget* parent = nullptr);
    ~TGrupoKioskoPV() override;

    QLabel* Encabezado;
    QToolButton* BotonEncabezado; // drop-down while the configuration row is hidden, expander while shown
    QFrame* GrupoConfiguracionKiosko;
    QToolButton* MasColumnas;
    QToolButton* MenosColumnas;
    QToolButton* MasRenglones;
    QToolButton* MenosRenglones;
    QToolButton* PosicionKiosko = nullptr; // only with TOpcionesGrupoKiosko::BotonPosicion
    QWidget* KioskoProductos;
    QToolButton* PaginaAnterior;
    QToolButton* PaginaSiguiente;
    QLabel* Paginas;

    TMenuKiosko& Menu() { return menu_; }
    const TDisenoKiosko& Diseno() const { return diseno_; }
    TDisenoKiosko& Diseno() { return diseno_; }
    // nullptr until CargaDiseno found a session.
    TPreferenciasKiosko* Preferencias() const { return preferencias_.get(); }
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
    // A tile's caption in whole words wrapped within `ancho` × `alto` pixels (`reservadas` lines kept
    // free for the badge), written smaller down to 7 points until it fits; what still does not fit
    // ends in "…" on the right, so no word is cut at both edges. `usada` receives the font.
    static QString AcomodaTitulo(const QString& titulo, const QFont& fuente, int ancho, int alto,
                                 int reservadas = 0, QFont* usada = nullptr);
    // The configuration row's buttons share the panel's width.
    void AjustaBotones();
    void Reconstruye();

signals:
    void DropDownButtonClick();
    void ExpandButtonClick();
    void PosicionKioskoClick();
    // The configuration row was shown or hidden (its own header button).
    void ConfiguracionMostrada(bool visible);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int PorPagina() const { return std::max(1, diseno_.Renglones * diseno_.Columnas); }
    QVector<QToolButton*> BotonesConfiguracion() const;
    void Ajusta(void (TPreferenciasKiosko::*cambio)(TDisenoKiosko&), int TDisenoKiosko::*campo, int paso);

    TOpcionesGrupoKiosko opciones_;
    TMenuKiosko menu_;
    IAnfitrionKiosko& anfitrion_;
    TFormaBase* forma_;
    std::unique_ptr<TPreferenciasKiosko> preferencias_;
    TDisenoKiosko diseno_;
    QGridLayout* rejilla_;
    QVector<QToolButton*> cuadros_;
};
