// Storing a 20-line quote through the store plan (TGuardaCotizacion → TConexionBD → server): the
// requests it takes and its time, against the same statements run by SQLite in-process in one
// transaction on the same file, the two alternating.
#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>

#include "GuardaBanco.h"
#include "core/rules/TTokenDocumento.h"
#include "quotes/logic/TGuardaCotizacion.h"

namespace {

// A 20-line quote in tax mode 2; line l of quote k quotes 1 + (k + l) % 3 of product 1 + (k * 7 + l) % 40.
TCotizacionPorGuardar Cotizacion(int k) {
    TCotizacionPorGuardar c;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.VendedorID = 1;
    c.ClienteID = 1;
    c.MonedaID = 1;
    c.Vigencia = 15;
    c.ManejoIVA = 2;
    for (int l = 0; l < kLineasBanco; ++l) {
        TRenglonDetalle r = RenglonBanco(k, l);
        r.Precio = 20;
        r.Descuento = l % 4 == 0 ? 5 : 0;
        r.porcentajeImpuesto = 16;
        r.PLista = 1;
        c.Renglones << r;
    }
    c.Totales.Total = 1000;
    c.Token = TTokenDocumento::Genera();
    return c;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int veces = CifraBanco("BENCH_GUARDA_VECES", 41);
    ServidorBanco servidor;
    sqlite3* db = nullptr;
    if (!PreparaBanco(servidor, 1e6, db))
        return 1;
    if (!MideEImprime<TGuardaCotizacion>(servidor, db, veces, "quote", 1, Cotizacion))
        return 1;
    sqlite3_close_v2(db);
    return 0;
}
