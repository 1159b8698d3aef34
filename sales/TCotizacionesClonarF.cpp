/*
 * Loads the quotes into a vector when the start timer fires and lists them in the same order, so a
 * click position is also a position in the vector. A click on a current quote delivers its folio
 * at once; an expired one goes through the price question first, and the button pressed travels
 * along with the folio. Both ways end in the same delivery step, which closes the picker.
 */
#include "sales/TCotizacionesClonarF.h"

#include <QLabel>

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TCotizacionesClonarF* CotizacionesClonarF = nullptr;

TCotizacionesClonarF::TCotizacionesClonarF(QWidget* parent)
    : TSelectorDocumentoF("CotizacionesClonarF", QStringLiteral("Cotizaciones"), "ListaCotizaciones",
                          QStringLiteral("Número de Cotizaciones: "), parent) {
    CotizacionesClonarF = this;
    PreguntaClonarPreciosActuales = new TMensajes(this);
    PreguntaClonarPreciosActuales->setObjectName("PreguntaClonarPreciosActuales");
    PreguntaClonarPreciosActuales->Pie = Mensajes->Pie;
    PreguntaClonarPreciosActuales->Instruccion = QStringLiteral("Tipo de Clonación de Productos");
    PreguntaClonarPreciosActuales->BotonesPersonalizados({QStringLiteral("Sí"), QStringLiteral("No")});
    connect(Lista, &TListaVista::ItemClick, this, [this](int i) { ListaCotizacionesItemClick(i); });
}

TCotizacionesClonarF::~TCotizacionesClonarF() {
    if (CotizacionesClonarF == this)
        CotizacionesClonarF = nullptr;
}

void TCotizacionesClonarF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Cotizaciones"));
    Lista->hide();
    const bool ocultar = Sesion() && Sesion()->OcultarCotizacionesRemisionadas;
    try {
        cotizaciones_ =
            CargaDocumentoVenta(ModuloDeDatos->ConexionBD, EmpresaSeleccionada()).Cotizaciones(ocultar);
    } catch (const ErrorBD&) {
        // Click positions are checked against this vector, so after a failed read it must hold no
        // rows of an earlier one.
        cotizaciones_.clear();
        MuestraError(CargaDocumentoVenta::MensajeError());
        return;
    }
    if (cotizaciones_.isEmpty()) {
        MuestraError(QStringLiteral("No hay Cotizaciones por Mostrar"));
        return;
    }
    Lista->BeginUpdate();
    Lista->Limpia();
    const int categoria = Lista->AgregaCategoria(QStringLiteral("Seleccione de la Lista"));
    for (const TCotizacionClonar& c : cotizaciones_) {
        const int i = Lista->Agrega(c.Texto(), c.ID, c.Icono(), c.Insignia());
        Lista->FijaCategoria(i, categoria);
    }
    Lista->EndUpdate();
    PieCuenta();
    Lista->show();
}

void TCotizacionesClonarF::ListaCotizacionesItemClick(int indice) {
    if (indice < 0 || indice >= cotizaciones_.size())
        return;
    ReproduceSonido("Click.mp3");
    const TCotizacionClonar& c = cotizaciones_[indice];
    if (c.Vencida()) {
        // The folio is kept in the field because the answer handler receives only the button. For
        // an expired quote with folio 57 answered "No", the delivery carries Tag 57 and TagFloat
        // 101.
        PreguntaTag = c.Folio;
        const int boton =
            PreguntaClonarPreciosActuales->Muestra(QStringLiteral("¿Desea utilizar Precios Actuales?"));
        PreguntaClonarPreciosActualesDialogButtonClick(boton);
        return;
    }
    // Zero says that no price question was asked; the answers are 100 and 101.
    Entrega(c.Folio, 0);
}

void TCotizacionesClonarF::PreguntaClonarPreciosActualesDialogButtonClick(int boton) {
    // Any other way of leaving the question delivers nothing and keeps the picker open for another
    // choice.
    if (boton != 100 && boton != 101)
        return;
    Entrega(PreguntaTag, boton);
}

void TCotizacionesClonarF::Entrega(int folio, double tagFloat) {
    TEntregaDocumento e;
    e.Tag = folio;
    e.TagString = QStringLiteral("1");
    e.TagFloat = tagFloat;
    // The delivery is handed to the three receivers in turn, without the Activo test the order
    // picker makes.
    for (const TReceptorDocumento* r : {&ventanaPuntoVenta, &ventanaKioskoVenta, &ventanaCotizacion})
        r->Entrega(e);
    close();
}
