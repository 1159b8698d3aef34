// How the server's connections wait for the write lock, and what a client's connection is set to.

#include "server/ConexionSQLite.h"
#include "server/MedidorMemoriaSQLite.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

struct CierraBD {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using BD = std::unique_ptr<sqlite3, CierraBD>;

bool Ejecuta(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int Entero(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
}

double Ms(Reloj::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

Q_DECLARE_METATYPE(std::string)

class TstConexionSQLite : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::string ruta_;

    BD Abre() {
        std::string error;
        BD db(velantro::AbreConexionSQLite(ruta_, true, error));
        if (!db)
            qWarning("%s", error.c_str());
        return db;
    }

private slots:
    // Batons are 64 lowercase hex digits and never repeat: many more than one draw of random bytes
    // gives, on several threads at once.
    void batonesDistintos() {
        constexpr int kHilos = 4, kPorHilo = 1000;
        std::vector<std::vector<std::string>> batones(kHilos);
        std::vector<std::thread> hilos;
        for (int h = 0; h < kHilos; ++h)
            hilos.emplace_back([&, h] {
                for (int i = 0; i < kPorHilo; ++i)
                    batones[h].push_back(velantro::RegistroFlujos::NuevoBaton());
            });
        for (auto& h : hilos)
            h.join();
        std::set<std::string> todos;
        for (const auto& b : batones)
            for (const std::string& x : b) {
                QCOMPARE(x.size(), size_t(64));
                QVERIFY(std::all_of(x.begin(), x.end(),
                                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
                todos.insert(x);
            }
        QCOMPARE(todos.size(), size_t(kHilos * kPorHilo));
    }

    void initTestCase() {
        // Before SQLite's first use in this process, as the server does.
        QVERIFY(velantro::MedidorMemoriaSQLite::Instala());
        QVERIFY(dir_.isValid());
        ruta_ = dir_.filePath("conexion.db").toStdString();
        BD db = Abre();
        QVERIFY(db && Ejecuta(db.get(), "create table t (x)"));
    }

    // A writer waiting on the lock takes it within a few milliseconds of its release. SQLite's own
    // handler, 80 ms into the wait, sleeps until 103 ms: over 20 ms late on every try. The best of
    // three tries keeps a busy test machine from failing the case.
    void escritorEntraAlLiberarse() {
        double mejor = 1e9;
        for (int intento = 0; intento < 3; ++intento) {
            BD duena = Abre(), espera = Abre();
            QVERIFY(duena && espera);
            QVERIFY(Ejecuta(duena.get(), "BEGIN IMMEDIATE"));
            Reloj::time_point liberado;
            std::thread hilo([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                liberado = Reloj::now();
                Ejecuta(duena.get(), "ROLLBACK");
            });
            const bool entro = Ejecuta(espera.get(), "BEGIN IMMEDIATE");
            const auto dentro = Reloj::now();
            hilo.join();
            QVERIFY2(entro, sqlite3_errmsg(espera.get()));
            QVERIFY(Ejecuta(espera.get(), "ROLLBACK"));
            mejor = std::min(mejor, Ms(dentro - liberado));
        }
        QVERIFY2(mejor < 10, qPrintable(QString("took the lock %1 ms after its release").arg(mejor)));
    }

    // It gives up once the limit has passed, and a later statement gets the whole limit again.
    void esperaSeRindeAlLimite() {
        BD duena = Abre(), espera = Abre();
        QVERIFY(duena && espera);
        sqlite3_busy_handler(espera.get(), velantro::EsperaBloqueoSQLite,
                             reinterpret_cast<void*>(intptr_t(150)));
        QVERIFY(Ejecuta(duena.get(), "BEGIN IMMEDIATE"));
        for (int vez = 0; vez < 2; ++vez) {
            const auto inicio = Reloj::now();
            QVERIFY(!Ejecuta(espera.get(), "BEGIN IMMEDIATE"));
            const double ms = Ms(Reloj::now() - inicio);
            QCOMPARE(sqlite3_errcode(espera.get()), SQLITE_BUSY);
            QVERIFY2(ms >= 150 && ms < 1000, qPrintable(QString("gave up after %1 ms").arg(ms)));
        }
        QVERIFY(Ejecuta(duena.get(), "ROLLBACK"));
    }

    void sincronizacionDelCliente_data() {
        QTest::addColumn<std::string>("modo");
        QTest::addColumn<int>("pragma"); // -1: refused
        QTest::newRow("FULL") << std::string("FULL") << 2;
        QTest::newRow("NORMAL") << std::string("NORMAL") << 1;
        QTest::newRow("OFF") << std::string("OFF") << -1;
        QTest::newRow("minúsculas") << std::string("normal") << -1;
        QTest::newRow("vacío") << std::string() << -1;
        QTest::newRow("con SQL") << std::string("FULL; DROP TABLE t") << -1;
    }
    void sincronizacionDelCliente() {
        QFETCH(std::string, modo);
        QFETCH(int, pragma);
        BD db = Abre();
        QVERIFY(db);
        std::string error;
        QCOMPARE(velantro::PreparaConexionCliente(db.get(), modo, error), pragma >= 0);
        QCOMPARE(velantro::SincronizacionValida(modo), pragma >= 0);
        if (pragma < 0) {
            QVERIFY(!error.empty());
            return;
        }
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.get(), "PRAGMA synchronous", -1, &s, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(s, 0), pragma);
        sqlite3_finalize(s);
    }

    // With the server syncing the WAL, SQLite runs NORMAL and a request that committed has the WAL
    // synced once before it answers; one that only read syncs nothing. NORMAL itself has no such sync.
    void walSincronizadoAlResponder() {
        auto grupo = std::make_shared<velantro::CommitsEnGrupo>();
        velantro::LimitesConexion limites;
        limites.commitsEnGrupo = grupo;
        BD db = Abre(), normal = Abre();
        std::string error;
        QVERIFY(velantro::PreparaConexionCliente(db.get(), "FULL", limites, error));
        QVERIFY(velantro::PreparaConexionCliente(normal.get(), "NORMAL", limites, error));
        QCOMPARE(Entero(db.get(), "PRAGMA synchronous"), 1);
        velantro::OlvidaCommitsSinAsegurar();
        QVERIFY(Ejecuta(db.get(), "select count(*) from t"));
        QVERIFY(velantro::AseguraCommits(db.get(), error));
        QCOMPARE(grupo->Sincronizaciones(), 0u);
        QVERIFY(Ejecuta(db.get(), "insert into t values (1)"));
        QVERIFY(velantro::AseguraCommits(db.get(), error));
        QCOMPARE(grupo->Sincronizaciones(), 1u);
        QVERIFY(velantro::AseguraCommits(db.get(), error)); // nothing left
        QVERIFY(Ejecuta(normal.get(), "insert into t values (2)"));
        QVERIFY(velantro::AseguraCommits(normal.get(), error));
        QCOMPARE(grupo->Sincronizaciones(), 1u);
        QVERIFY(Ejecuta(db.get(), "delete from t"));
        velantro::OlvidaCommitsSinAsegurar();
    }

    // Commits that finish while a sync runs wait for it and then share one sync: four commits, the
    // first one's sync held until the other three are in, take two syncs.
    void commitsJuntosUnaSincronizacion() {
        auto grupo = std::make_shared<velantro::CommitsEnGrupo>();
        std::atomic<int> llamadas{0};
        std::atomic<bool> suelta{false};
        grupo->sincroniza = [&](sqlite3_file* wal) {
            if (llamadas.fetch_add(1) == 0)
                while (!suelta.load())
                    std::this_thread::yield();
            return wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
        };
        velantro::LimitesConexion limites;
        limites.commitsEnGrupo = grupo;
        std::atomic<int> asegurados{0};
        const auto till = [&](int n) {
            BD db = Abre();
            std::string error;
            if (!db || !velantro::PreparaConexionCliente(db.get(), "FULL", limites, error))
                return;
            const std::string sql = "insert into t values (" + std::to_string(n) + ")";
            if (Ejecuta(db.get(), sql.c_str()) && velantro::AseguraCommits(db.get(), error))
                ++asegurados;
        };
        std::vector<std::thread> hilos;
        hilos.emplace_back(till, 1);
        QTRY_COMPARE(llamadas.load(), 1);
        for (int n = 2; n <= 4; ++n)
            hilos.emplace_back(till, n);
        BD lector = Abre();
        QTRY_COMPARE(Entero(lector.get(), "select count(*) from t"), 4); // visible, not yet answered
        QCOMPARE(asegurados.load(), 0);
        suelta = true;
        for (auto& h : hilos)
            h.join();
        QCOMPARE(asegurados.load(), 4);
        QCOMPARE(llamadas.load(), 2);
        QVERIFY(Ejecuta(lector.get(), "delete from t"));
    }

    // A sync the disk takes long over is kept with when it began and how long it took, so that the
    // benches can tell a commit that waited for the disk from one that waited for the server; a
    // quick one is not.
    void sincronizacionLentaAnotada() {
        auto grupo = std::make_shared<velantro::CommitsEnGrupo>();
        std::atomic<int> llamadas{0};
        grupo->sincroniza = [&](sqlite3_file*) {
            if (llamadas.fetch_add(1) == 1)
                std::this_thread::sleep_for(velantro::CommitsEnGrupo::kSincronizacionLenta +
                                            std::chrono::milliseconds(10));
            return SQLITE_OK;
        };
        velantro::LimitesConexion limites;
        limites.commitsEnGrupo = grupo;
        BD db = Abre();
        std::string error;
        QVERIFY(velantro::PreparaConexionCliente(db.get(), "FULL", limites, error));
        const auto antes = std::chrono::steady_clock::now();
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(Ejecuta(db.get(), ("insert into t values (" + std::to_string(n) + ")").c_str()));
            QVERIFY(velantro::AseguraCommits(db.get(), error));
        }
        QCOMPARE(llamadas.load(), 3);
        const auto lentas = grupo->SincronizacionesLentas();
        QCOMPARE(lentas.size(), size_t(1));
        QVERIFY(lentas[0].inicio >= antes);
        QVERIFY(lentas[0].duracion >= velantro::CommitsEnGrupo::kSincronizacionLenta);
        QVERIFY(lentas[0].inicio + lentas[0].duracion <= std::chrono::steady_clock::now());
        QVERIFY(Ejecuta(db.get(), "delete from t"));
    }

    // A sync the disk refuses: that request's answer says so, and from then on no commit is kept,
    // since nobody can say any more which ones reached the disk. Through the pipeline the answer is
    // an HTTP error, not a result that says the insert worked.
    void discoQueNoConfirma() {
        auto grupo = std::make_shared<velantro::CommitsEnGrupo>();
        grupo->sincroniza = [](sqlite3_file*) { return SQLITE_IOERR_FSYNC; };
        velantro::LimitesFlujos limites;
        limites.conexion.commitsEnGrupo = grupo;
        velantro::RegistroFlujos registro(ruta_, limites);
        velantro::ProcesadorPipeline procesador(registro, velantro::LimitesPipeline{});
        const auto pide = [&](const char* sql, std::string& respuesta) {
            const nlohmann::json cuerpo = {
                {"baton", nullptr},
                {"requests", {{{"type", "execute"}, {"stmt", {{"sql", sql}}}}, {{"type", "close"}}}}};
            return procesador.Procesa(cuerpo.dump(), respuesta);
        };
        std::string respuesta;
        QCOMPARE(pide("select count(*) from t", respuesta), 200);
        QCOMPARE(pide("insert into t values (7)", respuesta), 500);
        const auto r = nlohmann::json::parse(respuesta);
        QCOMPARE(QString::fromStdString(r["code"].get<std::string>()), QString("SERVER_IO_ERROR"));
        QVERIFY2(r["message"].get<std::string>().find("El disco no confirmó") != std::string::npos,
                 respuesta.c_str());
        QCOMPARE(registro.Abiertos(), 0u);

        BD db = Abre();
        std::string error;
        QVERIFY(velantro::PreparaConexionCliente(db.get(), "FULL", limites.conexion, error));
        const int antes = Entero(db.get(), "select count(*) from t");
        QVERIFY(!Ejecuta(db.get(), "insert into t values (8)"));
        QCOMPARE(sqlite3_extended_errcode(db.get()), SQLITE_CONSTRAINT_COMMITHOOK);
        QVERIFY(velantro::MensajeErrorSQLite(db.get()).find("No se guardó") != std::string::npos);
        QCOMPARE(Entero(db.get(), "select count(*) from t"), antes);
        QVERIFY(velantro::AseguraCommits(db.get(), error)); // the refused commit left nothing to sync
        BD otra = Abre(); // a server whose disk did not fail goes on as ever
        QVERIFY(velantro::PreparaConexionCliente(otra.get(), "FULL", error));
        QVERIFY(Ejecuta(otra.get(), "delete from t"));
    }

    // What a client's connection refuses, each in SQLite's own words, leaving no file behind.
    void clienteSinArchivosAjenos_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QByteArray>("mensaje");
        const QString x = dir_.filePath("x.db"), y = dir_.filePath("y.db"), z = dir_.filePath("z");
        QTest::newRow("ATTACH") << ("ATTACH DATABASE '" + x + "' AS x").toStdString() << x << SQLITE_AUTH
                                << QByteArray("not authorized");
        QTest::newRow("VACUUM INTO") << ("VACUUM INTO '" + y + "'").toStdString() << y << SQLITE_AUTH
                                     << QByteArray("authorization denied");
        QTest::newRow("load_extension") << ("select load_extension('" + z + "')").toStdString() << QString()
                                        << SQLITE_ERROR << QByteArray("not authorized");
        QTest::newRow("DETACH") << std::string("DETACH DATABASE temp") << QString() << SQLITE_AUTH
                                << QByteArray("not authorized");
    }
    void clienteSinArchivosAjenos() {
        QFETCH(std::string, sql);
        QFETCH(QString, archivo);
        QFETCH(int, codigo);
        QFETCH(QByteArray, mensaje);
        BD db = Abre();
        QVERIFY(db);
        std::string error;
        QVERIFY(velantro::PreparaConexionCliente(db.get(), "FULL", error));
        QVERIFY(!Ejecuta(db.get(), sql.c_str()));
        QCOMPARE(sqlite3_errcode(db.get()), codigo);
        QVERIFY2(QByteArray(sqlite3_errmsg(db.get())).contains(mensaje), sqlite3_errmsg(db.get()));
        if (!archivo.isEmpty())
            QVERIFY(!QFile::exists(archivo));
        QVERIFY(Ejecuta(db.get(), "insert into t values (1)")); // the connection goes on working
    }

    // What one stream's statements take of SQLite's heap (sorts, ephemeral tables, temporary pages)
    // is bounded by its share, and past its free part by what all streams share: the statement that
    // would pass either fails with SQLITE_NOMEM, saying why, and no other stream's does.
    void memoriaDeSentencias_data() {
        QTest::addColumn<int>("porFlujoMb");
        QTest::addColumn<int>("conjuntoMb");
        QTest::addColumn<int>("libreMb");
        QTest::addColumn<bool>("segundoCabe"); // the second stream's 8 MB of temporary rows
        QTest::newRow("room for both") << 16 << 64 << 4 << true;
        QTest::newRow("the shared part full") << 64 << 6 << 4 << false;
        QTest::newRow("each under its free part") << 16 << 1 << 10 << true;
    }
    void memoriaDeSentencias() {
        QFETCH(int, porFlujoMb);
        QFETCH(int, conjuntoMb);
        QFETCH(int, libreMb);
        QFETCH(bool, segundoCabe);
        using velantro::MedidorMemoriaSQLite;
        constexpr long long kMb = 1ll << 20;
        MedidorMemoriaSQLite::FijaLimites(porFlujoMb * kMb, conjuntoMb * kMb, libreMb * kMb);
        std::string error;
        BD a = Abre(), b = Abre(), c = Abre();
        QVERIFY(a && b && c);
        for (sqlite3* db : {a.get(), b.get(), c.get()})
            QVERIFY(velantro::PreparaConexionCliente(db, "FULL", error));
        const char* const kOchoMb =
            "create temp table g as with recursive n(x) as (select 1 union all select x + 1 "
            "from n limit 8000) select randomblob(1000) as b from n";
        QVERIFY2(Ejecuta(a.get(), kOchoMb), sqlite3_errmsg(a.get()));
        QCOMPARE(Ejecuta(b.get(), kOchoMb), segundoCabe);
        if (!segundoCabe) {
            QCOMPARE(sqlite3_errcode(b.get()), SQLITE_NOMEM);
            QVERIFY2(velantro::MensajeErrorSQLite(b.get()).find("excedió la memoria") != std::string::npos,
                     sqlite3_errmsg(b.get()));
        }
        // A recursive UNION keeps every row it made in an ephemeral index: past the stream's share.
        QVERIFY(!Ejecuta(c.get(), "with recursive n(x) as (select 1 union select x + 1 from n limit 3000000) "
                                  "select count(*) from n"));
        QCOMPARE(sqlite3_errcode(c.get()), SQLITE_NOMEM);
        // The streams go on, a till's statement on any of them among them.
        for (sqlite3* db : {a.get(), b.get(), c.get()})
            QCOMPARE(Entero(db, "with recursive n(x) as (select 1 union all select x + 1 from n limit 400) "
                                "select length(group_concat(hex(randomblob(500)))) from n"),
                     400000 + 399);
        MedidorMemoriaSQLite::FijaLimites(0, 0, 0);
    }
};

QTEST_GUILESS_MAIN(TstConexionSQLite)
#include "tst_ConexionSQLite.moc"
