/*
 * Fills a picker's list from the rows its subclass supplies and turns a tap into a deferred
 * opening. The initial timer loads the rows into filas_ and the list; a tap finds its row through
 * the entry's Tag, runs AlElegir and starts SeleccionMenuPrincipal, whose tick calls Abre. The row
 * number travels between those two steps in the timer's own Tag.
 */
#include "ui/TFormaOperaciones.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/TListaVista.h"

TFormaOperaciones::TFormaOperaciones(const QString& nombre, const QString& caption, QWidget* parent)
    : TFormaBase(nombre, caption, parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Seleccione Operación"));
    BotonAccion->hide();
    TablaTipoOperacion = TListaVista::MenuFijo(QStringLiteral("TablaTipoOperacion"), Contenido());
    ContenidoLayout()->addWidget(TablaTipoOperacion, 1);
    SeleccionMenuPrincipal = NuevoTemporizador("SeleccionMenuPrincipal");
    connect(SeleccionMenuPrincipal, &QTimer::timeout, this, [this] { SeleccionMenuPrincipalTimer(); });
    connect(TablaTipoOperacion, &TListaVista::ItemClick, this,
            [this](int i) { TablaTipoOperacionItemClick(i); });
}

void TFormaOperaciones::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    filas_ = FilasDelUsuario();
    TablaTipoOperacion->BeginUpdate();
    TablaTipoOperacion->Limpia();
    for (const auto& f : filas_) {
        if (!f.Visible)
            continue;
        const QString color = f.Seleccionable ? QStringLiteral("#1E90FF") : QStringLiteral("#A0A0A0");
        TablaTipoOperacion->Agrega(QStringLiteral("<b>") + f.Caption +
                                       QStringLiteral("</b><br><font color=\"") + color +
                                       QStringLiteral("\">") + f.Descripcion + QStringLiteral("</font>"),
                                   f.Fila, f.Icono, f.Insignia);
    }
    TablaTipoOperacion->EndUpdate();
    TablaTipoOperacion->show();
}

void TFormaOperaciones::TablaTipoOperacionItemClick(int indice) {
    if (indice < 0 || indice >= TablaTipoOperacion->Cuenta())
        return;
    // Hidden rows have no entry, so the index is not the row: with row 1 of 0, 1, 2 hidden, index
    // 1 carries Tag 2. Elegible uses that number as a position in filas_, so each Fila must equal
    // its position there.
    const int fila = TablaTipoOperacion->Elemento(indice).Tag;
    if (!Elegible(fila))
        return;
    AlElegir();
    SeleccionMenuPrincipal->Tag = fila;
    SeleccionMenuPrincipal->start();
}

void TFormaOperaciones::SeleccionMenuPrincipalTimer() {
    // Stopped first so that the tick cannot repeat while Abre opens a window.
    SeleccionMenuPrincipal->stop();
    const int fila = SeleccionMenuPrincipal->Tag;
    SeleccionMenuPrincipal->Tag = 0;
    Abre(fila);
}
