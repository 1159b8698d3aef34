// Batches that bring their own transaction, run together by the server in one transaction: each is
// answered exactly as it would be alone, committed or undone alone, and synced before its answer.

#include "server/ConexionSQLite.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

json Sentencia(const std::string& sql, json args = json::array()) {
    return {{"sql", sql}, {"args", std::move(args)}};
}

json Entero(long long v) {
    return {{"type", "integer"}, {"value", std::to_string(v)}};
}

// A client's own transaction, as the desktop client sends every document: BEGIN IMMEDIATE, each step
// after the one before it succeeded, COMMIT when all did, ROLLBACK otherwise.
json Transaccion(const std::vector<json>& sentencias) {
    json pasos = json::array();
    pasos.push_back({{"stmt", Sentencia("BEGIN IMMEDIATE")}});
    json todos = json::array({{{"type", "ok"}, {"step", 0}}});
    for (size_t i = 0; i < sentencias.size(); ++i) {
        pasos.push_back({{"stmt", sentencias[i]}, {"condition", {{"type", "ok"}, {"step", i}}}});
        todos.push_back({{"type", "ok"}, {"step", i + 1}});
    }
    const size_t confirma = pasos.size();
    pasos.push_back({{"stmt", Sentencia("COMMIT")}, {"condition", {{"type", "and"}, {"conds", todos}}}});
    const json noConfirmo = {{"type", "not"}, {"cond", {{"type", "ok"}, {"step", confirma}}}};
    const json revierte = {{"type", "and"},
                           {"conds", json::array({{{"type", "ok"}, {"step", 0}}, noConfirmo})}};
    pasos.push_back({{"stmt", Sentencia("ROLLBACK")}, {"condition", revierte}});
    return {{"steps", pasos}};
}

json Pide(const json& baton, json peticiones) {
    return {{"baton", baton}, {"requests", std::move(peticiones)}};
}

json Lote(const json& lote) {
    return {{"type", "batch"}, {"batch", lote}};
}

json Ejecuta(const std::string& sql) {
    return {{"type", "execute"}, {"stmt", Sentencia(sql)}};
}

// A server on its own file: the pipeline, with or without batches run together.
struct Servidor {
    Servidor(const QString& ruta, bool agrupa, std::shared_ptr<velantro::CommitsEnGrupo> grupo = nullptr)
        : registro(ruta.toStdString(), Limites(grupo)), procesador(registro, Pipeline(agrupa)) {}

    static velantro::LimitesFlujos Limites(std::shared_ptr<velantro::CommitsEnGrupo> grupo) {
        velantro::LimitesFlujos l;
        l.conexion.commitsEnGrupo = grupo ? grupo : std::make_shared<velantro::CommitsEnGrupo>();
        return l;
    }
    static velantro::LimitesPipeline Pipeline(bool agrupa) {
        velantro::LimitesPipeline l;
        l.agrupaLotes = agrupa;
        return l;
    }
    // The answer without its baton, which differs from server to server; the status in `estado`.
    json Responde(const json& cuerpo, int& estado, json* baton = nullptr) {
        std::string respuesta;
        estado = procesador.Procesa(cuerpo.dump(), respuesta);
        json r = json::parse(respuesta);
        if (baton)
            *baton = r.value("baton", json());
        r.erase("baton");
        return r;
    }
    uint64_t Agrupados() const { return procesador.Agrupada() ? procesador.Agrupada()->Lotes() : 0; }

    velantro::RegistroFlujos registro;
    velantro::ProcesadorPipeline procesador;
};

bool Corre(const QString& ruta, const char* sql) {
    sqlite3* db = nullptr;
    const bool bien = sqlite3_open(ruta.toUtf8().constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

// The table's rows, in order, as text.
std::string Filas(const QString& ruta) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::string filas;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select k, v from t order by k", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            filas += std::to_string(sqlite3_column_int64(s, 0)) + "=" + (v ? v : "") + ";";
        }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return filas;
}

} // namespace

