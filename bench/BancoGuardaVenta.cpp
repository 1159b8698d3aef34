// Storing a 20-line cash sale through the store plan (TGuardaVenta → TConexionBD → server): the
// requests it takes and its time, against the same statements run by SQLite in-process in one
// transaction on the same file, the two alternating. Then 8 tills storing 250 sales each at once:
// sales per second against the disk's own single-thread sync rate measured beside them, p99, and the
// checks that nothing was lost or doubled.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

#include "GuardaBanco.h"
#include "bench/MedicionBanco.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TTokenDocumento.h"
#include "sales/logic/TGuardaVenta.h"

namespace {

constexpr double kExistencia = 1e6;

// A 20-line cash sale paid in two methods; line l of sale k sells 1 + (k + l) % 3 of product
// 1 + (k * 7 + l) % 40, 20.00 each, VAT added.
TVentaPorGuardar Venta(int k) {
    TVentaPorGuardar v;
    v.EmpresaID = 1;
    v.UsuarioID = 1;
    v.VendedorID = 1;
    v.ClienteID = 1;
    v.MonedaID = 1;
    v.ManejoIVA = 2;
    v.MetodoPagoDefault = 1;
    TDinero importe;
    for (int l = 0; l < kLineasBanco; ++l) {
        TRenglonDetalle r = RenglonBanco(k, l);
        r.Precio = 20;
        r.PCompra = 12;
        r.porcentajeImpuesto = 16;
        r.PLista = 1;
        v.Renglones << r;
        importe += r.Cantidad * r.Precio;
    }
    v.Totales.ImporteDocumento = v.Totales.SubtotalDocumento = importe;
    v.Totales.IvaDocumento = importe * 0.16_d;
    v.Totales.TotalDocumento = importe * 1.16_d;
    v.Pagos = {{1, QStringLiteral("EFECTIVO"), 100, 100},
               {2, QStringLiteral("TARJETA"), v.Totales.TotalDocumento - 100,
                v.Totales.TotalDocumento - TDinero(100)}};
    v.Token = TTokenDocumento::Genera();
    return v;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int veces = CifraBanco("BENCH_GUARDA_VECES", 41);
    const int cajas = 8;
    const int ventasPorCaja = CifraBanco("BENCH_GUARDA_VENTAS", 250);

    ServidorBanco servidor;
    sqlite3* db = nullptr;
    if (!PreparaBanco(servidor, kExistencia, db))
        return 1;

    if (!MideEImprime<TGuardaVenta>(servidor, db, veces, "cash sale", 5, Venta))
        return 1;

    // 8 tills at once, each on its own stream.
    const double vendidasAntes = Escalar(db, "SELECT Count(*) FROM Remision");
    const double existenciaAntes = ExistenciaBanco(db);
    const auto ventas = DocumentosPorDispositivo(cajas, ventasPorCaja, Venta);
    // The disk's single-thread sync rate right before and right after the tills, in the same folder.
    const std::string carpeta = servidor.RutaBD().substr(0, servidor.RutaBD().rfind('/'));
    const double discoAntes = MideDisco(carpeta, 1, 1.0).PorSegundo();
    const uint64_t gruposAntes = servidor.Servidor().GruposEscritos();
    const uint64_t agrupadasAntes = servidor.Servidor().LotesAgrupados();
    const uint64_t puntosAntes = servidor.Servidor().PuntosDeControl();
    const uint64_t syncsAntes = servidor.Servidor().SincronizacionesWal();
    const TCargaBanco carga = CargaSimultanea<TGuardaVenta>(servidor, ventas, "till");
    const double grupos = double(servidor.Servidor().GruposEscritos() - gruposAntes);
    const double agrupadas = double(servidor.Servidor().LotesAgrupados() - agrupadasAntes);
    const double puntos = double(servidor.Servidor().PuntosDeControl() - puntosAntes);
    const double syncs = double(servidor.Servidor().SincronizacionesWal() - syncsAntes);
    const double discoEntre = MideDisco(carpeta, 1, 1.0).PorSegundo();
    // The same tills on a server that writes every sale on its own stream, in the same run, on a shop of its
    // own in a folder beside.
    double cadaUna = 0;
    {
        ServidorBanco solas("FULL", false);
        sqlite3* dbSolas = nullptr;
        if (PreparaBanco(solas, kExistencia, dbSolas)) {
            const TCargaBanco c = CargaSimultanea<TGuardaVenta>(solas, ventas, "till");
            cadaUna = c.Fallas == 0 ? cajas * ventasPorCaja / c.Segundos : 0;
        }
        sqlite3_close_v2(dbSolas);
    }
    const double disco = (discoAntes + discoEntre + MideDisco(carpeta, 1, 1.0).PorSegundo()) / 3;
    const double segundos = carga.Segundos;
    const std::vector<double>& todas = carga.Latencias;
    // Afterwards: every sale there once, with its own folio, whole, and the stock exact.
    const TDinero vendido = CantidadMovida(ventas);
    const int esperadas = cajas * ventasPorCaja;
    const TRevisionBanco r = RevisaDocumentos(
        db, "Remision", "FolioRem", vendidasAntes,
        "SELECT Count(*) FROM Remision R WHERE (SELECT Count(*) FROM RemisionDetalle D WHERE D.empresaID = "
        "R.empresaID AND D.id = R.id AND D.remision = R.folio) <> 20 OR (SELECT Count(*) FROM RemisionPagos "
        "P WHERE P.remision = "
        "R.folio) <> 2 OR (SELECT Count(*) FROM TokensDocumentos T WHERE T.folio = R.folio) <> 1");
    const double guardadas = r.Guardados;
    const double faltante = existenciaAntes - ExistenciaBanco(db) - vendido.ADouble();
    std::printf("%d tills x %d sales at once: %.0f sales/s, p99 %.1f ms, median %.1f ms; stored %.0f of %d, "
                "duplicate folios %.0f, sales not whole %.0f, counter off by %.0f, stock off by %.4f, "
                "failures %d: %s\n",
                cajas, ventasPorCaja, guardadas / segundos, todas.empty() ? 0 : Percentil(todas, 0.99),
                todas.empty() ? 0 : Percentil(todas, 0.5), guardadas, esperadas, r.Duplicados, r.Incompletos,
                r.Contador, faltante, carga.Fallas,
                guardadas == esperadas && r.Duplicados == 0 && r.Incompletos == 0 && r.Contador == 0 &&
                        faltante == 0 && carga.Fallas == 0
                    ? "all checks met"
                    : "CHECKS NOT MET");
    std::printf(
        "  written in %.0f transactions, %.1f sales each, synced in %.0f syncs of the WAL, %.1f sales "
        "each; the server checkpointed the WAL %.0f times\n",
        grupos, grupos > 0 ? agrupadas / grupos : 0, syncs, syncs > 0 ? agrupadas / syncs : 0, puntos);
    std::printf("  the same tills with every sale written on its own stream: %.0f sales/s; written together "
                "%.2f times that\n",
                cadaUna, cadaUna > 0 ? guardadas / segundos / cadaUna : 0);
    const double porDisco = guardadas / segundos / disco;
    std::printf("  the disk beside them: %.0f syncs/s from one thread (4 KiB written and fdatasync'd, "
                "measured before, between and after); the tills' sales/s are %.2f of it\n",
                disco, porDisco);
    // Then the ceiling: the same kind of sales one after another by SQLite alone, on the same file.
    std::vector<TLoteBD> lotes;
    for (int j = 0; j < 500; ++j) {
        const TVentaPorGuardar v = Venta(100000 + j);
        lotes.push_back(TGuardaVenta::Plan(v, v.Token));
    }
    const double techo = SeguidosEnProceso(servidor, lotes);
    std::printf(
        "  SQLite alone, the same sales one after another on one connection in-process (statements kept "
        "prepared, commits not synced): %.0f sales/s, %.2f of the disk; the tills reach %.2f of it\n",
        techo, techo / disco, techo > 0 ? guardadas / segundos / techo : 0);
    for (auto& l : lotes) // new tokens: the same sales again
        l = TGuardaVenta::Plan(Venta(200000 + int(&l - lotes.data())), TTokenDocumento::Genera());
    const double techo8 = SeguidosEnProceso(servidor, lotes, cajas);
    // The tills already reach what SQLite does with a sale's statements, so their target is set against
    // SQLite alone storing the same sales together: that ceiling moves with the CPU, not the disk.
    const double porTecho8 = techo8 > 0 ? guardadas / segundos / techo8 : 0;
    std::printf(
        "  SQLite alone, %d of those sales to a transaction, each in a savepoint: %.0f sales/s, %.2f of the "
        "disk; the tills reach %.2f of it (target >= 0.5: %s)\n",
        cajas, techo8, techo8 / disco, porTecho8, porTecho8 >= 0.5 ? "met" : "NOT met");
    sqlite3_close_v2(db);
    return 0;
}
