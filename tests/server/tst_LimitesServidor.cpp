// What a client's SQL may not do to the server: run without end, answer without end, change the
// connection's or the process's state, reach raw pointers, send values JSON can't carry; and the
// stop on SIGTERM.

#include "ClienteHrana.h"
#include "server/ServidorBD.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace prueba;
using Reloj = std::chrono::steady_clock;

namespace {
const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-limites";

// Rows without end: only the time limit (or the result limit) stops it.
const char* const kSinFin =
    "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c";

double Ms(Reloj::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Codigo(const json& resultados, size_t i = 0) {
    if (resultados.size() <= i || resultados[i]["type"] != "error")
        return "ok";
    return resultados[i]["error"].value("code", "");
}

long RssMiB() {
    std::ifstream f("/proc/self/statm");
    long paginas = 0, residentes = 0;
    f >> paginas >> residentes;
    return residentes * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}
} // namespace

Q_DECLARE_METATYPE(std::string)

class TstLimitesServidor : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int siguiente_ = 0;
    std::unique_ptr<velantro::ServidorBD> servidor_;
    std::unique_ptr<velantro::ServidorBD> limitado_; // 1 s statements, 64 KiB answers

    std::unique_ptr<velantro::ServidorBD>
    Servidor(const std::function<void(velantro::ConfiguracionServidor&)>& ajusta = {}) {
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath(QString("limites%1.db").arg(++siguiente_)).toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        // Runaway statements from many clients of this one address: the caps per address are
        // another test's.
        cfg.maxConexionesPorDireccion = 1000;
        if (ajusta)
            ajusta(cfg);
        auto s = std::make_unique<velantro::ServidorBD>(cfg);
        if (!s->Inicia()) {
            qWarning("%s", s->UltimoError().c_str());
            return nullptr;
        }
        return s;
    }

    ClienteHrana Cliente() { return ClienteHrana(servidor_->Puerto(), kUsuario, kContrasena); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        servidor_ = Servidor();
        QVERIFY(servidor_);
    }