Q_DECLARE_METATYPE(nlohmann::json)

class TstEscrituraAgrupada : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int archivos_ = 0;

    // A new database with table t (k integer primary key, v text) holding row 1.
    QString Base() {
        const QString ruta = dir_.filePath(QStringLiteral("agrupada%1.db").arg(++archivos_));
        std::string error;
        sqlite3* db = velantro::AbreConexionSQLite(ruta.toStdString(), true, error);
        const bool bien = db && sqlite3_exec(db,
                                             "create table t (k integer primary key, v text not null); "
                                             "insert into t values (1, 'uno')",
                                             nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        return bien ? ruta : QString();
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Every request answered by a server that runs batches together is byte for byte what a server
    // that runs each on its own stream answers, and leaves the same rows: a batch that commits, one
    // whose step fails (undone whole), one that reads, last_insert_rowid() on the stream afterwards,
    // and the batches the group must leave to their stream (a savepoint or a COMMIT of their own, a
    // temporary table, a stream that holds one already, a stream inside a transaction).
    void comoSolo_data() {
        QTest::addColumn<json>("peticiones");
        QTest::addColumn<bool>("agrupado");
        const json inserta =
            Transaccion({Sentencia("insert into t (v) values (?)", {{{"type", "text"}, {"value", "a"}}}),
                         Sentencia("insert into t (v) values ('b')")});
        QTest::newRow("commits") << json::array({Lote(inserta), Ejecuta("select last_insert_rowid()")})
                                 << true;
        QTest::newRow("a step fails")
            << json::array({Lote(Transaccion({Sentencia("insert into t values (5, 'c')"),
                                              Sentencia("insert into t values (1, 'x')"),
                                              Sentencia("insert into t values (6, 'd')")})),
                            Ejecuta("select last_insert_rowid()")})
            << true;
        QTest::newRow("reads and writes")
            << json::array({Lote(Transaccion({Sentencia("select k, v from t where k = ?", {Entero(1)}),
                                              Sentencia("update t set v = v || '!' where k = 1"),
                                              Sentencia("select count(*) from t")}))})
            << true;
        QTest::newRow("a null where not null")
            << json::array({Lote(Transaccion({Sentencia("insert into t values (9, null)")}))}) << true;
        // Arguments are read before the batch waits for its group: each fault still fails its own step, in
        // the words it always had.
        const json nombrado = {
            {"sql", "insert into t (v) values (:v)"},
            {"named_args", {{{"name", ":v"}, {"value", {{"type", "text"}, {"value", "n"}}}}}}};
        json ajeno = nombrado;
        ajeno["named_args"][0]["name"] = ":w";
        json sinValor = nombrado;
        sinValor["named_args"][0].erase("value");
        QTest::newRow("named arguments")
            << json::array(
                   {Lote(Transaccion({nombrado, Sentencia("select v from t where k = ?", {Entero(2)})}))})
            << true;
        QTest::newRow("a named argument it lacks")
            << json::array({Lote(Transaccion({nombrado, ajeno}))}) << true;
        QTest::newRow("a named argument without value")
            << json::array({Lote(Transaccion({sinValor}))}) << true;
        QTest::newRow("an argument too many")
            << json::array(
                   {Lote(Transaccion({Sentencia("insert into t values (20, ?)", {Entero(1), Entero(2)})}))})
            << true;
        QTest::newRow("a malformed value")
            << json::array({Lote(Transaccion(
                   {Sentencia("insert into t values (21, ?)", {{{"type", "integer"}, {"value", 5}}})}))})
            << true;
        QTest::newRow("its own savepoint")
            << json::array(
                   {Lote(Transaccion({Sentencia("savepoint s"), Sentencia("insert into t values (7, 'e')"),
                                      Sentencia("release s")}))})
            << false;
        QTest::newRow("a COMMIT midway")
            << json::array({Lote(Transaccion({Sentencia("insert into t values (7, 'e')"), Sentencia("commit"),
                                              Sentencia("insert into t values (8, 'f')")})),
                            Ejecuta("select count(*) from t")})
            << false;
        QTest::newRow("a temporary table")
            << json::array({Lote(Transaccion({Sentencia("create temp table x (y)"),
                                              Sentencia("insert into x values (1)"),
                                              Sentencia("insert into t select 10, 'g' from x")})),
                            Ejecuta("select count(*) from temp.x")})
            << false;
        QTest::newRow("a temporary table made otherwise")
            << json::array({Lote(Transaccion({Sentencia("insert into t values (13, 'j')"),
                                              Sentencia("/* x */ create table temp.y (z)"),
                                              Sentencia("insert into t values (14, 'k')")})),
                            Ejecuta("select count(*) from temp.y")})
            << false;
        QTest::newRow("a stream with a temporary table")
            << json::array({Ejecuta("create temp table x (y)"), Ejecuta("insert into x values (3)"),
                            Lote(Transaccion({Sentencia("insert into t select 11, 'h' from x")}))})
            << false;
        QTest::newRow("inside a transaction")
            << json::array({Ejecuta("begin"),
                            Lote(Transaccion({Sentencia("insert into t values (12, 'i')")})),
                            Ejecuta("rollback")})
            << false;
    }
    void comoSolo() {
        QFETCH(json, peticiones);
        QFETCH(bool, agrupado);
        const QString a = Base(), b = Base();
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        Servidor juntos(a, true), solos(b, false);
        int estadoJuntos = 0, estadoSolos = 0;
        const json cuerpo = Pide(nullptr, peticiones);
        const json r1 = juntos.Responde(cuerpo, estadoJuntos);
        const json r2 = solos.Responde(cuerpo, estadoSolos);
        QCOMPARE(estadoJuntos, estadoSolos);
        if (r1 != r2)
            qWarning("%s\n%s", r1.dump().c_str(), r2.dump().c_str());
        QCOMPARE(QString::fromStdString(r1.dump()), QString::fromStdString(r2.dump()));
        QCOMPARE(QString::fromStdString(Filas(a)), QString::fromStdString(Filas(b)));
        bool confirmo = false;
        for (const json& r : r2["results"])
            if (r.value("type", "") == "ok" && r["response"].value("type", "") == "batch") {
                const json& pasos = r["response"]["result"]["step_results"];
                confirmo = !pasos[pasos.size() - 2].is_null();
            }
        // Only what the group ran and committed counts as run together.
        QCOMPARE(juntos.Agrupados(), agrupado && confirmo ? 1u : 0u);
    }

    // Eight streams storing at once, one in five of their batches failing on a key taken: every
    // answer says what happened to its own batch, and the table holds exactly the batches whose
    // COMMIT succeeded, each whole.
    void muchosALaVez() {
        const QString ruta = Base();
        QVERIFY(!ruta.isEmpty());
        Servidor servidor(ruta, true);
        constexpr int kHilos = 8, kLotes = 40;
        std::atomic<int> confirmados{0}, fallos{0};
        std::vector<std::thread> hilos;
        for (int h = 0; h < kHilos; ++h)
            hilos.emplace_back([&, h] {
                json baton = nullptr;
                for (int i = 0; i < kLotes; ++i) {
                    const long long k = 1000 + h * kLotes + i;
                    // Every fifth takes key 1, which exists: the whole batch is undone.
                    const long long segunda = i % 5 == 4 ? 1 : k + 100000;
                    const json lote =
                        Transaccion({Sentencia("insert into t values (?, 'a')", {Entero(k)}),
                                     Sentencia("insert into t values (?, 'b')", {Entero(segunda)})});
                    int estado = 0;
                    const json r = servidor.Responde(Pide(baton, json::array({Lote(lote)})), estado, &baton);
                    const json& pasos = r["results"][0]["response"]["result"]["step_results"];
                    if (estado != 200 || !pasos.is_array() || pasos.size() != 5) {
                        ++fallos;
                        continue;
                    }
                    const bool commit = !pasos[3].is_null(), rollback = !pasos[4].is_null();
                    if (commit == (segunda == 1) || rollback != (segunda == 1))
                        ++fallos;
                    if (commit)
                        ++confirmados;
                }
            });
        for (std::thread& h : hilos)
            h.join();
        QCOMPARE(fallos.load(), 0);
        QCOMPARE(confirmados.load(), kHilos * kLotes * 4 / 5);
        std::string esperadas = "1=uno;";
        for (long long k = 1000; k < 1000 + kHilos * kLotes; ++k)
            if ((k - 1000) % kLotes % 5 != 4)
                esperadas += std::to_string(k) + "=a;";
        for (long long k = 1000; k < 1000 + kHilos * kLotes; ++k)
            if ((k - 1000) % kLotes % 5 != 4)
                esperadas += std::to_string(k + 100000) + "=b;";
        QCOMPARE(QString::fromStdString(Filas(ruta)), QString::fromStdString(esperadas));
        QCOMPARE(servidor.Agrupados(), uint64_t(confirmados.load()));
    }

    // Batches that arrive while a group runs wait for it and then go together: one slow batch first, four
    // more sent while it runs, two transactions in all.
    void llegadosDuranteUnGrupo() {
        const QString ruta = Base();
        QVERIFY(!ruta.isEmpty());
        Servidor servidor(ruta, true);
        const json lenta = Transaccion({Sentencia("with recursive c(x) as (select 1 union all select x + 1 "
                                                  "from c where x < 2000000) select count(*) from c"),
                                        Sentencia("insert into t values (2, 'lenta')")});
        std::atomic<bool> lista{false};
        std::thread primera([&] {
            int estado = 0;
            lista = true;
            servidor.Responde(Pide(nullptr, json::array({Lote(lenta)})), estado);
        });
        QTRY_VERIFY(lista.load());
        // The slow one holds the write lock: another connection can't take it (on a machine busy with
        // every other test, its thread may take seconds to start).
        sqlite3* sonda = nullptr;
        QCOMPARE(sqlite3_open(ruta.toUtf8().constData(), &sonda), SQLITE_OK);
        QTRY_VERIFY_WITH_TIMEOUT(sqlite3_exec(sonda, "begin immediate", nullptr, nullptr, nullptr) ==
                                         SQLITE_BUSY ||
                                     (sqlite3_exec(sonda, "rollback", nullptr, nullptr, nullptr), false),
                                 30000);
        sqlite3_close(sonda);
        std::vector<std::thread> otras;
        std::atomic<int> bien{0};
        for (int k = 3; k < 7; ++k)
            otras.emplace_back([&, k] {
                int estado = 0;
                const json r = servidor.Responde(
                    Pide(nullptr, json::array({Lote(Transaccion(
                                      {Sentencia("insert into t values (?, 'x')", {Entero(k)})}))})),
                    estado);
                if (estado == 200 && !r["results"][0]["response"]["result"]["step_results"][2].is_null())
                    ++bien;
            });
        primera.join();
        for (std::thread& h : otras)
            h.join();
        QCOMPARE(bien.load(), 4);
        QCOMPARE(servidor.Agrupados(), 5u);
        QCOMPARE(servidor.procesador.Agrupada()->Grupos(), 2u);
        QCOMPARE(QString::fromStdString(Filas(ruta)), QString("1=uno;2=lenta;3=x;4=x;5=x;6=x;"));
    }

    // A group whose commit fails stores nothing, and none of its batches is told what it saw inside the
    // group: each runs again on its own stream. Here one batch breaks a deferred foreign key, which only
    // the COMMIT checks; alone, it is told its COMMIT failed, and the two beside it are stored.
    void grupoSinConfirmarCorreCadaUnoSolo() {
        const QString ruta = Base();
        QVERIFY(!ruta.isEmpty() && Corre(ruta, "create table p (k integer primary key); create table h (x "
                                               "references p (k) deferrable initially deferred)"));
        Servidor servidor(ruta, true);
        const json lenta = Transaccion({Sentencia("with recursive c(x) as (select 1 union all select x + 1 "
                                                  "from c where x < 2000000) select count(*) from c")});
        std::thread primera([&] {
            int estado = 0;
            servidor.Responde(Pide(nullptr, json::array({Lote(lenta)})), estado);
        });
        sqlite3* sonda = nullptr;
        QCOMPARE(sqlite3_open(ruta.toUtf8().constData(), &sonda), SQLITE_OK);
        QTRY_VERIFY(sqlite3_exec(sonda, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_BUSY ||
                    (sqlite3_exec(sonda, "rollback", nullptr, nullptr, nullptr), false));
        sqlite3_close(sonda);
        const std::vector<json> lotes = {Transaccion({Sentencia("insert into t values (30, 'a')")}),
                                         Transaccion({Sentencia("insert into h values (99)")}),
                                         Transaccion({Sentencia("insert into t values (31, 'b')")})};
        std::vector<json> respuestas(lotes.size());
        std::vector<std::thread> otras;
        for (size_t k = 0; k < lotes.size(); ++k)
            otras.emplace_back([&, k] {
                int estado = 0;
                respuestas[k] = servidor.Responde(Pide(nullptr, json::array({Lote(lotes[k])})), estado);
            });
        primera.join();
        for (std::thread& h : otras)
            h.join();
        const auto commit = [&](size_t k) { return respuestas[k]["results"][0]["response"]["result"]; };
        QVERIFY2(!commit(0)["step_results"][2].is_null(), respuestas[0].dump().c_str());
        QVERIFY2(!commit(2)["step_results"][2].is_null(), respuestas[2].dump().c_str());
        QVERIFY2(commit(1)["step_results"][2].is_null() &&
                     commit(1)["step_errors"][2].value("extended_code", "") == "SQLITE_CONSTRAINT_FOREIGNKEY",
                 respuestas[1].dump().c_str());
        QCOMPARE(QString::fromStdString(Filas(ruta)), QString("1=uno;30=a;31=b;"));
        QCOMPARE(servidor.Agrupados(), 1u); // the slow one; the other three were stored alone
    }

    // The group's commit is synced before each of its batches is answered, by the batch's own
    // request: when the disk refuses that sync, the answer is the disk's error, not a COMMIT that
    // worked; and after it every batch runs on its stream, whose COMMIT is refused as the client
    // expects (SQLite rolls the transaction back itself).
    void sincronizadoAntesDeResponder() {
        const QString ruta = Base();
        QVERIFY(!ruta.isEmpty());
        auto grupo = std::make_shared<velantro::CommitsEnGrupo>();
        grupo->sincroniza = [](sqlite3_file*) { return SQLITE_IOERR_FSYNC; };
        Servidor servidor(ruta, true, grupo);
        const json lote = Transaccion({Sentencia("insert into t values (2, 'dos')")});
        int estado = 0;
        json r = servidor.Responde(Pide(nullptr, json::array({Lote(lote)})), estado);
        QCOMPARE(estado, 500);
        QCOMPARE(QString::fromStdString(r.value("code", "")), QString("SERVER_IO_ERROR"));
        QCOMPARE(grupo->Sincronizaciones(), 1u);
        r = servidor.Responde(
            Pide(nullptr, json::array({Lote(Transaccion({Sentencia("insert into t values (3, 'tres')")}))})),
            estado);
        QCOMPARE(estado, 200);
        const json& lote2 = r["results"][0]["response"]["result"];
        QVERIFY2(lote2["step_results"][2].is_null() &&
                     lote2["step_errors"][2].value("extended_code", "") == "SQLITE_CONSTRAINT_COMMITHOOK",
                 r.dump().c_str());
        QCOMPARE(servidor.Agrupados(), 1u);
    }
};

QTEST_GUILESS_MAIN(TstEscrituraAgrupada)
#include "tst_EscrituraAgrupada.moc"
