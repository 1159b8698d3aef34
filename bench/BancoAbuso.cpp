// What abusive clients cost the tills, against the server's default limits: 600 slow clients without
// credentials beside a till (how long the till waits, whether it is ever refused), a soak of 32
// clients reading and writing all the time (how big the WAL gets; whether memory, threads and
// descriptors stay flat), and clients with the service credentials that try to take what every
// till needs: the write lock, the memory, the stream pool, SQLite's heap; then writers beside report
// screens whose transactions keep the WAL from starting over. Run by `make bench`; BANCO_LENTOS_SEGUNDOS
// (10), BANCO_SOAK_SEGUNDOS (30) and BANCO_LECTORES_SEGUNDOS (180, for each of its runs) set how long
// the slow clients, the soak and the writers beside the reports run. BANCO_SECCION=lectores runs only
// the reports' rows.

#include "bench/MedicionBanco.h"
#include "core/data/ErrorBD.h"
#include "core/data/TConexionBD.h"
#include "server/FlujoBD.h"
#include "server/ServidorBD.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

const char* const kUsuario = "servicio";
const char* const kContrasena = "clave-de-banco-abuso";

int Segundos(const char* variable, int porOmision) {
    const char* valor = std::getenv(variable);
    return valor && std::atoi(valor) > 0 ? std::atoi(valor) : porOmision;
}

// A server with its limits as installed (only the credentials and the port are the bench's).
struct Servidor {
    QTemporaryDir dir;
    std::unique_ptr<velantro::ServidorBD> servidor;

    // `porDireccion`: connections and streams one address may hold (a shop's 32 tills come from 32
    // addresses; the bench's from one). `ajusta`: the limits a case sets itself.
    explicit Servidor(int porDireccion = 0,
                      const std::function<void(velantro::ConfiguracionServidor&)>& ajusta = {}) {
        velantro::ConfiguracionServidor cfg;
        // SQLite alone runs in this process as the reference: on its own allocator, not the server's meter.
        cfg.mideMemoriaPorFlujo = false;
        if (ajusta)
            ajusta(cfg);
        if (porDireccion > 0) {
            cfg.maxConexionesPorDireccion = porDireccion;
            cfg.maxFlujosPorDireccion = static_cast<size_t>(porDireccion);
        }
        cfg.rutaBD = dir.filePath("abuso.db").toStdString();
        cfg.puerto = 0;
        cfg.usuario = kUsuario;
        cfg.contrasena = kContrasena;
        servidor = std::make_unique<velantro::ServidorBD>(cfg);
        if (!dir.isValid() || !servidor->Inicia()) {
            std::fprintf(stderr, "bench: the database server did not start: %s\n",
                         servidor->UltimoError().c_str());
            std::exit(1);
        }
    }
    std::string Ruta() const { return dir.filePath("abuso.db").toStdString(); }

    std::unique_ptr<TConexionBD> Conexion() const {
        auto c = std::make_unique<TConexionBD>();
        c->ServerUri =
            QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor->Puerto());
        c->UserName = QString::fromLatin1(kUsuario);
        c->Password = QString::fromLatin1(kContrasena);
        c->SetConnected(true);
        return c;
    }
};

double Percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * p))];
}

// -- slow clients --

struct Lento {
    int fd = -1;
    bool conCuerpo = false; // declares a 16 MiB body (and gets its 401) instead of trickling headers
    std::string datos;
    size_t enviados = 0;
    Reloj::time_point siguiente;
    unsigned origen = 0;
};

