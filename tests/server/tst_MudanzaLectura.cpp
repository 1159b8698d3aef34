// A read transaction that outlives every wait keeps the WAL from starting over as long as it lasts.
// Once the log behind it is past --max-wal, the server moves the stream to a view of that snapshot and
// lets go of the log: the stream goes on reading exactly what it read, a write inside it is refused as
// a stale snapshot's is, and once it ends the stream reads and writes the database again. A
// transaction that made a temporary object, or a log still under its mark, stays where it is.

#include "ClienteHrana.h"
#include "server/ServidorBD.h"
#include "server/VfsWal.h"

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {

using prueba::ClienteHrana;
using prueba::Ejecuta;
using prueba::json;
using Reloj = std::chrono::steady_clock;

const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-prueba";

// "count|sum" of the table as the stream sees it, or "" when the request failed.
std::string Vista(ClienteHrana& c) {
    json r = c.Uno(Ejecuta("select count(*), sum(v) from Datos"));
    if (r.is_null() || r["rows"].empty())
        return {};
    return r["rows"][0][0]["value"].get<std::string>() + "|" + r["rows"][0][1]["value"].get<std::string>();
}

// A document as the tills store it: BEGIN IMMEDIATE, the insert, COMMIT once it succeeded, ROLLBACK
// otherwise (the server runs such batches of several streams together).
json Documento(const std::string& insercion) {
    const auto sentencia = [](const std::string& sql) { return json{{"sql", sql}}; };
    const auto ok = [](int paso) { return json{{"type", "ok"}, {"step", paso}}; };
    json pasos = json::array();
    pasos.push_back({{"stmt", sentencia("BEGIN IMMEDIATE")}});
    pasos.push_back({{"stmt", sentencia(insercion)}, {"condition", ok(0)}});
    pasos.push_back({{"stmt", sentencia("COMMIT")},
                     {"condition", {{"type", "and"}, {"conds", json::array({ok(0), ok(1)})}}}});
    pasos.push_back(
        {{"stmt", sentencia("ROLLBACK")},
         {"condition",
          {{"type", "and"}, {"conds", json::array({ok(0), {{"type", "not"}, {"cond", ok(2)}}})}}}});
    return {{"type", "batch"}, {"batch", {{"steps", pasos}}}};
}

// What a checkpoint of another connection finds, tried for a second (the server's own may hold the
// checkpoint lock a moment): whether every frame of the log could be copied, i.e. no reader keeps an
// older snapshot on it.
bool LogLibre(const std::string& ruta) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE, velantro::VfsWal());
    // A connection knows the file is in WAL mode once it has read it.
    sqlite3_exec(db, "select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
    bool libre = false;
    for (int i = 0; i < 20 && !libre; ++i) {
        int log = -1, copiados = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copiados);
        libre = rc == SQLITE_OK && log >= 0 && log == copiados;
        if (!libre)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_close(db);
    return libre;
}

} // namespace

