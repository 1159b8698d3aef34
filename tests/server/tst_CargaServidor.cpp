// The server under many connections: slow and idle clients, the connection and stream caps,
// request framing, tills whose transactions span several round trips, and clients with the
// service credentials that try to take what every till needs (memory, the write lock, the WAL,
// the stream pool, the temporary storage).

#include "ClienteHrana.h"
#include "SocketPrueba.h"
#include "server/Base64.h"
#include "server/ServidorBD.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <microhttpd.h>
#include <sys/stat.h>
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

long EstatusKb(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string clave = std::string(campo) + ":";
    while (std::getline(f, linea))
        if (linea.compare(0, clave.size(), clave) == 0)
            return std::stol(linea.substr(clave.size()));
    return -1;
}

long long TamanoArchivo(const std::string& ruta) {
    struct stat datos {};
    return stat(ruta.c_str(), &datos) == 0 ? static_cast<long long>(datos.st_size) : 0;
}

// What a hostile pattern runs against: the server's port, and what it tells the case.
struct Escena {
    int puerto = 0;
    velantro::ServidorBD* servidor = nullptr;
    std::atomic<bool> fin{false};   // the till is done
    std::atomic<bool> listo{false}; // the pattern is in place: the till goes now
    std::string falla;              // what the pattern saw the server do wrong
    std::string wal;                // the database's WAL file
    long long maxWal = 0;           // the server's --max-wal
};

// The code of the first result of a pipeline answer ("" when it worked), or of the HTTP error.
std::string CodigoDe(int estado, const std::string& respuesta) {
    const json j = json::parse(respuesta, nullptr, false);
    if (estado != 200)
        return j.is_object() ? j.value("code", std::string("?")) : "?";
    if (!j.is_object() || !j.contains("results"))
        return "?";
    for (const json& r : j["results"])
        if (r["type"] == "error")
            return r["error"].value("code", std::string("?"));
    return "";
}

std::string Origen(int i) {
    return "127.0.3." + std::to_string(1 + i);
}

// 8 streams from 2 addresses preparing ever new statements of a thousand columns.
void SentenciasGrandes(Escena& e) {
    std::vector<std::thread> hilos;
    std::atomic<int> preparadas{0};
    for (int h = 0; h < 8; ++h)
        hilos.emplace_back([&, h] {
            ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(h % 2));
            for (int k = 0; !e.fin; ++k) {
                std::string sql = "select " + std::to_string(h * 1000000 + k);
                for (int i = 0; i < 1000; ++i)
                    sql += ", " + std::to_string(i) + " * ?1 as c" + std::to_string(i);
                c.Pipeline({Ejecuta(sql, {}, {Entero(k)})});
                if (++preparadas >= 8 * 160)
                    e.listo = true;
            }
        });
    for (auto& h : hilos)
        h.join();
}