void Abre(Lento& l, int puerto) {
    l.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (l.fd < 0)
        return;
    sockaddr_in o{};
    o.sin_family = AF_INET;
    o.sin_addr.s_addr =
        htonl(0x7f000100u + 1 + l.origen % 250 + (l.origen / 250) * 256); // 127.0.1.x, 127.0.2.x
    bind(l.fd, reinterpret_cast<sockaddr*>(&o), sizeof o);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(l.fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    l.enviados = 0;
    l.siguiente = Reloj::now();
}

// `clientes` slow clients from `direcciones` loopback addresses until `fin`: half send their headers
// a byte a second, half send whole headers without credentials declaring a 16 MiB body and then a
// byte a second; each opens a new connection as soon as its last one is closed. Returns how many
// connections the server closed.
long JuegaLentos(int puerto, int clientes, int direcciones, const std::atomic<bool>& fin) {
    std::vector<Lento> lentos(static_cast<size_t>(clientes));
    for (int i = 0; i < clientes; ++i) {
        Lento& l = lentos[static_cast<size_t>(i)];
        l.origen = static_cast<unsigned>(i % direcciones);
        l.conCuerpo = i % 2 == 1;
        l.datos = "POST /v2/pipeline HTTP/1.1\r\nHost: x\r\n";
        l.datos += l.conCuerpo ? "Content-Type: application/json\r\nContent-Length: 16777215\r\n\r\n" +
                                     std::string(4096, 'x')
                               : "X-Relleno: " + std::string(4096, 'a');
        Abre(l, puerto);
    }
    long cortes = 0;
    std::vector<pollfd> fds(lentos.size());
    char basura[4096];
    while (!fin) {
        const auto ahora = Reloj::now();
        for (size_t i = 0; i < lentos.size(); ++i) {
            Lento& l = lentos[i];
            if (l.fd < 0)
                Abre(l, puerto);
            if (l.fd >= 0 && ahora >= l.siguiente && l.enviados < l.datos.size()) {
                // Whole headers at once for a body client, then (as for the others) a byte a second.
                const size_t cuanto = l.conCuerpo && l.enviados == 0 ? l.datos.find("\r\n\r\n") + 5 : 1;
                const ssize_t n = send(l.fd, l.datos.data() + l.enviados, cuanto, MSG_NOSIGNAL);
                if (n > 0) {
                    l.enviados += static_cast<size_t>(n);
                    l.siguiente = ahora + std::chrono::seconds(1);
                } else if (errno != EAGAIN && errno != ENOTCONN && errno != EINPROGRESS) {
                    close(l.fd);
                    l.fd = -1;
                    ++cortes;
                }
            }
            fds[i] = {l.fd, POLLIN, 0};
        }
        if (poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        for (size_t i = 0; i < lentos.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = recv(fds[i].fd, basura, sizeof basura, 0);
            if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                close(lentos[i].fd);
                lentos[i].fd = -1;
                ++cortes;
            }
        }
    }
    for (Lento& l : lentos)
        if (l.fd >= 0)
            close(l.fd);
    return cortes;
}

// A till's requests beside the slow clients: a small select every 50 ms on its stream and, every
// tenth, on a connection of its own.
void MideLentos(int clientes, int direcciones, int segundos) {
    Servidor s;
    std::atomic<bool> fin{false};
    long cortes = 0;
    std::thread abuso([&] { cortes = JuegaLentos(s.servidor->Puerto(), clientes, direcciones, fin); });
    std::this_thread::sleep_for(std::chrono::seconds(2)); // every slow client has connected
    std::vector<double> ms, nuevas;
    int rechazadas = 0;
    auto caja = s.Conexion();
    const auto hasta = Reloj::now() + std::chrono::seconds(segundos);
    for (int i = 0; Reloj::now() < hasta; ++i) {
        const auto t0 = Reloj::now();
        try {
            if (i % 10 == 9)
                s.Conexion()->Ejecuta(QStringLiteral("select 1"));
            else
                caja->Ejecuta(QStringLiteral("select 1"));
            ms.push_back(std::chrono::duration<double, std::milli>(Reloj::now() - t0).count());
            if (i % 10 == 9)
                nuevas.push_back(ms.back());
        } catch (const ErrorBD& e) {
            ++rechazadas;
            caja = s.Conexion();
        }
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(50));
    }
    fin = true;
    abuso.join();
    const double peor = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    std::printf(
        "  %d slow clients without credentials from %d addresses, %d s (%ld connections closed by the "
        "server): a till's %zu requests served, %d refused; median %.1f ms, p99 %.1f ms, worst %.1f ms "
        "(target: all <= 100 ms, none refused: %s)\n",
        clientes, direcciones, segundos, cortes, ms.size(), rechazadas, Percentil(ms, 0.5),
        Percentil(ms, 0.99), peor, peor <= 100 && rechazadas == 0 ? "met" : "NOT met");
    std::printf("    of them on a new connection: %zu, median %.1f ms, worst %.1f ms\n", nuevas.size(),
                Percentil(nuevas, 0.5), Percentil(nuevas, 1));
}

// -- soak --

long long Tamano(const std::string& ruta) {
    struct stat datos {};
    return stat(ruta.c_str(), &datos) == 0 ? static_cast<long long>(datos.st_size) : 0;
}

long EntradasEn(const char* carpeta) {
    long n = 0;
    if (DIR* d = opendir(carpeta)) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n - 2;
}

long ResidenteKb() {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::stol(linea.substr(6));
    return -1;
}

