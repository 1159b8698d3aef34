// velantro-dbserver: the database-access server the desktop client talks to.

#include "server/Credenciales.h"
#include "server/InicializaBD.h"
#include "server/MedidorMemoriaSQLite.h"
#include "server/ServidorBD.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>

namespace {

const char* const kUso = R"(Usage:
  velantro-dbserver --db FILE [--host ADDRESS] [--port N] [--credentials FILE]
                    [--idle-timeout SECONDS] [--max-body BYTES] [--synchronous full|normal]
                    [--transaction-idle-timeout SECONDS] [--statement-timeout SECONDS]
                    [--max-response BYTES] [--max-streams N] [--max-connections N]
                    [--header-timeout SECONDS] [--keepalive-timeout SECONDS]
                    [--max-streams-per-address N] [--max-connections-per-address N]
                    [--body-timeout SECONDS] [--min-body-rate BYTES] [--max-requests N] [--max-steps N]
                    [--max-stored-sql N] [--max-stored-sql-bytes BYTES] [--sqlite-heap-limit BYTES]
                    [--max-wal BYTES] [--max-wal-overflow BYTES] [--auth-failures N]
                    [--max-memory BYTES]
                    [--max-transaction-seconds S] [--max-write-transaction-seconds S]
                    [--unread-answer-timeout S]
  velantro-dbserver --init --db FILE [--admin-password PASSWORD] [--company NAME] [--demo]

Serves the database FILE over HTTP (Hrana over HTTP v2) at /ReglasNegocio/Quorvandel/v2 and /v2.

