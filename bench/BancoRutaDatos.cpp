// Benchmarks of the path every screen takes to the database: dataset, TConexionBD, HTTP on
// loopback, velantro-dbserver, SQLite. Run by `make bench`; prints a summary with the ratios.

#include "ReporteBanco.h"
#include "ServidorBanco.h"
#include "core/data/ErrorBD.h"
#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "server/ConexionSQLite.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

// The benchmark functions receive only a benchmark::State, so they reach the servers through these
// pointers. They point at locals of main, are set before the benchmarks run and are cleared before
// those locals go away.
ServidorBanco* gBanco = nullptr;
ServidorBanco* gBancoNormal = nullptr; // the same with synchronous = NORMAL, for the throughput only

const char* const kSelect = "select :n as n";
// Used in two ways: PreparaInsert sets the values by name, while MideEnProceso binds them by
// position, 1 for tipoAuditoria to 5 for moduloSistema. Reordering the placeholders means
// renumbering those binds.
const char* const kInsert =
    "Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, comentarios, "
    "moduloSistema) Values (:tipoAuditoria, :usuarioID, :empresaID, :comentarios, "
    ":moduloSistema)";
const char* const kLectura = "Select * from Empresa where empresaID = :empresaID";

// What TConexionBD sends for kSelect on an open stream, and what the server answers: the bare HTTP
// comparison moves exactly as many bytes each way.
struct TamanosSelect {
    std::string peticion, respuesta;
};

// Gets the sizes by building the request and passing it straight to the server's ProcesaPipeline,
// without HTTP.
TamanosSelect MideSelect() {
    using nlohmann::json;
    json stmt = {
        {"sql", kSelect},
        {"want_rows", true},
        {"named_args", json::array({{{"name", ":n"}, {"value", {{"type", "integer"}, {"value", "1"}}}}})}};
    // A filler of 64 characters takes the place of a stream's baton, so that the length is that of
    // a request on a stream already open.
    json cuerpo = {{"baton", std::string(64, 'a')},
                   {"requests", json::array({{{"type", "execute"}, {"stmt", stmt}}})}};
    TamanosSelect t;
    t.peticion = cuerpo.dump();
    // The filler names no real stream, so the request actually processed carries null, which asks
    // for a new one. The size was taken before this change: null is 4 bytes where the quoted
    // filler is 66, so measuring afterwards would give 62 bytes too few.
    cuerpo["baton"] = nullptr;
    gBanco->Servidor().ProcesaPipeline(cuerpo.dump(), t.respuesta);
    std::string cierre;
    // The answer carries the baton of the stream just opened; sending it back with a close request
    // ends that stream instead of leaving it open during the measurements.
    const std::string baton = json::parse(t.respuesta).value("baton", std::string());
    gBanco->Servidor().ProcesaPipeline(
        json({{"baton", baton}, {"requests", json::array({{{"type", "close"}}})}}).dump(), cierre);
    return t;
}

// Sets the text and the five values once; callers then repeat ExecSQL on the same query, so
// building it is not part of each timed statement.
void PreparaInsert(TConsultaBD& q) {
    q.SQL.append(QString::fromLatin1(kInsert));
    q.SetParam("tipoAuditoria", QStringLiteral("Banco"));
    q.SetParam("usuarioID", 1);
    q.SetParam("empresaID", 1);
    q.SetParam("comentarios", QStringLiteral("Medición de la ruta de datos"));
    q.SetParam("moduloSistema", QStringLiteral("bench"));
}

void BM_SentenciaRutaDatos(benchmark::State& state) {
    // Connection, text and parameter are set up outside the timed loop. Each iteration covers Open
    // and the reading of the field, and checking the value means a wrong or empty answer stops the
    // benchmark instead of counting as a fast one.
    auto conexion = gBanco->NuevaConexion();
    TConsultaBD q(conexion.get());
    q.SQL.append(QString::fromLatin1(kSelect));
    q.SetParam("n", 1);
    for (auto _ : state) {
        q.Open();
        if (q.FieldByName("n").AsInteger() != 1) {
            state.SkipWithError("wrong answer");
            break;
        }
    }
}