struct Muestra {
    long residenteKb, hilos, descriptores;
};

Muestra Toma() {
    return {ResidenteKb(), EntradasEn("/proc/self/task"), EntradasEn("/proc/self/fd")};
}

// 32 clients, each on its own stream: 24 that read all the time (a lookup and a count over the growing
// table) and 8 that write a 1 KiB audit row between lookups, as tills do.
void MideSoak(int segundos) {
    Servidor s(64);
    constexpr int kLectores = 24, kEscritores = 8;
    s.Conexion()->Ejecuta(
        QStringLiteral("insert or ignore into Empresa (empresaID, nombreEmpresaCorto, "
                       "nombreEmpresa, activo) values (1, 'Banco', 'Empresa de banco', 1)"));
    std::atomic<bool> fin{false};
    std::atomic<long> sentencias{0}, fallas{0};
    std::vector<std::thread> clientes;
    const QString comentario(1024, QLatin1Char('c'));
    for (int i = 0; i < kLectores + kEscritores; ++i)
        clientes.emplace_back([&, escritor = i >= kLectores] {
            try {
                auto c = s.Conexion();
                while (!fin) {
                    c->Ejecuta(QStringLiteral("select * from Empresa where empresaID = 1"));
                    if (escritor)
                        c->Ejecuta(
                            QStringLiteral("insert into AuditoriasSistema (tipoAuditoria, usuarioID, "
                                           "empresaID, comentarios, moduloSistema) values ('Banco', 1, "
                                           "1, :c, 'bench')"),
                            {{":c", comentario}});
                    else
                        c->Ejecuta(QStringLiteral("select count(*) from AuditoriasSistema"));
                    sentencias += 2;
                }
            } catch (const ErrorBD& e) {
                std::printf("  soak client: %s\n", e.what());
                ++fallas;
            }
        });
    const std::string wal = s.Ruta() + "-wal";
    long long mayorWal = 0;
    const long residenteAntes = ResidenteKb();
    Muestra inicio{}, final{};
    const auto t0 = Reloj::now();
    while (Reloj::now() - t0 < std::chrono::seconds(segundos)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mayorWal = std::max(mayorWal, Tamano(wal));
        if (!inicio.hilos && Reloj::now() - t0 >= std::chrono::seconds(segundos) / 10)
            inicio = Toma(); // once every client is under way
    }
    final = Toma();
    fin = true;
    for (auto& h : clientes)
        h.join();
    const double mb = 1024.0 * 1024.0;
    // Each thread's heap keeps up to a megabyte of what it freed, so the resident memory grows while the
    // clients' threads fill theirs and then holds: it is judged as a bound over the whole run. Threads and
    // descriptors must stay flat.
    const bool plano = final.hilos <= inicio.hilos + 2 && final.descriptores <= inicio.descriptores + 2;
    const bool acotado = final.residenteKb <= residenteAntes + 64 * 1024;
    std::printf(
        "  soak, %d readers and %d writers for %d s: %ld statements, %ld clients failed; largest WAL "
        "%.1f MB (target < 64 MB: %s); resident %.1f MB before the clients, %.1f MB at a tenth of the "
        "run, %.1f MB at its end (target bounded, <= 64 MB of growth over the run: %s); threads %ld -> "
        "%ld, descriptors %ld -> %ld from a tenth of the run to its end (target flat: %s)\n",
        kLectores, kEscritores, segundos, sentencias.load(), fallas.load(), mayorWal / mb,
        mayorWal < 64 * mb ? "met" : "NOT met", residenteAntes / 1024.0, inicio.residenteKb / 1024.0,
        final.residenteKb / 1024.0, acotado ? "met" : "NOT met", inicio.hilos, final.hilos,
        inicio.descriptores, final.descriptores, plano ? "met" : "NOT met");
}

// -- clients with the service credentials --

// A client of the protocol from loopback address `origen`, with the stream it holds.
struct Cliente {
    httplib::Client http;
    nlohmann::json baton = nullptr;
    Cliente(int puerto, const std::string& origen) : http("127.0.0.1", puerto) {
        http.set_interface(origen);
        http.set_basic_auth(kUsuario, kContrasena);
        http.set_read_timeout(120, 0);
    }
    // The code of the first error ("" when every request worked), or of the HTTP refusal.
    std::string Pide(const std::vector<std::string>& sentencias) {
        nlohmann::json peticiones = nlohmann::json::array();
        for (const auto& sql : sentencias)
            peticiones.push_back({{"type", "execute"}, {"stmt", {{"sql", sql}}}});
        auto r = http.Post("/v2/pipeline", nlohmann::json{{"baton", baton}, {"requests", peticiones}}.dump(),
                           "application/json");
        if (!r)
            return "SIN_RESPUESTA";
        const auto j = nlohmann::json::parse(r->body, nullptr, false);
        if (r->status != 200) {
            baton = nullptr;
            return j.is_object() ? j.value("code", std::string("?")) : "?";
        }
        baton = j["baton"];
        for (const auto& x : j["results"])
            if (x["type"] == "error")
                return x["error"].value("code", std::string("?"));
        return "";
    }
};