class TstMudanzaLectura : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void mudaLaLecturaQueRetieneElLog_data() {
        QTest::addColumn<bool>("temporal"); // the reader made a temporary table inside its transaction
        QTest::addColumn<int>("filas");     // rows of 8 KB the writer adds to the log behind it
        QTest::addColumn<bool>("mudada");
        QTest::newRow("transacción de lectura, log grande") << false << 1536 << true;
        QTest::newRow("con tabla temporal") << true << 1536 << false;
        QTest::newRow("log bajo su marca") << false << 40 << false;
    }
    void mudaLaLecturaQueRetieneElLog() {
        QFETCH(bool, temporal);
        QFETCH(int, filas);
        QFETCH(bool, mudada);
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath(QString("mudanza-%1.db").arg(QTest::currentDataTag())).toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        cfg.maxWal = 1 << 20; // the reader is moved once the log behind it passes 1 MiB
        velantro::ServidorBD servidor(cfg);
        QVERIFY2(servidor.Inicia(), servidor.UltimoError().c_str());
        ClienteHrana escritor(servidor.Puerto(), kUsuario, kContrasena);
        QVERIFY(!escritor.Uno(Ejecuta("create table Datos (id integer primary key, b blob, v integer)"))
                     .is_null());
        QVERIFY(!escritor
                     .Uno(Ejecuta("insert into Datos (b, v) with recursive c(x) as (select 1 union all "
                                  "select x + 1 from c limit 200) select randomblob(100), 1 from c"))
                     .is_null());

        // A report's transaction, kept open: it asks again after 400 ms, so it reads long.
        ClienteHrana lector(servidor.Puerto(), kUsuario, kContrasena);
        QVERIFY(!lector.Uno(Ejecuta("begin")).is_null());
        const std::string antes = Vista(lector);
        QCOMPARE(antes, std::string("200|200"));
        if (temporal)
            QVERIFY(!lector.Uno(Ejecuta("create temp table apuntes (x)")).is_null());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        QCOMPARE(Vista(lector), antes);

        // The tills go on: new rows, and a value the reader has seen changed.
        QVERIFY(!escritor
                     .Uno(Ejecuta("insert into Datos (b, v) with recursive c(x) as (select 1 union all "
                                  "select x + 1 from c limit " +
                                  std::to_string(filas) + ") select randomblob(8000), 1 from c"))
                     .is_null());
        QVERIFY(!escritor.Uno(Ejecuta("update Datos set v = 5 where id = 1")).is_null());
        if (mudada) {
            // Every page it read written over once it was moved, the log emptied meanwhile.
            const auto limite = Reloj::now() + std::chrono::seconds(5);
            while (Reloj::now() < limite && servidor.LecturasMudadas() == 0) {
                QCOMPARE(Vista(lector), antes);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            QVERIFY(!escritor.Uno(Ejecuta("update Datos set v = v + 1 where id > 1")).is_null());
            QVERIFY(LogLibre(cfg.rutaBD));
            QVERIFY(!escritor.Uno(Ejecuta("update Datos set v = v + 1 where id <= 200")).is_null());
            QCOMPARE(lector.Valor("pragma integrity_check"), json({{"type", "text"}, {"value", "ok"}}));
        }

        // The reader asks now and then; its answer never changes while its transaction lasts. A move
        // comes at the reader's next request after the server's round (a fraction of a second); a
        // busy machine gets longer.
        const auto hasta = Reloj::now() + std::chrono::seconds(mudada ? 5 : 2);
        while (Reloj::now() < hasta && servidor.LecturasMudadas() == 0) {
            QCOMPARE(Vista(lector), antes);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        QCOMPARE(servidor.LecturasMudadas() > 0, mudada);
        QCOMPARE(Vista(lector), antes);
        if (temporal)
            QVERIFY(!lector.Uno(Ejecuta("select count(*) from apuntes")).is_null());
        // Nobody else keeps the log now: it is free exactly when the reader let go of it.
        QCOMPARE(LogLibre(cfg.rutaBD), mudada);

        // A write inside the old snapshot: refused as SQLite refuses it, the transaction still open.
        json r = lector.Pipeline({Ejecuta("insert into Datos (v) values (9)")});
        QCOMPARE(r.size(), size_t(1));
        if (mudada) {
            QCOMPARE(r[0]["type"], json("error"));
            QCOMPARE(r[0]["error"]["code"], json("SQLITE_BUSY"));
            QCOMPARE(r[0]["error"].value("extended_code", ""), std::string("SQLITE_BUSY_SNAPSHOT"));
            QCOMPARE(Vista(lector), antes);
        }

        // Its transaction over, the stream reads the database as it is now (in the same request
        // too), and writes to it: a document, which the server may run with other streams' ones,
        // leaves its row id on the stream.
        const int total = 200 + filas;
        // Every row 1 and the first 5, plus what the writer added once the reader was moved.
        const int suma = total + 5 + (mudada ? total - 1 + 200 : 0);
        r = lector.Pipeline({Ejecuta("commit"), Documento("insert into Datos (v) values (1)"),
                             Ejecuta("select count(*), sum(v) from Datos")});
        QCOMPARE(r.size(), size_t(3));
        QCOMPARE(r[0]["type"], json("ok"));
        QVERIFY(r[1]["response"]["result"]["step_errors"][2].is_null());
        const json fila = r[2]["response"]["result"]["rows"][0];
        const std::string ahora = std::to_string(total + 1) + "|" + std::to_string(suma);
        QCOMPARE(fila[0]["value"].get<std::string>() + "|" + fila[1]["value"].get<std::string>(), ahora);
        QCOMPARE(lector.Valor("select last_insert_rowid()"),
                 json({{"type", "integer"}, {"value", std::to_string(total + 1)}}));
        QCOMPARE(Vista(escritor), ahora);
        QVERIFY(LogLibre(cfg.rutaBD));
    }
};

QTEST_GUILESS_MAIN(TstMudanzaLectura)
#include "tst_MudanzaLectura.moc"
