// The server under many connections: slow and idle clients, the connection and stream caps,
// request framing, and tills whose transactions span several round trips.

#include "ClienteHrana.h"
#include "SocketPrueba.h"
#include "server/Base64.h"
#include "server/ServidorBD.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <microhttpd.h>
#include <thread>
#include <vector>

using namespace prueba;
using Reloj = std::chrono::steady_clock;

namespace {
const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-carga";

double Ms(Reloj::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Autorizacion() {
    return "Authorization: Basic " + velantro::CodificaBase64(std::string(kUsuario) + ":" + kContrasena) +
           "\r\n";
}

std::string Pipeline(const std::string& sql) {
    return json{{"baton", nullptr}, {"requests", {Ejecuta(sql), Cierra()}}}.dump();
}

std::string Post(const std::string& cuerpo, const std::string& extra = "") {
    return "POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n" +
           extra + "\r\n" + cuerpo;
}
} // namespace

class TstCargaServidor : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int siguiente_ = 0;

    std::unique_ptr<velantro::ServidorBD>
    Servidor(const std::function<void(velantro::ConfiguracionServidor&)>& ajusta = {}) {
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir_.filePath(QString("carga%1.db").arg(++siguiente_)).toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        // These cases play many clients from one address: the caps per address are another test's.
        cfg.maxConexionesPorDireccion = 100000;
        cfg.maxFlujosPorDireccion = 100000;
        if (ajusta)
            ajusta(cfg);
        auto s = std::make_unique<velantro::ServidorBD>(cfg);
        if (!s->Inicia()) {
            qWarning("%s", s->UltimoError().c_str());
            return nullptr;
        }
        return s;
    }