void BM_PostHttpSimple(benchmark::State& state) {
    // Measured on the first call and kept for the later repetitions. It needs gBanco, so it cannot
    // be computed before main has set it.
    static const TamanosSelect tamanos = MideSelect();
    httplib::Server servidor;
    // Turns off Nagle's algorithm, here and in the client, so that small messages are not held
    // back waiting for an acknowledgement, which would inflate the figure the data path is
    // compared with.
    servidor.set_tcp_nodelay(true);
    const std::string respuesta(tamanos.respuesta.size(), 'x');
    servidor.Post("/ReglasNegocio/Quorvandel/v2/pipeline",
                  [&](const httplib::Request&, httplib::Response& res) {
                      res.set_content(respuesta, "application/json");
                  });
    // Binding comes before the thread starts, so the port is already known when the client is
    // created.
    const int puerto = servidor.bind_to_any_port("127.0.0.1");
    std::thread hilo([&] { servidor.listen_after_bind(); });
    httplib::Client cliente("127.0.0.1", puerto);
    cliente.set_tcp_nodelay(true);
    cliente.set_keep_alive(true);
    // The handler above does not look at the credentials; they add an Authorization header to
    // every request.
    cliente.set_basic_auth(ServidorBanco::Usuario(), ServidorBanco::Contrasena());
    const std::string cuerpo(tamanos.peticion.size(), 'x');
    for (auto _ : state) {
        auto r = cliente.Post("/ReglasNegocio/Quorvandel/v2/pipeline", cuerpo, "application/json");
        // r is empty when the transfer itself failed. Comparing the body's size confirms that the
        // promised number of bytes really came back.
        if (!r || r->body.size() != respuesta.size()) {
            state.SkipWithError("bare POST failed");
            break;
        }
    }
    state.counters["request_bytes"] = static_cast<double>(cuerpo.size());
    state.counters["response_bytes"] = static_cast<double>(respuesta.size());
    // The client drops its kept-alive connection first, then stop makes listen_after_bind return,
    // and only then can join finish. Leaving without the join would destroy a running std::thread,
    // which terminates the program.
    cliente.stop();
    servidor.stop();
    hilo.join();
}

void BM_InsertUltimoId(benchmark::State& state) {
    auto conexion = gBanco->NuevaConexion();
    // Both queries share one connection on purpose: last_insert_rowid() is kept per SQLite
    // connection, so asking on another stream would not give this row's id.
    TConsultaBD insercion(conexion.get());
    PreparaInsert(insercion);
    TConsultaBD ultimo(conexion.get());
    ultimo.SQL.append(QStringLiteral("select last_insert_rowid() as id"));
    long long anterior = 0;
    for (auto _ : state) {
        insercion.ExecSQL();
        ultimo.Open();
        const long long id = ultimo.FieldByName("id").AsLargeInt();
        // Each insert must give a higher id than the one before, starting from 0. A repeated or
        // zero id means that the second query did not see the insert just made.
        if (id <= anterior) {
            state.SkipWithError("last_insert_rowid is not this stream's new row");
            break;
        }
        anterior = id;
    }
}

// Together 8 x 2000 = 16,000 statements per run, of which 12,000 are reads and 4,000 inserts.
constexpr int kHilos = 8;
constexpr int kSentenciasPorHilo = 2000;

