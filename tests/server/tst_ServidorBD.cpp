// The server as the client sees it: real HTTP to an in-process server on a fresh database.

#include "ClienteHrana.h"
#include "server/ServidorBD.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace prueba;

namespace {
// Both servers are configured with this pair and the clients log in with it, and the
// refused-credential rows are built as near misses of it. The name must hold no colon, because
// Basic authentication splits user from password at the first one.
const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-prueba";

// Encodes bytes as padded base64, independently of the server's own codec. Each group of three
// bytes is packed into 24 bits and read back as four 6-bit indexes into the alphabet. For "a"
// (0x61), v is 0x610000, the first two indexes are 24 and 16, and the result is "YQ==".
std::string Blob(const std::string& bytes) {
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char matters where char is signed: a byte such as 0xff would
        // otherwise widen to a negative number, and in the second or third position its sign bits
        // would overwrite the bytes already packed in v.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        s += a[(v >> 18) & 63];
        s += a[(v >> 12) & 63];
        // A group of one byte ends in two '=' and a group of two bytes in one, so the output
        // length stays a multiple of four. An empty input never enters the loop and gives an empty
        // string.
        s += i + 1 < bytes.size() ? a[(v >> 6) & 63] : '=';
        s += i + 2 < bytes.size() ? a[v & 63] : '=';
    }
    return s;
}
} // namespace

// QTest::addColumn and QFETCH carry their values through Qt's metatype system, so these types must
// be declared to it before the class uses them. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TstServidorBD : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // One server and one database serve nearly all the cases, so rows written by one case are
    // still there for the next. Each case therefore marks its rows with a text of its own and
    // counts only those. Being declared after dir_, the servers are destroyed before the directory
    // that holds their files.
    std::unique_ptr<velantro::ServidorBD> servidor_;
    // Short idle time and small body limit, for the expiry and size cases.
    std::unique_ptr<velantro::ServidorBD> estricto_;

    // A new client for each call, so the caller gets a stream of its own rather than sharing the
    // baton or the open transaction of another client.
    ClienteHrana Cliente() { return ClienteHrana(servidor_->Puerto(), kUsuario, kContrasena); }
    // Counts the rows of Prueba that match, seen from a fresh stream: what another stream has not
    // committed is not counted. The condition is pasted into the SQL as it is, so a quote inside a
    // literal must be doubled by the caller. Integers arrive as decimal strings, hence stoll; a
    // query that gives no value returns -1, which no real count can equal.
    long long Cuenta(const std::string& condicion) {
        ClienteHrana c = Cliente();
        json v = c.Valor("select count(*) from Prueba where " + condicion);
        return v.is_null() ? -1 : std::stoll(v["value"].get<std::string>());
    }

