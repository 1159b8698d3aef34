// The WAL file cut back in steps (to nothing after a TRUNCATE checkpoint, and to journal_size_limit after
// the log started over), as a crash or a power cut leaves it at each step: the process killed before and
// after each write, sync and cut of the file, and a copy of the files taken between the steps with every
// write not yet synced dropped. Each time the database is whole, holds every acknowledged commit and no
// document without its lines, and takes new ones.
//
// The files are followed from below the server's VFS: a VFS over the system's own, registered under its
// name before the server's is, sees every write, sync and cut the server's makes of them, and keeps what
// each write covered until the file is next synced, so that a copy can be given back as the disk may
// hold it after a power cut.

#include "server/ConexionSQLite.h"
#include "server/VfsWal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// --- The VFS below the server's ---

enum class Op { Escribe, Sincroniza, Corta };

// What a write not yet synced covered, to be put back into a copy.
struct Previa {
    sqlite3_int64 desde;
    std::vector<char> bytes;
};

// Held across each operation on a followed file: a copy sees none of them half done.
std::mutex gSeguidos;
std::map<std::string, std::vector<Previa>> gPendientes; // by path: writes since the last sync
sqlite3_vfs* gSistema = nullptr;
sqlite3_vfs gVfs;

// Set on the thread that runs the cut: its operations on the WAL file are the steps.
thread_local bool tCortando = false;
std::function<void(Op, bool despues)> gPaso;

struct Archivo {
    sqlite3_file base;
    sqlite3_file* real;
    std::vector<Previa>* pendientes; // nullptr: a file not followed
    bool wal;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<Archivo*>(f)->real;
}

void Avisa(Archivo* a, Op op, bool despues) {
    if (a->wal && tCortando && gPaso)
        gPaso(op, despues);
}

// An operation on a followed file: told to the cut's watcher before and after it, done with the
// followed files' lock held.
template <typename Hace> int Sigue(Archivo* a, Op op, Hace hace) {
    Avisa(a, op, false);
    int rc;
    {
        std::lock_guard<std::mutex> guarda(gSeguidos);
        rc = hace();
    }
    Avisa(a, op, true);
    return rc;
}

int Escribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde) {
    auto* a = reinterpret_cast<Archivo*>(f);
    if (!a->pendientes)
        return a->real->pMethods->xWrite(a->real, datos, n, desde);
    return Sigue(a, Op::Escribe, [&] {
        sqlite3_int64 tamano = 0;
        a->real->pMethods->xFileSize(a->real, &tamano);
        Previa p{desde, std::vector<char>(size_t(n), 0)};
        if (desde < tamano) // past the end the file held nothing: zeros
            a->real->pMethods->xRead(a->real, p.bytes.data(), int(std::min<sqlite3_int64>(n, tamano - desde)),
                                     desde);
        a->pendientes->push_back(std::move(p));
        return a->real->pMethods->xWrite(a->real, datos, n, desde);
    });
}

int Sincroniza(sqlite3_file* f, int banderas) {
    auto* a = reinterpret_cast<Archivo*>(f);
    if (!a->pendientes)
        return a->real->pMethods->xSync(a->real, banderas);
    return Sigue(a, Op::Sincroniza, [&] {
        const int rc = a->real->pMethods->xSync(a->real, banderas);
        if (rc == SQLITE_OK)
            a->pendientes->clear();
        return rc;
    });
}

// A cut is taken as kept by the disk at once (the worst case): what was written past it and not synced
// is gone with it.
int Corta(sqlite3_file* f, sqlite3_int64 tamano) {
    auto* a = reinterpret_cast<Archivo*>(f);
    if (!a->pendientes)
        return a->real->pMethods->xTruncate(a->real, tamano);
    return Sigue(a, Op::Corta, [&] {
        const int rc = a->real->pMethods->xTruncate(a->real, tamano);
        auto& v = *a->pendientes;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Previa& p) { return p.desde >= tamano; }),
                v.end());
        for (Previa& p : v)
            if (p.desde + sqlite3_int64(p.bytes.size()) > tamano)
                p.bytes.resize(size_t(tamano - p.desde));
        return rc;
    });
}

int Cierra(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}

