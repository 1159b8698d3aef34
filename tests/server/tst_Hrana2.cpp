// The stream requests and batch conditions of the protocol, answered the same way on v2/pipeline
// and v3/pipeline, driven through the server's endpoint dispatch on a fresh database.

#include "FlujoPrueba.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace prueba;

// Sends protocol requests to one in-process database server and compares the JSON that comes back.
// The tables pair a request with the part of the answer that matters, and the test bodies send it
// through FlujoPrueba, which carries the baton from one pipeline to the next, and match it with
// Contiene, so expected values may leave fields out. Two last cases bypass that helper and compare
// the raw text instead. The server and its database are shared by the whole run, so cases keep
// their own data in temp tables, which belong to one connection, and close their streams when
// done.
Q_DECLARE_METATYPE(nlohmann::json)

namespace {

// The id is chosen by the client and names the text within its stream; later requests pass it in
// place of the SQL.
json Guarda(int id, const std::string& sql) {
    return {{"type", "store_sql"}, {"sql_id", id}, {"sql", sql}};
}
// Serves as the whole statement object of an execute or a batch step, standing where Sentencia
// would carry the text.
json ConId(int id) {
    return {{"sql_id", id}};
}
// Wraps the inner answer as a successful entry of "results". Fields left out of `respuesta` are
// not compared.
json Correcto(const json& respuesta) {
    return {{"type", "ok"}, {"response", respuesta}};
}
// Gives the code alone: the message is free to change without breaking the tables, and only the
// exact-text case pins it.
json Falla(const std::string& codigo) {
    return {{"type", "error"}, {"error", {{"code", codigo}}}};
}
// Integers travel as decimal strings, so 7 becomes "7"; a JSON number read as a double would lose
// digits above 2^53.
json Entero(long long v) {
    return {{"type", "integer"}, {"value", std::to_string(v)}};
}
// The ok answer of an execute whose only row is `fila`.
json FilaUnica(const std::vector<json>& fila) {
    // Builds two array levels, rows and then the cells of the one row: Entero(7) ends up as [[7]].
    // The outer level is spelled out with json::array so that nlohmann's brace rules cannot
    // flatten or reinterpret it.
    return Correcto({{"type", "execute"}, {"result", {{"rows", json::array({json(fila)})}}}});
}

// The answers of textoExactoDeLaRespuesta, byte for byte as clients read them.
const char* const kPipelineEsperado =
    "{\"baton\":null,\"base_url\":null,\"results\":[{\"type\":\"ok\",\"response\":{\"type\":\"execute\","
    "\"result\":{\"cols\":[{\"name\":\"t\",\"decltype\":null},{\"name\":\"i\",\"decltype\":null},{\"name\":"
    "\"f\","
    "\"decltype\":null},{\"name\":\"n\",\"decltype\":null},{\"name\":\"b\",\"decltype\":null}],"
    "\"rows\":[[{\"type\":\"text\",\"value\":\"a\\\\\\\"é\"},{\"type\":\"integer\",\"value\":\"7\"},{"
    "\"type\":\"float\","
    "\"value\":1.5},{\"type\":\"null\"},{\"type\":\"blob\",\"base64\":\"AP8=\"}],[{\"type\":\"text\","
    "\"value\":\"b\"},{\"type\":\"integer\",\"value\":\"-1\"},{\"type\":\"float\",\"value\":0.25},"
    "{\"type\":\"null\"},{\"type\":\"blob\",\"base64\":\"\"}]],\"affected_row_count\":0,"
    "\"last_insert_rowid\":null}}},{\"type\":\"ok\",\"response\":{\"type\":\"batch\","
    "\"result\":{\"step_results\":[{\"cols\":[{\"name\":\"uno\",\"decltype\":null}],"
    "\"rows\":[[{\"type\":\"integer\",\"value\":\"1\"}]],\"affected_row_count\":0,"
    "\"last_insert_rowid\":null},null,null,null,{\"cols\":[{\"name\":\"t\",\"decltype\":null}],"
    "\"rows\":[[{\"type\":\"text\",\"value\":\"tras\"}]],\"affected_row_count\":0,"
    "\"last_insert_rowid\":null},null],\"step_errors\":[null,{\"message\":\"no such table: NoExiste\","
    "\"code\":\"SQLITE_ERROR\"},null,{\"message\":\"integer overflow\",\"code\":\"SQLITE_ERROR\"},null,"
    "null]}}},{\"type\":\"error\",\"error\":{\"message\":\"Tipo de petición no soportado: nada\","
    "\"code\":\"PROTOCOL_ERROR\"}},{\"type\":\"ok\",\"response\":{\"type\":\"sequence\"}},{\"type\":\"ok\","
    "\"response\":{\"type\":\"execute\",\"result\":{\"cols\":[],\"rows\":[],\"affected_row_count\":1,"
    "\"last_insert_rowid\":\"1\"}}},{\"type\":\"ok\",\"response\":{\"type\":\"close\"}}]}";
// One JSON object per line for the steps of LoteCompleto. Skipped steps 2 and 5 leave no line at
// all, where the pipeline answer has nulls. Step 3 shows its row and then a step_error with no
// step_end, since the row was already sent when the failure came; the pipeline answer drops that
// row.
const char* const kCursorEsperado =
    "{\"baton\":\"B\",\"base_url\":null}\n"
    "{\"type\":\"step_begin\",\"step\":0,\"cols\":[{\"name\":\"uno\",\"decltype\":null}]}\n"
    "{\"type\":\"row\",\"row\":[{\"type\":\"integer\",\"value\":\"1\"}]}\n"
    "{\"type\":\"step_end\",\"affected_row_count\":0,\"last_insert_rowid\":null}\n"
    "{\"type\":\"step_error\",\"step\":1,\"error\":{\"message\":\"no such table: "
    "NoExiste\",\"code\":\"SQLITE_ERROR\"}}\n"
    "{\"type\":\"step_begin\",\"step\":3,\"cols\":[{\"name\":\"v\",\"decltype\":null}]}\n"
    "{\"type\":\"row\",\"row\":[{\"type\":\"integer\",\"value\":\"1\"}]}\n"
    "{\"type\":\"step_error\",\"step\":3,\"error\":{\"message\":\"integer "
    "overflow\",\"code\":\"SQLITE_ERROR\"}}\n"
    "{\"type\":\"step_begin\",\"step\":4,\"cols\":[{\"name\":\"t\",\"decltype\":null}]}\n"
    "{\"type\":\"row\",\"row\":[{\"type\":\"text\",\"value\":\"tras\"}]}\n"
    "{\"type\":\"step_end\",\"affected_row_count\":0,\"last_insert_rowid\":null}\n";

// The second path has extra segments before the version, so running each table on both also checks
// that the dispatch accepts a prefix.
const char* const kPipelines[] = {"/v2/pipeline", "/ReglasNegocio/Quorvandel/v3/pipeline"};

} // namespace