  --db FILE             SQLite database file; created and migrated to the newest schema at start
  --host ADDRESS        address to listen on (default 127.0.0.1)
  --port N              port to listen on (default 8088)
  --credentials FILE    service user and password, lines "user=..." and "password=..."; the file
                        must not be readable by group or others (chmod 600). Without this option
                        VELANTRO_SERVICE_USER and VELANTRO_SERVICE_PASSWORD are used.
  --idle-timeout S      close streams idle for S seconds outside a transaction (default 60)
  --transaction-idle-timeout S
                        roll back and close a stream left idle S seconds inside a transaction, so
                        a vanished till releases the write lock (default 15); a statement waits
                        S + 5 seconds for the write lock
  --statement-timeout S end a statement running longer than S seconds, its wait for the write
                        lock included, with an error (default 30; more than the lock wait)
  --max-response BYTES  fail a statement whose rows would make the answer larger (default 67108864)
  --max-streams N       streams open at once; past it a new stream gets 503 (default 512)
  --max-connections N   client connections served at once; past it a request gets 503 (default 512)
  --header-timeout S    close a connection that has not sent its request headers within S seconds
                        (default 10)
  --keepalive-timeout S close a keep-alive connection idle for S seconds (default 30)
  --max-body BYTES      refuse request bodies larger than BYTES (default 16777216)
  --max-streams-per-address N
                        streams one client address may hold open (default 32)
  --max-connections-per-address N
                        connections one client address may hold open (default 64)
  --body-timeout S      a body must arrive within S seconds of its headers, plus one second per
  --min-body-rate BYTES BYTES it declares (defaults 10 and 65536)
  --max-requests N      requests in one pipeline (default 1000)
  --max-steps N         steps in one batch or cursor (default 10000)
  --max-stored-sql N    SQL texts one stream may keep with store_sql (default 256)
  --max-stored-sql-bytes BYTES
                        their total size (default 4194304)
  --sqlite-heap-limit BYTES
                        heap SQLite may take in the whole server (default 1073741824)
  --max-wal BYTES       checkpoint the WAL when it grows past BYTES (default 16777216)
  --max-wal-overflow BYTES
                        past BYTES of WAL kept by readers of old snapshots, hold writers back
                        while those readers are waited for, up to a second (default 64 times
                        --max-wal)
  --max-memory BYTES    memory all answers being sent, bodies being read and stored SQL texts may
                        hold together; past it a request waits half a second, then gets 503
                        SERVER_BUSY; the trees parsed from big bodies count too (default a
                        sixteenth of the machine's memory, from 64 MiB to 256 MiB)
  --max-transaction-seconds S
                        roll back a transaction, reading or writing, open longer than S seconds
                        however busy its client keeps it; its stream answers TRANSACTION_TIMEOUT
                        (default 60)
  --max-write-transaction-seconds S
                        the same for a transaction that holds the write lock (BEGIN IMMEDIATE, or
                        after its first write), which holds every other writer back (default 10)
  --unread-answer-timeout S
                        roll back and close a stream holding the write lock whose client has not
                        read the answer it was given within S seconds, and cut its connection
                        (default 2)
  --auth-failures N     wrong credentials from one address before it is slowed down (default 5)
  --synchronous MODE    full (default): every commit is on the disk before it is answered;
                        normal: faster commits, but a power cut may lose the last ones (the
                        database itself stays sound)
  --init                set up a new database: schema, company 1 and the administrator "admin",
                        then exit; refused when the file already holds data
  --admin-password P    administrator password for --init (default: generated and printed once)
  --company NAME        name of company 1 for --init (default "MI EMPRESA")
  --demo                with --init, also add demonstration rows
  --help                show this help
)";

bool Numero(const std::string& texto, long minimo, long maximo, long& valor) {
    if (texto.empty() || texto.size() > 13 || texto.find_first_not_of("0123456789") != std::string::npos)
        return false;
    valor = std::stol(texto);
    return valor >= minimo && valor <= maximo;
}

int Falla(const std::string& mensaje) {
    std::cerr << "velantro-dbserver: " << mensaje << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // SQLite's allocator takes the meter only before SQLite's first use.
    velantro::MedidorMemoriaSQLite::Instala();
    velantro::ConfiguracionServidor cfg;
    velantro::OpcionesInicializacion init;
    std::string archivoCredenciales;
    bool inicializar = false, demo = false, hayContrasena = false, hayEmpresa = false;

    for (int i = 1; i < argc; ++i) {
        const std::string opcion = argv[i];
        auto valor = [&](std::string& destino) {
            if (i + 1 >= argc)
                return false;
            destino = argv[++i];
            return true;
        };
        std::string texto;
        long n = 0;
        if (opcion == "--help" || opcion == "-h") {
            std::cout << kUso;
            return 0;
        } else if (opcion == "--db") {
            if (!valor(cfg.rutaBD))
                return Falla("--db needs a file");
        } else if (opcion == "--host") {
            if (!valor(cfg.host) || cfg.host.empty())
                return Falla("--host needs an address");
        } else if (opcion == "--port") {
            if (!valor(texto) || !Numero(texto, 1, 65535, n))
                return Falla("--port needs a number from 1 to 65535");
            cfg.puerto = static_cast<int>(n);
        } else if (opcion == "--credentials") {
            if (!valor(archivoCredenciales))
                return Falla("--credentials needs a file");
        } else if (opcion == "--idle-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 86400, n))
                return Falla("--idle-timeout needs seconds from 1 to 86400");
            cfg.inactividadSegundos = static_cast<int>(n);
        } else if (opcion == "--transaction-idle-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 3600, n))
                return Falla("--transaction-idle-timeout needs seconds from 1 to 3600");
            cfg.expiraTransaccionSegundos = static_cast<int>(n);
        } else if (opcion == "--statement-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 86400, n))
                return Falla("--statement-timeout needs seconds from 1 to 86400");
            cfg.limiteSentenciaSegundos = static_cast<int>(n);
        } else if (opcion == "--max-response") {
            if (!valor(texto) || !Numero(texto, 1024, 1L << 34, n))
                return Falla("--max-response needs a size in bytes from 1024 to 17179869184");
            cfg.maxRespuesta = static_cast<size_t>(n);
        } else if (opcion == "--max-streams") {
            if (!valor(texto) || !Numero(texto, 1, 100000, n))
                return Falla("--max-streams needs a number from 1 to 100000");
            cfg.maxFlujos = static_cast<size_t>(n);
        } else if (opcion == "--max-connections") {
            if (!valor(texto) || !Numero(texto, 1, 100000, n))
                return Falla("--max-connections needs a number from 1 to 100000");
            cfg.maxConexiones = static_cast<int>(n);
        } else if (opcion == "--header-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 3600, n))
                return Falla("--header-timeout needs seconds from 1 to 3600");
            cfg.esperaEncabezadosSegundos = static_cast<int>(n);
        } else if (opcion == "--keepalive-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 3600, n))
                return Falla("--keepalive-timeout needs seconds from 1 to 3600");
            cfg.inactividadConexionSegundos = static_cast<int>(n);
        } else if (opcion == "--max-body") {
            if (!valor(texto) || !Numero(texto, 1024, 1L << 31, n))
                return Falla("--max-body needs a size in bytes from 1024 to 2147483648");
            cfg.maxCuerpo = static_cast<size_t>(n);
        } else if (opcion == "--max-streams-per-address") {
            if (!valor(texto) || !Numero(texto, 1, 100000, n))
                return Falla("--max-streams-per-address needs a number from 1 to 100000");
            cfg.maxFlujosPorDireccion = static_cast<size_t>(n);
        } else if (opcion == "--max-connections-per-address") {
            if (!valor(texto) || !Numero(texto, 1, 100000, n))
                return Falla("--max-connections-per-address needs a number from 1 to 100000");
            cfg.maxConexionesPorDireccion = static_cast<int>(n);
        } else if (opcion == "--body-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 3600, n))
                return Falla("--body-timeout needs seconds from 1 to 3600");
            cfg.esperaCuerpoSegundos = static_cast<int>(n);
        } else if (opcion == "--min-body-rate") {
            if (!valor(texto) || !Numero(texto, 1, 1L << 31, n))
                return Falla("--min-body-rate needs bytes per second from 1 to 2147483648");
            cfg.ritmoMinimoCuerpo = static_cast<size_t>(n);
        } else if (opcion == "--max-requests") {
            if (!valor(texto) || !Numero(texto, 1, 1000000, n))
                return Falla("--max-requests needs a number from 1 to 1000000");
            cfg.maxPeticiones = static_cast<size_t>(n);
        } else if (opcion == "--max-steps") {
            if (!valor(texto) || !Numero(texto, 1, 1000000, n))
                return Falla("--max-steps needs a number from 1 to 1000000");
            cfg.maxPasos = static_cast<size_t>(n);
        } else if (opcion == "--max-stored-sql") {
            if (!valor(texto) || !Numero(texto, 0, 1000000, n))
                return Falla("--max-stored-sql needs a number from 0 to 1000000");
            cfg.maxTextosSql = static_cast<size_t>(n);
        } else if (opcion == "--max-stored-sql-bytes") {
            if (!valor(texto) || !Numero(texto, 0, 1L << 31, n))
                return Falla("--max-stored-sql-bytes needs a size in bytes from 0 to 2147483648");
            cfg.maxBytesTextosSql = static_cast<size_t>(n);
        } else if (opcion == "--sqlite-heap-limit") {
            if (!valor(texto) || !Numero(texto, 16L << 20, 1L << 40, n))
                return Falla("--sqlite-heap-limit needs a size in bytes from 16777216 to 1099511627776");
            cfg.limiteMemoriaSQLite = n;
        } else if (opcion == "--max-wal") {
            if (!valor(texto) || !Numero(texto, 1L << 20, 1L << 40, n))
                return Falla("--max-wal needs a size in bytes from 1048576 to 1099511627776");
            cfg.maxWal = n;
        } else if (opcion == "--max-wal-overflow") {
            if (!valor(texto) || !Numero(texto, 1L << 20, 1L << 40, n))
                return Falla("--max-wal-overflow needs a size in bytes from 1048576 to 1099511627776");
            cfg.maxWalDesborde = n;
        } else if (opcion == "--max-memory") {
            if (!valor(texto) || !Numero(texto, 1L << 20, 1L << 40, n))
                return Falla("--max-memory needs a size in bytes from 1048576 to 1099511627776");
            cfg.maxMemoria = static_cast<size_t>(n);
        } else if (opcion == "--max-transaction-seconds") {
            if (!valor(texto) || !Numero(texto, 1, 86400, n))
                return Falla("--max-transaction-seconds needs seconds from 1 to 86400");
            cfg.vidaTransaccionSegundos = static_cast<int>(n);
        } else if (opcion == "--max-write-transaction-seconds") {
            if (!valor(texto) || !Numero(texto, 1, 86400, n))
                return Falla("--max-write-transaction-seconds needs seconds from 1 to 86400");
            cfg.vidaEscrituraSegundos = static_cast<int>(n);
        } else if (opcion == "--unread-answer-timeout") {
            if (!valor(texto) || !Numero(texto, 1, 86400, n))
                return Falla("--unread-answer-timeout needs seconds from 1 to 86400");
            cfg.respuestaSinLeerSegundos = static_cast<int>(n);
        } else if (opcion == "--auth-failures") {
            if (!valor(texto) || !Numero(texto, 1, 1000, n))
                return Falla("--auth-failures needs a number from 1 to 1000");
            cfg.fallosAntesDeFrenar = static_cast<int>(n);
        } else if (opcion == "--synchronous") {
            if (!valor(texto) || (texto != "full" && texto != "normal"))
                return Falla("--synchronous needs full or normal");
            cfg.sincronizacion = texto == "full" ? "FULL" : "NORMAL";
        } else if (opcion == "--init") {
            inicializar = true;
        } else if (opcion == "--demo") {
            demo = true;
        } else if (opcion == "--admin-password") {
            if (!valor(init.contrasenaAdmin) || init.contrasenaAdmin.empty())
                return Falla("--admin-password needs a password");
            hayContrasena = true;
        } else if (opcion == "--company") {
            if (!valor(init.nombreEmpresa) || init.nombreEmpresa.empty())
                return Falla("--company needs a name");
            hayEmpresa = true;
        } else {
            std::cerr << kUso;
            return Falla("unknown option " + opcion);
        }
    }
    if (cfg.rutaBD.empty()) {
        std::cerr << kUso;
        return Falla("--db is required");
    }
    if (cfg.limiteSentenciaSegundos <= cfg.expiraTransaccionSegundos + 5)
        return Falla(
            "--statement-timeout must be longer than --transaction-idle-timeout + 5 s (the wait for the "
            "write lock)");
    if (!inicializar && (demo || hayContrasena || hayEmpresa))
        return Falla("--demo, --admin-password and --company go with --init");

    if (inicializar) {
        init.rutaBD = cfg.rutaBD;
        init.demo = demo;
        std::string generada, error;
        if (!velantro::InicializaBD::Ejecuta(init, generada, error))
            return Falla("--init refused: " + error);
        if (!generada.empty())
            std::cout << "Administrator password: " << generada << std::endl;
        std::cerr << "velantro-dbserver: database " << cfg.rutaBD << " initialised\n";
        return 0;
    }

    velantro::Credenciales credenciales;
    if (!archivoCredenciales.empty()) {
        std::string error;
        if (!velantro::Credenciales::DeArchivo(archivoCredenciales, credenciales, error))
            return Falla(error);
    } else if (!velantro::Credenciales::DeEntorno(credenciales)) {
        return Falla("no service credentials: use --credentials FILE or set VELANTRO_SERVICE_USER and "
                     "VELANTRO_SERVICE_PASSWORD");
    }
    cfg.usuario = credenciales.usuario;
    cfg.contrasena = credenciales.contrasena;

    // The signals are taken by sigwait below, never by a worker thread, so they must be blocked
    // before the server starts its threads.
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Each stream holds two descriptors (database and WAL) and each connection one: the soft limit
    // (often 1024) goes up to the hard one so the caps, not the descriptors, decide who is refused.
    rlimit descriptores{};
    if (getrlimit(RLIMIT_NOFILE, &descriptores) == 0 && descriptores.rlim_cur < descriptores.rlim_max) {
        descriptores.rlim_cur = descriptores.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptores);
        getrlimit(RLIMIT_NOFILE, &descriptores);
    }
    const rlim_t necesarios = 2 * cfg.maxFlujos + static_cast<rlim_t>(cfg.maxConexiones) + 64 + 32;
    if (descriptores.rlim_cur != RLIM_INFINITY && descriptores.rlim_cur < necesarios)
        std::cerr << "velantro-dbserver: warning: " << descriptores.rlim_cur << " file descriptors allowed, "
                  << necesarios << " needed for --max-streams and --max-connections\n";

    velantro::ServidorBD servidor(cfg);
    if (!servidor.Inicia())
        return Falla(servidor.UltimoError());
    std::cerr << "velantro-dbserver: serving " << cfg.rutaBD << " on " << cfg.host << ':' << servidor.Puerto()
              << '\n';
    int senal = 0;
    sigwait(&senales, &senal);
    std::cerr << "velantro-dbserver: stopping\n";
    servidor.Detiene();
    return 0;
}