template <auto Metodo> struct Pasa;
template <typename R, typename... A, R (*sqlite3_io_methods::*Metodo)(sqlite3_file*, A...)>
struct Pasa<Metodo> {
    static R Llama(sqlite3_file* f, A... a) { return (Real(f)->pMethods->*Metodo)(Real(f), a...); }
};
template <typename R, typename... A, R (*sqlite3_vfs::*Metodo)(sqlite3_vfs*, A...)> struct Pasa<Metodo> {
    static R Llama(sqlite3_vfs*, A... a) { return (gSistema->*Metodo)(gSistema, a...); }
};
template <auto... Cuales, typename T> constexpr void PasanA(T& tabla) {
    ((tabla.*Cuales = Pasa<Cuales>::Llama), ...);
}

using M = sqlite3_io_methods;
constexpr sqlite3_io_methods kMetodos = [] {
    sqlite3_io_methods t{};
    t.iVersion = 3;
    PasanA<&M::xRead, &M::xFileSize, &M::xLock, &M::xUnlock, &M::xCheckReservedLock, &M::xFileControl,
           &M::xSectorSize, &M::xDeviceCharacteristics, &M::xShmMap, &M::xShmLock, &M::xShmBarrier,
           &M::xShmUnmap, &M::xFetch, &M::xUnfetch>(t);
    t.xClose = Cierra;
    t.xWrite = Escribe;
    t.xSync = Sincroniza;
    t.xTruncate = Corta;
    return t;
}();

int Abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    auto* a = reinterpret_cast<Archivo*>(f);
    std::memset(a, 0, sizeof(Archivo));
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    const int rc = gSistema->xOpen(gSistema, nombre, a->real, banderas, salida);
    if (!a->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMetodos;
    if (nombre) {
        std::lock_guard<std::mutex> guarda(gSeguidos);
        auto seguido = gPendientes.find(nombre);
        if (seguido != gPendientes.end())
            a->pendientes = &seguido->second;
    }
    a->wal = (banderas & SQLITE_OPEN_WAL) != 0;
    return rc;
}

// Under the system VFS's own name, ahead of it: the server's VFS is built over what that name finds.
bool RegistraSeguimiento() {
    gSistema = sqlite3_vfs_find("unix");
    if (!gSistema || gSistema->iVersion < 3)
        return false;
    gVfs = *gSistema;
    gVfs.szOsFile = int(sizeof(Archivo)) + gSistema->szOsFile;
    gVfs.pNext = nullptr;
    gVfs.pAppData = nullptr;
    gVfs.xOpen = Abre;
    using V = sqlite3_vfs;
    PasanA<&V::xDelete, &V::xAccess, &V::xFullPathname, &V::xDlOpen, &V::xDlError, &V::xDlSym, &V::xDlClose,
           &V::xRandomness, &V::xSleep, &V::xCurrentTime, &V::xGetLastError, &V::xCurrentTimeInt64,
           &V::xSetSystemCall, &V::xGetSystemCall, &V::xNextSystemCall>(gVfs);
    return sqlite3_vfs_register(&gVfs, 1) == SQLITE_OK && sqlite3_vfs_find("unix") == &gVfs;
}

// --- The documents: a header and its lines, one transaction each, as a till stores a sale ---

constexpr int kLineas = 20;

