#pragma once
#include <functional>

#include "sales/IVentanaVenta.h"
#include "sales/logic/CargaDocumentoVenta.h"

// The loading step of a sale window's CargaDocumentoClonar timer: the handed order or quote goes into
// the window's engine, the cart is redrawn, the window's link names the document, and a quote's
// customer is handed back as the customer picker would (devuelveCliente: the window's hand-back step,
// which re-prices the cart when the customer's level differs). A refused, missing or failed document
// leaves the sale without a link. Answers the loading result (the document's observations among it).
TResultadoCarga CargaDocumentoEnVenta(IVentanaVenta& ventana, const TEntregaDocumento& entrega,
                                      const std::function<void()>& devuelveCliente);
