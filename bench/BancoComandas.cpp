// Restaurant service: sending a section of 10 kit dishes (TGuardaComanda → TConexionBD → server) against
// the same statements by SQLite in-process on the same file, the two alternating; then 8 waiters sending
// at once to their own tables, with the checks that no order or line was doubled; then the preparation
// monitor's poll over 40 open orders of 10 dishes against its statement in-process, and the first reads
// of the monitor and of the order screen (400 tables) against theirs.
#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "LoteEnProceso.h"
#include "MedicionBanco.h"
#include "ServidorBanco.h"
#include "core/rules/TTokenDocumento.h"
#include "restaurant/logic/ComandasBD.h"
#include "restaurant/logic/MonitorPreparacion.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "server/ConexionSQLite.h"

namespace {

constexpr int kMesas = 400;

bool Llena(sqlite3* db) {
    bool bien =
        Ejecuta(db, "BEGIN") &&
        Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO')") &&
        Ejecuta(db, "INSERT INTO Configura (empresaID) VALUES (1)") &&
        Ejecuta(
            db,
            "INSERT INTO Usuarios (usuarioID, nombre, nUsuario, activo) VALUES (1, 'MESERO', 'mesero', 1)") &&
        Ejecuta(db, "INSERT INTO AreasComida (ID, empresaID, area) VALUES (1, 1, 'COCINA')") &&
        Ejecuta(db, "INSERT INTO Lineas (id, empresaID, linea) VALUES (1, 1, 'MENU')");
    for (int i = 1; bien && i <= 20; ++i) {
        char sql[200];
        std::snprintf(
            sql, sizeof sql,
            "INSERT INTO Productos (id, empresaID, clave, producto, linea, AreaComida) VALUES (%d, 1, "
            "'P%d', 'PLATO %d', 1, 1)",
            i, i, i);
        bien = Ejecuta(db, sql);
    }
    for (int i = 1; bien && i <= kMesas; ++i) {
        char sql[200];
        std::snprintf(
            sql, sizeof sql,
            "INSERT INTO NodosComida (id, empresaID, area, clave, activo) VALUES (%d, 1, 1, 'M%d', 1)", i, i);
        bien = Ejecuta(db, sql);
    }
    return bien && Ejecuta(db, "COMMIT");
}

// Ten dishes for two diners, each with three components, one removed.
TComandaPorGuardar Seccion(int mesa) {
    TComandaPorGuardar c;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.NodoID = mesa;
    c.Personas = 2;
    c.Observaciones = QStringLiteral("SIN PRISA");
    for (int l = 0; l < 10; ++l) {
        TLineaComanda d;
        d.ProductoID = 1 + l;
        d.Nombre = QStringLiteral("PLATO");
        d.Comensal = 1 + l % 2;
        d.Descripcion = QStringLiteral("Nota: bien cocido");
        d.Ingredientes = {{1, "P11", "A", 1, false, true},
                          {2, "P12", "B", 1, false, false},
                          {3, "P13", "C", 2, true, true}};
        c.Lineas << d;
    }
    c.Token = TTokenDocumento::Genera();
    return c;
}

// Steps `sql` in-process with the integers bound by name (and the text as :mostrados), reading every
// column of every row, as the reference of a read through the server.
void Recorre(sqlite3* db, const QString& sql, const std::vector<std::pair<const char*, int>>& enteros,
             const QByteArray& mostrados = QByteArray()) {
    sqlite3_stmt* s = nullptr;
    const QByteArray texto = sql.toUtf8();
    sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &s, nullptr);
    for (const auto& [nombre, valor] : enteros)
        sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, nombre), valor);
    if (!mostrados.isNull())
        sqlite3_bind_text(s, sqlite3_bind_parameter_index(s, ":mostrados"), mostrados.constData(),
                          int(mostrados.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int k = 0; k < sqlite3_column_count(s); ++k)
            sqlite3_column_value(s, k);
    sqlite3_finalize(s);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int veces = 21;
    ServidorBanco servidor;
    std::string error;
    sqlite3* db = servidor.Listo() ? velantro::AbreConexionSQLite(servidor.RutaBD(), false, error) : nullptr;
    if (!db || !velantro::PreparaConexionCliente(db, "FULL", error) || !Llena(db)) {
        std::fprintf(stderr, "bench: %s %s\n", servidor.Error().c_str(), error.c_str());
        return 1;
    }
    try {
        auto c = servidor.NuevaConexion();
        int mesa = 1;
        TGuardaComanda::Guarda(*c, Seccion(mesa++)); // the stream is open before the first measure
        double solicitudes = 0;
        const auto [tServidor, tProceso] = Compara(
            veces,
            [&] {
                const quint64 antes = TConexionBD::Solicitudes();
                TGuardaComanda::Guarda(*c, Seccion(mesa++));
                solicitudes = std::max(solicitudes, double(TConexionBD::Solicitudes() - antes));
            },
            [&] {
                if (!EnProceso(db, TGuardaComanda::Plan(Seccion(mesa++))))
                    std::exit(1);
            });
        std::printf(
            "send of a 10-dish section with ingredients, median of %d: %.2f ms through the server, %.0f "
            "HTTP request(s) (target 1: %s); in-process %.2f ms: ratio %.2f (target <= 2.5: %s)\n",
            veces, tServidor, solicitudes, solicitudes <= 1 ? "met" : "NOT MET", tProceso,
            tServidor / tProceso, tServidor / tProceso <= 2.5 ? "met" : "NOT MET");

        // 8 waiters at once, each sending to its own tables, every section sent twice with one token as a
        // till does after an answer that never came.
        const double ordenesAntes = Escalar(db, "SELECT Count(*) FROM Comanda");
        const double lineasAntes = Escalar(db, "SELECT Count(*) FROM ComandaDetalle");
        std::atomic<int> fallas{0};
        std::vector<std::thread> hilos;
        const int base = mesa, porMesero = 10;
        for (int t = 0; t < 8; ++t)
            hilos.emplace_back([&, t] {
                try {
                    auto cm = servidor.NuevaConexion();
                    for (int j = 0; j < porMesero; ++j) {
                        const TComandaPorGuardar s = Seccion(base + t * porMesero + j);
                        TGuardaComanda::Guarda(*cm, s);
                        if (TGuardaComanda::Guarda(*cm, s).estado != TComandaGuardada::YaEstaba)
                            ++fallas;
                    }
                } catch (const ErrorBD&) {
                    ++fallas;
                }
            });
        for (auto& h : hilos)
            h.join();
        const double ordenes = Escalar(db, "SELECT Count(*) FROM Comanda") - ordenesAntes;
        const double lineas = Escalar(db, "SELECT Count(*) FROM ComandaDetalle") - lineasAntes;
        const double dobles =
            Escalar(db, "SELECT Count(*) FROM (SELECT nodoComida FROM Comanda GROUP BY nodoComida "
                        "HAVING Count(*) > 1)") +
            Escalar(db, "SELECT Count(*) FROM (SELECT id, posicion FROM ComandaDetalle GROUP BY "
                        "id, posicion HAVING Count(*) > 1)");
        std::printf(
            "8 waiters x %d sections, each sent twice: %.0f orders, %.0f lines, %.0f duplicate orders or "
            "lines, %d failures (target 0: %s)\n",
            porMesero, ordenes, lineas, dobles, fallas.load(),
            dobles == 0 && fallas == 0 && ordenes == 8 * porMesero && lineas == 80 * porMesero ? "met"
                                                                                               : "NOT MET");

        // The monitor's poll: keep 40 open orders of 10 dishes and read them as the poll does.
        Ejecuta(db,
                "UPDATE ComandaDetalle SET servida = 2 WHERE id NOT IN (SELECT id FROM Comanda ORDER BY id "
                "LIMIT 40)");
        const MonitorBD monitor(c.get(), 1);
        const QVector<TFilaPendiente> todas = monitor.Pendientes(0);
        QSet<MonitorPreparacion::TClave> mostrados;
        for (const TTileMonitor& t : MonitorPreparacion::Tiles(todas, QDateTime::currentDateTime()))
            mostrados.insert({t.Folio, t.Seccion});
        // The statement stepped in-process with the same values, every column of every row read.
        const auto enProceso = [&](bool sinMostrados) {
            Recorre(db, MonitorBD::SentenciaPendientes(sinMostrados), {{":empresaID", 1}, {":area", 0}},
                    sinMostrados ? MonitorBD::MostradosJson(mostrados).toUtf8() : QByteArray());
        };
        // The poll as the screen runs it: the sections it shows are left out, so when nothing changed
        // no row travels.
        QVector<TFilaPendiente> filas;
        const quint64 antes = TConexionBD::Solicitudes();
        filas = monitor.Pendientes(0, mostrados);
        const double solicitudesPoll = double(TConexionBD::Solicitudes() - antes);
        const auto [tPoll, tPollProceso] = Compara(
            veces, [&] { filas = monitor.Pendientes(0, mostrados); }, [&] { enProceso(true); });
        const int nuevos = MonitorPreparacion::Nuevos(filas, mostrados, QDateTime::currentDateTime()).size();
        std::printf(
            "monitor poll over %d pending dishes (%d tiles shown): %.2f ms, %.0f HTTP request(s), %d row(s) "
            "carried, %d tile(s) to redraw when nothing changed; in-process %.2f ms: ratio %.2f (target <= "
            "2: "
            "%s)\n",
            int(todas.size()), int(mostrados.size()), tPoll, solicitudesPoll, int(filas.size()), nuevos,
            tPollProceso, tPoll / tPollProceso,
            tPoll / tPollProceso <= 2 && solicitudesPoll <= 1 && nuevos == 0 ? "met" : "NOT MET");
        // The first reads of a few hundred rows the restaurant's screens make when they open: the
        // monitor's every pending dish, and the order screen's tables with the open orders on them.
        const auto [tTodo, tTodoProceso] = Compara(
            veces, [&] { filas = monitor.Pendientes(0); }, [&] { enProceso(false); });
        std::printf("monitor's first read, %d rows: %.2f ms vs %.2f ms in-process: ratio %.2f (target <= 3: "
                    "%s)\n",
                    int(filas.size()), tTodo, tTodoProceso, tTodo / tTodoProceso,
                    tTodo / tTodoProceso <= 3 ? "met" : "NOT MET");
        const ComandasBD comandas(c.get(), 1);
        int mesas = 0, activas = 0;
        const auto [tMesas, tMesasProceso] = Compara(
            veces,
            [&] {
                const TServicioMesas s = comandas.Servicio(1);
                mesas = s.Mesas.size();
                activas = s.Activas.size();
            },
            [&] {
                Recorre(db, ComandasBD::SentenciaMesas(), {{":empresaID", 1}});
                Recorre(db, ComandasBD::SentenciaActivas(), {{":empresaID", 1}});
                Recorre(db, ComandasBD::SentenciaMeseros(), {{":empresaID", 1}, {":usuarioID", 1}});
            });
        std::printf("order screen's first read, %d tables, %d open orders and the waiters: %.2f ms vs %.2f "
                    "ms in-process: "
                    "ratio %.2f (target <= 3: %s)\n",
                    mesas, activas, tMesas, tMesasProceso, tMesas / tMesasProceso,
                    tMesas / tMesasProceso <= 3 ? "met" : "NOT MET");
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(e.mensaje()));
        return 1;
    }
    sqlite3_close(db);
    return 0;
}