// kHilos clients, each on its own stream, kSentenciasPorHilo statements each: three reads of the
// company row for every single-row insert.
void MideRendimiento(benchmark::State& state, const ServidorBanco& banco) {
    // One vector per thread, all in place before the threads start. Each thread appends only to
    // its own, so no lock is needed. They keep growing from one iteration to the next while
    // segundos holds just the last one, so the rate is right only with Iterations(1), as
    // registered below.
    std::vector<std::vector<double>> latencias(kHilos);
    std::atomic<int> fallas{0};
    double segundos = 0;
    for (auto _ : state) {
        // The clock also covers starting the threads, opening the streams and the final joins,
        // whereas the latencies cover single statements.
        const auto inicio = std::chrono::steady_clock::now();
        std::vector<std::thread> hilos;
        for (int h = 0; h < kHilos; ++h) {
            hilos.emplace_back([h, &banco, &latencias, &fallas] {
                // An exception that left the thread function would terminate the whole program, so
                // a database error is printed and counted here. That client stops, the others go
                // on, and the run is rejected after the joins.
                try {
                    auto conexion = banco.NuevaConexion();
                    TConsultaBD lectura(conexion.get());
                    lectura.SQL.append(QString::fromLatin1(kLectura));
                    lectura.SetParam("empresaID", 1);
                    TConsultaBD insercion(conexion.get());
                    PreparaInsert(insercion);
                    auto& mias = latencias[h];
                    mias.reserve(kSentenciasPorHilo);
                    for (int i = 0; i < kSentenciasPorHilo; ++i) {
                        const auto t0 = std::chrono::steady_clock::now();
                        // i = 3, 7, 11 and so on insert, which makes 500 inserts and 1,500 reads
                        // for each thread.
                        if (i % 4 == 3)
                            insercion.ExecSQL();
                        else
                            lectura.Open();
                        mias.push_back(
                            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                                .count());
                    }
                } catch (const ErrorBD& e) {
                    std::fprintf(stderr, "throughput client %d: %s\n", h, e.what());
                    ++fallas;
                }
            });
        }
        for (auto& t : hilos)
            t.join();
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    if (fallas > 0) {
        state.SkipWithError("a client failed");
        return;
    }
    std::vector<double> todas;
    for (const auto& l : latencias)
        todas.insert(todas.end(), l.begin(), l.end());
    std::sort(todas.begin(), todas.end());
    // With 16,000 sorted latencies the index is 15,840, so 159 values lie above it; min keeps it
    // inside the vector. The list cannot be empty here, because without failures each thread has
    // added its 2,000.
    const size_t i99 = std::min(todas.size() - 1, static_cast<size_t>(todas.size() * 0.99));
    state.counters["statements_per_s"] = static_cast<double>(todas.size()) / segundos;
    state.counters["p99_us"] = todas[i99];
    state.counters["median_us"] = todas[todas.size() / 2];
}

// The same mix with no server: kHilos threads, each with its own SQLite connection on the same
// file, statements prepared once. `abre` sets a connection up: as the server sets up a stream's, or
// bare.
void MideEnProceso(benchmark::State& state, sqlite3* (*abre)(std::string& error)) {
    std::vector<std::vector<double>> latencias(kHilos);
    std::atomic<int> fallas{0};
    double segundos = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        std::vector<std::thread> hilos;
        for (int h = 0; h < kHilos; ++h) {
            hilos.emplace_back([h, abre, &latencias, &fallas] {
                std::string error;
                // Opened inside the thread, so each has its own connection and the opening counts
                // in the total time, as it does for the server's clients. The thread owns the
                // handle and closes it at the end.
                sqlite3* db = abre(error);
                if (!db) {
                    std::fprintf(stderr, "in-process client %d: %s\n", h, error.c_str());
                    ++fallas;
                    return;
                }
                sqlite3_stmt *lectura = nullptr, *insercion = nullptr;
                // The results are not tested here: a failed prepare leaves the statement null,
                // sqlite3_step on null returns an error code, and the loop below reports it as a
                // failure.
                sqlite3_prepare_v2(db, kLectura, -1, &lectura, nullptr);
                sqlite3_prepare_v2(db, kInsert, -1, &insercion, nullptr);
                sqlite3_bind_int(lectura, 1, 1);
                // SQLITE_STATIC tells SQLite to use the text without copying it, which is valid
                // because literals last as long as the program. Bindings survive sqlite3_reset, so
                // binding once serves all the iterations.
                sqlite3_bind_text(insercion, 1, "Banco", -1, SQLITE_STATIC);
                sqlite3_bind_int(insercion, 2, 1);
                sqlite3_bind_int(insercion, 3, 1);
                sqlite3_bind_text(insercion, 4, "Medición de la ruta de datos", -1, SQLITE_STATIC);
                sqlite3_bind_text(insercion, 5, "bench", -1, SQLITE_STATIC);
                auto& mias = latencias[h];
                mias.reserve(kSentenciasPorHilo);
                for (int i = 0; i < kSentenciasPorHilo; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    sqlite3_stmt* s = i % 4 == 3 ? insercion : lectura;
                    int rc;
                    // Runs the statement to its end: the read steps over its rows without looking
                    // at the columns, the insert goes straight to SQLITE_DONE. With SQLite in
                    // autocommit, each insert is its own transaction and its commit is inside the
                    // measured time.
                    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                    }
                    // Makes the statement ready to run again. It comes before the test of rc so
                    // that a failed statement is reset too.
                    sqlite3_reset(s);
                    if (rc != SQLITE_DONE) {
                        std::fprintf(stderr, "in-process client %d: %s (%d, step %d)\n", h,
                                     sqlite3_errmsg(db), sqlite3_extended_errcode(db), i);
                        ++fallas;
                        // Leaves only this thread's loop; the statements and the connection are
                        // still released below.
                        break;
                    }
                    mias.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                            .count());
                }
                sqlite3_finalize(lectura);
                sqlite3_finalize(insercion);
                sqlite3_close_v2(db);
            });
        }
        for (auto& t : hilos)
            t.join();
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    if (fallas > 0) {
        state.SkipWithError("a client failed");
        return;
    }
    // Only the rate is reported for the references, so the latencies serve here just to count the
    // statements completed.
    size_t total = 0;
    for (const auto& l : latencias)
        total += l.size();
    state.counters["statements_per_s"] = static_cast<double>(total) / segundos;
}

