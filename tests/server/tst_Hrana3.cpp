// Version 3 over HTTP: the endpoints under both prefixes and the cursor, whose batch results come
// back as one JSON entry per line.

#include "ClienteHrana.h"
#include "FlujoPrueba.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace prueba;

// Runs one server, on a database in a temporary directory, for the whole class, and checks it by
// two routes: real HTTP requests, and direct calls to Despacha that use no socket. initTestCase
// must succeed first, since the other slots share servidor_. Streams opened through FlujoPrueba
// carry their baton from one call to the next inside that helper, and some tests read or overwrite
// it to check when a stream goes on and when it is refused. Slots ending in _data feed rows to the
// slot of the same name.
Q_DECLARE_METATYPE(nlohmann::json)
Q_DECLARE_METATYPE(std::string)

namespace {
const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-prueba";
} // namespace

class TstHrana3 : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_ so that it is destroyed first: the server goes before the directory
    // holding its database is removed.
    std::unique_ptr<velantro::ServidorBD> servidor_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath("hrana3.db").toStdString();
        // Port 0 leaves the choice to the system, so the tests ask Puerto() for the port in use.
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
        // A failure here makes Qt Test skip the test slots, so none of them runs against a server
        // that didn't start.
        QVERIFY2(servidor_->Inicia(), servidor_->UltimoError().c_str());
    }

    void extremos_data() {
        QTest::addColumn<std::string>("metodo");
        QTest::addColumn<std::string>("ruta");
        QTest::addColumn<int>("estado");
        // Each prefix ends in a slash, so the paths are built by appending: "/" gives "/v3/cursor"
        // and the longer one "/ReglasNegocio/Quorvandel/v3/cursor". The prefix is also part of the
        // row's name, which keeps the names distinct.
        for (const std::string p : {"/", "/ReglasNegocio/Quorvandel/"}) {
            const QByteArray n = QByteArray::fromStdString(p);
            QTest::newRow(n + "v2") << std::string("GET") << p + "v2" << 200;
            QTest::newRow(n + "v3") << std::string("GET") << p + "v3" << 200;
            // Without the Protobuf encoding, clients that ask for it fall back to JSON.
            QTest::newRow(n + "v3-protobuf") << std::string("GET") << p + "v3-protobuf" << 404;
            QTest::newRow(n + "v3/pipeline") << std::string("POST") << p + "v3/pipeline" << 200;
            QTest::newRow(n + "v3/cursor") << std::string("POST") << p + "v3/cursor" << 200;
            QTest::newRow(n + "v3-protobuf/pipeline")
                << std::string("POST") << p + "v3-protobuf/pipeline" << 404;
        }
        QTest::newRow("v1") << std::string("POST") << std::string("/v1/execute") << 404;
    }
    void extremos() {
        QFETCH(std::string, metodo);
        QFETCH(std::string, ruta);
        QFETCH(int, estado);
        httplib::Client http("127.0.0.1", servidor_->Puerto());
        http.set_basic_auth(kUsuario, kContrasena);
        // The body follows the path: a cursor needs a batch, here an empty one, and the pipelines
        // take a lone close, so that a request with a null baton leaves no stream open. GET rows
        // don't send it.
        const std::string cuerpo = ruta.find("cursor") != std::string::npos
                                       ? R"({"baton":null,"batch":{"steps":[]}})"
                                       : R"({"baton":null,"requests":[{"type":"close"}]})";
        auto r =
            metodo == "GET" ? http.Get(ruta.c_str()) : http.Post(ruta.c_str(), cuerpo, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, estado);
        if (r->status == 200)
            QVERIFY(!r->body.empty());
        // Without the service credentials every endpoint refuses.
        http.set_basic_auth("", "");
        auto sin =
            metodo == "GET" ? http.Get(ruta.c_str()) : http.Post(ruta.c_str(), cuerpo, "application/json");
        QVERIFY(sin);
        // An unknown path answers 404 with or without credentials, while a served one turns from
        // 200 to 401. So "/v1/execute" expects 404 twice, and "/v3" expects 200 and then 401.
        QCOMPARE(sin->status, estado == 404 ? 404 : 401);
    }

    // The dispatch the HTTP layer hands every request to: a known path with the other method, and
    // paths it doesn't serve.
    void despacho_data() {
        QTest::addColumn<std::string>("metodo");
        QTest::addColumn<std::string>("ruta");
        QTest::addColumn<int>("estado");
        QTest::newRow("GET pipeline") << std::string("GET") << std::string("/v3/pipeline") << 405;
        QTest::newRow("POST v3") << std::string("POST") << std::string("/ReglasNegocio/Quorvandel/v3") << 405;
        QTest::newRow("v4") << std::string("POST") << std::string("/v4/pipeline") << 404;
        // The leading slash is part of the path, so a bare "v3" matches nothing.
        QTest::newRow("sin prefijo") << std::string("GET") << std::string("v3") << 404;
        QTest::newRow("otro prefijo") << std::string("GET") << std::string("/ReglasNegocio/v3") << 404;
        QTest::newRow("GET v3") << std::string("GET") << std::string("/ReglasNegocio/Quorvandel/v3") << 200;
    }
    void despacho() {
        QFETCH(std::string, metodo);
        QFETCH(std::string, ruta);
        QFETCH(int, estado);
        // Despacha gets just the method, path and body, so credentials play no part in these rows.
        // The "{}" is never a valid pipeline request, but the rows that POST are refused for their
        // path or method.
        const velantro::RespuestaHttp r = servidor_->Despacha(metodo, ruta, "{}");
        QCOMPARE(r.estado, estado);
        QCOMPARE(r.tipo, std::string("application/json"));
        // Refusals with 404 and 405 must carry a JSON object too, not an empty or plain text body.
        QVERIFY(json::parse(r.cuerpo).is_object());
    }

    // A Protobuf body is refused rather than read as JSON.
    void protobufRechazado() {
        httplib::Client http("127.0.0.1", servidor_->Puerto());
        http.set_basic_auth(kUsuario, kContrasena);
        // The length is given because the body holds a NUL: built from the literal alone, the
        // string would stop there with one byte.
        auto res = http.Post("/v3/pipeline", std::string("\x0a\x00", 2), "application/x-protobuf");
        QVERIFY(res);
        QCOMPARE(res->status, 415);
        QCOMPARE(json::parse(res->body)["code"].get<std::string>(), std::string("UNSUPPORTED_MEDIA_TYPE"));
    }

    // Over the socket: the head line, the entries, every line ending in a newline, and a baton that
    // carries the stream on to v3/pipeline.
    void cursorPorHttp() {
        httplib::Client http("127.0.0.1", servidor_->Puerto());
        http.set_basic_auth(kUsuario, kContrasena);
        // BEGIN leaves a transaction open on the stream, which the pipeline request further down
        // uses to recognise it.
        const json cuerpo = {
            {"baton", nullptr},
            {"batch", Lote({Paso(Sentencia("BEGIN")), Paso(Sentencia("select 1 union all select 2"))})}};
        auto r = http.Post("/ReglasNegocio/Quorvandel/v3/cursor", cuerpo.dump(), "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // Checked on the raw body because getline drops the newlines and would read a last line
        // without one just the same.
        QVERIFY(!r->body.empty() && r->body.back() == '\n');
        std::vector<json> lineas;
        std::istringstream entrada(r->body);
        for (std::string linea; std::getline(entrada, linea);)
            lineas.push_back(json::parse(linea));
        // One head line, two entries for BEGIN (step_begin and step_end) and four for the select
        // (step_begin, two rows, step_end): seven in all.
        QCOMPARE(lineas.size(), size_t(1 + 2 + 4));
        QVERIFY(lineas[0]["baton"].is_string());
        QVERIFY(lineas[0].contains("base_url"));
        // The cursor was opened under the long prefix and its baton is used here under the short
        // one, so a stream isn't tied to the prefix it began with.
        const json siguiente = {{"baton", lineas[0]["baton"]},
                                {"requests", {{{"type", "get_autocommit"}}, {{"type", "close"}}}}};
        auto p = http.Post("/v3/pipeline", siguiente.dump(), "application/json");
        QVERIFY(p);
        QCOMPARE(p->status, 200);
        // False because of the BEGIN run by the cursor; a new stream would report true.
        QCOMPARE(json::parse(p->body)["results"][0]["response"]["is_autocommit"].get<bool>(), false);
    }

    // The entries of each kind of step: rows, a failure before any result, a failure after some
    // rows, a skipped step (no entries at all), and stored SQL texts.
    void entradasDelCursor() {
        FlujoPrueba f(*servidor_, "/v3/pipeline");
        // Stored before the cursor runs and on the same stream, so step 4 can name text 3. Step 5
        // names text 4, which was never stored.
        QVERIFY(Contiene(f.Uno({{"type", "store_sql"}, {"sql_id", 3}, {"sql", "select ? as v"}}),
                         {{"type", "ok"}}));
        int estado = 0;
        // Step 1 fails before it has columns, so it gives no step_begin, and step 2, which needs
        // it to succeed, is skipped. Step 3 sends its first row, then overflows: the absolute
        // value of -9223372036854775808 doesn't fit in 64 bits. That error lets step 6 create C,
        // without which step 7 would fail.
        const std::vector<json> e =
            f.Cursor(Lote({Paso(Sentencia("select 1 as a union all select 2")),
                           Paso(Sentencia("select * from NoExiste")),
                           Paso(Sentencia("select 9"), {{"type", "ok"}, {"step", 1}}),
                           Paso(Sentencia("select 1 union all select abs(-9223372036854775807 - 1)")),
                           Paso({{"sql_id", 3}, {"args", {Entero(5)}}}), Paso({{"sql_id", 4}}),
                           Paso({{"sql", "create temp table C(x)"}}, {{"type", "error"}, {"step", 3}}),
                           Paso(Sentencia("insert into C values (1)"))}),
                     &estado);
        QCOMPARE(estado, 200);
        // Step numbers are positions in the batch, so they jump from 1 to 3 over the skipped step.
        // The row id comes as the text "1", but the affected row count as a number.
        const std::vector<json> esperado = {
            {{"baton", f.Baton()}, {"base_url", nullptr}},
            {{"type", "step_begin"}, {"step", 0}, {"cols", {{{"name", "a"}, {"decltype", nullptr}}}}},
            {{"type", "row"}, {"row", {Entero(1)}}},
            {{"type", "row"}, {"row", {Entero(2)}}},
            {{"type", "step_end"}, {"affected_row_count", 0}, {"last_insert_rowid", nullptr}},
            {{"type", "step_error"}, {"step", 1}, {"error", {{"code", "SQLITE_ERROR"}}}},
            {{"type", "step_begin"}, {"step", 3}},
            {{"type", "row"}, {"row", {Entero(1)}}},
            {{"type", "step_error"}, {"step", 3}, {"error", {{"code", "SQLITE_ERROR"}}}},
            {{"type", "step_begin"}, {"step", 4}, {"cols", {{{"name", "v"}, {"decltype", nullptr}}}}},
            {{"type", "row"}, {"row", {Entero(5)}}},
            {{"type", "step_end"}},
            {{"type", "step_error"}, {"step", 5}, {"error", {{"code", "SQL_ID_UNKNOWN"}}}},
            {{"type", "step_begin"}, {"step", 6}, {"cols", json::array()}},
            {{"type", "step_end"}},
            {{"type", "step_begin"}, {"step", 7}},
            {{"type", "step_end"}, {"affected_row_count", 1}, {"last_insert_rowid", "1"}},
        };
        // Compared before the loop, which indexes both lists with one counter; it also catches a
        // stray entry for the skipped step.
        QCOMPARE(e.size(), esperado.size());
        for (size_t i = 0; i < e.size(); ++i)
            QVERIFY2(Contiene(e[i], esperado[i]), (std::to_string(i) + ": " + e[i].dump()).c_str());
        QVERIFY(f.Baton().is_string());
        f.Pipeline({{{"type", "close"}}});
    }

    // A batch the server can't run at all ends the cursor with an error entry; the stream lives on.
    void loteMalFormadoEnCursor_data() {
        QTest::addColumn<json>("lote");
        QTest::newRow("sin steps") << json::object();
        QTest::newRow("steps no es lista") << json{{"steps", 1}};
        QTest::newRow("paso sin stmt") << json{{"steps", {json::object()}}};
        // Step 0 depends on step 1, which hasn't run by then. Its create table leaves a trace if
        // the server runs any of the batch before refusing it.
        QTest::newRow("condición a un paso posterior")
            << Lote({Paso(Sentencia("create temp table X(x)"), {{"type", "ok"}, {"step", 1}}),
                     Paso(Sentencia("select 1"))});
    }
    void loteMalFormadoEnCursor() {
        QFETCH(json, lote);
        FlujoPrueba f(*servidor_, "/v3/pipeline");
        int estado = 0;
        const std::vector<json> e = f.Cursor(lote, &estado);
        // The status is that of a good batch; the refusal comes as the second entry, after the
        // head line.
        QCOMPARE(estado, 200);
        QCOMPARE(e.size(), size_t(2));
        QVERIFY2(Contiene(e[1], {{"type", "error"}, {"error", {{"code", "PROTOCOL_ERROR"}}}}),
                 e[1].dump().c_str());
        QVERIFY(f.Baton().is_string());
        // Shows both that the stream still answers and that nothing of the batch ran: had the last
        // row's table X been created, the count would be 1.
        QVERIFY(Contiene(f.Uno(Ejecutar(Sentencia("select count(*) from temp.sqlite_master"))),
                         {{"type", "ok"}, {"response", {{"result", {{"rows", {{Entero(0)}}}}}}}}));
        f.Pipeline({{{"type", "close"}}});
    }

    // What the cursor endpoint refuses with an HTTP error, the stream's baton included.
    void cursorRechazado() {
        // A stream closed by its pipeline: its last baton opens nothing.
        FlujoPrueba f(*servidor_, "/v3/pipeline");
        f.Pipeline({Ejecutar(Sentencia("select 1"))});
        const json viejo = f.Baton();
        f.Pipeline({{{"type", "close"}}});
        QVERIFY(f.Baton().is_null());
        // Puts the spent baton back, so the next Cursor call presents it in place of the null left
        // by the close.
        f.Baton() = viejo;
        int estado = 0;
        QVERIFY(f.Cursor(Lote({Paso(Sentencia("select 1"))}), &estado).empty());
        QCOMPARE(estado, 400);
        // Sent again through Despacha to read the error code, as Cursor gives back the entries and
        // the status alone.
        const velantro::RespuestaHttp r = servidor_->Despacha(
            "POST", "/v3/cursor",
            json{{"baton", viejo}, {"batch", Lote({Paso(Sentencia("select 1"))})}}.dump());
        QCOMPARE(json::parse(r.cuerpo)["code"].get<std::string>(), std::string("STREAM_EXPIRED"));
        // A baton that was already used once.
        FlujoPrueba g(*servidor_, "/v3/pipeline");
        // An empty batch still yields the head line, hence one entry. The call stands left of &&
        // so that estado is written before it is read.
        QVERIFY(g.Cursor(Lote({}), &estado).size() == 1 && estado == 200);
        const json usado = g.Baton();
        QVERIFY(g.Cursor(Lote({}), &estado).size() == 1 && estado == 200);
        // No close was sent on this stream, so the refusal comes from the baton's reuse: the
        // second cursor call already spent it.
        g.Baton() = usado;
        g.Cursor(Lote({}), &estado);
        QCOMPARE(estado, 400);
        // Bodies that aren't a cursor request.
        for (const std::string cuerpo :
             {"no es json", "[]", R"({"baton":null})", R"({"baton":5,"batch":{"steps":[]}})",
              R"({"baton":null,"batch":[]})"}) {
            // A batch that is a list is refused here with 400, while an object with bad steps gets
            // 200 and an error entry, as loteMalFormadoEnCursor checks.
            const velantro::RespuestaHttp m = servidor_->Despacha("POST", "/v3/cursor", cuerpo);
            QCOMPARE(m.estado, 400);
            QCOMPARE(json::parse(m.cuerpo)["code"].get<std::string>(), std::string("PROTOCOL_ERROR"));
        }
    }
};

QTEST_GUILESS_MAIN(TstHrana3)
#include "tst_Hrana3.moc"
