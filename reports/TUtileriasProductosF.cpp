/*
 * Shows a fixed menu of product tools and opens the chosen one in its own window. A click stores
 * the row number in the Tag of SeleccionMenuPrincipal and starts that timer, whose handler creates
 * the window. The position in Filas, the item's tag and the switch cases are the same number, so
 * the three must change together.
 */
#include "reports/TUtileriasProductosF.h"
#include "reports/SoloAdministrador.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "reports/TAsignaMonederoElectronicoF.h"
#include "reports/TExportarCatalogoProductosF.h"
#include "reports/TIncrementoPreciosF.h"
#include "reports/TValorInventarioF.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TUtileriasProductosF* UtileriasProductosF = nullptr;
// Supplies the Kardex window from outside; while it is empty, that menu row opens nothing.
std::function<QWidget*()> TUtileriasProductosF::AbreKardex;

namespace {
struct Utileria {
    const char* Caption;
    const char* Descripcion;
    const char* Icono;
};
// Order matters: "Valor de Inventario" is entry 3 and is opened by case 3.
const Utileria Filas[] = {
    {"Incremento de Precios", "Aplique un porcentaje a sus Precios de Venta", "Precio"},
    {"Kardex de Movimientos", "Revise las Entradas y Salidas de sus Productos", "Kardex"},
    {"Descuentos sobre Productos", "Cree campañas de descuentos a sus Productos", "Descuento"},
    {"Valor de Inventario", "Muestra lo Invertido en su Negocio", "ValorInventario"},
    {"Exportar Catálogo", "Exporta en Excel el Catálogo de Productos", "Productos"},
    {"Asigna Monedero Electrónico", "Aplique un porcentaje por cada Línea", "Monedero"}};
constexpr int FilaDescuentos = 2;
} // namespace

TUtileriasProductosF::TUtileriasProductosF(QWidget* parent)
    : TFormaBase("UtileriasProductosF", QStringLiteral("Utilerías de Productos"), parent) {
    BotonAccion->hide();
    TablaTipoOperacion = TListaVista::MenuFijo(QStringLiteral("TablaTipoOperacion"), Contenido());
    TablaTipoOperacion->BeginUpdate();
    // The limit repeats the number of entries in Filas; a new entry needs it raised, or it will
    // not be listed.
    for (int i = 0; i < 6; ++i) {
        const Utileria& u = Filas[i];
        TablaTipoOperacion->Agrega(QStringLiteral("<b>%1</b><br><b><font color=\"#1E90FF\">%2</font></b>")
                                       .arg(QString::fromUtf8(u.Caption), QString::fromUtf8(u.Descripcion)),
                                   i, QString::fromUtf8(u.Icono),
                                   i == FilaDescuentos ? QStringLiteral("ND") : QString());
    }
    TablaTipoOperacion->EndUpdate();
    ContenidoLayout()->addWidget(TablaTipoOperacion, 1);
    SeleccionMenuPrincipal = NuevoTemporizador("SeleccionMenuPrincipal");
    connect(SeleccionMenuPrincipal, &QTimer::timeout, this, [this] { SeleccionMenuPrincipalTimer(); });
    connect(TablaTipoOperacion, &TListaVista::ItemClick, this,
            [this](int i) { TablaTipoOperacionItemClick(i); });
    // The menu is complete once built, so the initial timer has nothing to load.
    TemporizadorInicial->stop();
}

TUtileriasProductosF::~TUtileriasProductosF() {
    // Cleared only if the global still refers to this window, as a later one may have replaced it.
    if (UtileriasProductosF == this)
        UtileriasProductosF = nullptr;
}

void TUtileriasProductosF::TablaTipoOperacionItemClick(int indice) {
    if (indice < 0 || indice >= TablaTipoOperacion->Cuenta())
        return;
    // The row number comes from the item's tag, not from its place in the list.
    const int fila = TablaTipoOperacion->Elemento(indice).Tag;
    if (fila == FilaDescuentos)
        return; // not offered: no sound, nothing opens
    // The administrator check comes before the sound and the timer, so a refusal leaves no pending
    // selection.
    if (!SoloAdministrador(*this))
        return;
    ReproduceSonido("Click.mp3");
    SeleccionMenuPrincipal->Tag = fila;
    SeleccionMenuPrincipal->start();
}

void TUtileriasProductosF::SeleccionMenuPrincipalTimer() {
    // Stopped before the window is created, so one click opens one window.
    SeleccionMenuPrincipal->stop();
    QWidget* w = nullptr;
    // Case 2 is absent because the click handler returns early for the discounts row.
    switch (SeleccionMenuPrincipal->Tag) {
    case 0:
        // The global is set here and cleared by the window's own destructor; the window has no
        // parent, so closing this menu does not destroy it.
        w = IncrementoPreciosF = new TIncrementoPreciosF();
        break;
    case 1:
        w = AbreKardex ? AbreKardex() : nullptr;
        break;
    case 3:
        w = ValorInventarioF = new TValorInventarioF();
        break;
    case 4:
        w = ExportarCatalogoProductosF = new TExportarCatalogoProductosF();
        break;
    case 5:
        w = AsignaMonederoElectronicoF = new TAsignaMonederoElectronicoF();
        break;
    default:
        break;
    }
    SeleccionMenuPrincipal->Tag = 0;
    // Null when there is no Kardex function, when it returned none, or for a row without a case.
    if (w) {
        w->show();
        w->raise();
    }
}