// Set up as the server sets up a stream's (WAL, its busy handler, limits and callbacks), but with
// SQLite's own FULL sync inside each commit where the server syncs the WAL itself before answering:
// what the server adds beyond SQLite's own work is the HTTP, the JSON and the threads, and what it
// saves is a sync per commit while the others wait for the lock.
sqlite3* AbreComoFlujo(std::string& error) {
    // Returns an open connection that the caller must close, or null with the reason in error. If
    // opening works but the setup fails, the handle is closed here, since the caller would have
    // nothing to close.
    sqlite3* db = velantro::AbreConexionSQLite(gBanco->RutaBD(), false, error);
    if (db && !velantro::PreparaConexionCliente(db, "FULL", error)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// Bare SQLite: WAL, synchronous FULL and sqlite3_busy_timeout, nothing else. Its handler sleeps up to
// 100 ms between tries, so on a loaded machine a writer can wait seconds behind the others: a minute,
// not five seconds, so that the reference finishes.
sqlite3* AbrePuro(std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(gBanco->RutaBD().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 60000) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) ==
            SQLITE_OK)
        return db;
    // SQLite usually gives a handle even when opening fails, and the message lives in it, so it is
    // copied before closing. The handle is null if there was no memory for it, and closing null
    // does nothing.
    error = db ? sqlite3_errmsg(db) : "no se pudo abrir";
    sqlite3_close_v2(db);
    return nullptr;
}

void BM_RendimientoEnProceso(benchmark::State& state) {
    MideEnProceso(state, AbreComoFlujo);
}

void BM_RendimientoSQLitePuro(benchmark::State& state) {
    MideEnProceso(state, AbrePuro);
}

// 16 tills x 25 transactions are 400 increments, which is the value the counter must show at the
// end.
constexpr int kCajas = 16;
constexpr int kTransaccionesPorCaja = 25;

// kCajas tills, each on its own stream, each running kTransaccionesPorCaja read-modify-write
// transactions as four round trips: BEGIN IMMEDIATE, SELECT, UPDATE, COMMIT.
void BM_CajasEnTransaccion(benchmark::State& state) {
    std::atomic<int> fallas{0};
    double segundos = 0;
    // Both statements run before the clock starts. The counter goes back to 0 once per call and
    // not once per iteration, so the check at the end holds for a single iteration, as registered.
    gBanco->NuevaConexion()->Ejecuta(
        QStringLiteral("create table if not exists BancoContador (id integer primary key, n integer)"));
    gBanco->NuevaConexion()->Ejecuta(QStringLiteral("insert or replace into BancoContador values (1, 0)"));
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        std::vector<std::thread> hilos;
        for (int h = 0; h < kCajas; ++h) {
            hilos.emplace_back([h, &fallas] {
                try {
                    auto conexion = gBanco->NuevaConexion();
                    for (int i = 0; i < kTransaccionesPorCaja; ++i) {
                        // IMMEDIATE takes the write lock before the read, so no other till can
                        // read the same n before this one commits. With a plain BEGIN two tills
                        // could both read 7, and the second could not build its update on a value
                        // already replaced.
                        conexion->Ejecuta(QStringLiteral("begin immediate"));
                        const TResultadoBD r =
                            conexion->Ejecuta(QStringLiteral("select n from BancoContador where id = 1"));
                        // The new value is computed in the client, so the lock stays taken while
                        // the select and the update travel. That wait is what the tills are
                        // competing for.
                        conexion->Ejecuta(QStringLiteral("update BancoContador set n = :n where id = 1"),
                                          {{":n", r.Filas.first().first().toLongLong() + 1}});
                        conexion->Ejecuta(QStringLiteral("commit"));
                    }
                } catch (const ErrorBD& e) {
                    std::fprintf(stderr, "till %d: %s\n", h, e.what());
                    ++fallas;
                }
            });
        }
        for (auto& t : hilos)
            t.join();
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    const TResultadoBD r =
        gBanco->NuevaConexion()->Ejecuta(QStringLiteral("select n from BancoContador where id = 1"));
    // The rate is given only if all 400 increments are in the table; a lost update would leave the
    // counter lower even though no till reported an error.
    if (fallas > 0 || r.Filas.first().first().toLongLong() != kCajas * kTransaccionesPorCaja) {
        state.SkipWithError("a till failed or the counter is off");
        return;
    }
    state.counters["transactions_per_s"] = kCajas * kTransaccionesPorCaja / segundos;
}

