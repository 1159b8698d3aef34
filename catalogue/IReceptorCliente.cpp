/*
 * Takes an opener that is being destroyed out of the customer picker, if there is one.
 */
#include "catalogue/IReceptorCliente.h"

#include "catalogue/TClientesF.h"

IReceptorCliente::~IReceptorCliente() {
    if (ClientesF)
        ClientesF->OlvidaReceptor(this);
}