// Holds one server for all cases. Table T must stay empty, because the describe case for an insert
// proves that nothing ran by counting zero rows in it; a case that writes should use a temp table
// on its own stream.
class TstHrana2 : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first and the database is let go before the
    // directory is removed.
    std::unique_ptr<velantro::ServidorBD> servidor_;

    // A batch of every kind of step: with rows, failing before its rows, skipped, failing after a
    // row, run on an earlier failure, and skipped last.
    static json LoteCompleto() {
        // The condition key is added only when one is given, so the plain steps are sent without
        // it and run unconditionally.
        const auto paso = [](const std::string& sql, json condicion = nullptr) {
            json p = {{"stmt", Sentencia(sql)}};
            if (!condicion.is_null())
                p["condition"] = condicion;
            return p;
        };
        // Traced: step 0 gives a row, 1 fails for lack of the table, 2 needs 1 to succeed and is
        // skipped. Step 3 yields 1 and then fails, because the smallest 64-bit integer has no
        // positive counterpart for abs. Step 4 runs on that error, and 5 is skipped for the same
        // one.
        return {{"steps",
                 {paso("select 1 as uno"), paso("select * from NoExiste"),
                  paso("select 2", {{"type", "ok"}, {"step", 1}}),
                  paso("select 1 as v union all select abs(-9223372036854775807 - 1)"),
                  paso("select 'tras' as t", {{"type", "error"}, {"step", 3}}),
                  paso("select 3", {{"type", "ok"}, {"step", 3}})}}};
    }

