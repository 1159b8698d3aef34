#pragma once
#include "catalogue/logic/TDatosClientes.h"

// What the customer picker needs of the window that opened it (the point of sale, the kiosk sales
// screen, quotes): the record to fill, and the step that applies the filled record to the document in
// progress, which the window runs from its own one-shot DevuelveSeleccionClientes timer.
//
// An opener sets itself into exactly one of the picker's three opener fields after creating the picker;
// the destructor takes it out of them again, so a picker never hands a customer to a window that is gone.
class IReceptorCliente {
public:
    virtual ~IReceptorCliente();

    // The opener's allocated customer record.
    virtual pDatosClientes DatosClienteSeleccionado() = 0;
    // Enables the opener's DevuelveSeleccionClientes timer (called once the record is filled).
    virtual void DevuelveSeleccionClientes() = 0;
};
