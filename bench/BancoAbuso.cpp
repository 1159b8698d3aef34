// What abusive clients cost the tills, against the server's default limits: 600 slow clients without
// credentials beside a till (how long the till waits, whether it is ever refused), and a soak of 32
// clients reading and writing all the time (how big the WAL gets; whether memory, threads and
// descriptors stay flat). Run by `make bench`; BANCO_LENTOS_SEGUNDOS (10) and BANCO_SOAK_SEGUNDOS (30)
// set how long each part runs.

#include "core/data/ErrorBD.h"
#include "core/data/TConexionBD.h"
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
#include <netinet/in.h>
#include <poll.h>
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
    // addresses; the bench's from one).
    explicit Servidor(int porDireccion = 0) {
        velantro::ConfiguracionServidor cfg;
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
    const bool plano = final.hilos <= inicio.hilos + 2 && final.descriptores <= inicio.descriptores + 2 &&
                       final.residenteKb <= inicio.residenteKb + 32 * 1024;
    std::printf(
        "  soak, %d readers and %d writers for %d s: %ld statements, %ld clients failed; largest WAL "
        "%.1f MB (target < 64 MB: %s); resident %.1f -> %.1f MB, threads %ld -> %ld, descriptors %ld -> "
        "%ld from a tenth of the run to its end (target flat: %s)\n",
        kLectores, kEscritores, segundos, sentencias.load(), fallas.load(), mayorWal / mb,
        mayorWal < 64 * mb ? "met" : "NOT met", inicio.residenteKb / 1024.0, final.residenteKb / 1024.0,
        inicio.hilos, final.hilos, inicio.descriptores, final.descriptores, plano ? "met" : "NOT met");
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
    return 0;
}
