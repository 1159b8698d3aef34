// What a client without credentials, or with them but without manners, can make the server spend:
// bodies, connections, streams, time, memory, log lines, guesses, and the WAL.

#include "ClienteHrana.h"
#include "SocketPrueba.h"
#include "common/Base64.h"
#include "server/FrenoAutenticacion.h"
#include "server/ServidorBD.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace prueba;
using Reloj = std::chrono::steady_clock;

namespace {
const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-disponibilidad";

double Ms(Reloj::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Autorizacion(const std::string& contrasena = kContrasena) {
    return "Authorization: Basic " + velantro::CodificaBase64(std::string(kUsuario) + ":" + contrasena) +
           "\r\n";
}

// A POST with `cuerpo`; `encabezados` are put in as they stand (credentials among them or not).
std::string Post(const std::string& cuerpo, const std::string& encabezados,
                 const std::string& ruta = "/v2/pipeline") {
    return "POST " + ruta + " HTTP/1.1\r\nHost: prueba\r\n" + encabezados +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n" +
           cuerpo;
}

std::string Consulta(const std::string& sql, const json& baton = nullptr) {
    return json{{"baton", baton}, {"requests", {Ejecuta(sql)}}}.dump();
}

int Estado(const std::string& respuesta) {
    return respuesta.size() > 12 && respuesta.compare(0, 9, "HTTP/1.1 ") == 0
               ? std::stoi(respuesta.substr(9, 3))
               : -1;
}

json CuerpoJson(const std::string& respuesta) {
    const size_t p = respuesta.find("\r\n\r\n");
    return p == std::string::npos ? json() : json::parse(respuesta.substr(p + 4), nullptr, false);
}

// One request on a fresh connection from `origen`; the whole answer.
std::string Pide(int puerto, const char* origen, const std::string& peticion) {
    SocketPrueba s(puerto, origen);
    if (!s.Conectado() || !s.Envia(peticion))
        return {};
    return s.LeeRespuestas(1, std::chrono::milliseconds(10000));
}

long Estatus(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string clave = std::string(campo) + ":";
    while (std::getline(f, linea))
        if (linea.compare(0, clave.size(), clave) == 0)
            return std::stol(linea.substr(clave.size())); // kB
    return -1;
}

// Resets the peak resident size, so VmHWM afterwards is the peak of what ran in between.
void ReiniciaPico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long long TamanoArchivo(const std::string& ruta) {
    struct stat datos {};
    return stat(ruta.c_str(), &datos) == 0 ? static_cast<long long>(datos.st_size) : 0;
}
} // namespace

Q_DECLARE_METATYPE(std::string)

class TstDisponibilidadServidor : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int siguiente_ = 0;
    std::unique_ptr<velantro::ServidorBD> comun_; // defaults, for the data-driven cases

