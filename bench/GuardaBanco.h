#pragma once
// What the document-store benches share besides the in-process reference (LoteEnProceso.h): the shop
// they store into, the lines their documents carry, the printed line of one store against its
// statements in-process, and many devices storing at once, each on its own stream.
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "LoteEnProceso.h"
#include "ServidorBanco.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TRenglonDetalle.h"

constexpr int kProductosBanco = 40;
constexpr int kLineasBanco = 20;

// The environment variable's value when it is a positive number, else `porOmision`.
int CifraBanco(const char* variable, int porOmision);

// Company 1 with its settings row, customer 1 with no points, and products 1..40 ("K0001" ...) with
// `existencia` in stock and no purchase cost; every tenth product keeps no inventory. False (the
// statement on stderr) when it could not be written.
bool LlenaTiendaBanco(const std::string& ruta, double existencia);

// Line l of document k: 1 + (k + l) % 3 of product 1 + (k * 7 + l) % 40, at position l + 1; the store
// fills in its prices.
TRenglonDetalle RenglonBanco(int k, int l);

// The server with the shop filled, and the bench database opened in-process beside it; false (the
// reason on stderr) when either failed.
bool PreparaBanco(ServidorBanco& servidor, double existencia, sqlite3*& db);

// "store of a <documento>, median of <veces>: ... (target ...: met)" for one store against its
// statements in-process; `maxSolicitudes` is the most requests a store may take (1: exactly one).
void ImprimeGuarda(const char* documento, int veces, const TMedicionGuarda& m, int maxSolicitudes);

// SQLite alone, with nothing between: the plans stored one after another on one connection
// in-process, its statements kept prepared and its commits not synced (the server syncs outside the
// write lock). Documents per second, 0 when one failed: what no number of devices storing at once
// can pass, since each store holds the write lock while its statements run.
// With `porTransaccion` above 1, that many plans share each transaction, each in a savepoint of its own: what
// a server writing documents together could reach at best.
double SeguidosEnProceso(const ServidorBanco& servidor, const std::vector<TLoteBD>& lotes,
                         int porTransaccion = 1);

// Stock of the products that keep inventory.
double ExistenciaBanco(sqlite3* db);

// What `tabla` holds after many devices stored into it: documents more than `antes`, folios taken twice,
// documents that `incompletas` (a count) finds not whole, and how far the company's counter `contador`
// is from the last folio plus one.
struct TRevisionBanco {
    double Guardados = 0, Duplicados = 0, Incompletos = 0, Contador = 0;
};
TRevisionBanco RevisaDocumentos(sqlite3* db, const char* tabla, const char* contador, double antes,
                                const char* incompletas);

// The quantity the documents move in stock: their lines of products that keep inventory.
template <class Documento> TDinero CantidadMovida(const std::vector<std::vector<Documento>>& documentos) {
    TDinero total;
    for (const auto& ds : documentos)
        for (const Documento& d : ds)
            for (const TRenglonDetalle& r : d.Renglones)
                if (r.ID % 10 != 0)
                    total += r.Cantidad;
    return total;
}

// What many devices storing at once gave: seconds from the moment all were connected until the last
// store answered, each store's milliseconds, and the devices whose stream failed.
struct TCargaBanco {
    double Segundos = 0;
    std::vector<double> Latencias;
    int Fallas = 0;
};

// Stores `veces` documents through the server with Tienda::Guarda and `veces` of the same plans
// (Tienda::Plan) in-process, alternating, and prints the line of ImprimeGuarda; hace(k) makes document k.
// False (the reason on stderr) when either side failed.
template <class Tienda, class Hace>
bool MideEImprime(const ServidorBanco& servidor, sqlite3* db, int veces, const char* documento,
                  int maxSolicitudes, Hace hace) {
    int k = 0;
    TMedicionGuarda m;
    try {
        auto c = servidor.NuevaConexion();
        using Documento = decltype(hace(0));
        if (!MideGuarda(
                *c, db, veces, k, hace, [](TConexionBD& cx, const Documento& d) { Tienda::Guarda(cx, d); },
                [](const Documento& d) { return Tienda::Plan(d, d.Token); }, m))
            return false;
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "store: %s\n", qPrintable(e.mensaje()));
        return false;
    }
    ImprimeGuarda(documento, veces, m, maxSolicitudes);
    return true;
}

// The documents of many devices at once: porDispositivo each, made by hace(k) from k = 1000 on.
template <class Hace> auto DocumentosPorDispositivo(int dispositivos, int porDispositivo, Hace hace) {
    std::vector<std::vector<decltype(hace(0))>> documentos(dispositivos);
    for (int t = 0; t < dispositivos; ++t)
        for (int j = 0; j < porDispositivo; ++j)
            documentos[t].push_back(hace(1000 + t * porDispositivo + j));
    return documentos;
}

// documentos[t] stored in order with Tienda::Guarda through device t's own connection, all devices
// starting together once every one is connected; `quien` names a device in a failure's message.
template <class Tienda, class Documento>
TCargaBanco CargaSimultanea(const ServidorBanco& servidor,
                            const std::vector<std::vector<Documento>>& documentos, const char* quien) {
    const int dispositivos = static_cast<int>(documentos.size());
    std::vector<std::vector<double>> latencias(dispositivos);
    std::atomic<int> fallas{0}, listas{0};
    std::mutex mutex;
    std::vector<std::thread> hilos;
    for (int t = 0; t < dispositivos; ++t) {
        hilos.emplace_back([&, t] {
            try {
                auto c = servidor.NuevaConexion();
                ++listas;
                while (listas.load() < dispositivos)
                    std::this_thread::yield();
                for (const Documento& d : documentos[t]) {
                    QElapsedTimer e;
                    e.start();
                    Tienda::Guarda(*c, d);
                    latencias[t].push_back(e.nsecsElapsed() / 1e6);
                }
            } catch (const ErrorBD& e) {
                std::lock_guard<std::mutex> l(mutex);
                std::fprintf(stderr, "%s %d: %s\n", quien, t, qPrintable(e.mensaje()));
                ++fallas;
            }
        });
    }
    while (listas.load() + fallas.load() < dispositivos)
        std::this_thread::yield();
    QElapsedTimer reloj;
    reloj.start();
    for (auto& h : hilos)
        h.join();
    TCargaBanco carga;
    carga.Segundos = reloj.nsecsElapsed() / 1e9;
    for (const auto& l : latencias)
        carga.Latencias.insert(carga.Latencias.end(), l.begin(), l.end());
    carga.Fallas = fallas.load();
    return carga;
}