void BM_Rendimiento(benchmark::State& state) {
    MideRendimiento(state, *gBanco);
}

void BM_RendimientoNormal(benchmark::State& state) {
    MideRendimiento(state, *gBancoNormal);
}

// Repetitions in random order (see main) and their medians: the round trip and the bare POST it is
// compared with see the same machine load, whatever else the machine is doing meanwhile.
constexpr int kRepeticiones = 7;
// Real time is used because much of the work happens in the server's threads, which the CPU time
// of the benchmark's own thread would leave out. With DisplayAggregatesOnly the reporter given to
// RunSpecifiedBenchmarks receives the aggregates of the repetitions, such as the median, and not
// each run.
BENCHMARK(BM_SentenciaRutaDatos)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(kRepeticiones)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_PostHttpSimple)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(kRepeticiones)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_InsertUltimoId)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(kRepeticiones)
    ->DisplayAggregatesOnly();
// The server and its two references, three times each in random order: medians of three.
constexpr int kRepeticionesMezcla = 3;
// A single iteration is already 16,000 statements, and MideRendimiento and MideEnProceso compute
// their rates on the assumption that there is only one. Real time matters here too, since the
// calling thread spends the run waiting in join.
BENCHMARK(BM_Rendimiento)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Repetitions(kRepeticionesMezcla)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_RendimientoEnProceso)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Repetitions(kRepeticionesMezcla)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_RendimientoSQLitePuro)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Repetitions(kRepeticionesMezcla)
    ->DisplayAggregatesOnly();
