// Storing a 20-line cash sale through the store plan (TGuardaVenta → TConexionBD → server): the
// requests it takes and its time, against the same statements run by SQLite in-process in one
// transaction on the same file, the two alternating. Then 8 tills storing 250 sales each at once:
// sales per second against the disk's own single-thread sync rate measured beside them, p99, and the
// checks that nothing was lost or doubled.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LoteEnProceso.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TTokenDocumento.h"
#include "sales/logic/TGuardaVenta.h"

namespace {

// The disk's own rate: one thread writing a 4 KiB page and syncing it (fdatasync), one after another, for
// about `segundos`, in a file beside the database. Syncs per second.
double SincronizacionesDelDisco(const std::string& carpeta, double segundos) {
    const std::string ruta = carpeta + "/sincroniza.banco";
    const int fd = ::open(ruta.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    if (fd < 0)
        return 0;
    char pagina[4096] = {};
    QElapsedTimer reloj;
    reloj.start();
    int n = 0;
    while (reloj.nsecsElapsed() < segundos * 1e9) {
        pagina[0] = static_cast<char>(n);
        if (::pwrite(fd, pagina, sizeof pagina, static_cast<off_t>(n % 256) * 4096) != sizeof pagina ||
            ::fdatasync(fd) != 0)
            break;
        ++n;
    }
    const double rate = n / (reloj.nsecsElapsed() / 1e9);
    ::close(fd);
    ::unlink(ruta.c_str());
    return rate;
}

constexpr int kProductos = 40;
constexpr int kLineas = 20;
constexpr double kExistencia = 1e6;

bool Llena(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    bool bien =
        Ejecuta(db, "BEGIN") &&
        Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO')") &&
        Ejecuta(db, "INSERT INTO Configura (empresaID) VALUES (1)") &&
        Ejecuta(db, "INSERT INTO Clientes (Id, empresaID, nombre, Puntos) VALUES (1, 1, 'CLIENTE', 0)");
    for (int i = 1; bien && i <= kProductos; ++i) {
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Productos (ID, empresaID, Clave, producto, Existencia, manejaInventarios) "
                      "VALUES (%d, 1, 'K%04d', 'PRODUCTO %d', %.1f, %d)",
                      i, i, i, kExistencia, i % 10 == 0 ? 0 : 1);
        bien = Ejecuta(db, sql);
    }
    bien = bien && Ejecuta(db, "COMMIT");
    sqlite3_close(db);
    return bien;
}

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
    for (int l = 0; l < kLineas; ++l) {
        TRenglonDetalle r;
        r.ID = 1 + (k * 7 + l) % kProductos;
        r.clave = QStringLiteral("K%1").arg(r.ID, 4, 10, QLatin1Char('0'));
        r.Cantidad = 1 + (k + l) % 3;
        r.Precio = 20;
        r.PCompra = 12;
        r.porcentajeImpuesto = 16;
        r.PLista = 1;
        r.posicion = l + 1;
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
    const int veces = qEnvironmentVariableIntValue("BENCH_GUARDA_VECES") > 0
                          ? qEnvironmentVariableIntValue("BENCH_GUARDA_VECES")
                          : 41;
    const int cajas = 8;
    const int ventasPorCaja = qEnvironmentVariableIntValue("BENCH_GUARDA_VENTAS") > 0
                                  ? qEnvironmentVariableIntValue("BENCH_GUARDA_VENTAS")
                                  : 250;

    ServidorBanco servidor;
    if (!servidor.Listo() || !Llena(servidor.RutaBD())) {
        std::fprintf(stderr, "bench server: %s\n", servidor.Error().c_str());
        return 1;
    }
    sqlite3* db = AbreEnProceso(servidor);
    if (!db)
        return 1;

    int k = 0;
    TMedicionGuarda m;
    try {
        auto c = servidor.NuevaConexion();
        if (!MideGuarda(
                *c, db, veces, k, [](int n) { return Venta(n); },
                [](TConexionBD& cx, const TVentaPorGuardar& d) { TGuardaVenta::Guarda(cx, d); },
                [](const TVentaPorGuardar& d) { return TGuardaVenta::Plan(d, d.Token); }, m))
            return 1;
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "store: %s\n", qPrintable(e.mensaje()));
        return 1;
    }
    const double mServidor = m.Servidor, mProceso = m.Proceso, maxSolicitudes = m.Solicitudes;
    std::printf(
        "store of a %d-line cash sale, median of %d: %.2f ms through the server, %.0f HTTP request(s) "
        "(target <= 5: %s); the same statements in-process in one transaction %.2f ms: ratio %.2f "
        "(target <= 1.5: %s)\n",
        kLineas, veces, mServidor, maxSolicitudes, maxSolicitudes <= 5 ? "met" : "NOT MET", mProceso,
        mServidor / mProceso, mServidor / mProceso <= 1.5 ? "met" : "NOT MET");

