/*
 * Unregisters a dying opener from the supplier picker, unless another has replaced it.
 */
#include "purchasing/IReceptorProveedor.h"

#include "purchasing/TProveedoresF.h"

IReceptorProveedor::~IReceptorProveedor() {
    if (ProveedoresF && ProveedoresF->ManejadorComprasModulosDiversos == this)
        ProveedoresF->ManejadorComprasModulosDiversos = nullptr;
}
