/*
 * Reads the waiting accounts when the start timer fires and lists them, each entry carrying its
 * order id as the tag. A click packs that tag into a delivery for the kiosk or the sale window and
 * closes the picker. A failed or empty read ends in a message instead.
 */
#include "sales/TComandasPagarF.h"

#include <QHash>
#include <QLabel>

#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TComandasPagarF* ComandasPagarF = nullptr;

TComandasPagarF::TComandasPagarF(QWidget* parent)
    : TSelectorDocumentoF("ComandasPagarF", QStringLiteral("Comandas a Pagar"), "ListaComandasPagar",
                          QStringLiteral("Número de Comandas: "), parent) {
    ComandasPagarF = this;
    connect(Lista, &TListaVista::ItemClick, this, [this](int i) { ListaComandasPagarItemClick(i); });
}

TComandasPagarF::~TComandasPagarF() {
    // Only the picker that the global still names clears it, so destroying an older one cannot
    // wipe the pointer to a newer one.
    if (ComandasPagarF == this)
        ComandasPagarF = nullptr;
}

void TComandasPagarF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Comandas a Pagar"));
    // The list is shown again only after it was filled, so both error returns leave just the
    // message.
    Lista->hide();
    QVector<TComandaPagar> comandas;
    try {
        comandas = CargaDocumentoVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).ComandasPagar();
    } catch (const ErrorBD&) {
        MuestraError(CargaDocumentoVenta::MensajeError());
        return;
    }
    if (comandas.isEmpty()) {
        MuestraError(QStringLiteral("No hay Comandas por Pagar"));
        return;
    }
    Lista->BeginUpdate();
    Lista->Limpia();
    // Rows come by area name, so the tables of one area are together under its heading.
    QHash<int, int> areas;
    for (const TComandaPagar& c : comandas) {
        if (!areas.contains(c.AreaID))
            areas.insert(c.AreaID, Lista->AgregaCategoria(c.Area));
        const int i = Lista->Agrega(c.Texto(), c.Comanda, c.Icono());
        Lista->FijaCategoria(i, areas.value(c.AreaID));
    }
    Lista->EndUpdate();
    PieCuenta();
    Lista->show();
}

void TComandasPagarF::ListaComandasPagarItemClick(int indice) {
    if (indice < 0 || indice >= Lista->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    TEntregaDocumento e;
    e.Tag = Lista->Elemento(indice).Tag;
    // The quote picker sends "1" here. Tag is a plain number in both, so this text tells an order
    // from a quote.
    e.TagString = QStringLiteral("0");
    // The kiosk, when it opened the picker; never both.
    if (ventanaKioskoVenta.Activo())
        ventanaKioskoVenta.Entrega(e);
    else
        ventanaPuntoVenta.Entrega(e);
    close();
}