// 16 clients from 2 addresses ask for 12 MB answers and don't read them.
void RespuestasSinLeer(Escena& e) {
    std::vector<std::unique_ptr<SocketPrueba>> lectores;
    for (int i = 0; i < 16; ++i) {
        lectores.push_back(std::make_unique<SocketPrueba>(e.puerto, Origen(i % 2).c_str()));
        lectores.back()->Envia(Post(Pipeline("with recursive c(x) as (select 1 union all select x + 1 from c "
                                             "limit 300) select randomblob(30000) from c")));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    e.listo = true;
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// 12 clients from 2 addresses each send 11 of the 12 MB they declare, and wait.
void CuerposAMedias(Escena& e) {
    const std::string cabeza =
        "POST /v2/pipeline HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() +
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(12 << 20) + "\r\n\r\n";
    const std::string cuerpo(11 << 20, ' ');
    std::vector<std::unique_ptr<SocketPrueba>> clientes;
    std::vector<std::thread> hilos;
    std::atomic<int> ocupado{0};
    for (int i = 0; i < 12; ++i) {
        clientes.push_back(std::make_unique<SocketPrueba>(e.puerto, Origen(i % 2).c_str()));
        hilos.emplace_back([&, c = clientes.back().get()] {
            // A body refused for memory is refused when its headers are in; one taken is sent.
            c->Envia(cabeza);
            const std::string r = c->Lee(std::chrono::milliseconds(1500));
            if (r.find("SERVER_BUSY") != std::string::npos)
                ++ocupado;
            else
                c->Envia(cuerpo);
        });
    }
    for (auto& h : hilos)
        h.join();
    if (ocupado == 0)
        e.falla = "ningún cuerpo se rechazó con SERVER_BUSY";
    e.listo = true;
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// 64 streams from 4 addresses each store 4 texts of 1 MB.
void TextosGuardados(Escena& e) {
    std::vector<std::thread> hilos;
    std::vector<std::unique_ptr<ClienteHrana>> clientes;
    for (int i = 0; i < 64; ++i)
        clientes.push_back(std::make_unique<ClienteHrana>(e.puerto, kUsuario, kContrasena, Origen(i % 4)));
    std::atomic<int> ocupado{0};
    const std::string texto = "select '" + std::string(1000000, 't') + "'";
    for (int h = 0; h < 8; ++h)
        hilos.emplace_back([&, h] {
            for (int i = h; i < 64; i += 8)
                for (int t = 0; t < 4; ++t) {
                    json r = clientes[static_cast<size_t>(i)]->Pipeline(
                        {{{"type", "store_sql"}, {"sql_id", t}, {"sql", texto}}});
                    if (r.size() == 1 && r[0]["type"] == "error" && r[0]["error"]["code"] == "SERVER_BUSY")
                        ++ocupado;
                }
        });
    for (auto& h : hilos)
        h.join();
    if (ocupado == 0)
        e.falla = "ningún texto se rechazó con SERVER_BUSY";
    e.listo = true;
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A till holds the write lock; another queues a BEGIN IMMEDIATE behind it and closes its
// connection; the first commits.
void ClienteQueSeFue(Escena& e) {
    ClienteHrana dueno(e.puerto, kUsuario, kContrasena, Origen(0));
    dueno.Uno(Ejecuta("begin immediate"));
    dueno.Uno(Ejecuta("insert into Datos (origen) values ('dueño')"));
    {
        SocketPrueba sefue(e.puerto, Origen(1).c_str());
        sefue.Envia(
            Post(json{{"baton", nullptr},
                      {"requests",
                       {Ejecuta("begin immediate"), Ejecuta("insert into Datos (origen) values ('se fue')")}}}
                     .dump()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the server sees it gone
    dueno.Uno(Ejecuta("commit"));
    // Only the owner's stream is left: the one of the client that left was closed, not given the
    // lock and then kept until its transaction's idle timeout.
    for (int i = 0; i < 50 && e.servidor->FlujosAbiertos() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (e.servidor->FlujosAbiertos() > 1)
        e.falla = "el flujo del cliente que se fue sigue abierto";
    e.listo = true;
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ClienteHrana mira(e.puerto, kUsuario, kContrasena, Origen(2));
    if (mira.Valor("select count(*) from Datos where origen = 'se fue'")["value"] != "0")
        e.falla += "; lo del cliente que se fue quedó guardado";
}

// A till opens a write transaction and keeps it alive with a request every 200 ms.
void TransaccionViva(Escena& e) {
    ClienteHrana vivo(e.puerto, kUsuario, kContrasena, Origen(0));
    vivo.Uno(Ejecuta("begin immediate"));
    vivo.Uno(Ejecuta("insert into Datos (origen) values ('viva')"));
    e.listo = true;
    std::string codigo;
    for (int i = 0; i < 100 && codigo.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::string r;
        const int estado =
            vivo.Envia(json{{"baton", vivo.Baton()}, {"requests", {Ejecuta("select 1")}}}.dump(), r);
        codigo = CodigoDe(estado, r);
        if (estado == 200)
            vivo.Baton() = json::parse(r)["baton"];
    }
    if (codigo != "TRANSACTION_TIMEOUT")
        e.falla = "la transacción mantenida viva terminó con «" + codigo + "»";
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ClienteHrana mira(e.puerto, kUsuario, kContrasena, Origen(2));
    if (mira.Valor("select count(*) from Datos where origen = 'viva'")["value"] != "0")
        e.falla += "; lo de la transacción vencida quedó guardado";
}

// A reader keeps a read transaction alive (and opens another when it's ended) while a writer adds
// 128 KB every 20 ms, for 5 s.
void LecturaViva(Escena& e) {
    std::atomic<bool> basta{false};
    std::thread escritor([&] {
        ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(1));
        while (!basta) {
            c.Uno(Ejecuta("insert into Datos (b, origen) values (randomblob(131072), 'escritor')"));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    ClienteHrana lector(e.puerto, kUsuario, kContrasena, Origen(0));
    e.listo = true;
    // Ten seconds of a writer at up to 12 MB/s: a WAL the reader kept from being checkpointed would pass
    // 100 MB; one checkpointed at each transaction's end stays at what a second or two of writes adds.
    const auto hasta = Reloj::now() + std::chrono::seconds(10);
    while (Reloj::now() < hasta || !e.fin) {
        if (lector.Pipeline({Ejecuta("begin"), Ejecuta("select count(*) from Datos")}).empty())
            lector.Baton() = nullptr; // TRANSACTION_TIMEOUT: a new stream, a new transaction
        for (int i = 0; i < 10 && !lector.Baton().is_null(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (lector.Pipeline({Ejecuta("select count(*) from Datos")}).empty())
                lector.Baton() = nullptr;
        }
    }
    basta = true;
    escritor.join();
}

// Two addresses open streams until the pool refuses them; `enTransaccion`: each inside a
// transaction it leaves open (so none can be closed for being idle), all from one address.
void FlujosAcaparados(Escena& e, bool enTransaccion) {
    std::vector<std::unique_ptr<ClienteHrana>> clientes;
    for (int i = 0; i < 64; ++i) {
        clientes.push_back(std::make_unique<ClienteHrana>(e.puerto, kUsuario, kContrasena,
                                                          Origen(enTransaccion ? 0 : i % 2)));
        int estado = 0;
        clientes.back()->Pipeline({Ejecuta(enTransaccion ? "begin" : "select 1"), Ejecuta("select 1")},
                                  &estado);
        if (estado == 503)
            break;
    }
    if (clientes.size() == 64)
        e.falla = "el servidor abrió 64 flujos con un tope de 32";
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // idle long enough to be closed
    e.listo = true;
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Temporary tables beyond what one stream may take.
void TablasTemporales(Escena& e) {
    ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(0));
    json r =
        c.Pipeline({Ejecuta("create temp table Grande (b blob)"),
                    Ejecuta("insert into Grande with recursive c(x) as (select 1 union all select x + 1 from "
                            "c limit 40) select randomblob(1000000) from c")});
    if (r.size() != 2 || r[1]["type"] != "error" || r[1]["error"]["code"] != "SQLITE_FULL")
        e.falla = "40 MB de tablas temporales: " + r.dump().substr(0, 300);
    e.listo = true;
}

// A statement longer than SQLite takes is refused as too long, not as a lack of memory.
void SentenciaLarga(Escena& e) {
    ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(0));
    json r = c.Pipeline({Ejecuta("select '" + std::string(1500000, 'x') + "'")});
    if (r.size() != 1 || r[0]["type"] != "error" || r[0]["error"]["code"] != "SQLITE_TOOBIG")
        e.falla = "una sentencia de 1.5 MB: " + r.dump().substr(0, 300);
    e.listo = true;
}

// 16 connections from the till's own address (a proxy, a NAT) that send their headers a byte at a
// time, each opened again as soon as the server closes it.
void EncabezadosLentosDeLaCaja(Escena& e) {
    std::vector<std::unique_ptr<SocketPrueba>> lentos;
    for (int i = 0; i < 16; ++i)
        lentos.push_back(std::make_unique<SocketPrueba>(e.puerto, "127.0.9.1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e.listo = true;
    while (!e.fin) {
        for (auto& l : lentos) {
            bool cerrado = false;
            l->Envia("P");
            l->Lee(std::chrono::milliseconds(1), &cerrado);
            if (cerrado)
                l = std::make_unique<SocketPrueba>(e.puerto, "127.0.9.1");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Two report screens whose read transactions of 3 s overlap, beside a writer adding 16 KB every 5 ms;
// once the till is done the readers end, and the WAL they kept from starting over must come back
// under --max-wal while the writer goes on.
void InformesJuntoAEscritor(Escena& e) {
    std::atomic<bool> basta{false};
    std::thread escritor([&] {
        ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(1));
        while (!basta) {
            c.Uno(Ejecuta("insert into Datos (b, origen) values (randomblob(16384), 'escritor')"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> lectores;
    for (int k = 0; k < 2; ++k)
        lectores.emplace_back([&, k] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500 * k));
            ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(2 + k));
            while (!e.fin) {
                c.Pipeline({Ejecuta("begin"), Ejecuta("select count(*), sum(length(b)) from Datos")});
                for (int i = 0; i < 15 && !e.fin; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    c.Pipeline({Ejecuta("select count(*) from Datos")});
                }
                c.Pipeline({Ejecuta("commit")});
            }
        });
    // The largest the WAL got beside them: once the log behind them is large, the server may copy
    // their snapshots and cut it before the till is done.
    long long conLectores = 0;
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        conLectores = std::max(conLectores, TamanoArchivo(e.wal));
    }
    e.listo = true;
    for (auto& l : lectores)
        l.join();
    bool devuelto = false;
    for (int i = 0; i < 100 && !devuelto; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        devuelto = TamanoArchivo(e.wal) <= e.maxWal;
    }
    basta = true;
    escritor.join();
    if (conLectores <= e.maxWal)
        e.falla = "los lectores no retuvieron el WAL (" + std::to_string(conLectores) + " bytes)";
    if (!devuelto)
        e.falla += "; el WAL no volvió bajo --max-wal al irse los lectores";
}

// Two streams from one address run a GROUP BY and a recursive UNION of millions of rows, over and over;
// past a stream's share of SQLite's heap they fail with SQLITE_NOMEM.
void OrdenacionesGrandes(Escena& e) {
    std::atomic<int> excedidas{0};
    std::vector<std::thread> hilos;
    const char* const sentencias[] = {
        "with recursive c(x) as (select 1 union all select x + 1 from c limit 3000000) "
        "select x % 1000003, count(*) from c group by 1 order by 2 desc limit 1",
        "with recursive c(x) as (select 1 union select x + 1 from c limit 3000000) select count(*) from c"};
    for (const char* sql : sentencias)
        hilos.emplace_back([&, sql] {
            ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(0));
            for (int i = 0; i < 20 && !e.fin; ++i) {
                json r = c.Pipeline({Ejecuta(sql)});
                if (r.size() == 1 && r[0]["type"] == "error" && r[0]["error"]["code"] == "SQLITE_NOMEM")
                    ++excedidas;
                if (i == 0)
                    e.listo = true;
            }
        });
    for (auto& h : hilos)
        h.join();
    if (excedidas == 0)
        e.falla = "ninguna ordenación grande falló por la memoria de su flujo";
}

// 8 clients from 2 addresses send bodies of 8 MB made of short texts, each with a statement of a
// second first: the trees parsed from them (several times the body) count against --max-memory.
void ArbolesGrandes(Escena& e) {
    json requests = json::array();
    requests.push_back(
        Ejecuta("with recursive c(x) as (select 1 union all select x + 1 from c limit 2000000) "
                "select count(*) from c"));
    const json relleno = json(std::vector<std::string>(360, "un texto de veinte c"));
    for (int i = 0; i < 999; ++i)
        requests.push_back(json{{"type", "sequence"}, {"sql", "select 1"}, {"relleno", relleno}});
    const std::string cuerpo = json{{"baton", nullptr}, {"requests", requests}}.dump();
    std::atomic<int> ocupado{0};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 8; ++i)
        hilos.emplace_back([&, i] {
            ClienteHrana c(e.puerto, kUsuario, kContrasena, Origen(i % 2));
            std::string r;
            for (int k = 0; k < 3; ++k)
                if (c.Envia(cuerpo, r) == 503 && r.find("SERVER_BUSY") != std::string::npos)
                    ++ocupado;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e.listo = true;
    for (auto& h : hilos)
        h.join();
    if (ocupado == 0)
        e.falla = "ningún cuerpo se rechazó con SERVER_BUSY";
}

// A client opens a write transaction, then a cursor over 16 MB of rows on that stream, and reads only
// the cursor's first line: the baton it names must answer TRANSACTION_TIMEOUT once the server rolled
// the transaction back, and nothing of it stays.
void CursorSinLeer(Escena& e) {
    ClienteHrana dueno(e.puerto, kUsuario, kContrasena, Origen(0));
    dueno.Uno(Ejecuta("begin immediate"));
    dueno.Uno(Ejecuta("insert into Datos (origen) values ('sin leer')"));
    const std::string cuerpo =
        json{{"baton", dueno.Baton()},
             {"batch",
              {{"steps",
                {{{"stmt",
                   {{"sql", "with recursive c(x) as (select 1 union all select x + 1 from c limit 400) "
                            "select randomblob(40000) from c"}}}}}}}}}
            .dump();
    SocketPrueba cursor(e.puerto, Origen(0).c_str());
    cursor.Envia("POST /v3/cursor HTTP/1.1\r\nHost: prueba\r\n" + Autorizacion() +
                 "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) +
                 "\r\n\r\n" + cuerpo);
    // A few kilobytes only: the rest of the answer stays unread.
    std::string cabeza;
    for (int i = 0; i < 50 && cabeza.find('\n', cabeza.find("{\"baton\"")) == std::string::npos; ++i)
        cabeza += cursor.LeeUnaVez(4096, std::chrono::milliseconds(100));
    e.listo = true;
    const size_t inicio = cabeza.find("{\"baton\"");
    json primera =
        inicio == std::string::npos
            ? json()
            : json::parse(cabeza.substr(inicio, cabeza.find('\n', inicio) - inicio), nullptr, false);
    while (!e.fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!primera.is_object() || !primera["baton"].is_string()) {
        e.falla = "el cursor no mandó su primera línea";
        return;
    }
    std::string r;
    const int estado =
        dueno.Envia(json{{"baton", primera["baton"]}, {"requests", {Ejecuta("commit")}}}.dump(), r);
    if (CodigoDe(estado, r) != "TRANSACTION_TIMEOUT")
        e.falla = "el baton del cursor sin leer respondió " + std::to_string(estado) + " " + r.substr(0, 200);
    ClienteHrana mira(e.puerto, kUsuario, kContrasena, Origen(2));
    if (mira.Valor("select count(*) from Datos where origen = 'sin leer'")["value"] != "0")
        e.falla += "; lo de la transacción del cursor sin leer quedó guardado";
}

// 16 addresses keep 8 keep-alive connections each (the whole pool), each after one request with
// the service credentials, and open a new one as soon as the server closes one.
void ConexionesOciosas(Escena& e) {
    std::vector<std::unique_ptr<SocketPrueba>> ociosas(128);
    const auto abre = [&](size_t i) {
        ociosas[i] =
            std::make_unique<SocketPrueba>(e.puerto, ("127.0.6." + std::to_string(1 + i % 16)).c_str());
        ociosas[i]->Envia(Post(Pipeline("select 1")));
        ociosas[i]->Lee(std::chrono::milliseconds(20));
    };
    for (size_t i = 0; i < ociosas.size(); ++i)
        abre(i);
    e.listo = true;
    while (!e.fin) {
        for (size_t i = 0; i < ociosas.size() && !e.fin; ++i) {
            bool cerrada = false;
            ociosas[i]->Lee(std::chrono::milliseconds(1), &cerrada);
            if (cerrada)
                abre(i);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct Abuso {
    std::function<void(velantro::ConfiguracionServidor&)> ajusta;
    std::function<void(Escena&)> juega;
    long maxCreceMb;    // how much the resident peak may grow while it plays
    long long maxWalMb; // the largest WAL
    bool lecturaGrande; // the till also reads a 4 MB group_concat
};

const std::vector<std::pair<const char*, Abuso>>& Abusos() {
    using C = velantro::ConfiguracionServidor;
    static const std::vector<std::pair<const char*, Abuso>> abusos = {
        {"sentencias grandes en 8 flujos",
         {[](C& c) { c.limiteMemoriaSQLite = 64 << 20; }, SentenciasGrandes, 192, 8, true}},
        {"respuestas de 12 MB sin leer",
         {[](C& c) {
              c.maxMemoria = 40 << 20;
              c.maxRespuesta = 16 << 20;
          },
          RespuestasSinLeer, 256, 8, false}},
        {"cuerpos de 12 MB a medias", {[](C& c) { c.maxMemoria = 32 << 20; }, CuerposAMedias, 96, 8, false}},
        {"textos guardados en 64 flujos",
         {[](C& c) { c.maxMemoria = 32 << 20; }, TextosGuardados, 128, 8, false}},
        {"BEGIN IMMEDIATE de un cliente que se fue",
         {[](C& c) {
              c.expiraTransaccionSegundos = 20;
              c.limiteSentenciaSegundos = 60;
          },
          ClienteQueSeFue, 64, 8, false}},
        {"transacción mantenida viva",
         {[](C& c) { c.vidaTransaccionSegundos = 2; }, TransaccionViva, 64, 8, false}},
        // The reader's transactions follow one another without a pause, so the log never starts over
        // by itself: past --max-wal-overflow the writer is held back for the reader (up to a second).
        {"lectura mantenida viva junto a un escritor",
         {[](C& c) {
              c.vidaTransaccionSegundos = 1;
              c.maxWal = 2 << 20;
              c.maxWalDesborde = 16 << 20;
          },
          LecturaViva, 96, 48, false}},
        {"flujos ociosos llenan el servidor",
         {[](C& c) { c.maxFlujos = 32; }, [](Escena& e) { FlujosAcaparados(e, false); }, 64, 8, false}},
        {"flujos en transacción de una dirección",
         {[](C& c) { c.maxFlujos = 32; }, [](Escena& e) { FlujosAcaparados(e, true); }, 64, 8, false}},
        {"tablas temporales de 40 MB",
         {[](C& c) { c.limiteMemoriaSQLite = 64 << 20; }, TablasTemporales, 96, 8, false}},
        {"sentencia más larga que el límite", {{}, SentenciaLarga, 64, 8, false}},
        {"encabezados lentos desde la dirección de la caja",
         {[](C& c) { c.maxConexionesPorDireccion = 16; }, EncabezadosLentosDeLaCaja, 64, 8, false}},
        {"dos informes en transacciones junto a un escritor",
         {[](C& c) { c.maxWal = 2 << 20; }, InformesJuntoAEscritor, 96, 64, false}},
        {"GROUP BY y UNION de millones de filas",
         {[](C& c) { c.limiteMemoriaSQLite = 64 << 20; }, OrdenacionesGrandes, 128, 8, true}},
        // The process also holds its own eight clients' bodies and their HTTP copies: about 220 MB with
        // the budget at 16 MiB, rising with it (296 MB at 64 MiB, 456 at 256), so the bound is that
        // floor plus this budget; trees outside it took 1.7 GB.
        {"árboles de cuerpos de 8 MB",
         {[](C& c) { c.maxMemoria = 64 << 20; }, ArbolesGrandes, 320, 8, false}},
        {"cursor sin leer dentro de BEGIN IMMEDIATE",
         {[](C& c) { c.respuestaSinLeerSegundos = 1; }, CursorSinLeer, 96, 8, false}},
        {"conexiones ociosas de 16 direcciones llenan el servidor",
         {[](C& c) {
              c.maxConexiones = 128;
              c.maxConexionesPorDireccion = 8;
          },
          ConexionesOciosas, 64, 8, false}},
    };
    return abusos;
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
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A client whose body the server refuses unread writes on into a closed connection, as the
        // server's own process ignores.
        std::signal(SIGPIPE, SIG_IGN);
    }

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

    void abusoNoDejaSinCaja_data() {
        QTest::addColumn<int>("caso");
        for (size_t i = 0; i < Abusos().size(); ++i)
            QTest::newRow(Abusos()[i].first) << static_cast<int>(i);
    }

    // A client with the service credentials plays a hostile pattern from addresses of its own; a
    // till on another address is served beside it (never refused for memory, the lock or the pool),
    // the server's resident memory and its WAL stay bounded, and the pattern sees the server keep
    // its limits.
    void abusoNoDejaSinCaja() {
        QFETCH(int, caso);
        const Abuso& abuso = Abusos()[static_cast<size_t>(caso)].second;
        auto s = Servidor(abuso.ajusta);
        QVERIFY(s);
        {
            ClienteHrana c(s->Puerto(), kUsuario, kContrasena);
            QVERIFY(!c.Uno(Ejecuta("create table Datos (id integer primary key, b blob, origen text)"))
                         .is_null());
            c.Pipeline({Cierra()});
        }
        const std::string wal = dir_.filePath(QString("carga%1.db-wal").arg(siguiente_)).toStdString();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
        const long antes = EstatusKb("VmRSS");
        Escena e;
        e.puerto = s->Puerto();
        e.servidor = s.get();
        e.wal = wal;
        velantro::ConfiguracionServidor cfg;
        if (abuso.ajusta)
            abuso.ajusta(cfg);
        e.maxWal = cfg.maxWal;
        std::atomic<long long> mayorWal{0};
        std::atomic<bool> medir{true};
        std::thread mide([&] {
            while (medir) {
                mayorWal = std::max(mayorWal.load(), TamanoArchivo(wal));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::thread hostil([&] { abuso.juega(e); });
        QTRY_VERIFY_WITH_TIMEOUT(e.listo.load(), 60000);

        // The till: a read, a sale as one write transaction, and (when the pattern is about SQLite's
        // heap) a 4 MB report.
        std::vector<std::string> fallas;
        ClienteHrana caja(s->Puerto(), kUsuario, kContrasena, "127.0.9.1");
        double peorCaja = 0;
        const auto pide = [&](const std::vector<json>& peticiones) {
            std::string r;
            const auto inicio = Reloj::now();
            const int estado = caja.Envia(json{{"baton", caja.Baton()}, {"requests", peticiones}}.dump(), r);
            peorCaja = std::max(peorCaja, Ms(Reloj::now() - inicio));
            const std::string codigo = CodigoDe(estado, r);
            if (estado == 200)
                caja.Baton() = json::parse(r)["baton"];
            if (!codigo.empty())
                fallas.push_back(std::to_string(estado) + " " + codigo);
        };
        pide({Ejecuta("select 1")});
        pide({Ejecuta("begin immediate")});
        pide({Ejecuta("insert into Datos (origen) values ('caja')")});
        pide({Ejecuta("commit")});
        if (abuso.lecturaGrande)
            pide({Ejecuta("with recursive c(x) as (select 1 union all select x + 1 from c limit 2000) "
                          "select length(group_concat(hex(randomblob(1000)))) from c")});
        const long pico = EstatusKb("VmHWM");
        e.fin = true;
        hostil.join();
        medir = false;
        mide.join();
        // How long the till waited is the benches' figure: here it is shown, not judged.
        qInfo("resident %ld MB -> peak %ld MB, largest WAL %.1f MB; the till's slowest request %.0f ms",
              antes / 1024, pico / 1024, mayorWal / 1048576.0, peorCaja);
        QVERIFY2(fallas.empty(), qPrintable(QString::fromStdString(fallas.empty() ? "" : fallas.front())));
        QVERIFY2(e.falla.empty(), e.falla.c_str());
        QVERIFY2(pico - antes < abuso.maxCreceMb * 1024, qPrintable(QString::number((pico - antes) / 1024)));
        QVERIFY2(mayorWal < (abuso.maxWalMb << 20), qPrintable(QString::number(mayorWal)));
        ClienteHrana mira(s->Puerto(), kUsuario, kContrasena);
        QCOMPARE(mira.Valor("select count(*) from Datos where origen = 'caja'")["value"].get<std::string>(),
                 std::string("1"));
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
