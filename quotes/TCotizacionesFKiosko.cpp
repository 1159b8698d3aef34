// The quote window's tile panel: its side, its size and the header's buttons, with the layout keys it
// shares with the kiosk.
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <algorithm>

#include "quotes/TCotizacionesF.h"
#include "ui/Sonido.h"
#include "ui/TGrupoKioskoPV.h"

namespace {
bool Atravesado(int lado) {
    return lado == 1 || lado == 3; // bottom and top lie across the window
}
} // namespace

// The layout from the device settings, once, at creation. A side code outside 0..3 was read as the
// panel's design side, the right.
void TCotizacionesF::RestauraDiseno() {
    GrupoKioskoPV->CargaDiseno();
    const TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    lado_ = d.Posicion;
    anchoPanel_ = d.Ancho;
    altoPanel_ = d.Alto;
    AcoplaPanel();
}

// Docks the panel on its side of the cart (0 right, 1 bottom, 2 left, 3 top), the splitter on its inner
// edge, at its width or, lying across, its height.
void TCotizacionesF::AcoplaPanel() {
    Divisor->setOrientation(Atravesado(lado_) ? Qt::Vertical : Qt::Horizontal);
    const bool antes = lado_ == 2 || lado_ == 3;
    Divisor->insertWidget(antes ? 0 : 1, GrupoKioskoPV);
    const int total =
        Atravesado(lado_) ? std::max(Divisor->height(), height() - 100) : std::max(Divisor->width(), width());
    const int panel = Atravesado(lado_) ? altoPanel_ : anchoPanel_;
    const int carrito = std::max(60, total - panel);
    Divisor->setSizes(antes ? QList<int>{panel, carrito} : QList<int>{carrito, panel});
    Divisor->setStretchFactor(antes ? 1 : 0, 1);
    Divisor->setStretchFactor(antes ? 0 : 1, 0);
    GrupoKioskoPV->AjustaBotones();
}

// Right, bottom, left, top and round again: 210 deep, as wide as the screen when lying across. The
// sizes stored are those of the new side.
void TCotizacionesF::PosicionKioskoClick() {
    GrupoKioskoPV->hide();
    lado_ = (lado_ + 1) % 4;
    if (Atravesado(lado_)) {
        const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
        anchoPanel_ = pantalla ? pantalla->geometry().width() : width();
        altoPanel_ = 210;
    } else {
        anchoPanel_ = 210;
    }
    AcoplaPanel();
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    d.Posicion = lado_;
    d.Ancho = anchoPanel_;
    d.Alto = altoPanel_;
    if (GrupoKioskoPV->Preferencias())
        GrupoKioskoPV->Preferencias()->GuardaDivisor(anchoPanel_, altoPanel_, lado_);
    GrupoKioskoPV->show();
    ReproduceSonido(QStringLiteral("Click.mp3"));
}

void TCotizacionesF::DivisorSplitterMoved() {
    if (Atravesado(lado_))
        altoPanel_ = GrupoKioskoPV->height();
    else
        anchoPanel_ = GrupoKioskoPV->width();
    TDisenoKiosko& d = GrupoKioskoPV->Diseno();
    d.Ancho = anchoPanel_;
    d.Alto = altoPanel_;
    d.Posicion = lado_;
    if (GrupoKioskoPV->Preferencias())
        GrupoKioskoPV->Preferencias()->GuardaDivisor(anchoPanel_, altoPanel_, lado_);
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
}

// Opening and closing the configuration row both bring the panel back to its stored height.
void TCotizacionesF::GrupoKioskoPVHeaderDropDownButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->AjustaBotones();
    GrupoKioskoPV->GrupoConfiguracionKiosko->show();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::UpArrow);
    altoPanel_ = GrupoKioskoPV->Diseno().Alto;
    AcoplaPanel();
}

void TCotizacionesF::GrupoKioskoPVHeaderExpandButtonClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    GrupoKioskoPV->GrupoConfiguracionKiosko->hide();
    GrupoKioskoPV->BotonEncabezado->setArrowType(Qt::DownArrow);
    altoPanel_ = GrupoKioskoPV->Diseno().Alto;
    AcoplaPanel();
}