    std::unique_ptr<velantro::ServidorBD>
    Servidor(const std::function<void(velantro::ConfiguracionServidor&)>& ajusta = {}) {
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath(QString("disponible%1.db").arg(++siguiente_)).toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        if (ajusta)
            ajusta(cfg);
        auto s = std::make_unique<velantro::ServidorBD>(cfg);
        if (!s->Inicia()) {
            qWarning("%s", s->UltimoError().c_str());
            return nullptr;
        }
        return s;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void cleanupTestCase() { comun_.reset(); }

    // 48 connections without (valid) credentials, each declaring a 16 MiB body and sending part of
    // it: each gets its 401 as soon as its headers are in, its connection closes, and none of the
    // bodies is kept (before, each was read whole first: 48 × 16 MiB).
    void sinCredencialesNoSeLeeElCuerpo() {
        // All 48 come from one address here: the cap per address would close some unanswered.
        auto s = Servidor([](velantro::ConfiguracionServidor& c) {
            c.fallosAntesDeFrenar = 1000;
            c.maxConexionesPorDireccion = 64;
        });
        QVERIFY(s);
        const long antes = Estatus("VmRSS");
        ReiniciaPico();
        std::vector<std::unique_ptr<SocketPrueba>> intrusos;
        const std::string parte(256 * 1024, 'x');
        for (int i = 0; i < 48; ++i) {
            intrusos.push_back(std::make_unique<SocketPrueba>(s->Puerto()));
            QVERIFY(intrusos.back()->Conectado());
            const std::string credenciales = i % 2 ? Autorizacion("otra") : std::string();
            QVERIFY(intrusos.back()->Envia("POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n" + credenciales +
                                           "Content-Length: 16777215\r\n\r\n"));
            intrusos.back()->Envia(parte); // may fail: the server has closed already
        }
        for (auto& intruso : intrusos) {
            bool cerrado = false;
            const std::string r = intruso->Lee(std::chrono::milliseconds(5000), &cerrado);
            QCOMPARE(Estado(r), 401);
            QVERIFY(cerrado);
        }
        const long pico = Estatus("VmHWM");
        qInfo("resident before %ld kB, peak while 48 bodies were refused %ld kB", antes, pico);
        QVERIFY2(pico - antes < 64 * 1024, qPrintable(QString::number(pico - antes)));
        QTRY_COMPARE_WITH_TIMEOUT(s->ConexionesAbiertas(), size_t(0), 5000);
    }

    // A body sent a byte at a time is cut at its deadline (1 s here plus a second per 64 KiB), with
    // credentials or without; a till beside it is served.
    void cuerpoLentoSeCorta() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.esperaCuerpoSegundos = 1; });
        QVERIFY(s);
        SocketPrueba lento(s->Puerto());
        QVERIFY(lento.Conectado());
        const std::string cuerpo = Consulta("select 1");
        const std::string peticion = Post(cuerpo, Autorizacion());
        const size_t cabeza = peticion.size() - cuerpo.size();
        QVERIFY(lento.Envia(peticion.substr(0, cabeza)));
        const auto inicio = Reloj::now();
        bool cerrado = false;
        for (size_t i = cabeza; i < peticion.size() && !cerrado; ++i) {
            lento.Envia(peticion.substr(i, 1));
            lento.Lee(std::chrono::milliseconds(200), &cerrado);
        }
        const double ms = Ms(Reloj::now() - inicio);
        qInfo("a body sent a byte every 200 ms was cut after %.0f ms", ms);
        QVERIFY(cerrado);
        QVERIFY2(ms >= 900 && ms < 3000, qPrintable(QString::number(ms)));
        ClienteHrana caja(s->Puerto(), kUsuario, kContrasena);
        QCOMPARE(caja.Valor("select 5")["value"].get<std::string>(), std::string("5"));
    }

    // One address can't take the connections or the streams of all: past its cap it is refused,
    // and a till at another address is served. A till behind the same address as connections that
    // never sent their headers takes the place of the oldest of them; one whose address holds
    // only tills' connections is answered 503 TOO_MANY_CONNECTIONS, with the protocol's error body.
    void topesPorDireccion() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) {
            c.maxConexionesPorDireccion = 4;
            c.maxFlujosPorDireccion = 2;
        });
        QVERIFY(s);
        std::vector<std::unique_ptr<SocketPrueba>> ociosos;
        for (int i = 0; i < 4; ++i) {
            ociosos.push_back(std::make_unique<SocketPrueba>(s->Puerto(), "127.0.0.5"));
            QVERIFY(ociosos.back()->Conectado());
        }
        QTRY_COMPARE_WITH_TIMEOUT(s->ConexionesAbiertas(), size_t(4), 5000);
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.5", Post(Consulta("select 1"), Autorizacion()))), 200);
        bool cerrado = false;
        ociosos.front()->Lee(std::chrono::milliseconds(2000), &cerrado);
        QVERIFY(cerrado); // the oldest idle one made room
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.6", Post(Consulta("select 1"), Autorizacion()))), 200);
        ociosos.clear();
        QTRY_COMPARE_WITH_TIMEOUT(s->ConexionesAbiertas(), size_t(0), 5000);
        std::vector<std::unique_ptr<SocketPrueba>> cajas;
        for (int i = 0; i < 4; ++i) {
            cajas.push_back(std::make_unique<SocketPrueba>(s->Puerto(), "127.0.0.5"));
            QVERIFY(cajas.back()->Envia("GET /v2 HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() + "\r\n"));
            QCOMPARE(Estado(cajas.back()->LeeRespuestas(1, std::chrono::milliseconds(5000))), 200);
        }
        const std::string rechazada =
            Pide(s->Puerto(), "127.0.0.5", Post(Consulta("select 1"), Autorizacion()));
        QCOMPARE(Estado(rechazada), 503);
        QCOMPARE(CuerpoJson(rechazada).value("code", std::string()), std::string("TOO_MANY_CONNECTIONS"));
        QVERIFY(CuerpoJson(rechazada)["message"].is_string());
        // The tills' own connections go on.
        QVERIFY(cajas.back()->Envia("GET /v2 HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() + "\r\n"));
        QCOMPARE(Estado(cajas.back()->LeeRespuestas(1, std::chrono::milliseconds(5000))), 200);
        cajas.clear();

        std::vector<json> batones;
        for (int i = 0; i < 2; ++i) {
            const std::string r = Pide(s->Puerto(), "127.0.0.7", Post(Consulta("select 1"), Autorizacion()));
            QCOMPARE(Estado(r), 200);
            batones.push_back(CuerpoJson(r)["baton"]);
        }
        const std::string tercero =
            Pide(s->Puerto(), "127.0.0.7", Post(Consulta("select 1"), Autorizacion()));
        QCOMPARE(Estado(tercero), 503);
        QCOMPARE(CuerpoJson(tercero)["code"].get<std::string>(), std::string("STREAM_LIMIT"));
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.8", Post(Consulta("select 1"), Autorizacion()))), 200);
        // Its own streams still work, and once one closes it may open another.
        const std::string cierra = json{{"baton", batones[0]}, {"requests", {Cierra()}}}.dump();
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.7", Post(cierra, Autorizacion()))), 200);
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.7", Post(Consulta("select 1"), Autorizacion()))), 200);
    }

    // The stock libSQL client sends up to 20 requests at once, each on its own connection: with the
    // limits as installed every one of them is answered, and the requests it sends next too.
    void elGrupoDeConexionesDeUnCliente() {
        auto s = Servidor();
        QVERIFY(s);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            std::vector<std::unique_ptr<SocketPrueba>> conexiones;
            for (int i = 0; i < 24; ++i) {
                conexiones.push_back(std::make_unique<SocketPrueba>(s->Puerto(), "127.0.0.11"));
                QVERIFY(conexiones.back()->Conectado());
            }
            // Each request closes its stream, as that client's execute() does.
            const std::string cuerpo =
                json{{"baton", nullptr}, {"requests", {Ejecuta("select 1"), Cierra()}}}.dump();
            for (auto& c : conexiones)
                QVERIFY(c->Envia(Post(cuerpo, Autorizacion())));
            for (auto& c : conexiones)
                QCOMPARE(Estado(c->LeeRespuestas(1, std::chrono::milliseconds(10000))), 200);
        }
    }

    // After a few wrong passwords an address waits before its credentials are looked at again,
    // right ones included; other addresses don't.
    void credencialesErroneasFrenan() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.fallosAntesDeFrenar = 3; });
        QVERIFY(s);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.9", Post(Consulta("select 1"), Autorizacion("otra")))),
                     401);
        const std::string frenada =
            Pide(s->Puerto(), "127.0.0.9", Post(Consulta("select 1"), Autorizacion()));
        QCOMPARE(Estado(frenada), 429);
        QCOMPARE(CuerpoJson(frenada)["code"].get<std::string>(), std::string("AUTH_THROTTLED"));
        QCOMPARE(Estado(Pide(s->Puerto(), "127.0.0.10", Post(Consulta("select 1"), Autorizacion()))), 200);
        QTRY_COMPARE_WITH_TIMEOUT(
            Estado(Pide(s->Puerto(), "127.0.0.9", Post(Consulta("select 1"), Autorizacion()))), 200, 2000);
    }

    void esperasDelFreno_data() {
        QTest::addColumn<int>("fallos");
        QTest::addColumn<int>("minutosDespues"); // a last failure this long after the others
        QTest::addColumn<int>("esperaMs");
        QTest::newRow("dentro de lo permitido") << 5 << 0 << 0;
        QTest::newRow("uno de más") << 6 << 0 << 100;
        QTest::newRow("dos de más: el doble") << 7 << 0 << 200;
        QTest::newRow("cinco de más") << 10 << 0 << 1600;
        QTest::newRow("tope de diez segundos") << 40 << 0 << 10000;
        QTest::newRow("olvidados tras diez minutos") << 10 << 11 << 0;
    }
    void esperasDelFreno() {
        QFETCH(int, fallos);
        QFETCH(int, minutosDespues);
        QFETCH(int, esperaMs);
        velantro::FrenoAutenticacion freno(5);
        auto t = Reloj::now();
        for (int i = 0; i < fallos - 1; ++i)
            freno.Fallo("10.0.0.1", t);
        t += std::chrono::minutes(minutosDespues);
        freno.Fallo("10.0.0.1", t);
        QCOMPARE(int(freno.Espera("10.0.0.1", t).count()), esperaMs);
        QCOMPARE(int(freno.Espera("10.0.0.2", t).count()), 0);
        freno.Acierto("10.0.0.1");
        QCOMPARE(int(freno.Espera("10.0.0.1", t).count()), 0);
    }

    // Bodies built to cost the server far more than their size: refused while they are read, with a
    // clear code, in a moment, and within 8 × their size plus the answer limit at the peak.
    void cuerposDesmedidos_data() {
        QTest::addColumn<std::string>("cuerpo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<std::string>("codigo");
        const std::string abre = R"({"baton":null,"requests":)";
        QTest::newRow("16 MiB de listas anidadas")
            << abre + std::string((8u << 20) - 64, '[') + std::string((8u << 20) - 64, ']') + "}" << 400
            << std::string("PROTOCOL_ERROR");
        std::string valores = abre + "[1";
        while (valores.size() < (8u << 20))
            valores += ",1";
        QTest::newRow("4 millones de valores sueltos")
            << valores + "]}" << 400 << std::string("PROTOCOL_ERROR");
        std::string objetos = abre + "[[{}";
        for (size_t n = 1; objetos.size() < (16u << 20) - 16; ++n)
            objetos += n % 30000 ? ",{}" : "],[{}";
        QTest::newRow("16 MiB de objetos vacíos") << objetos + "]]}" << 400 << std::string("PROTOCOL_ERROR");
        json peticiones = json::array();
        for (int i = 0; i < 1001; ++i)
            peticiones.push_back(Ejecuta("select 1"));
        QTest::newRow("1001 peticiones") << json{{"baton", nullptr}, {"requests", peticiones}}.dump() << 400
                                         << std::string("PROTOCOL_ERROR");
        json pasos = json::array();
        for (int i = 0; i < 10001; ++i)
            pasos.push_back({{"stmt", {{"sql", "select 1"}}}});
        QTest::newRow("lote de 10001 pasos")
            << json{{"baton", nullptr}, {"requests", {{{"type", "batch"}, {"batch", {{"steps", pasos}}}}}}}
                   .dump()
            << 200 << std::string("BATCH_TOO_LARGE");
    }
    void cuerposDesmedidos() {
        QFETCH(std::string, cuerpo);
        QFETCH(int, estado);
        QFETCH(std::string, codigo);
        if (!comun_)
            comun_ = Servidor();
        velantro::ServidorBD* s = comun_.get();
        QVERIFY(s);
        const long antes = Estatus("VmRSS");
        ReiniciaPico();
        const auto inicio = Reloj::now();
        const velantro::RespuestaHttp r = s->Despacha("POST", "/v2/pipeline", cuerpo);
        const double ms = Ms(Reloj::now() - inicio);
        const long pico = Estatus("VmHWM") - antes;
        qInfo("%zu bytes: %d in %.0f ms, peak +%ld kB", cuerpo.size(), r.estado, ms, pico);
        QCOMPARE(r.estado, estado);
        const json respuesta = json::parse(r.cuerpo);
        const json& error = estado == 200 ? respuesta["results"][0]["error"] : respuesta;
        QCOMPARE(error["code"].get<std::string>(), codigo);
        QVERIFY2(pico * 1024 <= long(8 * cuerpo.size() + (64u << 20)), qPrintable(QString::number(pico)));
        QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    }

    // An error result takes room in the answer like rows do: a thousand failing requests don't
    // make an answer past the limit (64 KiB here).
    void erroresCuentanEnLaRespuesta() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.maxRespuesta = 64 * 1024; });
        QVERIFY(s);
        json peticiones = json::array();
        for (int i = 0; i < 1000; ++i)
            peticiones.push_back(Ejecuta("select * from TablaQueNoExiste"));
        const velantro::RespuestaHttp r =
            s->Despacha("POST", "/v2/pipeline", json{{"baton", nullptr}, {"requests", peticiones}}.dump());
        QCOMPARE(r.estado, 200);
        QVERIFY2(r.cuerpo.size() < 64 * 1024 + 1000 * 160, qPrintable(QString::number(r.cuerpo.size())));
        const json resultados = json::parse(r.cuerpo)["results"];
        QCOMPARE(resultados.size(), size_t(1000));
        QCOMPARE(resultados[0]["error"]["code"].get<std::string>(), std::string("SQLITE_ERROR"));
        QCOMPARE(resultados[999]["error"]["code"].get<std::string>(), std::string("RESPONSE_TOO_LARGE"));
    }

    // Values no answer could carry fail at once, before they are built, with SQLite's own code; a
    // printf() of sensible widths still formats.
    void valoresEnormes_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<std::string>("esperado"); // the code, or the value of an answer that works
        QTest::newRow("zeroblob de 500 MB")
            << std::string("select zeroblob(5e8)") << std::string("SQLITE_TOOBIG");
        QTest::newRow("randomblob de 2 GB")
            << std::string("select randomblob(2e9)") << std::string("SQLITE_TOOBIG");
        QTest::newRow("printf de 900 MB")
            << std::string("select printf('%.*c', 9e8, 'x')") << std::string("SQLITE_TOOBIG");
        QTest::newRow("cuatro printf en una expresión")
            << std::string("select length(printf('%.*c', 9e8, 'x')) + length(format('%.900000000c', 'x')) + "
                           "length(printf('%*d', 900000000, 1)) + length(printf('%.*c', 9e8, 'y'))")
            << std::string("SQLITE_TOOBIG");
        QTest::newRow("printf normal") << std::string("select printf('%05d|%-3s|%.2f|%%', 42, 'ab', 2.5)")
                                       << std::string("00042|ab |2.50|%");
        QTest::newRow("format con anchos tomados")
            << std::string("select format('%.*c%*d', 3, 'x', 4, 7)") << std::string("xxx   7");
    }
    void valoresEnormes() {
        QFETCH(std::string, sql);
        QFETCH(std::string, esperado);
        if (!comun_)
            comun_ = Servidor();
        velantro::ServidorBD* s = comun_.get();
        QVERIFY(s);
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        const auto inicio = Reloj::now();
        const json r = c.Pipeline({Ejecuta(sql)});
        const double ms = Ms(Reloj::now() - inicio);
        QCOMPARE(r.size(), size_t(1));
        if (esperado.rfind("SQLITE_", 0) == 0) {
            QCOMPARE(r[0]["error"]["code"].get<std::string>(), esperado);
            QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        } else {
            QCOMPARE(r[0]["response"]["result"]["rows"][0][0]["value"].get<std::string>(), esperado);
        }
    }

    // Connection threads run with a smaller stack than the system's default (they are created for
    // every connection, abusive ones included): SQL nested as deep as SQLite allows still gets its
    // answer or its error, and the server goes on.
    void sentenciasProfundas_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<bool>("resulta");
        const auto anida = [](int n, const std::string& abre, const std::string& centro,
                              const std::string& cierra) {
            std::string t;
            for (int i = 0; i < n; ++i)
                t += abre;
            t += centro;
            for (int i = 0; i < n; ++i)
                t += cierra;
            return t;
        };
        const auto repite = [](int n, const std::string& pieza) {
            std::string t;
            for (int i = 0; i < n; ++i)
                t += pieza;
            return t;
        };
        // A chain of operators is as deep a tree as SQLite allows (1,000), and compiling it recurses
        // that deep; nesting is bounded sooner by the parser's own stack.
        QTest::newRow("suma de 999 términos") << "select 1" + repite(998, " + 1") << true;
        QTest::newRow("suma de 5.000 términos") << "select 1" + repite(4999, " + 1") << false;
        QTest::newRow("concatenación de 999") << "select 'a'" + repite(998, " || 'a'") << true;
        QTest::newRow("comparaciones de 999") << "select 1" + repite(998, " and 1 = 1") << true;
        QTest::newRow("paréntesis anidados") << "select " + anida(90, "(", "1", ")") << true;
        QTest::newRow("paréntesis sin fin") << "select " + anida(5000, "(", "1", ")") << false;
        QTest::newRow("subconsultas anidadas") << "select " + anida(10, "(select ", "1", ")") << true;
        QTest::newRow("unión de 500") << "select 1" + repite(499, " union all select 1") << true;
    }

    void sentenciasProfundas() {
        QFETCH(std::string, sql);
        QFETCH(bool, resulta);
        if (!comun_)
            comun_ = Servidor();
        QVERIFY(comun_);
        ClienteHrana c(comun_->Puerto(), kUsuario, kContrasena);
        const json r = c.Pipeline({Ejecuta(sql)});
        QCOMPARE(r.size(), size_t(1));
        QVERIFY2(r[0]["type"] == (resulta ? "ok" : "error"), r.dump().substr(0, 300).c_str());
        QCOMPARE(c.Valor("select 41 + 1").value("value", std::string()), std::string("42"));
    }

    // A stream keeps only so many stored texts and bytes; closing one makes room.
    void textosGuardadosTopados() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) {
            c.maxTextosSql = 3;
            c.maxBytesTextosSql = 64;
        });
        QVERIFY(s);
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        const auto guarda = [](int id, const std::string& sql) {
            return json{{"type", "store_sql"}, {"sql_id", id}, {"sql", sql}};
        };
        const auto olvida = [](int id) { return json{{"type", "close_sql"}, {"sql_id", id}}; };
        json r = c.Pipeline({guarda(1, "select 1"), guarda(2, "select 2"), guarda(3, "select 3"),
                             guarda(4, "select 4"), olvida(1), guarda(4, "select 4"),
                             guarda(5, std::string("select '") + std::string(60, 'x') + "'"), olvida(2),
                             guarda(6, "select 6")});
        const std::vector<std::string> esperados = {
            "ok", "ok", "ok", "SQL_STORE_LIMIT", "ok", "ok", "SQL_STORE_LIMIT", "ok", "ok"};
        QCOMPARE(r.size(), esperados.size());
        for (size_t i = 0; i < esperados.size(); ++i)
            QCOMPARE(r[i]["type"] == "ok" ? std::string("ok") : r[i]["error"]["code"].get<std::string>(),
                     esperados[i]);
        r = c.Pipeline({{{"type", "execute"}, {"stmt", {{"sql_id", 4}}}}});
        QCOMPARE(r[0]["response"]["result"]["rows"][0][0]["value"].get<std::string>(), std::string("4"));
    }

    // Refusals are logged with the path cut short, and no more than a few lines a second however
    // many come; the lines left out are counted.
    void rechazosEnElRegistro() {
        auto s = Servidor();
        QVERIFY(s);
        const QString archivo = dir_.filePath("registro.txt");
        std::fflush(stderr);
        const int original = dup(2);
        std::FILE* salida = std::fopen(archivo.toUtf8().constData(), "w");
        QVERIFY(salida);
        dup2(fileno(salida), 2);
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        const std::string larga = "/" + std::string(8000, 'a');
        for (int i = 0; i < 200; ++i)
            c.Get(larga);
        bool resumen = false;
        for (const auto fin = Reloj::now() + std::chrono::seconds(5); !resumen && Reloj::now() < fin;) {
            c.Get("/otra");
            std::fflush(stderr);
            std::ifstream f(archivo.toStdString());
            std::string linea;
            while (std::getline(f, linea))
                resumen = resumen || linea.find("were not logged") != std::string::npos;
            QTest::qWait(100);
        }
        std::fflush(stderr);
        dup2(original, 2);
        close(original);
        std::fclose(salida);
        std::ifstream f(archivo.toStdString());
        std::string linea;
        int lineas = 0;
        size_t mayor = 0;
        while (std::getline(f, linea)) {
            ++lineas;
            mayor = std::max(mayor, linea.size());
        }
        qInfo("%d log lines for 200+ refused requests, the longest %zu bytes", lineas, mayor);
        QVERIFY(resumen);
        QVERIFY2(lineas <= 150, qPrintable(QString::number(lineas)));
        QVERIFY2(mayor < 200, qPrintable(QString::number(mayor)));
    }

    // Readers that never pause (each scan long enough to overlap the next) don't keep the WAL
    // growing past --max-wal-overflow: while 96 MiB of pages are written beside them the file stays
    // under it and a round's growth (the short scans are mostly waited for well before), and once
    // nobody asks anything it is emptied.
    void walAcotadoConLectores() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) {
            c.maxWal = 2u << 20;
            c.maxWalDesborde = 12u << 20;
        });
        QVERIFY(s);
        const std::string wal = dir_.filePath(QString("disponible%1.db-wal").arg(siguiente_)).toStdString();
        ClienteHrana escritor(s->Puerto(), kUsuario, kContrasena);
        QVERIFY(!escritor.Uno(Ejecuta("create table Datos (b blob)")).is_null());
        std::atomic<bool> fin{false};
        std::vector<std::thread> lectores;
        for (int i = 0; i < 3; ++i)
            lectores.emplace_back([&] {
                ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
                while (!fin)
                    c.Pipeline({Ejecuta("select count(*), sum(length(b)) from Datos")});
            });
        long long mayor = 0;
        for (int i = 0; i < 48; ++i) {
            QVERIFY(
                !escritor
                     .Uno(Ejecuta("insert into Datos with recursive c(x) as (select 1 union all select x + 1 "
                                  "from c limit 256) select randomblob(4096) from c"))
                     .is_null());
            mayor = std::max(mayor, TamanoArchivo(wal));
        }
        fin = true;
        for (auto& h : lectores)
            h.join();
        qInfo("largest WAL while 96 MiB of pages were written beside 3 readers: %lld bytes", mayor);
        QVERIFY2(mayor < (24ll << 20), qPrintable(QString::number(mayor)));
        QTRY_COMPARE_WITH_TIMEOUT(TamanoArchivo(wal), 0ll, 8000);
    }

    // A till that commits without pause, well under --max-wal: the log starts over in place once
    // it passes the checkpoint mark (2,000 pages, 8 MiB here), instead of growing with every
    // commit up to --max-wal and being emptied there. Growing it made each commit's sync dearer.
    void walEmpiezaDeNuevoConEscritorContinuo() {
        auto s = Servidor();
        QVERIFY(s);
        const std::string wal = dir_.filePath(QString("disponible%1.db-wal").arg(siguiente_)).toStdString();
        ClienteHrana escritor(s->Puerto(), kUsuario, kContrasena);
        QVERIFY(!escritor.Uno(Ejecuta("create table Datos (b blob)")).is_null());
        long long mayor = 0;
        for (int i = 0; i < 640; ++i) { // 640 commits of 8 pages: 20 MiB of frames
            QVERIFY(
                !escritor
                     .Uno(Ejecuta("insert into Datos with recursive c(x) as (select 1 union all select x + 1 "
                                  "from c limit 8) select randomblob(4000) from c"))
                     .is_null());
            mayor = std::max(mayor, TamanoArchivo(wal));
        }
        qInfo("largest WAL while 20 MiB of pages were committed by one stream: %lld bytes", mayor);
        QVERIFY2(mayor < (12ll << 20), qPrintable(QString::number(mayor)));
    }
};

QTEST_GUILESS_MAIN(TstDisponibilidadServidor)
#include "tst_DisponibilidadServidor.moc"
