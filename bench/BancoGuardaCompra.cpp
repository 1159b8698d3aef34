// Storing a 20-line goods receipt with its stock and cost moves through the store plan (TGuardaCompra
// → TConexionBD → server): the requests it takes and its time, against the same statements run by
// SQLite in-process in one transaction on the same file, the two alternating. Then 8 devices storing
// 100 receipts each at once, and the checks that the stock and the purchase costs came out exact.
#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "GuardaBanco.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/TGuardaCompra.h"

namespace {

// The cost every receipt pays for a product, so that whichever device stores last the cost is known.
double Costo(int producto) {
    return 10 + producto * 0.25;
}

// A 20-line receipt paid at once: line l of receipt k receives 1 + (k + l) % 3 of product
// 1 + (k * 7 + l) % 40.
TCompraPorGuardar Recepcion(int k) {
    TCompraPorGuardar c;
    c.Tipo = 1;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.ProveedorID = 1;
    c.MonedaID = 1;
    c.MetodoPagoID = 1;
    TDinero total;
    for (int l = 0; l < kLineasBanco; ++l) {
        TRenglonDetalle r = RenglonBanco(k, l);
        r.PCompra = TDinero::DeDouble(Costo(r.ID));
        r.Importe = r.Cantidad * r.PCompra;
        total += r.Importe;
        c.Renglones << r;
    }
    c.Subtotal = c.Total = total;
    c.Token = TTokenDocumento::Genera();
    return c;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int veces = CifraBanco("BENCH_GUARDA_VECES", 41);
    const int dispositivos = 8;
    const int porDispositivo = CifraBanco("BENCH_GUARDA_VENTAS", 100);

    ServidorBanco servidor;
    sqlite3* db = nullptr;
    if (!PreparaBanco(servidor, 0, db))
        return 1;

    if (!MideEImprime<TGuardaCompra>(servidor, db, veces, "goods receipt with its stock and cost moves", 1,
                                     Recepcion))
        return 1;

    // 8 devices at once, each on its own stream.
    const double antes = Escalar(db, "SELECT Count(*) FROM OrdenCompra");
    const double existenciaAntes = ExistenciaBanco(db);
    const auto recepciones = DocumentosPorDispositivo(dispositivos, porDispositivo, Recepcion);
    const TCargaBanco carga = CargaSimultanea<TGuardaCompra>(servidor, recepciones, "device");
    const double segundos = carga.Segundos;

    const TDinero recibido = CantidadMovida(recepciones);
    const int esperadas = dispositivos * porDispositivo;
    const TRevisionBanco r = RevisaDocumentos(
        db, "OrdenCompra", "FolioRM", antes,
        "SELECT Count(*) FROM OrdenCompra R WHERE (SELECT Count(*) FROM OrdenCompraDetalle D WHERE "
        "D.ordenCompra = R.folio) <> 20 OR (SELECT Count(*) FROM TokensDocumentos T WHERE T.folio = "
        "R.folio) <> 1");
    const double faltante = ExistenciaBanco(db) - existenciaAntes - recibido.ADouble();
    const double costos =
        Escalar(db, "SELECT Count(*) FROM Productos WHERE Abs(pCompra - (10 + ID * 0.25)) > 1e-9");
    std::printf(
        "%d devices x %d receipts at once: %.0f receipts/s; stored %.0f of %d, duplicate folios %.0f, "
        "receipts not whole %.0f, counter off by %.0f, stock off by %.4f, costs off %.0f, failures %d: "
        "%s\n",
        dispositivos, porDispositivo, r.Guardados / segundos, r.Guardados, esperadas, r.Duplicados,
        r.Incompletos, r.Contador, faltante, costos, carga.Fallas,
        r.Guardados == esperadas && r.Duplicados == 0 && r.Incompletos == 0 && r.Contador == 0 &&
                faltante == 0 && costos == 0 && carga.Fallas == 0
            ? "all checks met"
            : "CHECKS NOT MET");
    sqlite3_close_v2(db);
    return 0;
}
