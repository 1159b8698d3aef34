// Storing a 20-line goods receipt with its stock and cost moves through the store plan (TGuardaCompra
// → TConexionBD → server): the requests it takes and its time, against the same statements run by
// SQLite in-process in one transaction on the same file, the two alternating. Then 8 devices storing
// 100 receipts each at once, and the checks that the stock and the purchase costs came out exact.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>

#include "LoteEnProceso.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/TGuardaCompra.h"

namespace {

constexpr int kProductos = 40;
constexpr int kLineas = 20;

bool Llena(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    bool bien = Ejecuta(db, "BEGIN") &&
                Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO')") &&
                Ejecuta(db, "INSERT INTO Configura (empresaID) VALUES (1)");
    for (int i = 1; bien && i <= kProductos; ++i) {
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Productos (ID, empresaID, Clave, producto, Existencia, manejaInventarios, "
                      "pCompra) VALUES (%d, 1, 'K%04d', 'PRODUCTO %d', 0, %d, 0)",
                      i, i, i, i % 10 == 0 ? 0 : 1);
        bien = Ejecuta(db, sql);
    }
    bien = bien && Ejecuta(db, "COMMIT");
    sqlite3_close(db);
    return bien;
}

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
    for (int l = 0; l < kLineas; ++l) {
        TRenglonDetalle r;
        r.ID = 1 + (k * 7 + l) % kProductos;
        r.clave = QStringLiteral("K%1").arg(r.ID, 4, 10, QLatin1Char('0'));
        r.Cantidad = 1 + (k + l) % 3;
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
    const int veces = qEnvironmentVariableIntValue("BENCH_GUARDA_VECES") > 0
                          ? qEnvironmentVariableIntValue("BENCH_GUARDA_VECES")
                          : 41;
    const int dispositivos = 8;
    const int porDispositivo = qEnvironmentVariableIntValue("BENCH_GUARDA_VENTAS") > 0
                                   ? qEnvironmentVariableIntValue("BENCH_GUARDA_VENTAS")
                                   : 100;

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
                *c, db, veces, k, [](int n) { return Recepcion(n); },
                [](TConexionBD& cx, const TCompraPorGuardar& d) { TGuardaCompra::Guarda(cx, d); },
                [](const TCompraPorGuardar& d) { return TGuardaCompra::Plan(d, d.Token); }, m))
            return 1;
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "store: %s\n", qPrintable(e.mensaje()));
        return 1;
    }
    const double mServidor = m.Servidor, mProceso = m.Proceso, maxSolicitudes = m.Solicitudes;
    std::printf("store of a %d-line goods receipt with its stock and cost moves, median of %d: %.2f ms "
                "through the server, %.0f HTTP request(s) (target 1: %s); the same statements in-process in "
                "one transaction %.2f ms: ratio %.2f (target <= 1.5: %s)\n",
                kLineas, veces, mServidor, maxSolicitudes, maxSolicitudes == 1 ? "met" : "NOT MET", mProceso,
                mServidor / mProceso, mServidor / mProceso <= 1.5 ? "met" : "NOT MET");

    // 8 devices at once, each on its own stream.
    const double antes = Escalar(db, "SELECT Count(*) FROM OrdenCompra");
    const double existenciaAntes = Escalar(db, "SELECT Total(Existencia) FROM Productos");
    std::atomic<int> fallas{0}, listas{0};
    std::mutex mutex;
    std::vector<std::vector<TCompraPorGuardar>> recepciones(dispositivos);
    for (int t = 0; t < dispositivos; ++t)
        for (int j = 0; j < porDispositivo; ++j)
            recepciones[t].push_back(Recepcion(1000 + t * porDispositivo + j));
    QElapsedTimer reloj;
    std::vector<std::thread> hilos;
    for (int t = 0; t < dispositivos; ++t) {
        hilos.emplace_back([&, t] {
            try {
                auto c = servidor.NuevaConexion();
                ++listas;
                while (listas.load() < dispositivos)
                    std::this_thread::yield();
                for (const TCompraPorGuardar& r : recepciones[t])
                    TGuardaCompra::Guarda(*c, r);
            } catch (const ErrorBD& e) {
                std::lock_guard<std::mutex> l(mutex);
                std::fprintf(stderr, "device %d: %s\n", t, qPrintable(e.mensaje()));
                ++fallas;
            }
        });
    }
    while (listas.load() < dispositivos)
        std::this_thread::yield();
    reloj.start();
    for (auto& h : hilos)
        h.join();
    const double segundos = reloj.nsecsElapsed() / 1e9;

    TDinero recibido;
    for (const auto& rs : recepciones)
        for (const TCompraPorGuardar& r : rs)
            for (const TRenglonDetalle& l : r.Renglones)
                if (l.ID % 10 != 0)
                    recibido += l.Cantidad;
    const int esperadas = dispositivos * porDispositivo;
    const double guardadas = Escalar(db, "SELECT Count(*) FROM OrdenCompra") - antes;
    const double duplicados = Escalar(db, "SELECT Count(*) - Count(Distinct folio) FROM OrdenCompra");
    const double incompletas = Escalar(
        db, "SELECT Count(*) FROM OrdenCompra R WHERE (SELECT Count(*) FROM OrdenCompraDetalle D WHERE "
            "D.ordenCompra = R.folio) <> 20 OR (SELECT Count(*) FROM TokensDocumentos T WHERE T.folio = "
            "R.folio) <> 1");
    const double contador =
        Escalar(db, "SELECT FolioRM - 1 - (SELECT Max(folio) FROM OrdenCompra) FROM Configura");
    const double faltante =
        Escalar(db, "SELECT Total(Existencia) FROM Productos") - existenciaAntes - recibido.ADouble();
    const double costos =
        Escalar(db, "SELECT Count(*) FROM Productos WHERE Abs(pCompra - (10 + ID * 0.25)) > 1e-9");
    std::printf(
        "%d devices x %d receipts at once: %.0f receipts/s; stored %.0f of %d, duplicate folios %.0f, "
        "receipts not whole %.0f, counter off by %.0f, stock off by %.4f, costs off %.0f, failures %d: "
        "%s\n",
        dispositivos, porDispositivo, guardadas / segundos, guardadas, esperadas, duplicados, incompletas,
        contador, faltante, costos, fallas.load(),
        guardadas == esperadas && duplicados == 0 && incompletas == 0 && contador == 0 && faltante == 0 &&
                costos == 0 && fallas == 0
            ? "all checks met"
            : "CHECKS NOT MET");
    sqlite3_close_v2(db);
    return 0;
}