double MsDesde(Reloj::time_point t0) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
}

// A till's sale as one write transaction from its own address; how long it took, and its error.
std::pair<double, std::string> VentaDeCaja(int puerto) {
    Cliente caja(puerto, "127.0.9.1");
    const auto t0 = Reloj::now();
    std::string e = caja.Pide({"begin immediate", "insert into Datos (origen) values ('caja')", "commit"});
    return {MsDesde(t0), e};
}

void PreparaDatos(Servidor& s) {
    Cliente c(s.servidor->Puerto(), "127.0.0.1");
    c.Pide({"create table if not exists Datos (id integer primary key, b blob, origen text)"});
}

// A till queued for the write lock behind a client whose own BEGIN IMMEDIATE waits too, and whose
// connection then goes: how long after the holder's commit the till's sale is stored. Before, the
// gone client's BEGIN took the lock and held it for the transaction-idle timeout (15 s).
void MideClienteQueSeFue() {
    Servidor s;
    PreparaDatos(s);
    const int puerto = s.servidor->Puerto();
    Cliente dueno(puerto, "127.0.3.1");
    dueno.Pide({"begin immediate"});
    std::thread sefue([&] {
        Cliente c(puerto, "127.0.3.2");
        c.http.set_read_timeout(0, 300000); // gives up and closes its connection after 0.3 s
        c.Pide({"begin immediate", "insert into Datos (origen) values ('se fue')"});
    });
    sefue.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::pair<double, std::string> venta;
    std::thread caja([&] { venta = VentaDeCaja(puerto); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto commit = Reloj::now();
    dueno.Pide({"commit"});
    caja.join();
    const double espera = std::max(0.0, venta.first - 100);
    std::printf("  a till queued behind a held lock and a BEGIN IMMEDIATE whose client left: stored %.0f ms "
                "after the holder's commit (%s) (target <= 1,000 ms, before 15,200 ms: %s)\n",
                MsDesde(commit), venta.second.empty() ? "ok" : venta.second.c_str(),
                espera <= 1000 && venta.second.empty() ? "met" : "NOT met");
}

// A transaction kept alive by its client with a request every 200 ms: how long a till's sale
// waits, with --max-transaction-seconds 5 (60 by default; before, 3 of 3 got SQLITE_BUSY).
void MideTransaccionViva() {
    Servidor s(0, [](velantro::ConfiguracionServidor& c) { c.vidaTransaccionSegundos = 5; });
    PreparaDatos(s);
    const int puerto = s.servidor->Puerto();
    std::atomic<bool> fin{false};
    std::string final;
    std::thread vivo([&] {
        Cliente c(puerto, "127.0.3.1");
        c.Pide({"begin immediate"});
        while (!fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::string e = c.Pide({"select 1"});
            if (!e.empty()) {
                final = e;
                break;
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto venta = VentaDeCaja(puerto);
    fin = true;
    vivo.join();
    std::printf("  a till's sale beside a write transaction kept alive (--max-transaction-seconds 5): stored "
                "after %.0f ms (%s); the holder was told %s (target: stored within 6 s, none refused: %s)\n",
                venta.first, venta.second.empty() ? "ok" : venta.second.c_str(), final.c_str(),
                venta.first <= 6000 && venta.second.empty() ? "met" : "NOT met");
}

// 16 clients that ask for 60 MB answers and read them a few KB a second, with --max-memory 256 MiB:
// the server's resident memory while they read and after they go, and a till beside them.
void MideLectoresLentos() {
    Servidor s(0, [](velantro::ConfiguracionServidor& c) { c.maxMemoria = 256u << 20; });
    PreparaDatos(s);
    const int puerto = s.servidor->Puerto();
    const long antes = ResidenteKb();
    std::atomic<bool> fin{false};
    std::vector<int> fds;
    const std::string cuerpo =
        nlohmann::json{
            {"baton", nullptr},
            {"requests",
             {{{"type", "execute"},
               {"stmt",
                {{"sql", "with recursive c(x) as (select 1 union all select x + 1 from c limit 1500) "
                         "select randomblob(30000) from c"}}}}}}}
            .dump();
    std::string autorizacion;
    {
        httplib::Headers h = {httplib::make_basic_authentication_header(kUsuario, kContrasena)};
        autorizacion = h.begin()->first + ": " + h.begin()->second + "\r\n";
    }
    for (int i = 0; i < 16; ++i) {
        Lento l;
        l.origen = static_cast<unsigned>(i % 2);
        Abre(l, puerto);
        const std::string peticion =
            "POST /v2/pipeline HTTP/1.1\r\nHost: x\r\n" + autorizacion +
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) +
            "\r\n\r\n" + cuerpo;
        pollfd p{l.fd, POLLOUT, 0};
        poll(&p, 1, 1000);
        send(l.fd, peticion.data(), peticion.size(), MSG_NOSIGNAL);
        fds.push_back(l.fd);
    }
    long pico = 0;
    std::thread goteo([&] {
        char buf[4096];
        while (!fin) {
            for (int fd : fds)
                recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            pico = std::max(pico, ResidenteKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> ms;
    std::string rechazo;
    for (int i = 0; i < 20; ++i) {
        Cliente caja(puerto, "127.0.9.1");
        const auto t0 = Reloj::now();
        const std::string e = caja.Pide({"select 1"});
        ms.push_back(MsDesde(t0));
        if (!e.empty())
            rechazo = e;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    fin = true;
    goteo.join();
    for (int fd : fds)
        close(fd);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long despues = ResidenteKb();
    const double mb = 1024.0;
    const bool bien = (pico - antes) / mb <= 256 + 256 && (despues - antes) / mb <= 64 && rechazo.empty() &&
                      Percentil(ms, 1) <= 100;
    std::printf(
        "  16 slow readers of 60 MB answers, --max-memory 256 MiB: resident %.0f -> peak %.0f MB, %.0f MB "
        "3 s after they left; a till's 20 selects beside them: worst %.1f ms, %s (target: peak <= "
        "budget + 256 MB, back within 64 MB, till <= 100 ms and never refused: %s)\n",
        antes / mb, pico / mb, despues / mb, Percentil(ms, 1),
        rechazo.empty() ? "none refused" : rechazo.c_str(), bien ? "met" : "NOT met");
}

// 16 addresses each open 32 streams (the whole pool) and leave them idle: does a till get one?
void MideFlujosAcaparados() {
    Servidor s;
    const int puerto = s.servidor->Puerto();
    std::vector<std::unique_ptr<Cliente>> acaparan;
    int abiertos = 0;
    for (int d = 0; d < 16; ++d)
        for (int i = 0; i < 32; ++i) {
            acaparan.push_back(std::make_unique<Cliente>(puerto, "127.0.4." + std::to_string(d + 1)));
            if (acaparan.back()->Pide({"select 1"}).empty())
                ++abiertos;
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    int servidas = 0;
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        Cliente caja(puerto, "127.0.9." + std::to_string(i + 1));
        const auto t0 = Reloj::now();
        if (caja.Pide({"select 1"}).empty())
            ++servidas;
        ms.push_back(MsDesde(t0));
    }
    std::printf(
        "  16 addresses hold %d idle streams of 512: 20 tills on new streams, %d served, worst %.1f ms "
        "(target: all served: %s)\n",
        abiertos, servidas, Percentil(ms, 1), servidas == 20 ? "met" : "NOT met");
}

// 8 streams from 2 addresses preparing ever new statements of a thousand columns, with
// --sqlite-heap-limit 128 MiB: a till's 4 MB report beside them.
void MideSentenciasGrandes() {
    Servidor s(0, [](velantro::ConfiguracionServidor& c) { c.limiteMemoriaSQLite = 128ll << 20; });
    const int puerto = s.servidor->Puerto();
    std::atomic<bool> fin{false};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 8; ++h)
        hilos.emplace_back([&, h] {
            Cliente c(puerto, "127.0.3." + std::to_string(1 + h % 2));
            for (int k = 0; !fin; ++k) {
                std::string sql = "select " + std::to_string(h * 1000000 + k);
                for (int i = 0; i < 1000; ++i)
                    sql += ", " + std::to_string(i) + " + " + std::to_string(k);
                c.Pide({sql});
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int fallas = 0;
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
        Cliente caja(puerto, "127.0.9.1");
        const auto t0 = Reloj::now();
        if (!caja.Pide({"with recursive c(x) as (select 1 union all select x + 1 from c limit 2000) "
                        "select length(group_concat(hex(randomblob(1000)))) from c"})
                 .empty())
            ++fallas;
        ms.push_back(MsDesde(t0));
    }
    fin = true;
    for (auto& h : hilos)
        h.join();
    std::printf(
        "  8 streams preparing ever new 1,000-column statements, --sqlite-heap-limit 128 MiB: a till's "
        "4 MB report 10 times, %d failed, median %.1f ms; statements kept %.1f MB in all (target: none "
        "failed: %s)\n",
        fallas, Percentil(ms, 0.5), velantro::CacheSentencias::BytesTotales() / 1048576.0,
        fallas == 0 ? "met" : "NOT met");
}

// -- readers beside writers --

// What 4 writers storing a 1 KiB row each, one commit per row, did in one run.
struct Escrituras {
    long filas = 0;
    double peorMs = 0, p99Ms = 0;
    long sobre100 = 0;      // inserts answered after more than 100 ms
    long delServidor = 0;   // those still over 100 ms with the disk's slow syncs of the WAL taken out
    long syncsLentos = 0;   // syncs of the WAL the disk took over 50 ms
    double peorSyncMs = 0;  // and the slowest of them
    long long mayorWal = 0; // the largest WAL while they wrote
    long long walFinal = 0; // the WAL when they stopped, a few seconds after the readers
    long fallas = 0;
    double carga = 0;     // the machine's load average (1 min) when they stopped
    uint64_t mudadas = 0; // snapshots the server moved off the log to views of their own
};

constexpr int kEscritores = 4;
const char* const kFila = "insert into Datos (b, origen) values (randomblob(1024), 'caja')";

// The writers through the server for `segundos`, beside `lectores` report screens whose transactions
// (2, 4 and 6 s in turn, each reading the whole table now and then) overlap one another; the readers
// stop three seconds before the writers. With `vivaSegundos`, beside one read transaction kept open
// that long instead (from the second second on, a statement every 200 ms).
Escrituras EscritoresJuntoALectores(int lectores, int segundos, int vivaSegundos = 0) {
    Servidor s;
    PreparaDatos(s);
    const int puerto = s.servidor->Puerto();
    {
        Cliente c(puerto, "127.0.0.1");
        c.Pide(
            {"insert into Datos (b, origen) with recursive c(x) as (select 1 union all select x + 1 from c "
             "limit 20000) select randomblob(1024), 'antes' from c"});
    }
    std::atomic<bool> fin{false}, finLectores{false};
    std::vector<std::thread> hilos;
    std::vector<std::vector<double>> latencias(kEscritores);
    // The inserts over 100 ms: when each began and how long it took.
    std::vector<std::vector<std::pair<Reloj::time_point, double>>> lentas(kEscritores);
    std::atomic<long> fallas{0};
    for (int i = 0; i < kEscritores; ++i)
        hilos.emplace_back([&, i] {
            Cliente c(puerto, "127.0.9." + std::to_string(i + 1));
            while (!fin) {
                const auto t0 = Reloj::now();
                if (!c.Pide({kFila}).empty())
                    ++fallas;
                const double ms = MsDesde(t0);
                latencias[static_cast<size_t>(i)].push_back(ms);
                if (ms > 100)
                    lentas[static_cast<size_t>(i)].push_back({t0, ms});
            }
        });
    for (int k = 0; k < lectores; ++k)
        hilos.emplace_back([&, k] {
            // The second report starts while the first is in its transaction, and so on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500 * k));
            Cliente c(puerto, "127.0.5." + std::to_string(k + 1));
            for (int vuelta = 0; !finLectores; ++vuelta) {
                const auto hasta = Reloj::now() + std::chrono::seconds(2 + 2 * ((vuelta + k) % 3));
                c.Pide({"begin", "select count(*), sum(length(b)) from Datos"});
                while (!finLectores && Reloj::now() < hasta) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    c.Pide({"select count(*), max(id) from Datos"});
                }
                c.Pide({"commit"});
            }
        });
    if (vivaSegundos > 0)
        hilos.emplace_back([&] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            Cliente c(puerto, "127.0.5.9");
            const auto hasta = Reloj::now() + std::chrono::seconds(vivaSegundos);
            c.Pide({"begin", "select count(*), sum(length(b)) from Datos"});
            while (!finLectores && Reloj::now() < hasta) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                c.Pide({"select 1"});
            }
            c.Pide({"commit"});
        });
    const std::string wal = s.Ruta() + "-wal";
    Escrituras r;
    const auto t0 = Reloj::now();
    while (Reloj::now() - t0 < std::chrono::seconds(segundos)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r.mayorWal = std::max(r.mayorWal, Tamano(wal));
        if (Reloj::now() - t0 >= std::chrono::seconds(segundos - 3))
            finLectores = true;
    }
    r.walFinal = Tamano(wal);
    r.mudadas = s.servidor->LecturasMudadas();
    getloadavg(&r.carga, 1);
    fin = true;
    for (auto& h : hilos)
        h.join();
    std::vector<double> todas;
    for (const auto& l : latencias)
        for (double ms : l) {
            todas.push_back(ms);
            r.peorMs = std::max(r.peorMs, ms);
            r.sobre100 += ms > 100;
        }
    r.filas = static_cast<long>(todas.size());
    // A sync of the WAL the disk takes 100 ms over keeps every commit waiting for it, whatever the
    // server does (the writers alone meet them too): an insert over 100 ms is the server's doing only
    // when it took that long with the time of the disk's slow syncs within it taken out.
    const auto discos = s.servidor->SincronizacionesLentasWal();
    r.syncsLentos = static_cast<long>(discos.size());
    for (const auto& d : discos)
        r.peorSyncMs = std::max(r.peorSyncMs, std::chrono::duration<double, std::milli>(d.duracion).count());
    for (const auto& l : lentas)
        for (const auto& [inicio, ms] : l) {
            const auto fin = inicio + std::chrono::duration_cast<Reloj::duration>(
                                          std::chrono::duration<double, std::milli>(ms));
            double delDisco = 0;
            for (const auto& d : discos) {
                const auto desde = std::max(inicio, d.inicio), hasta = std::min(fin, d.inicio + d.duracion);
                if (hasta > desde)
                    delDisco += std::chrono::duration<double, std::milli>(hasta - desde).count();
            }
            r.delServidor += ms - delDisco > 100;
        }
    r.p99Ms = Percentil(todas, 0.99);
    r.fallas = fallas.load();
    return r;
}

// The same writers on SQLite alone, in-process: each thread its own connection to a WAL file of its own
// beside the server's, commits synced (synchronous FULL), for `segundos`. Rows stored.
long EscritoresEnProceso(int segundos) {
    QTemporaryDir dir;
    const std::string ruta = dir.filePath("solo.db").toStdString();
    sqlite3* db = nullptr;
    sqlite3_open(ruta.c_str(), &db);
    sqlite3_exec(
        db, "PRAGMA journal_mode = WAL; create table Datos (id integer primary key, b blob, origen text)",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::atomic<bool> fin{false};
    std::atomic<long> filas{0};
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEscritores; ++i)
        hilos.emplace_back([&] {
            sqlite3* c = nullptr;
            sqlite3_open(ruta.c_str(), &c);
            sqlite3_busy_timeout(c, 5000);
            sqlite3_exec(c, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c, kFila, -1, &st, nullptr);
            while (!fin) {
                if (sqlite3_step(st) == SQLITE_DONE)
                    ++filas;
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_close(c);
        });
    std::this_thread::sleep_for(std::chrono::seconds(segundos));
    fin = true;
    for (auto& h : hilos)
        h.join();
    return filas.load();
}

// Report screens beside the tills: the writers alone, beside one, two and four readers whose
// transactions overlap, and beside a read transaction kept open 40 s, each run as long (the last one
// at least a minute), SQLite alone as the reference of the first (a rate, measured for 30 s at most)
// and the disk alone as that of their waits. Each row says the machine's load average beside it:
// other work on the machine moves them.
void MideLectoresJuntoAEscritores(int segundos) {
    const double mb = 1024.0 * 1024.0;
    const long long maxWal = velantro::ConfiguracionServidor{}.maxWal;
    const int referencia = std::min(segundos, 30);
    const double enProceso = double(EscritoresEnProceso(referencia)) * segundos / referencia;
    // The disk alone as the reference of the writers' waits, in a folder beside the server's.
    const QTemporaryDir carpeta;
    const TSincronizacionesDisco disco = MideDisco(carpeta.path().toStdString(), kEscritores, segundos);
    std::printf("  the disk alone for %d s, %d threads writing a 4 KiB page and syncing it (fdatasync): %ld "
                "syncs, %ld over 50 ms, %ld over 100 ms, the slowest %.1f ms\n",
                segundos, kEscritores, disco.total, disco.sobre50, disco.sobre100, disco.peorMs);
    std::fflush(stdout);
    const Escrituras solos = EscritoresJuntoALectores(0, segundos);
    std::printf(
        "  %d writers storing a 1 KiB row a commit for %d s: %ld rows, p99 %.1f ms, worst %.1f ms, %ld "
        "over 100 ms (%ld with the disk's slow WAL syncs taken out; %ld syncs over 50 ms, the slowest "
        "%.1f ms), %ld failed; %.2f of SQLite alone in-process (%.0f rows/s, 4 threads, synced "
        "commits); load average %.1f\n",
        kEscritores, segundos, solos.filas, solos.p99Ms, solos.peorMs, solos.sobre100, solos.delServidor,
        solos.syncsLentos, solos.peorSyncMs, solos.fallas,
        enProceso > 0 ? double(solos.filas) / enProceso : 0, enProceso / segundos, solos.carga);
    std::fflush(stdout);
    const auto informa = [&](const Escrituras& r, const std::string& junto, int duracion) {
        const double razon = solos.filas > 0 ? double(r.filas) / solos.filas * segundos / duracion : 0;
        const bool bien = razon >= 0.8 && r.delServidor == 0 && r.fallas == 0 && r.mayorWal < 8 * maxWal &&
                          r.walFinal <= maxWal;
        std::printf(
            "  the same beside %s, %d s: %ld rows (%.2f of them alone), p99 %.1f ms, worst %.1f ms, %ld "
            "over 100 ms (%ld with the disk's slow WAL syncs taken out; %ld syncs over 50 ms, the "
            "slowest %.1f ms), %ld failed; largest WAL %.1f MB, %.1f MB 3 s after the readers left; %llu "
            "snapshots moved off the log; load average %.1f (target: >= 0.8, none over 100 ms but for "
            "the disk's syncs, the WAL below 8 x --max-wal %.0f MB and back under it: %s)\n",
            junto.c_str(), duracion, r.filas, razon, r.p99Ms, r.peorMs, r.sobre100, r.delServidor,
            r.syncsLentos, r.peorSyncMs, r.fallas, r.mayorWal / mb, r.walFinal / mb,
            static_cast<unsigned long long>(r.mudadas), r.carga, maxWal / mb, bien ? "met" : "NOT met");
        std::fflush(stdout);
    };
    for (int lectores : {1, 2, 4})
        informa(EscritoresJuntoALectores(lectores, segundos),
                std::to_string(lectores) + (lectores > 1 ? " reports" : " report") +
                    " in transactions of 2-6 s that overlap",
                segundos);
    const int conViva = std::max(segundos, 60);
    informa(EscritoresJuntoALectores(0, conViva, 40), "a read transaction kept open 40 s", conViva);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each slow client takes a descriptor here and one in the server, as the real server's do.
    rlimit limite{};
    if (getrlimit(RLIMIT_NOFILE, &limite) == 0) {
        limite.rlim_cur = limite.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limite);
    }
    const char* seccion = std::getenv("BANCO_SECCION");
    if (seccion && std::string(seccion) == "lectores") {
        std::printf("Report screens beside the tills (%u cores)\n", std::thread::hardware_concurrency());
        MideLectoresJuntoAEscritores(Segundos("BANCO_LECTORES_SEGUNDOS", 180));
        return 0;
    }
    const int lentos = Segundos("BANCO_LENTOS_SEGUNDOS", 10);
    std::printf("Abusive clients against the server's default limits (%u cores, all on loopback in one "
                "process)\n",
                std::thread::hardware_concurrency());
    std::fflush(stdout);
    MideLentos(600, 8, lentos);
    std::fflush(stdout);
    MideLentos(600, 600, lentos);
    std::fflush(stdout);
    MideSoak(Segundos("BANCO_SOAK_SEGUNDOS", 30));
    std::printf("Clients with the service credentials beside a till on its own address\n");
    std::fflush(stdout);
    MideClienteQueSeFue();
    std::fflush(stdout);
    MideTransaccionViva();
    std::fflush(stdout);
    MideLectoresLentos();
    std::fflush(stdout);
    MideFlujosAcaparados();
    std::fflush(stdout);
    MideSentenciasGrandes();
    std::printf("Report screens beside the tills\n");
    std::fflush(stdout);
    MideLectoresJuntoAEscritores(Segundos("BANCO_LECTORES_SEGUNDOS", 180));
    return 0;
}