    // 8 tills at once, each on its own stream.
    const double vendidasAntes = Escalar(db, "SELECT Count(*) FROM Remision");
    const double existenciaAntes =
        Escalar(db, "SELECT Total(Existencia) FROM Productos WHERE manejaInventarios = 1");
    std::vector<std::vector<double>> latencias(cajas);
    std::atomic<int> fallas{0}, listas{0};
    std::mutex mutex;
    std::vector<std::vector<TVentaPorGuardar>> ventas(cajas);
    for (int t = 0; t < cajas; ++t)
        for (int j = 0; j < ventasPorCaja; ++j)
            ventas[t].push_back(Venta(1000 + t * ventasPorCaja + j));
    // The disk's single-thread sync rate right before and right after the tills, in the same folder.
    const std::string carpeta = servidor.RutaBD().substr(0, servidor.RutaBD().rfind('/'));
    const double discoAntes = SincronizacionesDelDisco(carpeta, 1.0);
    QElapsedTimer reloj;
    std::vector<std::thread> hilos;
    for (int t = 0; t < cajas; ++t) {
        hilos.emplace_back([&, t] {
            try {
                auto c = servidor.NuevaConexion();
                ++listas;
                while (listas.load() < cajas)
                    std::this_thread::yield();
                for (const TVentaPorGuardar& v : ventas[t]) {
                    QElapsedTimer e;
                    e.start();
                    TGuardaVenta::Guarda(*c, v);
                    latencias[t].push_back(e.nsecsElapsed() / 1e6);
                }
            } catch (const ErrorBD& e) {
                std::lock_guard<std::mutex> l(mutex);
                std::fprintf(stderr, "till %d: %s\n", t, qPrintable(e.mensaje()));
                ++fallas;
            }
        });
    }
    while (listas.load() < cajas)
        std::this_thread::yield();
    reloj.start();
    for (auto& h : hilos)
        h.join();
    const double segundos = reloj.nsecsElapsed() / 1e9;
    const double disco = (discoAntes + SincronizacionesDelDisco(carpeta, 1.0)) / 2;
    std::vector<double> todas;
    for (const auto& l : latencias)
        todas.insert(todas.end(), l.begin(), l.end());

    // Afterwards: every sale there once, with its own folio, whole, and the stock exact.
    TDinero vendido;
    for (const auto& vs : ventas)
        for (const TVentaPorGuardar& v : vs)
            for (const TRenglonDetalle& r : v.Renglones)
                if (r.ID % 10 != 0)
                    vendido += r.Cantidad;
    const int esperadas = cajas * ventasPorCaja;
    const double guardadas = Escalar(db, "SELECT Count(*) FROM Remision") - vendidasAntes;
    const double duplicados = Escalar(db, "SELECT Count(*) - Count(Distinct folio) FROM Remision");
    const double incompletas = Escalar(
        db, "SELECT Count(*) FROM Remision R WHERE (SELECT Count(*) FROM RemisionDetalle D WHERE D.id = R.id "
            "AND D.remision = R.folio) <> 20 OR (SELECT Count(*) FROM RemisionPagos P WHERE P.remision = "
            "R.folio) <> 2 OR (SELECT Count(*) FROM TokensDocumentos T WHERE T.folio = R.folio) <> 1");
    const double contador =
        Escalar(db, "SELECT FolioRem - 1 - (SELECT Max(folio) FROM Remision) FROM Configura");
    const double existencia =
        Escalar(db, "SELECT Total(Existencia) FROM Productos WHERE manejaInventarios = 1");
    const double faltante = existenciaAntes - existencia - vendido.ADouble();
    std::printf("%d tills x %d sales at once: %.0f sales/s, p99 %.1f ms, median %.1f ms; stored %.0f of %d, "
                "duplicate folios %.0f, sales not whole %.0f, counter off by %.0f, stock off by %.4f, "
                "failures %d: %s\n",
                cajas, ventasPorCaja, guardadas / segundos, todas.empty() ? 0 : Percentil(todas, 0.99),
                todas.empty() ? 0 : Percentil(todas, 0.5), guardadas, esperadas, duplicados, incompletas,
                contador, faltante, fallas.load(),
                guardadas == esperadas && duplicados == 0 && incompletas == 0 && contador == 0 &&
                        faltante == 0 && fallas == 0
                    ? "all checks met"
                    : "CHECKS NOT MET");
    const double porDisco = guardadas / segundos / disco;
    std::printf("  the disk beside them: %.0f syncs/s from one thread (4 KiB written and fdatasync'd, "
                "measured right before and after); the tills' sales/s are %.2f of it (target >= 0.5: %s)\n",
                disco, porDisco, porDisco >= 0.5 ? "met" : "NOT met");
    sqlite3_close_v2(db);
    return 0;
}