    // The slowest of `veces` ordinary requests on fresh connections, in milliseconds.
    static double PeorLatencia(int puerto, int veces) {
        double peor = 0;
        for (int i = 0; i < veces; ++i) {
            const auto inicio = Reloj::now();
            ClienteHrana c(puerto, kUsuario, kContrasena);
            std::string r;
            const int estado = c.Envia(Pipeline("select 1"), r);
            const double ms = Ms(Reloj::now() - inicio);
            if (estado != 200)
                return 1e9;
            peor = std::max(peor, ms);
        }
        return peor;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // 256 connections that send nothing and 64 that send their headers a byte a second hold no
    // worker a normal request needs.
    void clientesLentosNoDetienenAlServidor() {
        auto s = Servidor();
        QVERIFY(s);
        std::vector<std::unique_ptr<SocketPrueba>> ociosos, lentos;
        for (int i = 0; i < 256; ++i) {
            ociosos.push_back(std::make_unique<SocketPrueba>(s->Puerto()));
            QVERIFY(ociosos.back()->Conectado());
        }
        for (int i = 0; i < 64; ++i) {
            lentos.push_back(std::make_unique<SocketPrueba>(s->Puerto()));
            QVERIFY(lentos.back()->Conectado());
        }
        const std::string cabeza = "POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n";
        std::atomic<bool> fin{false};
        std::thread goteo([&] {
            for (size_t i = 0; !fin && i < cabeza.size(); ++i) {
                for (auto& l : lentos)
                    l->Envia(std::string(1, cabeza[i]));
                for (int k = 0; k < 10 && !fin; ++k)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(s->ConexionesAbiertas(), size_t(320), 5000);
        // The best of five rounds keeps a busy test machine (other builds, ctest -j) from failing the
        // case; a server held by those connections answers none of them.
        double peor = 1e9;
        for (int vuelta = 0; vuelta < 5 && peor >= 100; ++vuelta)
            peor = std::min(peor, PeorLatencia(s->Puerto(), 10));
        fin = true;
        goteo.join();
        qInfo("slowest of 10 requests beside 256 idle and 64 slow connections: %.1f ms", peor);
        QVERIFY2(peor < 100, qPrintable(QString::number(peor)));
    }

    // Headers not complete within the limit: the connection is closed. The default limit is 10 s;
    // here 1 s keeps the test short.
    void encabezadosIncompletosCortan() {
        QCOMPARE(velantro::ConfiguracionServidor{}.esperaEncabezadosSegundos, 10);
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.esperaEncabezadosSegundos = 1; });
        QVERIFY(s);
        SocketPrueba lento(s->Puerto());
        QVERIFY(lento.Envia("POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n"));
        const auto inicio = Reloj::now();
        bool cerrado = false;
        for (int i = 0; i < 30 && !cerrado; ++i) {
            lento.Envia("X");
            lento.Lee(std::chrono::milliseconds(100), &cerrado);
        }
        QVERIFY(cerrado);
        const double ms = Ms(Reloj::now() - inicio);
        QVERIFY2(ms >= 700 && ms < 2000, qPrintable(QString::number(ms)));
        // A prompt client on another connection is not affected.
        QVERIFY(PeorLatencia(s->Puerto(), 1) < 100);
    }

    // Past the cap a request gets 503 and its connection is closed; once slots free up, service
    // goes on.
    void conexionesTopadas() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.maxConexiones = 8; });
        QVERIFY(s);
        std::vector<std::unique_ptr<SocketPrueba>> ocupan;
        for (int i = 0; i < 8; ++i)
            ocupan.push_back(std::make_unique<SocketPrueba>(s->Puerto()));
        QTRY_COMPARE(s->ConexionesAbiertas(), size_t(8));
        SocketPrueba extra(s->Puerto());
        QVERIFY(extra.Envia(Post(Pipeline("select 1"))));
        bool cerrado = false;
        const std::string r = extra.Lee(std::chrono::seconds(3), &cerrado);
        QVERIFY2(r.rfind("HTTP/1.1 503", 0) == 0, r.c_str());
        QVERIFY(r.find("TOO_MANY_CONNECTIONS") != std::string::npos);
        QVERIFY(cerrado);
        ocupan.clear();
        QTRY_VERIFY_WITH_TIMEOUT(PeorLatencia(s->Puerto(), 1) < 100, 3000);
    }

    void encuadreContradictorio_data() {
        QTest::addColumn<std::string>("peticion");
        const std::string cuerpo = Pipeline("select 1");
        const std::string sigue = "GET /v2 HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() + "\r\n";
        const std::string base = "POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion();
        QTest::newRow("longitud y chunked")
            << base + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + sigue;
        QTest::newRow("chunked y longitud")
            << base + "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(cuerpo.size()) +
                   "\r\n\r\n" + cuerpo;
        QTest::newRow("dos longitudes distintas") << base +
                                                         "Content-Length: " + std::to_string(cuerpo.size()) +
                                                         "\r\nContent-Length: 3\r\n\r\n" + cuerpo + sigue;
        QTest::newRow("longitud con letras") << base + "Content-Length: 12abc\r\n\r\n" + cuerpo + sigue;
        QTest::newRow("longitud negativa") << base + "Content-Length: -1\r\n\r\n" + cuerpo + sigue;
        QTest::newRow("longitud en lista") << base + "Content-Length: 5, 7\r\n\r\n" + cuerpo + sigue;
        QTest::newRow("codificación desconocida")
            << base + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + sigue;
    }

    // Framing a proxy could read another way gets 400 and the connection closes: nothing after it
    // is answered as a request of its own.
    void encuadreContradictorio() {
        QFETCH(std::string, peticion);
        auto s = Servidor();
        QVERIFY(s);
        SocketPrueba c(s->Puerto());
        QVERIFY(c.Envia(peticion));
        bool cerrado = false;
        const std::string r = c.Lee(std::chrono::seconds(3), &cerrado);
        QVERIFY2(r.rfind("HTTP/1.1 400", 0) == 0, r.c_str());
        // libmicrohttpd answers a malformed Content-Length itself and repeats its 400 status block;
        // what matters is that no later byte was answered as a request.
        QVERIFY2(SocketPrueba::Cuenta(r, "HTTP/1.1 ") == SocketPrueba::Cuenta(r, "HTTP/1.1 400"), r.c_str());
        QVERIFY(cerrado);
    }

    // A Content-Length that isn't a number never reaches the server's code: libmicrohttpd answers it
    // with its own page. The header block it sends twice is the library's as well: a bare daemon,
    // with none of the server's options or callbacks, sends the same bytes (Date aside).
    void longitudMalEscritaLaRespondeLaBiblioteca() {
        const auto handler = [](void*, MHD_Connection* c, const char*, const char*, const char*, const char*,
                                size_t* tamano, void** contexto) -> MHD_Result {
            if (!*contexto) {
                *contexto = c;
                return MHD_YES;
            }
            if (*tamano) {
                *tamano = 0;
                return MHD_YES;
            }
            static char cuerpo[] = "{}";
            MHD_Response* r = MHD_create_response_from_buffer(2, cuerpo, MHD_RESPMEM_PERSISTENT);
            const MHD_Result rc = MHD_queue_response(c, 200, r);
            MHD_destroy_response(r);
            return rc;
        };
        MHD_Daemon* desnudo =
            MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr,
                             nullptr, handler, nullptr, MHD_OPTION_END);
        QVERIFY(desnudo);
        const int puertoDesnudo = MHD_get_daemon_info(desnudo, MHD_DAEMON_INFO_BIND_PORT)->port;
        auto s = Servidor();
        QVERIFY(s);
        const auto respuesta = [](int puerto, const std::string& peticion) {
            SocketPrueba c(puerto);
            c.Envia(peticion);
            std::string r = c.Lee(std::chrono::seconds(3));
            for (size_t p; (p = r.find("Date: ")) != std::string::npos;)
                r.erase(p, r.find("\r\n", p) + 2 - p);
            return r;
        };
        const std::string peticion = "POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() +
                                     "Content-Length: 12a\r\n\r\n" + Pipeline("select 1");
        const std::string nuestra = respuesta(s->Puerto(), peticion);
        const std::string biblioteca = respuesta(puertoDesnudo, peticion);
        MHD_stop_daemon(desnudo);
        QVERIFY2(nuestra.rfind("HTTP/1.1 400", 0) == 0, nuestra.c_str());
        QCOMPARE(nuestra, biblioteca);
    }

    // Several requests in one write are each answered, in order, on the same connection.
    void peticionesEncadenadas() {
        auto s = Servidor();
        QVERIFY(s);
        SocketPrueba c(s->Puerto());
        QVERIFY(c.Envia(Post(Pipeline("select 'uno'")) + Post(Pipeline("select 'dos'")) +
                        "GET /v2 HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() + "\r\n" +
                        Post(Pipeline("select 'tres'"))));
        const std::string r = c.LeeRespuestas(4, std::chrono::seconds(5));
        QCOMPARE(SocketPrueba::Completas(r), 4);
        QCOMPARE(SocketPrueba::Cuenta(r, "HTTP/1.1 200"), 4);
        const size_t uno = r.find("\"uno\""), dos = r.find("\"dos\""), tres = r.find("\"tres\"");
        QVERIFY(uno != std::string::npos && dos != std::string::npos && tres != std::string::npos);
        QVERIFY(uno < dos && dos < tres);
    }

    void cajasEnTransaccion_data() {
        QTest::addColumn<int>("cajas");
        QTest::newRow("16 cajas") << 16;
        QTest::newRow("32 cajas") << 32;
    }

    // Every till runs BEGIN IMMEDIATE, read, write, COMMIT as four round trips. The holder of the
    // write lock is always served while the others wait for it: all commit, none sees "database is
    // locked", the counter is exact.
    void cajasEnTransaccion() {
        QFETCH(int, cajas);
        constexpr int kPorCaja = 25;
        auto s = Servidor();
        QVERIFY(s);
        {
            ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
            QVERIFY(!c.Uno(Ejecuta("create table Contador (id integer primary key, n integer not null)"))
                         .is_null());
            QVERIFY(!c.Uno(Ejecuta("insert into Contador values (1, 0)")).is_null());
        }
        std::atomic<int> fallas{0}, hechas{0};
        std::vector<std::string> errores(static_cast<size_t>(cajas));
        const auto inicio = Reloj::now();
        std::vector<std::thread> hilos;
        for (int k = 0; k < cajas; ++k) {
            hilos.emplace_back([&, k] {
                ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
                for (int i = 0; i < kPorCaja; ++i) {
                    auto paso = [&](const json& p) {
                        json r = c.Pipeline({p});
                        if (r.size() != 1 || r[0]["type"] != "ok") {
                            errores[static_cast<size_t>(k)] = r.dump();
                            return json();
                        }
                        return r[0]["response"]["result"];
                    };
                    if (paso(Ejecuta("begin immediate")).is_null()) {
                        ++fallas;
                        c.Baton() = nullptr;
                        continue;
                    }
                    json v = paso(Ejecuta("select n from Contador where id = 1"));
                    const long long n =
                        v.is_null() ? 0 : std::stoll(v["rows"][0][0]["value"].get<std::string>());
                    const bool bien =
                        !v.is_null() &&
                        !paso(Ejecuta("update Contador set n = :n where id = 1", {{":n", Entero(n + 1)}}))
                             .is_null() &&
                        !paso(Ejecuta("commit")).is_null();
                    if (bien)
                        ++hechas;
                    else {
                        ++fallas;
                        paso(Ejecuta("rollback"));
                    }
                }
                c.Pipeline({Cierra()});
            });
        }
        for (auto& h : hilos)
            h.join();
        const double segundos = Ms(Reloj::now() - inicio) / 1000;
        for (const auto& e : errores)
            if (!e.empty())
                qWarning("%s", e.c_str());
        qInfo("%d tills x %d transactions: %.0f transactions/s", cajas, kPorCaja, hechas / segundos);
        QCOMPARE(fallas.load(), 0);
        QCOMPARE(hechas.load(), cajas * kPorCaja);
        ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
        QCOMPARE(c.Valor("select n from Contador")["value"].get<std::string>(),
                 std::to_string(cajas * kPorCaja));
    }

    // Past the stream cap a new stream gets 503 STREAM_LIMIT; the open streams go on working, and
    // a closed one makes room.
    void flujosTopados() {
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.maxFlujos = 4; });
        QVERIFY(s);
        std::vector<std::unique_ptr<ClienteHrana>> abiertos;
        for (int i = 0; i < 4; ++i) {
            abiertos.push_back(std::make_unique<ClienteHrana>(s->Puerto(), kUsuario, kContrasena));
            QVERIFY(!abiertos.back()->Valor("select 1").is_null());
        }
        ClienteHrana otro(s->Puerto(), kUsuario, kContrasena);
        std::string r;
        QCOMPARE(otro.Envia(Pipeline("select 1"), r), 503);
        QVERIFY2(r.find("STREAM_LIMIT") != std::string::npos, r.c_str());
        for (auto& a : abiertos)
            QVERIFY(!a->Valor("select 2").is_null());
        abiertos.back()->Pipeline({Cierra()});
        QCOMPARE(otro.Envia(Pipeline("select 1"), r), 200);
    }

    // A stream left idle inside a transaction is rolled back and closed after the short expiry (1 s
    // here, 15 s by default), so a till waiting for the write lock gets through; idle outside a
    // transaction it lives on.
    void transaccionAbandonadaLiberaBloqueo() {
        QCOMPARE(velantro::ConfiguracionServidor{}.expiraTransaccionSegundos, 15);
        auto s = Servidor([](velantro::ConfiguracionServidor& c) { c.expiraTransaccionSegundos = 1; });
        QVERIFY(s);
        ClienteHrana preparar(s->Puerto(), kUsuario, kContrasena);
        QVERIFY(!preparar.Uno(Ejecuta("create table Venta (id integer primary key, caja text)")).is_null());

        ClienteHrana desaparece(s->Puerto(), kUsuario, kContrasena);
        QVERIFY(!desaparece.Uno(Ejecuta("begin immediate")).is_null());
        QVERIFY(!desaparece.Uno(Ejecuta("insert into Venta (caja) values ('perdida')")).is_null());

        ClienteHrana espera(s->Puerto(), kUsuario, kContrasena);
        const auto inicio = Reloj::now();
        QVERIFY(!espera.Uno(Ejecuta("begin immediate")).is_null());
        const double ms = Ms(Reloj::now() - inicio);
        qInfo("write lock of a vanished till released after %.0f ms", ms);
        QVERIFY2(ms >= 900 && ms < 3000, qPrintable(QString::number(ms)));
        QVERIFY(!espera.Uno(Ejecuta("insert into Venta (caja) values ('buena')")).is_null());
        QVERIFY(!espera.Uno(Ejecuta("commit")).is_null());

        int estado = 0;
        json r = desaparece.Pipeline({Ejecuta("commit")}, &estado);
        QCOMPARE(estado, 400); // its stream is gone, and with it the uncommitted sale
        QCOMPARE(preparar.Valor("select group_concat(caja) from Venta")["value"].get<std::string>(),
                 std::string("buena"));

        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        QVERIFY(!preparar.Valor("select 1").is_null()); // idle outside a transaction: still open
    }
};

QTEST_GUILESS_MAIN(TstCargaServidor)
#include "tst_CargaServidor.moc"