    // Runaway statements end with a clear error at the limit (2 s here, 30 s by default), and a
    // normal request is answered while they run, not after them.
    void sentenciaExcedeTiempo() {
        QCOMPARE(velantro::ConfiguracionServidor{}.limiteSentenciaSegundos, 30);
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.limiteSentenciaSegundos = 2; });
        QVERIFY(s);
        std::vector<std::thread> hilos;
        std::vector<json> resultados(16);
        std::vector<double> duraciones(16);
        for (size_t i = 0; i < 16; ++i)
            hilos.emplace_back([&, i] {
                ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
                const auto inicio = Reloj::now();
                resultados[i] = c.Pipeline({Ejecuta(kSinFin)});
                duraciones[i] = Ms(Reloj::now() - inicio);
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the runaways are running now
        ClienteHrana normal(s->Puerto(), kUsuario, kContrasena);
        const auto inicio = Reloj::now();
        QCOMPARE(normal.Valor("select 7")["value"].get<std::string>(), std::string("7"));
        const double ms = Ms(Reloj::now() - inicio);
        for (auto& h : hilos)
            h.join();
        qInfo("select 7 beside 16 runaway statements: %.1f ms", ms);
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        for (size_t i = 0; i < 16; ++i) {
            QCOMPARE(Codigo(resultados[i]), std::string("SQLITE_INTERRUPT"));
            QVERIFY(resultados[i][0]["error"]["message"].get<std::string>().find("tiempo límite") !=
                    std::string::npos);
            QVERIFY2(duraciones[i] >= 1900 && duraciones[i] < 4000,
                     qPrintable(QString::number(duraciones[i])));
        }
        // The stream that hit the limit goes on.
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        QCOMPARE(Codigo(c.Pipeline({Ejecuta(kSinFin)})), std::string("SQLITE_INTERRUPT"));
        QCOMPARE(c.Valor("select 8")["value"].get<std::string>(), std::string("8"));
    }

    // An answer past the limit (8 MiB here, 64 MiB by default) is that statement's error; the memory
    // goes back; four at once leave the server standing.
    void resultadoExcedeLimite() {
        QCOMPARE(velantro::ConfiguracionServidor{}.maxRespuesta, size_t(64u << 20));
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.maxRespuesta = 8u << 20; });
        QVERIFY(s);
        const std::string diezMillones = "with recursive c(x) as (select 1 union all select x + 1 from c "
                                         "limit 10000000) select x, 'fila' from c";
        const long antes = RssMiB();
        std::vector<std::thread> hilos;
        std::vector<json> resultados(4);
        for (size_t i = 0; i < 4; ++i)
            hilos.emplace_back([&, i] {
                ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
                resultados[i] = c.Pipeline({Ejecuta(diezMillones), Ejecuta("select 'sigue'")});
            });
        for (auto& h : hilos)
            h.join();
        for (const json& r : resultados) {
            QVERIFY2(Codigo(r, 0) == "RESPONSE_TOO_LARGE", r.dump().substr(0, 300).c_str());
            QCOMPARE(Codigo(r, 1), std::string("ok"));
        }
        // Big answers one after another give their memory back a second after the last of them.
        QTRY_VERIFY_WITH_TIMEOUT(RssMiB() - antes < 32, 5000);
        qInfo("resident memory before %ld MiB, after four refused 10-million-row results %ld MiB", antes,
              RssMiB());

        auto chico = Servidor([](velantro::ConfiguracionServidor& c) { c.maxRespuesta = 64 * 1024; });
        QVERIFY(chico);
        ClienteHrana c(chico->Puerto(), kUsuario, kContrasena);
        const std::string filas = "with recursive c(x) as (select 1 union all select x + 1 from c limit :n) "
                                  "select x, printf('%050d', x) from c";
        QCOMPARE(Codigo(c.Pipeline({Ejecuta(filas, {{":n", Entero(300)}})})), std::string("ok"));
        // The budget is the whole answer's: two statements that fit alone don't fit together.
        json dos = c.Pipeline({Ejecuta(filas, {{":n", Entero(300)}}), Ejecuta(filas, {{":n", Entero(300)}})});
        QCOMPARE(Codigo(dos, 0), std::string("ok"));
        QCOMPARE(Codigo(dos, 1), std::string("RESPONSE_TOO_LARGE"));
    }

    // The time and answer limits hold in every request that runs statements: a batch's step, a
    // sequence, a cursor's step (whose rows so far were sent already, and still count).
    void limitesEnCadaPeticion_data() {
        QTest::addColumn<std::string>("ruta");
        QTest::addColumn<std::string>("cuerpo");
        QTest::addColumn<std::string>("codigo");
        const std::string grande =
            "with recursive c(x) as (select 1 union all select x + 1 from c limit 100000) "
            "select x, printf('%050d', x) from c";
        const auto lote = [](const std::string& sql) {
            return json{
                {"steps", json::array({{{"stmt", {{"sql", sql}}}}, {{"stmt", {{"sql", "select 1"}}}}})}};
        };
        const auto pipeline = [](const json& peticion) {
            return json{{"baton", nullptr}, {"requests", json::array({peticion})}}.dump();
        };
        for (const std::string v : {"v2", "v3"}) {
            const std::string ruta = "/" + v + "/pipeline";
            const QByteArray n = QByteArray::fromStdString(v);
            QTest::newRow(n + " batch tiempo")
                << ruta << pipeline({{"type", "batch"}, {"batch", lote(kSinFin)}})
                << std::string("SQLITE_INTERRUPT");
            QTest::newRow(n + " batch tamaño")
                << ruta << pipeline({{"type", "batch"}, {"batch", lote(grande)}})
                << std::string("RESPONSE_TOO_LARGE");
            QTest::newRow(n + " sequence tiempo")
                << ruta << pipeline({{"type", "sequence"}, {"sql", std::string("select 1; ") + kSinFin}})
                << std::string("SQLITE_INTERRUPT");
        }
        QTest::newRow("cursor tiempo")
            << std::string("/v3/cursor") << json{{"baton", nullptr}, {"batch", lote(kSinFin)}}.dump()
            << std::string("SQLITE_INTERRUPT");
        QTest::newRow("cursor tamaño")
            << std::string("/v3/cursor") << json{{"baton", nullptr}, {"batch", lote(grande)}}.dump()
            << std::string("RESPONSE_TOO_LARGE");
    }
    void limitesEnCadaPeticion() {
        QFETCH(std::string, ruta);
        QFETCH(std::string, cuerpo);
        QFETCH(std::string, codigo);
        if (!limitado_)
            limitado_ = Servidor([](velantro::ConfiguracionServidor& c) {
                c.limiteSentenciaSegundos = 1;
                c.maxRespuesta = 64 * 1024;
            });
        velantro::ServidorBD* s = limitado_.get();
        QVERIFY(s);
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        std::string respuesta;
        QCOMPARE(c.Envia(cuerpo, respuesta, {}, ruta), 200);
        QVERIFY2(respuesta.size() < 2 * 64 * 1024, qPrintable(QString::number(respuesta.size())));
        // The first error told, and whether the step after the failing one still ran.
        json error;
        bool siguio = false;
        if (ruta.find("cursor") != std::string::npos) {
            std::istringstream lineas(respuesta);
            std::string linea;
            while (std::getline(lineas, linea)) {
                const json e = json::parse(linea);
                if (error.is_null() &&
                    (e.value("type", "") == "step_error" || e.value("type", "") == "error"))
                    error = e["error"];
                if (e.value("type", "") == "step_begin" && e["step"] == 1)
                    siguio = true;
            }
        } else {
            const json r = json::parse(respuesta)["results"][0];
            if (r["type"] == "error") {
                error = r["error"];
            } else if (r["response"]["type"] == "batch") {
                error = r["response"]["result"]["step_errors"][0];
                siguio = !r["response"]["result"]["step_results"][1].is_null();
            }
        }
        QVERIFY2(error.is_object(), respuesta.substr(0, 300).c_str());
        QCOMPARE(error["code"].get<std::string>(), codigo);
        if (codigo == "SQLITE_INTERRUPT")
            QVERIFY(error["message"].get<std::string>().find("tiempo límite") != std::string::npos);
        QCOMPARE(siguio, cuerpo.find("\"steps\"") != std::string::npos);
    }

    void pragmasQueCambianEstado_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<bool>("permitida");
        QTest::newRow("temp_store_directory") << std::string("PRAGMA temp_store_directory = '/tmp'") << false;
        QTest::newRow("locking_mode") << std::string("PRAGMA locking_mode = EXCLUSIVE") << false;
        QTest::newRow("journal_mode") << std::string("PRAGMA journal_mode = OFF") << false;
        QTest::newRow("synchronous") << std::string("PRAGMA synchronous = OFF") << false;
        QTest::newRow("writable_schema") << std::string("PRAGMA writable_schema = ON") << false;
        QTest::newRow("busy_timeout") << std::string("PRAGMA busy_timeout = 0") << false;
        QTest::newRow("cache_size") << std::string("PRAGMA cache_size = -1000000") << false;
        QTest::newRow("soft_heap_limit") << std::string("PRAGMA soft_heap_limit = 1") << false;
        QTest::newRow("user_version") << std::string("PRAGMA user_version = 99") << false;
        QTest::newRow("foreign_keys") << std::string("PRAGMA foreign_keys = OFF") << false;
        QTest::newRow("wal_checkpoint") << std::string("PRAGMA wal_checkpoint(TRUNCATE)") << false;
        QTest::newRow("shrink_memory") << std::string("PRAGMA shrink_memory") << false;
        QTest::newRow("main.journal_mode") << std::string("PRAGMA main.journal_mode = DELETE") << false;
        QTest::newRow("leer synchronous") << std::string("PRAGMA synchronous") << true;
        QTest::newRow("leer journal_mode") << std::string("PRAGMA journal_mode") << true;
        QTest::newRow("leer user_version") << std::string("PRAGMA user_version") << true;
        QTest::newRow("table_info") << std::string("PRAGMA table_info(Empresa)") << true;
        QTest::newRow("integrity_check") << std::string("PRAGMA integrity_check(1)") << true;
        QTest::newRow("foreign_key_check") << std::string("PRAGMA foreign_key_check") << true;
        QTest::newRow("pragma_table_info")
            << std::string("select count(*) from pragma_table_info('Empresa')") << true;
    }

    // A client may read settings and ask the reporting PRAGMAs, never change a setting.
    void pragmasQueCambianEstado() {
        QFETCH(std::string, sql);
        QFETCH(bool, permitida);
        ClienteHrana c = Cliente();
        const json r =
            c.Pipeline({Ejecuta(sql), Ejecuta("PRAGMA journal_mode"), Ejecuta("PRAGMA synchronous")});
        QCOMPARE(Codigo(r, 0), std::string(permitida ? "ok" : "SQLITE_AUTH"));
        QCOMPARE(r[1]["response"]["result"]["rows"][0][0]["value"].get<std::string>(), std::string("wal"));
        // As the server set it: NORMAL, with the server syncing the WAL itself before each answer.
        QCOMPARE(r[2]["response"]["result"]["rows"][0][0]["value"].get<std::string>(), std::string("1"));
    }

    // Defensive mode: no schema edits through sqlite_master, even where the schema table is named
    // directly; no fts3_tokenizer() in either form (one hands out a pointer, the other takes one).
    void sqlQueEscapa_data() {
        QTest::addColumn<std::string>("sql");
        QTest::newRow("editar sqlite_master")
            << std::string("update sqlite_master set sql = 'x' where name = 'Empresa'");
        QTest::newRow("borrar de sqlite_schema") << std::string("delete from sqlite_schema");
        QTest::newRow("fts3_tokenizer lee") << std::string("select fts3_tokenizer('simple')");
        QTest::newRow("fts3_tokenizer escribe")
            << std::string("select fts3_tokenizer('simple', x'4141414141414141')");
    }

    void sqlQueEscapa() {
        QFETCH(std::string, sql);
        ClienteHrana c = Cliente();
        const json r = c.Pipeline({Ejecuta(sql), Ejecuta("select count(*) from Empresa")});
        QVERIFY2(Codigo(r, 0) != "ok", r.dump().c_str());
        QCOMPARE(Codigo(r, 1), std::string("ok"));
        QCOMPARE(Cliente().Valor("PRAGMA quick_check")["value"].get<std::string>(), std::string("ok"));
    }

    // JSON has no infinity: such a value is its statement's error, never a float with a null value;
    // the other statements of the pipeline are answered as usual.
    void realInfinito() {
        ClienteHrana c = Cliente();
        const json r = c.Pipeline({Ejecuta("select 1e999"), Ejecuta("select -1e999, 1"),
                                   Ejecuta("select 1.5"), Ejecuta("select 0.0 / 0.0")});
        QCOMPARE(Codigo(r, 0), std::string("FLOAT_NOT_FINITE"));
        QCOMPARE(Codigo(r, 1), std::string("FLOAT_NOT_FINITE"));
        QCOMPARE(r[2]["response"]["result"]["rows"][0][0]["value"].get<double>(), 1.5);
        QCOMPARE(r[3]["response"]["result"]["rows"][0][0]["type"].get<std::string>(), std::string("null"));
        for (const json& x : r)
            QVERIFY(x.dump().find("\"value\":null") == std::string::npos);
    }

    // SIGTERM with a transaction open and a runaway statement running: the process ends within 2 s
    // and the transaction's row is not in the file.
    void sigtermDetieneYRevierte() {
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        const int puerto = libre.serverPort();
        libre.close();
        const QString ruta = dir_.filePath("sigterm.db");
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("VELANTRO_SERVICE_USER", kUsuario);
        entorno.insert("VELANTRO_SERVICE_PASSWORD", kContrasena);
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(VELANTRO_DBSERVER, {"--db", ruta, "--port", QString::number(puerto)});
        QVERIFY(p.waitForStarted());
        ClienteHrana c(puerto, kUsuario, kContrasena);
        QTRY_VERIFY_WITH_TIMEOUT(!c.Valor("select 1").is_null(), 10000);
        QVERIFY(!c.Uno(Ejecuta("create table Venta (x)")).is_null());
        QVERIFY(!c.Uno(Ejecuta("begin immediate")).is_null());
        QVERIFY(!c.Uno(Ejecuta("insert into Venta values ('a medias')")).is_null());
        std::atomic<bool> termino{false};
        std::thread sinFin([&] {
            ClienteHrana otro(puerto, kUsuario, kContrasena);
            otro.Pipeline({Ejecuta(kSinFin)});
            termino = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the runaway is running now
        const auto inicio = Reloj::now();
        QVERIFY(kill(static_cast<pid_t>(p.processId()), SIGTERM) == 0);
        QVERIFY(p.waitForFinished(5000));
        const double ms = Ms(Reloj::now() - inicio);
        sinFin.join();
        qInfo("SIGTERM to exit: %.0f ms", ms);
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "select count(*) from Venta", -1, &s, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(s, 0), 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

QTEST_GUILESS_MAIN(TstLimitesServidor)
#include "tst_LimitesServidor.moc"
