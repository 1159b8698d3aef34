#pragma once
#include "sales/TSelectorDocumentoF.h"

// The company's stored quotes with their customers, oldest first. Picking one hands its folio to the
// window that opened the picker (a sale, the kiosk or the quote editor); an expired quote first asks
// whether to use the current prices. Only one exists at a time.
class TCotizacionesClonarF : public TSelectorDocumentoF {
    Q_OBJECT
public:
    explicit TCotizacionesClonarF(QWidget* parent = nullptr);
    ~TCotizacionesClonarF() override;

    static QString MensajeAbierto() {
        return QStringLiteral("Debe cerrar la ventana de Consulta de Cotización");
    }

    TReceptorDocumento ventanaCotizacion;
    // "¿Desea utilizar Precios Actuales?": "Sí" 100 loads at the current prices, "No" 101 keeps the quote's.
    TMensajes* PreguntaClonarPreciosActuales;
    int PreguntaTag = 0; // the folio the question is about

    const QVector<TCotizacionClonar>& Cotizaciones() const { return cotizaciones_; }

    void ListaCotizacionesItemClick(int indice);
    void PreguntaClonarPreciosActualesDialogButtonClick(int boton);

protected:
    void TemporizadorInicialTimer() override;

private:
    void Entrega(int folio, double tagFloat);
    QVector<TCotizacionClonar> cotizaciones_; // by list entry
};

extern TCotizacionesClonarF* CotizacionesClonarF;
