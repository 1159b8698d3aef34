#pragma once
#include "purchasing/logic/TDatosProveedores.h"

// What the supplier picker needs of the window that opened it (the purchase editor): the record to fill,
// and the step that applies it, which the window runs from its own one-shot DevuelveSeleccionProveedores
// timer. Its destructor takes it out of the picker, so a late pick never reaches a window that is gone.
class IReceptorProveedor {
public:
    virtual ~IReceptorProveedor();

    virtual pDatosProveedores DatosProveedorSeleccionado() = 0;
    // Starts the opener's DevuelveSeleccionProveedores timer (called once the record is filled).
    virtual void DevuelveSeleccionProveedores() = 0;
};