// This one and the next have no Repetitions, so their figures in the summary come from one run and
// not from a median.
BENCHMARK(BM_CajasEnTransaccion)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RendimientoNormal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Looks up each benchmark by the name of its function and prints a part only if it finds a result,
// so a run filtered from the command line gives a shorter summary. Renaming a BM_ function or a
// counter means changing the strings here as well; at() throws for a counter that is not there.
void Resumen(const ReporteBanco& reporte) {
    std::printf("\nSummary (%u cores; server and clients on loopback in one process; medians of %d runs)\n",
                std::thread::hardware_concurrency(), kRepeticiones);
    const auto* ruta = reporte.De("BM_SentenciaRutaDatos");
    const auto* simple = reporte.De("BM_PostHttpSimple");
    if (ruta && simple && simple->microsegundos > 0) {
        std::printf("  statement round trip (dataset -> server -> SQLite): %8.1f us\n", ruta->microsegundos);
        std::printf("  bare HTTP POST, same sizes (%.0f B out, %.0f B back):  %8.1f us\n",
                    simple->contadores.at("request_bytes"), simple->contadores.at("response_bytes"),
                    simple->microsegundos);
        // Time over time, so lower is better: 150 us against 100 us gives 1.50, within the target
        // of 2.
        const double razon = ruta->microsegundos / simple->microsegundos;
        std::printf("  ratio: %.2f (target <= 2: %s)\n", razon, razon <= 2.0 ? "met" : "NOT met");
    }
    if (const auto* ins = reporte.De("BM_InsertUltimoId")) {
        std::printf("  insert + \"select last_insert_rowid()\" on one stream: %8.1f us", ins->microsegundos);
        // Each iteration of that benchmark makes two calls, the insert and the select, so about 2
        // here would mean that the insert costs no more than a plain select.
        if (ruta && ruta->microsegundos > 0)
            std::printf(" (%.2f select round trips)", ins->microsegundos / ruta->microsegundos);
        std::printf("\n");
    }
    if (const auto* r = reporte.De("BM_Rendimiento")) {
        const double porSegundo = r->contadores.at("statements_per_s");
        std::printf("  throughput, %d streams x %d statements (3 reads : 1 insert): %.0f statements/s "
                    "(target >= 5000: %s), p99 latency %.0f us, median %.0f us\n",
                    kHilos, kSentenciasPorHilo, porSegundo, porSegundo >= 5000 ? "met" : "NOT met",
                    r->contadores.at("p99_us"), r->contadores.at("median_us"));
    }
    const auto* servidor = reporte.De("BM_Rendimiento");
    const struct {
        const char* nombre;
        const char* que;
    } referencias[] = {{"BM_RendimientoSQLitePuro",
                        "bare SQLite in-process (WAL, FULL, sqlite3_busy_timeout, nothing else)"},
                       {"BM_RendimientoEnProceso",
                        "SQLite in-process set up as a stream (busy handler, callbacks, limits)"}};
    for (const auto& ref : referencias)
        if (const auto* r = reporte.De(ref.nombre)) {
            const double porSegundo = r->contadores.at("statements_per_s");
            std::printf("  the same mix on %s, %d threads, same file: %.0f statements/s", ref.que, kHilos,
                        porSegundo);
            if (servidor && porSegundo > 0) {
                // Rate over rate, so higher is better, the reverse of the ratio above: 8,000
                // statements/s against 10,000 gives 0.80, which just meets the target.
                const double razon = servidor->contadores.at("statements_per_s") / porSegundo;
                std::printf("; server/it %.2f (target >= 0.8: %s)", razon, razon >= 0.8 ? "met" : "NOT met");
            }
            std::printf("\n");
        }
    if (const auto* r = reporte.De("BM_CajasEnTransaccion"))
        std::printf(
            "  %d tills x %d read-modify-write transactions (4 round trips each): %.0f transactions/s\n",
            kCajas, kTransaccionesPorCaja, r->contadores.at("transactions_per_s"));
    if (const auto* r = reporte.De("BM_RendimientoNormal")) {
        const double porSegundo = r->contadores.at("statements_per_s");
        std::printf(
            "  the same throughput with --synchronous normal (not the default: a power cut may lose the "
            "last commits): %.0f statements/s, p99 latency %.0f us, median %.0f us\n",
            porSegundo, r->contadores.at("p99_us"), r->contadores.at("median_us"));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Interleaved repetitions unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    // An array and not a literal, because the argument list holds pointers to non-const char;
    // static, so it outlives any pointer kept to it.
    static char intercalar[] = "--benchmark_enable_random_interleaving=true";
    // Goes right after the program's name and ahead of the user's own flags, so that theirs come
    // later and prevail.
    args.insert(args.begin() + 1, intercalar);
    int cuantos = static_cast<int>(args.size());
    benchmark::Initialize(&cuantos, args.data());
    ServidorBanco banco, bancoNormal("NORMAL");
    // Both servers get company 1 before any benchmark runs, because kLectura asks for that row and
    // without it the reads would return nothing. "Or ignore" accepts a row that is already there.
    // Listo is tested first, as no connection can be made to a server that did not start.
    for (ServidorBanco* b : {&banco, &bancoNormal}) {
        if (!b->Listo()) {
            std::fprintf(stderr, "bench: the database server did not start: %s\n", b->Error().c_str());
            return 1;
        }
        try {
            b->NuevaConexion()->Ejecuta(
                QStringLiteral("insert or ignore into Empresa (empresaID, "
                               "nombreEmpresaCorto, nombreEmpresa, activo) values (1, "
                               "'Banco', 'Empresa de banco', 1)"));
        } catch (const ErrorBD& e) {
            std::fprintf(stderr, "bench: %s\n", e.what());
            return 1;
        }
    }
    gBanco = &banco;
    gBancoNormal = &bancoNormal;
    ReporteBanco reporte;
    // Runs whatever the command line selects and leaves the results in reporte, which Resumen
    // reads next. The pointers above must be set by now, as the benchmark functions use them
    // without testing them.
    benchmark::RunSpecifiedBenchmarks(&reporte);
    Resumen(reporte);
    benchmark::Shutdown();
    gBanco = gBancoNormal = nullptr;
    return 0;
}