private slots:
    // Runs once before all the cases. Inicia must succeed before Puerto is read, since the port is
    // only known once the server is listening.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath("velantro.db").toStdString();
        // Port 0 lets the operating system choose a free one, so test runs on the same machine
        // don't collide.
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        // The refused credentials below are not to be slowed down, and every case opens streams of
        // its own from this one address: the caps per address are another test's.
        cfg.fallosAntesDeFrenar = 1000;
        cfg.maxFlujosPorDireccion = 100000;
        servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
        QVERIFY2(servidor_->Inicia(), servidor_->UltimoError().c_str());
        QVERIFY(servidor_->Puerto() > 0);

        // The same cfg is reused, so the strict server keeps the credentials and the raised limits
        // above and differs only in its database, idle time and body size.
        cfg.rutaBD = dir_.filePath("estricto.db").toStdString();
        cfg.inactividadSegundos = 1;
        cfg.maxCuerpo = 64 * 1024;
        estricto_ = std::make_unique<velantro::ServidorBD>(cfg);
        QVERIFY2(estricto_->Inicia(), estricto_->UltimoError().c_str());

        // Only servidor_ gets this table. Column x has no declared type on purpose: SQLite then
        // stores each value with the type it was bound with, which valoresIdaYVuelta relies on.
        // With autoincrement, ids only grow, so ordering by id gives insertion order.
        ClienteHrana c = Cliente();
        QVERIFY(!c.Uno(Ejecuta("create table Prueba (id integer primary key autoincrement, t text, x)"))
                     .is_null());
    }

    void cleanupTestCase() {
        servidor_->Detiene();
        estricto_->Detiene();
    }

    // The protocol is served both at the root and under the application's path. The 404 at the end
    // shows that the prefix has to be one of those two: a path that merely ends in /v2 isn't
    // enough.
    void ambosPrefijosResponden() {
        ClienteHrana c = Cliente();
        QCOMPARE(c.Get("/v2"), 200);
        QCOMPARE(c.Get("/ReglasNegocio/Quorvandel/v2"), 200);
        std::string r;
        QCOMPARE(c.Envia(R"({"baton":null,"requests":[{"type":"execute","stmt":{"sql":"select 1"}}]})", r, {},
                         "/v2/pipeline"),
                 200);
        QCOMPARE(c.Get("/otra/v2"), 404);
    }

    // QtTest calls the function ending in _data first, then runs the case of the same name once
    // for each row added here. The other pairs in this class work the same way.
    void parametrosNombradosYPosicionales_data() {
        QTest::addColumn<std::string>("nombre");
        QTest::newRow("con dos puntos") << std::string(":t");
        QTest::newRow("sin prefijo") << std::string("t");
    }
    void parametrosNombradosYPosicionales() {
        QFETCH(std::string, nombre);
        ClienteHrana c = Cliente();
        // The mark contains the row's parameter name, giving "nombrado :t" and "nombrado t". The
        // two rows share one table, and this keeps the later check for exactly one match true for
        // both.
        const std::string marca = "nombrado " + nombre;
        QVERIFY(!c.Uno(Ejecuta("insert into Prueba (t, x) values (:t, :x)",
                               {{nombre, Texto(marca)}, {"x", Entero(7)}}))
                     .is_null());
        // The same values now go as positional arguments, bound to the ? marks in order. The
        // insert bound x by its bare name in both rows, so finding the value 7 here confirms that
        // binding too.
        json r = c.Uno(Ejecuta("select x from Prueba where t = ? and x = ?", {}, {Texto(marca), Entero(7)}));
        QVERIFY(!r.is_null());
        QCOMPARE(r["rows"].size(), size_t(1));
        QCOMPARE(r["cols"][0]["name"].get<std::string>(), std::string("x"));
    }

    // Each value is kept as the JSON text that goes over the wire, beside the name SQLite's typeof
    // must give for what was stored. The integers sit at both ends of the 64-bit range, where a
    // detour through a double would lose digits.
    void valoresIdaYVuelta_data() {
        QTest::addColumn<std::string>("valor");
        QTest::addColumn<std::string>("tipoSQLite");
        QTest::newRow("nulo") << Nulo().dump() << std::string("null");
        QTest::newRow("cero") << Entero(0).dump() << std::string("integer");
        QTest::newRow("máximo de 64 bits") << Entero(9223372036854775807LL).dump() << std::string("integer");
        // Written as a subtraction because 9223372036854775808 does not fit in a long long, so the
        // minimum can't be spelled as a negated literal.
        QTest::newRow("mínimo de 64 bits")
            << Entero(-9223372036854775807LL - 1).dump() << std::string("integer");
        QTest::newRow("real") << Real(1.5).dump() << std::string("real");
        QTest::newRow("real pequeño negativo") << Real(-0.000123456789012345).dump() << std::string("real");
        QTest::newRow("texto con acentos")
            << Texto("Añoranza del ñandú: ÁÉÍÓÚ ü €").dump() << std::string("text");
        QTest::newRow("texto vacío") << Texto("").dump() << std::string("text");
        // The length 8 is given explicitly because the bytes begin with a zero: built from the
        // plain literal, the string would stop there and be empty. Eight bytes also leave a last
        // group of two, so the encoded value ends in one '='.
        QTest::newRow("blob binario")
            << json{{"type", "blob"}, {"base64", Blob(std::string("\x00\xff\x01PNG\r\n", 8))}}.dump()
            << std::string("blob");
        QTest::newRow("blob vacío") << json{{"type", "blob"}, {"base64", ""}}.dump() << std::string("blob");
    }
    void valoresIdaYVuelta() {
        QFETCH(std::string, valor);
        QFETCH(std::string, tipoSQLite);
        const json enviado = json::parse(valor);
        ClienteHrana c = Cliente();
        json r = c.Uno(Ejecuta("insert into Prueba (t, x) values ('valores', :v)", {{":v", enviado}}));
        QVERIFY(!r.is_null());
        // The rowid from the insert's answer is passed back untouched as an integer argument. That
        // works only because it is answered as a decimal string, the form integer arguments must
        // have.
        r = c.Uno(Ejecuta("select x, typeof(x) from Prueba where id = :id",
                          {{":id", {{"type", "integer"}, {"value", r["last_insert_rowid"]}}}}));
        QVERIFY(!r.is_null());
        QCOMPARE(r["rows"].size(), size_t(1));
        // Comparing the dumped JSON checks type and value together, so an integer answered as a
        // number instead of a string, or a blob with other padding, would fail even if it meant
        // the same.
        QCOMPARE(r["rows"][0][0].dump(), enviado.dump());
        QCOMPARE(r["rows"][0][1]["value"].get<std::string>(), tipoSQLite);
    }

    // Named arguments bind by name whatever their order: in the text's order, out of it, repeated,
    // without their prefix, and after positional ones.
    void argumentosNombradosEnCualquierOrden_data() {
        QTest::addColumn<std::vector<std::string>>("nombres");
        QTest::newRow("en el orden del texto") << std::vector<std::string>{":a", "@b", "$c", ":d"};
        QTest::newRow("al revés") << std::vector<std::string>{":d", "$c", "@b", ":a"};
        QTest::newRow("salteados") << std::vector<std::string>{"@b", ":d", ":a", "$c"};
        QTest::newRow("sin prefijo") << std::vector<std::string>{"a", "b", "c", "d"};
        // A name given twice is accepted, not refused as one argument too many. Both entries carry
        // the same value, so the row doesn't depend on which of them wins.
        QTest::newRow("uno dos veces") << std::vector<std::string>{":a", ":a", "@b", "$c", ":d"};
    }
    void argumentosNombradosEnCualquierOrden() {
        QFETCH(std::vector<std::string>, nombres);
        std::vector<std::pair<std::string, json>> nombrados;
        // Each value is "v" plus the name without its prefix, so ":a" and "a" both give "va". The
        // expected list is therefore the same for every row, whatever the order or spelling of the
        // names.
        for (const std::string& n : nombres)
            nombrados.push_back(
                {n, Texto("v" + n.substr(n[0] == ':' || n[0] == '@' || n[0] == '$' ? 1 : 0))});
        ClienteHrana c = Cliente();
        // The statement has six columns but five parameters: ?1 takes number 1, then :a, @b, $c
        // and :d take 2 to 5, and the last :a is number 2 again. The positional "pos" must land on
        // ?1 without shifting the named ones.
        const json r = c.Uno(Ejecuta("select ?1, :a, @b, $c, :d, :a", nombrados, {Texto("pos")}));
        QVERIFY(!r.is_null());
        const std::vector<std::string> esperados = {"pos", "va", "vb", "vc", "vd", "va"};
        for (size_t i = 0; i < esperados.size(); ++i)
            QCOMPARE(r["rows"][0][i]["value"].get<std::string>(), esperados[i]);
        // A bare name is ":x" before "@x", even where "@x" comes next in the text.
        const json d = c.Uno(Ejecuta("select :y, @x, :x", {{":y", Texto("y")}, {"x", Texto("x")}}));
        QVERIFY(!d.is_null());
        // SQLite reads an unbound parameter as NULL, so a null in the middle column shows that the
        // bare "x" was not given to @x as well as to :x.
        QCOMPARE(d["rows"][0][1]["type"].get<std::string>(), std::string("null"));
        QCOMPARE(d["rows"][0][2]["value"].get<std::string>(), std::string("x"));
    }

    // Bound text needs no escaping and must be stored with its single apostrophe. Cuenta puts the
    // text in a literal instead, where the quote is doubled, so the last check compares the stored
    // value by a second route.
    void apostrofeSeGuardaYSeEncuentra() {
        ClienteHrana c = Cliente();
        QVERIFY(!c.Uno(Ejecuta("insert into Prueba (t) values (:t)", {{":t", Texto("O'Neil")}})).is_null());
        json v = c.Valor("select t from Prueba where t = :t", {{":t", Texto("O'Neil")}});
        QCOMPARE(v["value"].get<std::string>(), std::string("O'Neil"));
        QCOMPARE(Cuenta("t = 'O''Neil'"), 1LL);
    }

    void ultimoIdEsDelPropioFlujo() {
        ClienteHrana a = Cliente(), b = Cliente();
        json ra = a.Uno(Ejecuta("insert into Prueba (t) values ('flujo A')"));
        json rb = b.Uno(Ejecuta("insert into Prueba (t) values ('flujo B')"));
        QVERIFY(!ra.is_null() && !rb.is_null());
        QCOMPARE(ra["affected_row_count"].get<int>(), 1);
        QVERIFY(ra["last_insert_rowid"] != rb["last_insert_rowid"]);
        // Both inserts must come before these reads. If the two streams shared one SQLite
        // connection, last_insert_rowid() would now give B's id to both, and the comparison for A
        // would fail.
        json ia = a.Uno(Ejecuta("select last_insert_rowid() as id"));
        json ib = b.Uno(Ejecuta("select last_insert_rowid() as id"));
        QCOMPARE(ia["cols"][0]["name"].get<std::string>(), std::string("id"));
        QCOMPARE(ia["rows"][0][0]["value"], ra["last_insert_rowid"]);
        QCOMPARE(ib["rows"][0][0]["value"], rb["last_insert_rowid"]);
    }

    void flujosEnParaleloNoSeMezclan() {
        // The workers count failures here instead of using QCOMPARE, which on failure would merely
        // return from the lambda and isn't meant for use from several threads at once. The main
        // thread checks the total after joining them.
        std::atomic<int> fallas{0};
        auto trabajo = [&](int n) {
            ClienteHrana c = Cliente();
            for (int i = 0; i < 25; ++i) {
                // Insert and read travel in one pipeline, and the read asks for both the last id
                // and the x stored under it. A statement from another thread slipping into the
                // stream would change the id, or bring back another worker's n.
                json r = c.Pipeline(
                    {Ejecuta("insert into Prueba (t, x) values ('paralelo', :n)", {{":n", Entero(n)}}),
                     Ejecuta("select last_insert_rowid(), (select x from Prueba where id = "
                             "last_insert_rowid())")});
                // The order of the tests matters: the size is checked first and the types next, so
                // the nested fields are read only when both answers are present and "ok".
                if (r.size() != 2 || r[0]["type"] != "ok" || r[1]["type"] != "ok" ||
                    r[1]["response"]["result"]["rows"][0][0]["value"] !=
                        r[0]["response"]["result"]["last_insert_rowid"] ||
                    r[1]["response"]["result"]["rows"][0][1]["value"] != std::to_string(n))
                    ++fallas;
            }
        };
        std::vector<std::thread> hilos;
        for (int n = 0; n < 4; ++n)
            hilos.emplace_back(trabajo, n);
        for (auto& h : hilos)
            h.join();
        QCOMPARE(fallas.load(), 0);
        // Four threads with 25 inserts each make 100 rows, so a lost or repeated insert shows up
        // even if each answer looked right.
        QCOMPARE(Cuenta("t = 'paralelo'"), 100LL);
    }

    // Each Uno call is a request of its own, so the transaction survives between requests only
    // because the client's baton leads back to the same stream. The stream itself sees its row at
    // once, while Cuenta looks from another one.
    void transaccionAbarcaPeticionesYSeRevierte() {
        ClienteHrana a = Cliente();
        QVERIFY(!a.Uno(Ejecuta("BEGIN IMMEDIATE")).is_null());
        QVERIFY(!a.Uno(Ejecuta("insert into Prueba (t) values ('transacción')")).is_null());
        QCOMPARE(a.Valor("select count(*) from Prueba where t = 'transacción'")["value"].get<std::string>(),
                 std::string("1"));
        QCOMPARE(Cuenta("t = 'transacción'"), 0LL); // other streams don't see it yet
        QVERIFY(!a.Uno(Ejecuta("ROLLBACK")).is_null());
        QCOMPARE(Cuenta("t = 'transacción'"), 0LL);

        // A stream closed with its transaction open leaves nothing either.
        ClienteHrana b = Cliente();
        QVERIFY(!b.Uno(Ejecuta("BEGIN IMMEDIATE")).is_null());
        // The close goes in the same pipeline as the insert, with no COMMIT. It must still answer
        // "ok", end the stream, which leaves the client with a null baton, and undo the insert.
        json r = b.Pipeline({Ejecuta("insert into Prueba (t) values ('sin cerrar')"), Cierra()});
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(r[1]["type"].get<std::string>(), std::string("ok"));
        QVERIFY(b.Baton().is_null());
        QCOMPARE(Cuenta("t = 'sin cerrar'"), 0LL);
    }

    // Each row is a complete Authorization header, and most are one step away from the right one.
    // The password with an extra "x" guards against a comparison that stops at the end of the
    // expected text, and the user without a colon can't be split into two parts.
    void credencialesRechazadas_data() {
        QTest::addColumn<std::string>("autorizacion");
        QTest::newRow("sin encabezado") << std::string();
        QTest::newRow("contraseña errónea") << "Basic " + Blob(std::string(kUsuario) + ":otra");
        QTest::newRow("usuario erróneo") << "Basic " + Blob(std::string("otro:") + kContrasena);
        QTest::newRow("contraseña con prefijo correcto")
            << "Basic " + Blob(std::string(kUsuario) + ":" + kContrasena + "x");
        QTest::newRow("sin dos puntos") << "Basic " + Blob(kUsuario);
        QTest::newRow("base64 inválido") << std::string("Basic ***");
        QTest::newRow("otro esquema") << std::string("Bearer ") + kContrasena;
    }
    void credencialesRechazadas() {
        QFETCH(std::string, autorizacion);
        ClienteHrana c = Cliente();
        httplib::Headers encabezados;
        if (!autorizacion.empty())
            encabezados.emplace("Authorization", autorizacion);
        const std::string cuerpo =
            json{{"baton", nullptr}, {"requests", {Ejecuta("insert into Prueba (t) values ('intruso')")}}}
                .dump();
        std::string r;
        QCOMPARE(c.Envia(cuerpo, r, encabezados, "/ReglasNegocio/Quorvandel/v2/pipeline", false), 401);
        // HTTP requires a 401 to carry a challenge, and clients choose the scheme from it. The
        // count that follows shows the insert in the body was not run before the refusal.
        auto desafio = c.UltimosEncabezados().find("WWW-Authenticate");
        QVERIFY(desafio != c.UltimosEncabezados().end());
        QCOMPARE(desafio->second, std::string("Basic realm=\"velantro\""));
        QCOMPARE(Cuenta("t = 'intruso'"), 0LL);
    }

    // Faults in the envelope itself, where there is no list of requests to answer one by one. The
    // whole call gets 400, unlike peticionesMalas, where the envelope is good and each fault is
    // answered in its own entry.
    void cuerposQueNoSonPipeline_data() {
        QTest::addColumn<std::string>("cuerpo");
        QTest::newRow("no es JSON") << std::string("esto no es JSON");
        QTest::newRow("JSON cortado") << std::string(R"({"baton":null,"requests":[)");
        QTest::newRow("vacío") << std::string();
        QTest::newRow("lista") << std::string("[]");
        QTest::newRow("sin requests") << std::string(R"({"baton":null})");
        QTest::newRow("requests no es lista") << std::string(R"({"baton":null,"requests":{}})");
        QTest::newRow("baton numérico") << std::string(R"({"baton":5,"requests":[]})");
    }
    void cuerposQueNoSonPipeline() {
        QFETCH(std::string, cuerpo);
        ClienteHrana c = Cliente();
        std::string r;
        QCOMPARE(c.Envia(cuerpo, r), 400);
        // With exceptions turned off, a reply that isn't JSON gives a discarded value, for which
        // is_object is false. The case then fails at the check below instead of being ended by an
        // exception.
        json j = json::parse(r, nullptr, false);
        QVERIFY(j.is_object() && j["message"].is_string() && j["code"].is_string());
    }

    void peticionesMalas_data() {
        QTest::addColumn<std::string>("peticion");
        QTest::newRow("tipo desconocido") << std::string(R"({"type":"nada"})");
        QTest::newRow("no es objeto") << std::string("5");
        QTest::newRow("sin type") << std::string(R"({"stmt":{"sql":"select 1"}})");
        QTest::newRow("sin stmt") << std::string(R"({"type":"execute"})");
        QTest::newRow("sql numérico") << std::string(R"({"type":"execute","stmt":{"sql":5}})");
        QTest::newRow("sql_id") << std::string(R"({"type":"execute","stmt":{"sql_id":1}})");
        QTest::newRow("sentencia vacía") << std::string(R"({"type":"execute","stmt":{"sql":"  "}})");
        QTest::newRow("dos sentencias")
            << std::string(R"({"type":"execute","stmt":{"sql":"select 1; delete from Prueba"}})");
        QTest::newRow("error de sintaxis") << std::string(R"({"type":"execute","stmt":{"sql":"selec 1"}})");
        QTest::newRow("tabla inexistente")
            << std::string(R"({"type":"execute","stmt":{"sql":"select * from NoExiste"}})");
        // Integers travel as decimal strings and reals as JSON numbers. This row and "real como
        // texto" swap the two forms, and the server must refuse them rather than convert.
        QTest::newRow("entero como número") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"integer","value":5}]}})");
        // This is one more than the largest signed 64-bit integer, 9223372036854775807, so it must
        // be an error and not wrap or be clamped.
        QTest::newRow("entero desbordado") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"integer","value":"9223372036854775808"}]}})");
        QTest::newRow("entero con letras") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"integer","value":"12a"}]}})");
        QTest::newRow("real como texto") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"float","value":"1.5"}]}})");
        QTest::newRow("tipo de valor desconocido") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"fecha","value":"x"}]}})");
        QTest::newRow("valor sin type")
            << std::string(R"({"type":"execute","stmt":{"sql":"select ?","args":[5]}})");
        QTest::newRow("base64 inválido") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"blob","base64":"a*b="}]}})");
        QTest::newRow("más argumentos que parámetros") << std::string(
            R"({"type":"execute","stmt":{"sql":"select ?","args":[{"type":"null"},{"type":"null"}]}})");
        QTest::newRow("parámetro nombrado desconocido") << std::string(
            R"({"type":"execute","stmt":{"sql":"select :a","named_args":[{"name":":b","value":{"type":"null"}}]}})");
        QTest::newRow("argumento nombrado sin value")
            << std::string(R"({"type":"execute","stmt":{"sql":"select :a","named_args":[{"name":":a"}]}})");
        QTest::newRow("want_rows no booleano")
            << std::string(R"({"type":"execute","stmt":{"sql":"select 1","want_rows":"si"}})");
        QTest::newRow("lote sin steps") << std::string(R"({"type":"batch","batch":{}})");
        // Step 0 is made to depend on step 0. A condition can only look at steps that come earlier
        // in the batch, so the first step has nothing it may refer to.
        QTest::newRow("condición hacia adelante") << std::string(
            R"({"type":"batch","batch":{"steps":[{"stmt":{"sql":"select 1"},"condition":{"type":"ok","step":0}}]}})");
    }
    // Each bad request gets its own error object and the pipeline goes on with the next one.
    void peticionesMalas() {
        QFETCH(std::string, peticion);
        ClienteHrana c = Cliente();
        json r = c.Pipeline({json::parse(peticion), Ejecuta("select 1")});
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(r[0]["type"].get<std::string>(), std::string("error"));
        QVERIFY(r[0]["error"]["message"].is_string());
        QVERIFY(r[0]["error"]["code"].is_string());
        QCOMPARE(r[1]["type"].get<std::string>(), std::string("ok"));
        // The baton is still there after the error: a bad request costs the client neither its
        // stream nor the transaction it may have open.
        QVERIFY(c.Baton().is_string());
    }

    // Step 1 fails on purpose. Step 2 asks for that error and runs; step 3 asks for its negation
    // and is skipped, which leaves null in both the results and the errors. The batch as a whole
    // still succeeds, and the count of 2 is steps 0 and 2.
    void loteConCondiciones() {
        ClienteHrana c = Cliente();
        json pasos = json::array();
        pasos.push_back({{"stmt", {{"sql", "insert into Prueba (t) values ('lote')"}}}});
        pasos.push_back({{"stmt", {{"sql", "selec mal"}}}});
        pasos.push_back({{"stmt", {{"sql", "insert into Prueba (t) values ('lote si falló')"}}},
                         {"condition", {{"type", "error"}, {"step", 1}}}});
        pasos.push_back({{"stmt", {{"sql", "insert into Prueba (t) values ('lote no corre')"}}},
                         {"condition", {{"type", "not"}, {"cond", {{"type", "error"}, {"step", 1}}}}}});
        json r = c.Uno({{"type", "batch"}, {"batch", {{"steps", pasos}}}});
        QVERIFY(!r.is_null());
        QVERIFY(!r["step_results"][0].is_null());
        QVERIFY(!r["step_errors"][1].is_null());
        QVERIFY(!r["step_results"][2].is_null());
        QVERIFY(r["step_results"][3].is_null() && r["step_errors"][3].is_null());
        QCOMPARE(Cuenta("t like 'lote%'"), 2LL);
    }

    // A batch of its own transaction has its statements made ready before it runs; each step still
    // does and answers what it would run in order. `pasos` is the batch's steps; the first value of
    // step `paso`'s first row, or "error:" and the code it failed with, must be `esperado`.
    void lotePreparadoCorreEnOrden_data() {
        QTest::addColumn<std::string>("pasos");
        QTest::addColumn<int>("paso");
        QTest::addColumn<std::string>("esperado");
        // The later steps name a table that doesn't exist until step 1 has run, so preparing them
        // ahead can't be final. The second insert reads the 1 already stored and adds 2, giving
        // "1,2".
        QTest::newRow("tabla de un paso anterior") << std::string(R"j([{"stmt":{"sql":"BEGIN IMMEDIATE"}},
                {"stmt":{"sql":"create table LoteNueva (x)"}},
                {"stmt":{"sql":"insert into LoteNueva values (1)"}},
                {"stmt":{"sql":"insert into LoteNueva select x + 1 from LoteNueva"}},
                {"stmt":{"sql":"select group_concat(x) from (select x from LoteNueva order by x)"}},
                {"stmt":{"sql":"COMMIT"}}])j") << 4 << std::string("1,2");
        // Before step 1 the name Prueba means the permanent table; after it, the temporary one. An
        // insert prepared early and not renewed would write to the permanent table, and the count
        // in temp.Prueba would be 0.
        QTest::newRow("temporal que oculta la tabla") << std::string(R"j([{"stmt":{"sql":"BEGIN IMMEDIATE"}},
                {"stmt":{"sql":"create temp table Prueba (t text, x)"}},
                {"stmt":{"sql":"insert into Prueba (t) values ('oculta')"}},
                {"stmt":{"sql":"select count(*) from temp.Prueba where t = 'oculta'"}},
                {"stmt":{"sql":"COMMIT"}}])j") << 3 << std::string("1");
        // The index must already hold when step 4 inserts a second 2. That step fails, which lets
        // step 5 run, and the count stays at 3. A failed constraint undoes only its own statement,
        // so the transaction can still be committed.
        QTest::newRow("índice de un paso anterior") << std::string(R"j([{"stmt":{"sql":"BEGIN IMMEDIATE"}},
                {"stmt":{"sql":"create table LoteIndice (x)"}},
                {"stmt":{"sql":"insert into LoteIndice values (3), (1), (2)"}},
                {"stmt":{"sql":"create unique index LoteIndice_x on LoteIndice (x)"}},
                {"stmt":{"sql":"insert into LoteIndice values (2)"}},
                {"stmt":{"sql":"select count(*) from LoteIndice"}, "condition":{"type":"error","step":4}},
                {"stmt":{"sql":"COMMIT"}}])j") << 5 << std::string("3");
        // Past the SQL a batch makes ready at once, the rest is prepared step by step.
        json largos = json::array({{{"stmt", {{"sql", "BEGIN IMMEDIATE"}}}}});
        // Each text uses a different letter, so no two statements are equal and each one needs
        // preparing. Step 0 is BEGIN, so step 4 is the select with i = 3, which gives 100000 + 3 =
        // 100003.
        for (int i = 0; i < 4; ++i)
            largos.push_back({{"stmt",
                               {{"sql", "select length('" + std::string(100000, 'a' + i) + "') + " +
                                            std::to_string(i)}}}});
        largos.push_back({{"stmt", {{"sql", "COMMIT"}}}});
        QTest::newRow("más texto del que se prepara de una vez")
            << largos.dump() << 4 << std::string("100003");
        // The error belongs to the step and carries its own code. The ROLLBACK after it still
        // runs, so the stream is left outside a transaction as in the other rows.
        QTest::newRow("argumento que la sentencia no tiene")
            << std::string(R"j([{"stmt":{"sql":"BEGIN IMMEDIATE"}},
                {"stmt":{"sql":"insert into Prueba (t) values (:t)",
                         "named_args":[{"name":":otro","value":{"type":"text","value":"no"}}]}},
                {"stmt":{"sql":"ROLLBACK"}}])j")
            << 1 << std::string("error:ARGS_INVALID");
        QTest::newRow("paso que no es un objeto")
            << std::string(R"j([{"stmt":{"sql":"BEGIN IMMEDIATE"}}, {"stmt":"select 1"},
                {"stmt":{"sql":"ROLLBACK"}}])j")
            << 1 << std::string("error:PROTOCOL_ERROR");
    }
    void lotePreparadoCorreEnOrden() {
        QFETCH(std::string, pasos);
        QFETCH(int, paso);
        QFETCH(std::string, esperado);
        ClienteHrana c = Cliente();
        const json r = c.Uno({{"type", "batch"}, {"batch", {{"steps", json::parse(pasos)}}}});
        QVERIFY(!r.is_null());
        const json& error = r["step_errors"][size_t(paso)];
        const json& resultado = r["step_results"][size_t(paso)];
        // Reduces the step to one string so that a single comparison serves all rows: the error
        // comes first, then an answer with no rows, then the first value. "sin filas" equals no
        // expected value, so it only serves to make the failure message clear.
        const std::string obtenido = !error.is_null() ? "error:" + error["code"].get<std::string>()
                                     : resultado["rows"].empty()
                                         ? std::string("sin filas")
                                         : resultado["rows"][0][0]["value"].get<std::string>();
        QCOMPARE(obtenido, esperado);
        QVERIFY(c.Valor("select 1").is_object()); // the stream ends each batch outside a transaction
    }

    // A document's lines share one text: in batch after batch on one stream each line stores its own
    // values, in its place.
    void lineasDeUnTextoEnLotesSeguidos() {
        ClienteHrana c = Cliente();
        for (int lote = 0; lote < 3; ++lote) {
            json pasos = json::array({{{"stmt", {{"sql", "BEGIN IMMEDIATE"}}}}});
            // Ejecuta builds a whole request, and a batch step needs only its "stmt" part. The
            // values are lote * 100 + l, so batch 1 stores 100 to 119, and a value left bound from
            // the batch before would stand out.
            for (int l = 0; l < 20; ++l)
                pasos.push_back({{"stmt", Ejecuta("insert into Prueba (t, x) values (:t, :x)",
                                                  {{":t", Texto("línea " + std::to_string(lote))},
                                                   {":x", Entero(lote * 100 + l)}})["stmt"]}});
            pasos.push_back({{"stmt", {{"sql", "COMMIT"}}}});
            const json r = c.Uno({{"type", "batch"}, {"batch", {{"steps", pasos}}}});
            QVERIFY(!r.is_null());
            // The batch answers without failing even when a step does, so all 22 steps, BEGIN and
            // COMMIT included, are checked one by one and the error is shown if there is one.
            for (size_t i = 0; i < pasos.size(); ++i)
                QVERIFY2(r["step_errors"][i].is_null(), r["step_errors"][i].dump().c_str());
            const std::string t = "línea " + std::to_string(lote);
            // The inner query sorts by id, which is the order of insertion, so the joined text
            // shows both that each line kept its own value and that the lines went in as sent.
            const json v =
                c.Valor("select group_concat(x) from (select x from Prueba where t = :t order by id)",
                        {{":t", Texto(t)}});
            std::string esperado;
            for (int l = 0; l < 20; ++l)
                esperado += (l ? "," : "") + std::to_string(lote * 100 + l);
            QCOMPARE(v["value"].get<std::string>(), esperado);
        }
    }

    // A baton is good for one request: each answer brings the next one. The client follows along
    // by itself, so the case keeps a copy and puts it back by hand to replay it. The replay must
    // get 400 and its insert must leave no row.
    void batonRotaYNoSeReusa() {
        ClienteHrana c = Cliente();
        QVERIFY(!c.Uno(Ejecuta("select 1")).is_null());
        const json viejo = c.Baton();
        QVERIFY(viejo.is_string());
        QVERIFY(viejo.get<std::string>().size() >= 32);
        QVERIFY(!c.Uno(Ejecuta("select 1")).is_null());
        QVERIFY(c.Baton() != viejo);

        c.Baton() = viejo;
        int estado = 0;
        c.Pipeline({Ejecuta("insert into Prueba (t) values ('baton viejo')")}, &estado);
        QCOMPARE(estado, 400);
        QCOMPARE(Cuenta("t = 'baton viejo'"), 0LL);
    }

    // Batons the server never handed out. They must be refused outright rather than open a new
    // stream, which is what a null baton does, so the insert sent with them can't run.
    void batonFalsoOCerradoRechazado_data() {
        QTest::addColumn<std::string>("baton");
        QTest::newRow("inventado") << std::string(64, 'a');
        QTest::newRow("vacío") << std::string();
    }
    void batonFalsoOCerradoRechazado() {
        QFETCH(std::string, baton);
        ClienteHrana c = Cliente();
        c.Baton() = baton;
        int estado = 0;
        c.Pipeline({Ejecuta("insert into Prueba (t) values ('baton falso')")}, &estado);
        QCOMPARE(estado, 400);
        QCOMPARE(Cuenta("t = 'baton falso'"), 0LL);
    }

    void batonDeFlujoCerrado() {
        ClienteHrana c = Cliente();
        QVERIFY(!c.Uno(Ejecuta("select 1")).is_null());
        const json antes = c.Baton();
        // The request after the close still gets an entry of its own, an error, so the answers
        // keep matching the requests by position.
        json r = c.Pipeline({Cierra(), Ejecuta("select 1")});
        QCOMPARE(r[0]["type"].get<std::string>(), std::string("ok"));
        QCOMPARE(r[1]["type"].get<std::string>(), std::string("error")); // nothing runs after close
        QVERIFY(c.Baton().is_null());
        // The baton from before the close is tried again. It was spent on the closing request and
        // its stream is gone, so the answer is the same 400 as for an invented one.
        c.Baton() = antes;
        int estado = 0;
        c.Pipeline({Ejecuta("select 1")}, &estado);
        QCOMPARE(estado, 400);
    }

    // Leaves a transaction open on the strict server past its idle time. This matters because an
    // abandoned client would otherwise hold SQLite's single write lock and block all the other
    // writers.
    void flujoInactivoExpira() {
        ClienteHrana c(estricto_->Puerto(), kUsuario, kContrasena);
        QVERIFY(!c.Uno(Ejecuta("BEGIN IMMEDIATE")).is_null());
        QVERIFY(!c.Uno(Ejecuta("create table Expira (x)")).is_null());
        // The idle limit is one second; waiting two and a half leaves room for the server to
        // notice it on a slow machine.
        QTest::qWait(2500);
        int estado = 0;
        c.Pipeline({Ejecuta("COMMIT")}, &estado);
        QCOMPARE(estado, 400);
        // Its transaction was rolled back and its write lock released.
        ClienteHrana otro(estricto_->Puerto(), kUsuario, kContrasena);
        // BEGIN IMMEDIATE asks for the write lock at once instead of at the first write, so its
        // success is the proof that the expired stream no longer holds it. The ROLLBACK at the end
        // gives the lock back.
        QVERIFY(!otro.Uno(Ejecuta("BEGIN IMMEDIATE")).is_null());
        QCOMPARE(otro.Valor("select count(*) from sqlite_master where name = 'Expira'")["value"]
                     .get<std::string>(),
                 std::string("0"));
        QVERIFY(!otro.Uno(Ejecuta("ROLLBACK")).is_null());
    }

    // A request can't make the server open, write or load a file at a path the client names.
    void archivosAjenosRechazados_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<std::string>("codigo");
        QTest::addColumn<std::string>("mensaje"); // SQLite's own words for each refusal
        // The paths lie in the temporary directory, which exists and can be written to. The
        // statements could therefore create their files if they were allowed to run, and a file
        // that doesn't appear means a refusal and not a bad path.
        const QString x = dir_.filePath("x.db"), y = dir_.filePath("y.db"), z = dir_.filePath("z.so");
        QTest::newRow("ATTACH") << ("ATTACH DATABASE '" + x + "' AS x").toStdString() << x
                                << std::string("SQLITE_AUTH") << std::string("not authorized");
        QTest::newRow("VACUUM INTO") << ("VACUUM INTO '" + y + "'").toStdString() << y
                                     << std::string("SQLITE_AUTH") << std::string("authorization denied");
        // The file name is left null because loading creates nothing that could be looked for
        // afterwards. Here the refusal comes from the function itself when it runs, hence another
        // code than in the two rows above.
        QTest::newRow("load_extension") << ("select load_extension('" + z + "')").toStdString() << QString()
                                        << std::string("SQLITE_ERROR") << std::string("not authorized");
    }
    void archivosAjenosRechazados() {
        QFETCH(std::string, sql);
        QFETCH(QString, archivo);
        QFETCH(std::string, codigo);
        QFETCH(std::string, mensaje);
        ClienteHrana c = Cliente();
        json r = c.Pipeline({Ejecuta(sql), Ejecuta("select 1")});
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(r[0]["type"].get<std::string>(), std::string("error"));
        QCOMPARE(r[0]["error"]["code"].get<std::string>(), codigo);
        // The code is compared exactly, but the message only has to contain SQLite's words, so
        // text around them doesn't break the case.
        const std::string dice = r[0]["error"]["message"].get<std::string>();
        QVERIFY2(dice.find(mensaje) != std::string::npos, dice.c_str());
        QCOMPARE(r[1]["type"].get<std::string>(), std::string("ok")); // the stream goes on
        if (!archivo.isEmpty())
            QVERIFY(!QFile::exists(archivo));
    }

    void sincronizacionAlIniciar_data() {
        QTest::addColumn<std::string>("modo");
        QTest::addColumn<QString>("pragma"); // empty: the server refuses to start
        // FULL: the server itself syncs the WAL before it answers a commit, so SQLite runs NORMAL.
        QTest::newRow("FULL") << std::string("FULL") << QString("1");
        QTest::newRow("NORMAL") << std::string("NORMAL") << QString("1");
        QTest::newRow("OFF") << std::string("OFF") << QString();
        QTest::newRow("EXTRA") << std::string("EXTRA") << QString();
        QTest::newRow("vacío") << std::string() << QString();
    }
    void sincronizacionAlIniciar() {
        QFETCH(std::string, modo);
        QFETCH(QString, pragma);
        velantro::ConfiguracionServidor cfg;
        // The row's name goes into the file name, so each mode starts without a database.
        // Otherwise the check that a refused start created no file could be upset by the file of
        // an earlier row.
        cfg.rutaBD =
            dir_.filePath(QString("sincronizacion-%1.db").arg(QTest::currentDataTag())).toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        cfg.sincronizacion = modo;
        velantro::ServidorBD servidor(cfg);
        const bool inicio = servidor.Inicia();
        QCOMPARE(inicio, !pragma.isEmpty());
        if (!inicio) {
            QVERIFY(QString::fromStdString(servidor.UltimoError()).contains("sincronización"));
            QVERIFY(!QFile::exists(QString::fromStdString(cfg.rutaBD))); // refused before touching the file
            return;
        }
        ClienteHrana c(servidor.Puerto(), kUsuario, kContrasena);
        QCOMPARE(QString::fromStdString(c.Valor("PRAGMA synchronous")["value"].get<std::string>()), pragma);
        servidor.Detiene();
    }

    void cuerpoExcedidoRechazado() {
        ClienteHrana c(estricto_->Puerto(), kUsuario, kContrasena);
        // The text alone is 100 * 1024 = 102400 bytes, above the strict server's limit of 64 *
        // 1024 = 65536, so the size of the JSON around it doesn't matter.
        const std::string grande =
            json{{"baton", nullptr},
                 {"requests", {Ejecuta("select :t", {{":t", Texto(std::string(100 * 1024, 'x'))}})}}}
                .dump();
        std::string r;
        QCOMPARE(c.Envia(grande, r), 413);
        // The same body is handed straight to the server object, without HTTP. It must give 413
        // too, so the limit holds on this path and not just where the request is received.
        QCOMPARE(estricto_->ProcesaPipeline(grande, r), 413);
        const std::string chico =
            json{{"baton", nullptr},
                 {"requests", {Ejecuta("select :t", {{":t", Texto(std::string(1024, 'x'))}})}}}
                .dump();
        // A text of 1024 bytes passes with the same statement, which shows that the 413 came from
        // the size and not from the shape of the request.
        QCOMPARE(c.Envia(chico, r), 200);
    }
};

// Runs the cases with a QCoreApplication, enough for timers and qWait, so no display is needed.
// The include after it brings in the code moc generates for a Q_OBJECT class declared in a .cpp,
// and must come after the class.
QTEST_GUILESS_MAIN(TstServidorBD)
#include "tst_ServidorBD.moc"
