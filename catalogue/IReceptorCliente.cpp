#include "catalogue/IReceptorCliente.h"

#include "catalogue/TClientesF.h"

IReceptorCliente::~IReceptorCliente() {
    if (!ClientesF)
        return;
    if (ClientesF->ManejadorPuntoVenta == this)
        ClientesF->ManejadorPuntoVenta = nullptr;
    if (ClientesF->ManejadorKioskoVenta == this)
        ClientesF->ManejadorKioskoVenta = nullptr;
    if (ClientesF->ManejadorCotizaciones == this)
        ClientesF->ManejadorCotizaciones = nullptr;
}