private slots:
    // The database must be prepared before a stream uses it. The one permanent table is created
    // here through a normal execute, which also shows early that the server answers at all.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath("hrana.db").toStdString();
        cfg.usuario = "u";
        cfg.contrasena = "p";
        servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
        QVERIFY2(servidor_->PreparaBase(), servidor_->UltimoError().c_str());
        FlujoPrueba f(*servidor_);
        QVERIFY(Contiene(f.Uno(Ejecutar(Sentencia("create table T (id integer primary key, n text)"))),
                         {{"type", "ok"}}));
    }

    // Each row runs on a fresh stream: `antes` (which must all succeed), the request, and `despues`,
    // all in one pipeline; the request's and the follow-up's results must hold what is expected.
    void peticiones_data() {
        QTest::addColumn<json>("antes");
        QTest::addColumn<json>("peticion");
        QTest::addColumn<json>("esperado");
        QTest::addColumn<json>("despues");
        QTest::addColumn<json>("esperadoDespues");
        // An empty array rather than null, because the test body iterates over it and takes its
        // size.
        const json nada = json::array();
        // Null marks a row without a follow-up; the body then sends no extra request and skips the
        // last comparison.
        const json sinDespues = nullptr;
        // Stores a text with one parameter under id 1, so rows can tell whether the arguments of
        // the execute reach the stored text.
        const json g1 = json::array({Guarda(1, "select ? as x")});

        // execute
        QTest::newRow("execute sql") << nada << Ejecutar(Sentencia("select 1 as uno"))
                                     << Correcto({{"type", "execute"},
                                                  {"result",
                                                   {{"cols", {{{"name", "uno"}, {"decltype", nullptr}}}},
                                                    {"rows", {{Entero(1)}}},
                                                    {"affected_row_count", 0}}}})
                                     << sinDespues << sinDespues;
        QTest::newRow("execute sql_id") << g1 << Ejecutar({{"sql_id", 1}, {"args", {Entero(7)}}})
                                        << FilaUnica({Entero(7)}) << sinDespues << sinDespues;
        // Each of the two would work alone; giving both is refused instead of one winning
        // silently.
        QTest::newRow("execute sql y sql_id") << g1 << Ejecutar({{"sql", "select 1"}, {"sql_id", 1}})
                                              << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        // A null sql counts as absent, so the stored text runs and returns the argument 3. This is
        // the counterpart of the row above.
        QTest::newRow("execute sql nulo y sql_id")
            << g1 << Ejecutar({{"sql", nullptr}, {"sql_id", 1}, {"args", {Entero(3)}}})
            << FilaUnica({Entero(3)}) << sinDespues << sinDespues;
        QTest::newRow("execute sin sql ni sql_id")
            << nada << Ejecutar(json::object()) << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        QTest::newRow("execute sql_id desconocido")
            << nada << Ejecutar(ConId(7)) << Falla("SQL_ID_UNKNOWN") << sinDespues << sinDespues;
        // The id is sent as a string and must not be converted, even though id 1 exists and would
        // run.
        QTest::newRow("execute sql_id no entero")
            << g1 << Ejecutar({{"sql_id", "1"}}) << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        // 4294967297 is 2^32 + 1, which cut to 32 bits would become 1. Expecting PROTOCOL_ERROR
        // rather than SQL_ID_UNKNOWN shows that the range is checked before the lookup.
        QTest::newRow("execute sql_id fuera de 32 bits")
            << nada << Ejecutar({{"sql_id", 4294967297LL}}) << Falla("PROTOCOL_ERROR") << sinDespues
            << sinDespues;
        // An execute holds a single statement; several belong in a sequence.
        QTest::newRow("execute dos sentencias") << nada << Ejecutar(Sentencia("select 1; select 2"))
                                                << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        // The query does produce a row, and the empty list shows that it was withheld on request.
        QTest::newRow("execute sin filas")
            << nada << Ejecutar({{"sql", "select 1"}, {"want_rows", false}})
            << Correcto({{"type", "execute"}, {"result", {{"rows", json::array()}}}}) << sinDespues
            << sinDespues;

        // batch
        QTest::newRow("batch con sql y sql_id")
            << json::array({Guarda(4, "select 2")})
            << json{{"type", "batch"},
                    {"batch", Lote({Paso(ConId(4)), Paso(Sentencia("select 3")),
                                    Paso({{"sql", "select 4"}, {"sql_id", 4}}), Paso(ConId(5))})}}
            << Correcto(
                   {{"type", "batch"},
                    {"result",
                     {{"step_results",
                       {{{"rows", {{Entero(2)}}}}, {{"rows", {{Entero(3)}}}}, nullptr, nullptr}},
                      {"step_errors",
                       {nullptr, nullptr, {{"code", "PROTOCOL_ERROR"}}, {{"code", "SQL_ID_UNKNOWN"}}}}}}})
            << sinDespues << sinDespues;
        // A missing list of steps fails the whole request, unlike a bad statement inside a step,
        // which in the row above only fills that step's entry in step_errors and lets the others
        // run.
        QTest::newRow("batch sin steps") << nada << json{{"type", "batch"}, {"batch", json::object()}}
                                         << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        QTest::newRow("batch sin batch")
            << nada << json{{"type", "batch"}} << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;

        // sequence
        const json cuentaS = Ejecutar(Sentencia("select count(*) from temp.s"));
        // The follow-up counts 2, so both inserts ran, and the comment after the last semicolon is
        // not taken as a faulty statement. The temp table vanishes with the connection, so the
        // second path can create it again.
        QTest::newRow("sequence sql")
            << nada
            << json{{"type", "sequence"},
                    {"sql",
                     "create temp table s(x); insert into s values (1);\n insert into s values (2); -- fin"}}
            << Correcto({{"type", "sequence"}}) << cuentaS << FilaUnica({Entero(2)});
        QTest::newRow("sequence sql_id")
            << json::array({Guarda(3, "create temp table s(x); insert into s values (1)")})
            << json{{"type", "sequence"}, {"sql_id", 3}} << Correcto({{"type", "sequence"}}) << cuentaS
            << FilaUnica({Entero(1)});
        // The count of 0 proves two things: the table created before the failure remains, so a
        // sequence is not undone as a whole, and the insert after the failure never ran.
        QTest::newRow("sequence se detiene en el error")
            << nada
            << json{{"type", "sequence"},
                    {"sql",
                     "create temp table s(x); insert into NoExiste values (1); insert into s values (1)"}}
            << Falla("SQLITE_ERROR") << cuentaS << FilaUnica({Entero(0)});
        QTest::newRow("sequence sql y sql_id")
            << g1 << json{{"type", "sequence"}, {"sql", "select 1"}, {"sql_id", 1}} << Falla("PROTOCOL_ERROR")
            << sinDespues << sinDespues;
        QTest::newRow("sequence sin sql")
            << nada << json{{"type", "sequence"}} << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        QTest::newRow("sequence sql_id desconocido") << nada << json{{"type", "sequence"}, {"sql_id", 9}}
                                                     << Falla("SQL_ID_UNKNOWN") << sinDespues << sinDespues;
        // Text without any statement is a success with nothing to do, not an error.
        QTest::newRow("sequence solo comentario")
            << nada << json{{"type", "sequence"}, {"sql", "  -- nada\n"}} << Correcto({{"type", "sequence"}})
            << sinDespues << sinDespues;

        // describe
        QTest::newRow("describe select")
            << nada
            << json{{"type", "describe"}, {"sql", "select id, n as nombre, ?1 + :x + @y + $z + ? from T"}}
            << Correcto({{"type", "describe"},
                         {"result",
                          {{"params",
                            {{{"name", "?1"}},
                             {{"name", ":x"}},
                             {{"name", "@y"}},
                             {{"name", "$z"}},
                             {{"name", nullptr}}}},
                           {"cols",
                            {{{"name", "id"}, {"decltype", "INTEGER"}},
                             {{"name", "nombre"}, {"decltype", "TEXT"}},
                             {{"decltype", nullptr}}}},
                           {"is_explain", false},
                           {"is_readonly", true}}}})
            << sinDespues << sinDespues;
        // The parameter is left unbound, since describing only prepares the statement.
        QTest::newRow("describe escritura")
            << nada << json{{"type", "describe"}, {"sql", "insert into T(n) values (?)"}}
            << Correcto({{"type", "describe"},
                         {"result",
                          {{"params", {{{"name", nullptr}}}},
                           {"cols", json::array()},
                           {"is_explain", false},
                           {"is_readonly", false}}}})
            << Ejecutar(Sentencia("select count(*) from T")) << FilaUnica({Entero(0)}); // described, not run
        QTest::newRow("describe explain")
            << nada << json{{"type", "describe"}, {"sql", "explain select 1"}}
            << Correcto({{"type", "describe"}, {"result", {{"is_explain", true}}}}) << sinDespues
            << sinDespues;
        // The stored text is resolved as in execute. A computed column has no declared type, hence
        // the null decltype.
        QTest::newRow("describe sql_id")
            << json::array({Guarda(2, "select 1 as a")}) << json{{"type", "describe"}, {"sql_id", 2}}
            << Correcto(
                   {{"type", "describe"}, {"result", {{"cols", {{{"name", "a"}, {"decltype", nullptr}}}}}}})
            << sinDespues << sinDespues;
        QTest::newRow("describe sql y sql_id")
            << g1 << json{{"type", "describe"}, {"sql", "select 1"}, {"sql_id", 1}} << Falla("PROTOCOL_ERROR")
            << sinDespues << sinDespues;
        QTest::newRow("describe sql_id desconocido") << nada << json{{"type", "describe"}, {"sql_id", 1}}
                                                     << Falla("SQL_ID_UNKNOWN") << sinDespues << sinDespues;
        // Preparing is enough to find the error, so it is reported with SQLite's code; the
        // two-statement row below is a protocol error instead, as each half is valid SQL.
        QTest::newRow("describe error de sintaxis") << nada << json{{"type", "describe"}, {"sql", "selec 1"}}
                                                    << Falla("SQLITE_ERROR") << sinDespues << sinDespues;
        QTest::newRow("describe dos sentencias")
            << nada << json{{"type", "describe"}, {"sql", "select 1; select 2"}} << Falla("PROTOCOL_ERROR")
            << sinDespues << sinDespues;

        // store_sql, close_sql
        QTest::newRow("store_sql") << nada << Guarda(-5, "select 5") << Correcto({{"type", "store_sql"}})
                                   << Ejecutar(ConId(-5)) << FilaUnica({Entero(5)});
        QTest::newRow("store_sql id reusado")
            << json::array({Guarda(1, "select 1")}) << Guarda(1, "select 2") << Falla("SQL_ID_IN_USE")
            << Ejecutar(ConId(1)) << FilaUnica({Entero(1)}); // the first text stays
        // The follow-up finds no text under id 1, so a refused store leaves the id unused.
        QTest::newRow("store_sql sin sql")
            << nada << json{{"type", "store_sql"}, {"sql_id", 1}} << Falla("PROTOCOL_ERROR")
            << Ejecutar(ConId(1)) << Falla("SQL_ID_UNKNOWN");
        QTest::newRow("store_sql sin sql_id") << nada << json{{"type", "store_sql"}, {"sql", "select 1"}}
                                              << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;
        // Once closed, the id behaves exactly like one never stored.
        QTest::newRow("close_sql") << json::array({Guarda(1, "select 1")})
                                   << json{{"type", "close_sql"}, {"sql_id", 1}}
                                   << Correcto({{"type", "close_sql"}}) << Ejecutar(ConId(1))
                                   << Falla("SQL_ID_UNKNOWN");
        // Closing an id that holds nothing succeeds, so a client may close without tracking what
        // it stored.
        QTest::newRow("close_sql desconocido")
            << nada << json{{"type", "close_sql"}, {"sql_id", 8}} << Correcto({{"type", "close_sql"}})
            << sinDespues << sinDespues;
        // Closing frees the id: the same store that fails with SQL_ID_IN_USE while the text is
        // held succeeds here, and the new text is the one that runs.
        QTest::newRow("close_sql y reusar el id")
            << json::array({Guarda(1, "select 1"), {{"type", "close_sql"}, {"sql_id", 1}}})
            << Guarda(1, "select 9") << Correcto({{"type", "store_sql"}}) << Ejecutar(ConId(1))
            << FilaUnica({Entero(9)});
        QTest::newRow("close_sql sin sql_id")
            << nada << json{{"type", "close_sql"}} << Falla("PROTOCOL_ERROR") << sinDespues << sinDespues;

        // close and unknown types
        QTest::newRow("close") << nada << json{{"type", "close"}} << Correcto({{"type", "close"}})
                               << Ejecutar(Sentencia("select 1")) << Falla("STREAM_CLOSED");
        // An unknown request fails alone and the stream goes on, in contrast with the row above,
        // where close makes the next request fail.
        QTest::newRow("tipo desconocido") << nada << json{{"type", "open_stream"}} << Falla("PROTOCOL_ERROR")
                                          << Ejecutar(Sentencia("select 1")) << FilaUnica({Entero(1)});
    }
    // Sends the setup, the request and the follow-up together, so they share a stream and run in
    // order. With one setup request, the answer under test is at index 1 and the follow-up at
    // index 2, which is also the last.
    void peticiones() {
        QFETCH(json, antes);
        QFETCH(json, peticion);
        QFETCH(json, esperado);
        QFETCH(json, despues);
        QFETCH(json, esperadoDespues);
        for (const char* ruta : kPipelines) {
            FlujoPrueba f(*servidor_, ruta);
            std::vector<json> peticiones(antes.begin(), antes.end());
            peticiones.push_back(peticion);
            if (!despues.is_null())
                peticiones.push_back(despues);
            int estado = 0;
            const json r = f.Pipeline(peticiones, &estado);
            // The HTTP status stays 200 even for rows that expect a failure; errors of single
            // requests are reported inside their own result.
            QCOMPARE(estado, 200);
            QCOMPARE(r.size(), peticiones.size());
            // A failed setup is reported here, before it can show up as a confusing mismatch in
            // the request that depends on it.
            for (size_t i = 0; i < antes.size(); ++i)
                QVERIFY2(r[i]["type"] == "ok", r[i].dump().c_str());
            // The path is put in the message because both paths run under the same row name.
            QVERIFY2(Contiene(r[antes.size()], esperado),
                     (std::string(ruta) + ": " + r[antes.size()].dump()).c_str());
            if (!despues.is_null())
                QVERIFY2(Contiene(r.back(), esperadoDespues),
                         (std::string(ruta) + ": " + r.back().dump()).c_str());
            // The baton is a string only while the stream is open. After the row that closes it
            // there is nothing left to close, and another pipeline would start a new stream.
            if (f.Baton().is_string())
                f.Pipeline({{{"type", "close"}}});
        }
    }

    // Stored texts belong to their stream: later pipelines on it see them, other streams don't.
    void textosGuardadosPorFlujo() {
        // Both streams use id 1 with different texts, so a table shared across streams would fail
        // at the second store or return the wrong letter. Each Uno call is a separate pipeline,
        // which shows that the texts outlive the request that stored them.
        FlujoPrueba a(*servidor_), b(*servidor_, "/v3/pipeline");
        QVERIFY(Contiene(a.Uno(Guarda(1, "select 'a'")), {{"type", "ok"}}));
        QVERIFY(Contiene(b.Uno(Guarda(1, "select 'b'")), {{"type", "ok"}}));
        const json texto = {{"type", "text"}, {"value", "a"}};
        QVERIFY(Contiene(a.Uno(Ejecutar(ConId(1))), FilaUnica({texto})));
        QVERIFY(Contiene(b.Uno(Ejecutar(ConId(1))), FilaUnica({{{"type", "text"}, {"value", "b"}}})));
        // A third stream that stored nothing must not find the id while the other two still hold
        // it.
        FlujoPrueba c(*servidor_);
        QVERIFY(Contiene(c.Uno(Ejecutar(ConId(1))), Falla("SQL_ID_UNKNOWN")));
        a.Pipeline({{{"type", "close"}}});
        b.Pipeline({{{"type", "close"}}});
        c.Pipeline({{{"type", "close"}}});
    }

    // get_autocommit is version 3's; version 2 doesn't know it.
    void getAutocommit() {
        // The question is asked before, inside and after a transaction within one pipeline, so the
        // answers at 0, 2 and 4 should read true, false, true. This shows that the state is read
        // when each request runs, not once for the pipeline.
        const json pide = {{"type", "get_autocommit"}};
        FlujoPrueba v3(*servidor_, "/v3/pipeline");
        const json r =
            v3.Pipeline({pide, Ejecutar(Sentencia("BEGIN")), pide, Ejecutar(Sentencia("COMMIT")), pide});
        QCOMPARE(r.size(), size_t(5));
        QVERIFY(Contiene(r[0], Correcto({{"type", "get_autocommit"}, {"is_autocommit", true}})));
        QVERIFY(Contiene(r[2], Correcto({{"type", "get_autocommit"}, {"is_autocommit", false}})));
        QVERIFY(Contiene(r[4], Correcto({{"type", "get_autocommit"}, {"is_autocommit", true}})));
        FlujoPrueba v2(*servidor_);
        QVERIFY(Contiene(v2.Uno(pide), Falla("PROTOCOL_ERROR")));
        v3.Pipeline({{{"type", "close"}}});
        v2.Pipeline({{{"type", "close"}}});
    }

    // Step 0 succeeds, step 1 fails, step 2 is skipped; step 3 runs only if its condition holds.
    void condiciones_data() {
        QTest::addColumn<json>("condicion");
        QTest::addColumn<bool>("enTransaccion");
        QTest::addColumn<bool>("corre");
        // Named by condition and step, so ok1 reads "step 1 succeeded". Given the fixed steps,
        // only ok0 and err1 hold.
        const json ok0 = {{"type", "ok"}, {"step", 0}}, ok1 = {{"type", "ok"}, {"step", 1}},
                   ok2 = {{"type", "ok"}, {"step", 2}};
        const json err0 = {{"type", "error"}, {"step", 0}}, err1 = {{"type", "error"}, {"step", 1}},
                   err2 = {{"type", "error"}, {"step", 2}};
        // These wrap conditions without evaluating them: `no` takes a single condition, while `y`
        // and `o` take an array of them.
        auto no = [](const json& c) { return json{{"type", "not"}, {"cond", c}}; };
        auto y = [](const json& cs) { return json{{"type", "and"}, {"conds", cs}}; };
        auto o = [](const json& cs) { return json{{"type", "or"}, {"conds", cs}}; };
        const json auto_ = {{"type", "is_autocommit"}};
        QTest::newRow("ok de paso correcto") << ok0 << false << true;
        QTest::newRow("ok de paso fallido") << ok1 << false << false;
        // A skipped step counts neither as ok nor as error, so this row and the one for err2 are
        // both false. Treating error as the plain negation of ok would break the second.
        QTest::newRow("ok de paso omitido") << ok2 << false << false;
        QTest::newRow("error de paso fallido") << err1 << false << true;
        QTest::newRow("error de paso correcto") << err0 << false << false;
        QTest::newRow("error de paso omitido") << err2 << false << false;
        QTest::newRow("not verdadero") << no(ok1) << false << true;
        QTest::newRow("not falso") << no(ok0) << false << false;
        // All three parts hold: step 0 succeeded, step 1 failed, and step 2 was skipped, so it is
        // not ok.
        QTest::newRow("and todos") << y({ok0, err1, no(ok2)}) << false << true;
        QTest::newRow("and uno falso") << y({ok0, ok1}) << false << false;
        // An empty "and" holds because no part is false; the empty "or" further down fails because
        // no part is true.
        QTest::newRow("and vacío") << y(json::array()) << false << true;
        QTest::newRow("or uno") << o({ok1, err1}) << false << true;
        QTest::newRow("or ninguno") << o({ok1, ok2, err0}) << false << false;
        QTest::newRow("or vacío") << o(json::array()) << false << false;
        QTest::newRow("is_autocommit fuera de transacción") << auto_ << false << true;
        // The body sends BEGIN first for this row, so autocommit is off when the condition is
        // evaluated.
        QTest::newRow("is_autocommit en transacción") << auto_ << true << false;
        QTest::newRow("not is_autocommit en transacción") << no(auto_) << true << true;
    }
    // Runs the same four-step batch on both paths with only the last condition changing, and reads
    // the outcome from the two parallel lists. A result means the step ran, an error means it
    // failed, and null in both means it was skipped.
    void condiciones() {
        QFETCH(json, condicion);
        QFETCH(bool, enTransaccion);
        QFETCH(bool, corre);
        for (const char* ruta : kPipelines) {
            FlujoPrueba f(*servidor_, ruta);
            // Sent as a separate request on the same stream, so the batch finds the transaction
            // already open.
            if (enTransaccion)
                QVERIFY(Contiene(f.Uno(Ejecutar(Sentencia("BEGIN"))), {{"type", "ok"}}));
            const json lote = Lote({Paso(Sentencia("select 1")), Paso(Sentencia("select * from NoExiste")),
                                    Paso(Sentencia("select 2"), {{"type", "ok"}, {"step", 1}}),
                                    Paso(Sentencia("select 3"), condicion)});
            const json r = f.Uno({{"type", "batch"}, {"batch", lote}});
            QVERIFY2(r["type"] == "ok", r.dump().c_str());
            const json& res = r["response"]["result"];
            // These three checks confirm the starting point that the condition relies on; without
            // them a wrong outcome in step 3 could come from an earlier step.
            QVERIFY(!res["step_results"][0].is_null() && res["step_errors"][0].is_null());
            QVERIFY(res["step_results"][1].is_null() && !res["step_errors"][1].is_null());
            QVERIFY(res["step_results"][2].is_null() && res["step_errors"][2].is_null());
            QCOMPARE(!res["step_results"][3].is_null(), corre);
            // A condition that does not hold skips the step without reporting an error.
            QVERIFY(res["step_errors"][3].is_null());
            f.Pipeline({{{"type", "close"}}});
        }
    }

    // A malformed condition refuses the whole batch before any step runs.
    void condicionesMalFormadas_data() {
        // The condition is attached to step 1, so step 0 is the only one it may refer to: 2 comes
        // later, 1 is the step itself, and -1 is no step.
        QTest::addColumn<json>("condicion");
        QTest::newRow("paso posterior") << json{{"type", "ok"}, {"step", 2}};
        QTest::newRow("paso propio") << json{{"type", "error"}, {"step", 1}};
        QTest::newRow("paso negativo") << json{{"type", "ok"}, {"step", -1}};
        QTest::newRow("sin step") << json{{"type", "ok"}};
        QTest::newRow("tipo desconocido") << json{{"type", "xor"}};
        QTest::newRow("not sin cond") << json{{"type", "not"}};
        QTest::newRow("and sin lista") << json{{"type", "and"}, {"conds", json::object()}};
        // The list is present but holds a number, so the elements must be checked too, not just
        // the list.
        QTest::newRow("or con basura") << json{{"type", "or"}, {"conds", {1}}};
        QTest::newRow("no es objeto") << json("ok");
    }
    // Step 0 is valid and would create a temp table. The second request, on the same stream
    // because temp tables are visible only there, counts the temp schema and must find 0, so the
    // conditions are checked before the first step runs.
    void condicionesMalFormadas() {
        QFETCH(json, condicion);
        FlujoPrueba f(*servidor_, "/v3/pipeline");
        const json lote =
            Lote({Paso(Sentencia("create temp table Mal(x)")), Paso(Sentencia("select 1"), condicion)});
        const json r = f.Pipeline({{{"type", "batch"}, {"batch", lote}},
                                   Ejecutar(Sentencia("select count(*) from temp.sqlite_master"))});
        QCOMPARE(r.size(), size_t(2));
        QVERIFY(Contiene(r[0], Falla("PROTOCOL_ERROR")));
        QVERIFY(Contiene(r[1], FilaUnica({Entero(0)})));
        f.Pipeline({{{"type", "close"}}});
    }

    // A failed statement carries SQLite's primary code in "code", as libSQL's servers send it, and the
    // extended one in "extended_code" when it says more, in execute and in a batch step alike.
    void codigosExtendidos_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<std::string>("codigo");
        QTest::addColumn<std::string>("extendido"); // "": none sent
        const std::string restriccion = "SQLITE_CONSTRAINT";
        QTest::newRow("clave primaria") << std::string("insert into E(id, n) values (1, 'otro')")
                                        << restriccion << std::string("SQLITE_CONSTRAINT_PRIMARYKEY");
        // The id is left out and gets a fresh value, so only the repeated 'uno' can fail.
        QTest::newRow("único") << std::string("insert into E(n) values ('uno')") << restriccion
                               << std::string("SQLITE_CONSTRAINT_UNIQUE");
        QTest::newRow("no nulo") << std::string("insert into E(n) values (null)") << restriccion
                                 << std::string("SQLITE_CONSTRAINT_NOTNULL");
        // The name is new and -1 breaks the c >= 0 rule, which isolates the check from the unique
        // constraint.
        QTest::newRow("check") << std::string("insert into E(n, c) values ('dos', -1)") << restriccion
                               << std::string("SQLITE_CONSTRAINT_CHECK");
        // No row has id 99. SQLite leaves foreign keys unenforced by default, so this row also
        // depends on enforcement being on in the server's connections.
        QTest::newRow("llave foránea") << std::string("insert into E(n, p) values ('tres', 99)")
                                       << restriccion << std::string("SQLITE_CONSTRAINT_FOREIGNKEY");
        // An ordinary table would keep the text as it is; the failure comes from the table being
        // declared strict.
        QTest::newRow("tipo estricto") << std::string("insert into S(x) values ('texto')") << restriccion
                                       << std::string("SQLITE_CONSTRAINT_DATATYPE");
        QTest::newRow("sintaxis") << std::string("selec 1") << std::string("SQLITE_ERROR") << std::string();
        QTest::newRow("sin tabla") << std::string("select * from NoExiste") << std::string("SQLITE_ERROR")
                                   << std::string();
        // This one prepares without trouble and fails while running, so it covers a different
        // moment than the syntax and missing-table rows.
        QTest::newRow("desbordamiento") << std::string("select abs(-9223372036854775807 - 1)")
                                        << std::string("SQLITE_ERROR") << std::string();
    }
    // Creates its tables as temp on a fresh stream, so every row starts with just the row (1,
    // 'uno'). The statement then runs twice, once alone and once as a batch step; as the first
    // attempt fails and changes nothing, the second must fail the same way.
    void codigosExtendidos() {
        QFETCH(std::string, sql);
        QFETCH(std::string, codigo);
        QFETCH(std::string, extendido);
        FlujoPrueba f(*servidor_, "/v3/pipeline");
        const json r = f.Pipeline(
            {{{"type", "sequence"},
              {"sql",
               "create temp table E(id integer primary key, n text not null unique, c integer check (c >= 0),"
               " p integer references E(id)); insert into E(id, n) values (1, 'uno');"
               " create temp table S(x integer) strict"}},
             Ejecutar(Sentencia(sql)),
             {{"type", "batch"}, {"batch", Lote({Paso(Sentencia(sql))})}}});
        QCOMPARE(r.size(), size_t(3));
        QVERIFY2(r[0]["type"] == "ok", r[0].dump().c_str());
        // The same error object sits in two places: directly in the result of the execute, and in
        // the list of step errors of a batch that itself succeeded.
        const json* errores[] = {&r[1]["error"], &r[2]["response"]["result"]["step_errors"][0]};
        for (const json* e : errores) {
            QVERIFY2(e->is_object() && (*e)["message"].is_string(), r.dump().c_str());
            QCOMPARE(e->value("code", std::string()), codigo);
            // An absent extended_code reads as the default empty string, which is how the rows
            // that expect none are matched.
            QCOMPARE(e->value("extended_code", std::string()), extendido);
        }
        f.Pipeline({{{"type", "close"}}});
    }

    // The answer's exact text, which clients read as it stands: every kind of value and of result,
    // a batch of every kind of step, an error, a write and the close (so the baton is null); and
    // a cursor over the same batch, its baton set aside.
    void textoExactoDeLaRespuesta() {
        // The literal reaches SQL as a, backslash, double quote, é, so the expected text covers
        // escaping and raw UTF-8 together. The blob x'00ff' becomes AP8= and the empty one an
        // empty string. The insert goes into a new temp table, which makes its rowid predictably
        // 1.
        const json pipeline = {
            {"baton", nullptr},
            {"requests",
             {Ejecutar(Sentencia("select 'a\\\"é' as t, 7 as i, 1.5 as f, null as n, x'00ff' as b "
                                 "union all select 'b', -1, 0.25, null, x''")),
              {{"type", "batch"}, {"batch", LoteCompleto()}},
              {{"type", "nada"}},
              {{"type", "sequence"}, {"sql", "create temp table Dorado (id integer primary key, n text)"}},
              Ejecutar({{"sql", "insert into Dorado (n) values ('x')"}, {"want_rows", false}}),
              {{"type", "close"}}}}};
        std::string respuesta;
        QCOMPARE(servidor_->ProcesaPipeline(pipeline.dump(), respuesta), 200);
        const json cursor = {{"baton", nullptr}, {"batch", LoteCompleto()}};
        // Kept non-const because the baton is edited in the body before comparing.
        velantro::RespuestaHttp r = servidor_->Despacha("POST", "/v3/cursor", cursor.dump());
        QCOMPARE(r.estado, 200);
        const std::string prefijo = "{\"baton\":\"";
        QVERIFY(r.cuerpo.compare(0, prefijo.size(), prefijo) == 0);
        // The baton differs on every run, so its 64 characters, right after the prefix, are
        // swapped for the "B" of the expected text. A baton of another length would leave
        // characters behind or eat into what follows, and the comparison would fail.
        r.cuerpo.replace(prefijo.size(), 64, "B");
        QCOMPARE(QString::fromStdString(respuesta), QString::fromUtf8(kPipelineEsperado));
        QCOMPARE(QString::fromStdString(r.cuerpo), QString::fromUtf8(kCursorEsperado));
    }

    // Reals are written in the JSON library's shortest form, the text its dump() gives (clients and the
    // answers above compare that text), at the edges of that form too.
    void realesEnSuFormaCorta() {
        // Includes a negative zero, whose sign must survive, the smallest and largest positive
        // doubles, and 0.0001 beside 0.00001, where the library goes from plain digits to an
        // exponent.
        const std::vector<double> reales{1.0,
                                         -0.0,
                                         0.1,
                                         0.0001,
                                         0.00001,
                                         1e15,
                                         1e16,
                                         -2.5e-7,
                                         1e300,
                                         5e-324,
                                         1.7976931348623157e308,
                                         123456.789012};
        json args = json::array();
        std::string sql = "select ?";
        for (size_t i = 0; i < reales.size(); ++i) {
            // The values are bound as arguments rather than written into the SQL, so SQLite's
            // parsing of decimal literals plays no part.
            args.push_back({{"type", "float"}, {"value", reales[i]}});
            // The text already starts with one placeholder, so the first value adds none; twelve
            // values give twelve marks.
            if (i)
                sql += ", ?";
        }
        const json pipeline = {{"baton", nullptr}, {"requests", {Ejecutar({{"sql", sql}, {"args", args}})}}};
        std::string respuesta;
        QCOMPARE(servidor_->ProcesaPipeline(pipeline.dump(), respuesta), 200);
        std::string esperado = "\"rows\":[[";
        for (size_t i = 0; i < reales.size(); ++i)
            esperado +=
                std::string(i ? "," : "") + "{\"type\":\"float\",\"value\":" + json(reales[i]).dump() + "}";
        // Searched in the raw text, since parsing would make different spellings of the same
        // number equal. The closing brackets make sure that the row ends after the last value, and
        // starting at "rows" leaves the column names out of the comparison.
        QVERIFY2(respuesta.find(esperado + "]]") != std::string::npos, respuesta.c_str());
    }
};

QTEST_GUILESS_MAIN(TstHrana2)
#include "tst_Hrana2.moc"