bool Corre(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The statements that insert document `id` with lines of `bytes` random bytes each.
std::string Documento(long long id, int bytes) {
    const std::string n = std::to_string(id);
    return "INSERT INTO Notas (id, folio) VALUES (" + n + ", " + n +
           "); INSERT INTO Lineas (notaID, n, dato) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
           "FROM c WHERE x < " +
           std::to_string(kLineas) + ") SELECT " + n + ", x, randomblob(" + std::to_string(bytes) +
           ") FROM c";
}

// Document `id` with lines of `bytes` random bytes each, committed; false when it wasn't.
bool GuardaDocumento(sqlite3* db, long long id, int bytes) {
    return Corre(db, "BEGIN IMMEDIATE; " + Documento(id, bytes) + "; COMMIT") ||
           (Corre(db, "ROLLBACK"), false);
}

// The WAL synced, as the server does before it answers a commit.
bool SincronizaWal(sqlite3* db) {
    sqlite3_file* wal = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal &&
           wal->pMethods && wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

long long Escalar(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

// What a database holds against what was acknowledged: documents 1 to `acusados`.
struct Revision {
    std::string integridad; // integrity_check's first row, or the error that stopped it
    long long perdidos = -1;
    long long medios = -1;
    bool siguen = false; // a new document stored on it, and the file still whole
    bool Bien() const { return integridad == "ok" && perdidos == 0 && medios == 0 && siguen; }
    std::string Texto() const {
        return "integrity_check " + integridad + ", perdidos " + std::to_string(perdidos) + ", medios " +
               std::to_string(medios) + (siguen ? "" : ", no sigue");
    }
};

Revision Revisa(const std::string& ruta, long long acusados) {
    Revision r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        r.integridad = db ? sqlite3_errmsg(db) : "no abre";
        sqlite3_close(db);
        return r;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        r.integridad = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else
        r.integridad = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    r.perdidos = acusados - Escalar(db, "SELECT count(*) FROM Notas WHERE id <= " + std::to_string(acusados));
    r.medios = Escalar(db, "SELECT (SELECT count(*) FROM Notas n WHERE (SELECT count(*) FROM Lineas l WHERE "
                           "l.notaID = n.id) <> " +
                               std::to_string(kLineas) +
                               ") + (SELECT count(*) FROM Lineas l WHERE NOT EXISTS (SELECT 1 FROM Notas n "
                               "WHERE n.id = l.notaID))");
    const long long siguiente = Escalar(db, "SELECT coalesce(max(id), 0) + 1 FROM Notas");
    r.siguen = siguiente > 0 && GuardaDocumento(db, siguiente, 100) &&
               Escalar(db, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'") == 1;
    sqlite3_close(db);
    return r;
}

std::string Contenido(const std::string& ruta) {
    std::string datos;
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return datos;
    char trozo[1 << 16];
    for (ssize_t n; (n = read(fd, trozo, sizeof trozo)) > 0;)
        datos.append(trozo, size_t(n));
    close(fd);
    return datos;
}

bool EscribeArchivo(const std::string& ruta, const std::string& datos) {
    const int fd = open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool bien = fd >= 0 && write(fd, datos.data(), datos.size()) == ssize_t(datos.size());
    if (fd >= 0)
        close(fd);
    return bien;
}

// The followed files `ruta` and its WAL copied to `destino` as the disk may hold them after a power
// cut now: every write since the file's last sync undone, every cut kept. Taken with the followed
// files' lock held: no write is half in it.
void CopiaComoTrasUnApagon(const std::string& ruta, const std::string& destino) {
    for (const char* sufijo : {"", "-wal"}) {
        std::string datos = Contenido(ruta + sufijo);
        const auto& pendientes = gPendientes[ruta + sufijo];
        for (auto p = pendientes.rbegin(); p != pendientes.rend(); ++p)
            if (p->desde < sqlite3_int64(datos.size()))
                datos.replace(size_t(p->desde), std::min(p->bytes.size(), datos.size() - size_t(p->desde)),
                              p->bytes.data(), std::min(p->bytes.size(), datos.size() - size_t(p->desde)));
        EscribeArchivo(destino + sufijo, datos);
    }
    unlink((destino + "-shm").c_str());
}

// --- The process that stores and cuts, killed or copied at its steps ---

enum class Corte { Nada, Limite };

// Where the cut is stopped: the `numero`-th operation `op` of the cut on the WAL file, before or after
// it. `numero` 0: never (the files are copied at every step instead).
struct Punto {
    Op op;
    int numero;
    bool despues;
};

constexpr long long kLimite = 1 << 20; // the journal_size_limit of the cut after a start-over

// Stores documents to a WAL of some 22 MB, copies it into the database, and cuts the file back as the
// server does, over several calls, with a till storing documents beside the cut from its first step on.
// Acknowledged: the documents up to the number at the start of `rutaAcuses`, written once each is committed
// and synced. At `punto` the process kills itself; with none, every step's copy is checked and written to
// `informe`
// ("bien" or what was wrong, a line each). Exits 0 when the cut ended, and otherwise a code over 0.
int Proceso(Corte corte, Punto punto, const std::string& ruta, const std::string& rutaAcuses,
            const std::string& rutaCopia, const std::string& rutaInforme) {
    const int acuses = open(rutaAcuses.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int informe = open(rutaInforme.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::atomic<long long> acusados{0};
    const auto acusa = [&](long long id) {
        acusados.store(id);
        pwrite(acuses, &id, sizeof id, 0);
    };
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(ruta, true, error);
    sqlite3* vigia = db ? velantro::AbreConexionSQLite(ruta, false, error) : nullptr;
    if (!vigia ||
        !Corre(db, "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0; "
                   "PRAGMA journal_size_limit = " +
                       std::to_string(kLimite) +
                       "; CREATE TABLE Notas (id INTEGER PRIMARY KEY, folio INTEGER); CREATE TABLE "
                       "Lineas (notaID INTEGER, n INTEGER, dato BLOB); CREATE INDEX LineasNota ON "
                       "Lineas (notaID)") ||
        !Corre(vigia, "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 0"))
        return 2;
    long long id = 0;
    // Some 22 MB of frames, a document of 60 KB at a time.
    for (int lote = 0; lote < 24; ++lote) {
        if (!Corre(db, "BEGIN IMMEDIATE"))
            return 3;
        for (int i = 0; i < 15; ++i)
            if (!Corre(db, Documento(++id, 3000)))
                return 3;
        if (!Corre(db, "COMMIT") || !SincronizaWal(db))
            return 3;
        acusa(id);
    }
    struct stat datos {};
    stat((ruta + "-wal").c_str(), &datos);
    const off_t largo = datos.st_size;
    int enLog = 0, copiadas = 0;
    if (corte == Corte::Nada) {
        if (sqlite3_wal_checkpoint_v2(vigia, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &enLog, &copiadas) !=
            SQLITE_OK)
            return 4;
    } else {
        if (sqlite3_wal_checkpoint_v2(vigia, nullptr, SQLITE_CHECKPOINT_PASSIVE, &enLog, &copiadas) !=
                SQLITE_OK ||
            copiadas != enLog)
            return 4;
        // This commit starts the log over and asks for the cut.
        if (!GuardaDocumento(db, ++id, 100) || !SincronizaWal(db))
            return 4;
        acusa(id);
    }
    // The cut is left for the steps: the file keeps its length.
    stat((ruta + "-wal").c_str(), &datos);
    if (datos.st_size < largo)
        return 5;

    // The till, from the cut's first step on.
    std::atomic<bool> parar{false};
    std::thread caja;
    const auto abreCaja = [&] {
        caja = std::thread([&, siguiente = id]() mutable {
            while (!parar.load()) {
                if (GuardaDocumento(db, ++siguiente, 100) && SincronizaWal(db))
                    acusa(siguiente);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    };
    int cuenta[3] = {0, 0, 0};
    int copias = 0;
    gPaso = [&](Op op, bool despues) {
        int& n = cuenta[int(op)];
        if (!despues)
            ++n;
        if (punto.numero > 0) {
            if (op == punto.op && n == punto.numero && despues == punto.despues)
                kill(getpid(), SIGKILL);
        } else {
            long long hasta;
            {
                std::lock_guard<std::mutex> guarda(gSeguidos);
                hasta = acusados.load();
                CopiaComoTrasUnApagon(ruta, rutaCopia);
            }
            const Revision r = Revisa(rutaCopia, hasta);
            const std::string linea = "copia " + std::to_string(++copias) + " (" +
                                      (op == Op::Escribe      ? "escritura"
                                       : op == Op::Sincroniza ? "sync"
                                                              : "corte") +
                                      " " + std::to_string(n) + (despues ? ", después" : ", antes") +
                                      "): " + (r.Bien() ? std::string("bien") : r.Texto()) + "\n";
            write(informe, linea.data(), linea.size());
        }
        if (op == Op::Corta && n == 1 && despues && !caja.joinable())
            abreCaja();
    };
    // One step first (a round of the server cuts only a few), and the rest once the till has stored a
    // document (to nothing, its first one starts a new log, whose header the next call syncs first).
    tCortando = true;
    const long long antesDeLaCaja = acusados.load();
    const bool quedan = velantro::EncogeWal(vigia, 1);
    for (int i = 0; i < 500 && caja.joinable() && acusados.load() == antesDeLaCaja; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int ronda = 0; quedan && ronda < 1000 && velantro::EncogeWal(vigia, 4); ++ronda) {
    }
    tCortando = false;
    gPaso = nullptr;
    parar.store(true);
    if (caja.joinable())
        caja.join();
    const std::string fin = "pasos: " + std::to_string(cuenta[0]) + " escrituras, " +
                            std::to_string(cuenta[1]) + " syncs, " + std::to_string(cuenta[2]) + " cortes\n";
    write(informe, fin.data(), fin.size());
    return 0;
}

long long Acusados(const std::string& ruta) {
    long long n = 0;
    const std::string datos = Contenido(ruta);
    if (datos.size() >= sizeof n)
        std::memcpy(&n, datos.data(), sizeof n);
    return n;
}

} // namespace

class TestCorteWal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(RegistraSeguimiento());
        QVERIFY(velantro::VfsWal() != nullptr);
    }

    // The process killed (SIGKILL) at a step of the cut; the files then opened as the next start finds
    // them.
    void muertoEnUnPaso_data() {
        QTest::addColumn<int>("corte");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("despues");
        // Every step of the cut: the emptied log's header zeroed, the first three syncs (one a call, and
        // one when the header changed) and the first eight cuts, of the two calls after the first too.
        struct Paso {
            const char* nombre;
            Op op;
            int cuantos;
        };
        const Paso pasos[] = {
            {"escritura", Op::Escribe, 1}, {"sync", Op::Sincroniza, 3}, {"corte", Op::Corta, 8}};
        for (Corte corte : {Corte::Nada, Corte::Limite})
            for (const Paso& p : pasos)
                for (int numero = 1; numero <= p.cuantos; ++numero)
                    for (bool despues : {false, true}) {
                        // The cut to the limit leaves a live log, whose header stays: no write.
                        if (corte == Corte::Limite && p.op == Op::Escribe)
                            continue;
                        const QString nombre = QString("%1, %2 %3 %4")
                                                   .arg(corte == Corte::Nada ? "a nada" : "al límite",
                                                        despues ? "después de" : "antes de", p.nombre)
                                                   .arg(numero);
                        QTest::newRow(qPrintable(nombre)) << int(corte) << int(p.op) << numero << despues;
                    }
    }
    void muertoEnUnPaso() {
        QFETCH(int, corte);
        QFETCH(int, op);
        QFETCH(int, numero);
        QFETCH(bool, despues);
        QTemporaryDir dir;
        const std::string base = QDir(dir.path()).canonicalPath().toStdString();
        const std::string ruta = base + "/v.db";
        const int estado = EnOtroProceso(Corte(corte), Punto{Op(op), numero, despues}, base);
        const std::string informe = Contenido(base + "/informe");
        QVERIFY2(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL,
                 qPrintable(QString("the step was not reached (status %1): %2")
                                .arg(estado)
                                .arg(QString::fromStdString(informe))));
        const long long acusados = Acusados(base + "/acuses");
        QVERIFY(acusados >= 360);
        const Revision r = Revisa(ruta, acusados);
        QVERIFY2(r.Bien(), r.Texto().c_str());
    }

    // The cut run to its end, and at each of its steps (before and after each write, sync and cut of the
    // WAL file) the files copied as a power cut would leave them: the writes not yet synced dropped,
    // the cuts kept.
    void apagonEntrePasos_data() {
        QTest::addColumn<int>("corte");
        QTest::newRow("a nada") << int(Corte::Nada);
        QTest::newRow("al límite") << int(Corte::Limite);
    }
    void apagonEntrePasos() {
        QFETCH(int, corte);
        QTemporaryDir dir;
        const std::string base = QDir(dir.path()).canonicalPath().toStdString();
        const int estado = EnOtroProceso(Corte(corte), Punto{Op::Corta, 0, false}, base);
        const std::string informe = Contenido(base + "/informe");
        QVERIFY2(WIFEXITED(estado) && WEXITSTATUS(estado) == 0,
                 qPrintable(QString("status %1: %2").arg(estado).arg(QString::fromStdString(informe))));
        const QStringList lineas = QString::fromStdString(informe).split('\n', Qt::SkipEmptyParts);
        int copias = 0;
        for (const QString& l : lineas)
            if (l.startsWith("pasos: "))
                qInfo("%s", qPrintable(l));
            else if (l.startsWith("copia ")) {
                ++copias;
                QVERIFY2(l.endsWith(": bien"), qPrintable(l));
            }
        // At least a sync and three cuts, before and after each.
        QVERIFY2(copias >= 8, qPrintable(QString::fromStdString(informe)));
    }

private:
    // Proceso in a child process, on `base`'s files, the database and its WAL followed: its wait status.
    static int EnOtroProceso(Corte corte, Punto punto, const std::string& base) {
        const std::string ruta = base + "/v.db";
        gPendientes.clear();
        gPendientes[ruta];
        gPendientes[ruta + "-wal"];
        const pid_t hijo = fork();
        if (hijo == 0)
            _exit(Proceso(corte, punto, ruta, base + "/acuses", base + "/copia.db", base + "/informe"));
        int estado = -1;
        for (int i = 0; i < 1200; ++i) {
            if (waitpid(hijo, &estado, WNOHANG) == hijo)
                return estado;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(hijo, SIGKILL);
        waitpid(hijo, &estado, 0);
        return -1;
    }
};

QTEST_GUILESS_MAIN(TestCorteWal)
#include "tst_CorteWal.moc"
