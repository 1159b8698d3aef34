#include "app/RegistroCompras.h"

#include "purchasing/TComprasF.h"
#include "purchasing/TGastosF.h"
#include "purchasing/TProveedoresF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasCompras() {
    RegistroPantallas::Registra<TProveedoresF>(4, ProveedoresF);
    RegistroPantallas::Registra<TComprasF>(12, ComprasF);
    // Expenses are the picker's last row; the screen frees itself when closed.
    TComprasF::RegistraOperacion(4, [] {
        auto* g = new TGastosF();
        g->show();
        return static_cast<QWidget*>(g);
    });
}
