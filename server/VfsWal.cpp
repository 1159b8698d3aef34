#include "server/VfsWal.h"

#include "server/VistaInstantanea.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace velantro {

namespace {

constexpr const char* kNombre = "velantro-wal";
// The most a WAL file holds back: what the system VFS writes in one call (it cuts a longer write to
// its low 17 bits and reports the disk full). Past it, what is held goes to the file and the rest
// follows: 31 frames of 4 KiB pages a write.
constexpr int kMaximo = (128 << 10) - 1;
// A buffer of four frames of 4 KiB pages is kept for the next commit; a longer commit takes one of the
// largest size, given back once it is written (a server of many streams would keep them all).
constexpr int kInicial = 16 << 10;
constexpr int kCabeceraMarco = 24;

// How far past its last frame a growing WAL file is written with zeros ahead of its frames.
constexpr sqlite3_int64 kTramo = 1 << 20;
constexpr int kCeros = 64 << 10;

// How much of a WAL file one step of EncogeWal cuts, and the pause between two steps. A step holds the
// writers while the disk frees its blocks: 8 MiB took 5 ms halfway and 40-90 ms whenever the disk was
// busy, 2 MiB 1.5 ms and 2-3 ms at the 99th percentile beside four syncing writers.
constexpr sqlite3_int64 kPasoEncoge = 2 << 20;
constexpr std::chrono::milliseconds kPausaEncoge{2};

std::atomic<uint64_t> gEscrituras{0};

// One WAL file, shared by every connection of the process that has it open. Cutting a long file is
// slow (140 MB took 35-40 ms here: the blocks are freed whatever the cache holds) and SQLite does it
// with the write lock held, in the first commit after the log starts over (journal_size_limit), so
// every till waited behind it. That cut is left to EncogeWal instead, a few megabytes at a time: past
// the new log's frames lie a finished log's, whose salt the new log's header no longer matches, so
// SQLite never reads them (a log started over without a cut, as RESTART leaves it, is the same).
// A TRUNCATE checkpoint's cut to nothing, with writers held back, is left as well: the whole log is
// in the database by then, and until a writer writes a new header (a new salt) every frame in the
// file is dead.
//
// What makes a cut in steps safe is the header it leaves in front of the frames. A file cut part of
// the way still holding the emptied log's own header is a live log to the next start: it replays the
// first part of that log, already copied, over the newer pages the database holds (acknowledged sales
// gone, or a malformed file). So before the first step of a cut to nothing EncogeWal makes the header
// invalid, and no step cuts before the header it finds is synced: whatever order the disk keeps writes
// and cuts in, a cut never reaches the disk ahead of the header that makes what is left unreadable as
// frames (the zeroed one, or the new log's, whose salt no frame of the old one carries).
struct EstadoWal {
    std::mutex mutex;
    sqlite3_int64 meta = -1; // the size SQLite asked the file cut to, not yet reached (-1: none)
    // For a cut to nothing: the salt of the header then, whose frames are all dead.
    unsigned char salViejo[8] = {};
};

std::mutex gMutexEstados;
std::map<std::string, std::unique_ptr<EstadoWal>> gEstados;

EstadoWal* EstadoDe(const std::string& ruta) {
    std::lock_guard<std::mutex> guarda(gMutexEstados);
    auto& e = gEstados[ruta];
    if (!e)
        e = std::make_unique<EstadoWal>();
    return e.get();
}

sqlite3_vfs gVfs;
sqlite3_vfs* gBase = nullptr;

// SQLite hands xOpen szOsFile bytes: this, then the system VFS's own file.
struct Archivo {
    sqlite3_file base;
    sqlite3_file* real;
    // Writes held back: `usados` bytes meant for the file from offset `desde`.
    char* datos;
    int usados;
    int capacidad;
    sqlite3_int64 desde;
    // The last write held was a commit frame's header: its page ends the commit.
    bool finCommit;
    // No transaction's frames have come since the last commit (or since the file was opened).
    bool trasCommit;
    // The database file and its WAL, each the other's, on one connection.
    Archivo* pareja;
    // On a WAL file: what every connection to it shares.
    EstadoWal* estado;
    // On a database file: the views open on it (VistaInstantanea), the first region of its WAL index
    // once mapped, and the read lock its connection holds (WAL_READ_LOCK(ranura), -1: none) with the
    // last frame of the snapshot it read under it (-1: not known).
    EstadoVistas* vistas;
    volatile void* indice;
    int ranura;
    long long marco;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<Archivo*>(f)->real;
}

// A commit that makes the WAL file longer costs its sync half as much again as one written over the
// file's own bytes (here 0.28 ms against 0.19 ms for a synced 4 KiB write: the new size and blocks
// are synced too). The log grows while a report's old snapshot keeps it from starting over, so every
// till's commit would pay it: the file is written with zeros a megabyte ahead of its last frame, and
// the commits after write over them. SQLite reads a log only up to its first frame whose salt and
// checksum don't match, which a zeroed frame never does, and cuts the file at journal_size_limit as
// before. The frames are already written: a failure here loses nothing, and the next commit that
// reaches the end tries again.
void ExtiendeConCeros(Archivo* a, sqlite3_int64 fin) {
    sqlite3_int64 tamano = 0;
    if (a->real->pMethods->xFileSize(a->real, &tamano) != SQLITE_OK || tamano > fin)
        return;
    static const std::vector<char> ceros(kCeros, 0);
    const sqlite3_int64 hasta = (fin / kTramo + 1) * kTramo;
    for (sqlite3_int64 desde = fin; desde < hasta; desde += kCeros) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(kCeros, hasta - desde));
        if (a->real->pMethods->xWrite(a->real, ceros.data(), n, desde) != SQLITE_OK)
            return;
    }
}

// A write to the WAL file as SQLite asked for it, and the file's zeros ahead of it.
int EscribeWal(Archivo* a, const void* datos, int n, sqlite3_int64 desde) {
    gEscrituras.fetch_add(1, std::memory_order_relaxed);
    const int rc = a->real->pMethods->xWrite(a->real, datos, n, desde);
    if (rc == SQLITE_OK)
        ExtiendeConCeros(a, desde + n);
    return rc;
}

int Vacia(Archivo* a) {
    if (a->usados == 0)
        return SQLITE_OK;
    const int rc = EscribeWal(a, a->datos, a->usados, a->desde);
    a->usados = 0;
    if (a->capacidad > kInicial) {
        sqlite3_free(a->datos);
        a->datos = nullptr;
        a->capacidad = 0;
    }
    return rc;
}

// SQLite's cut of the WAL file: to nothing or a short one at once, a longer one left to EncogeWal.
int WalTrunca(sqlite3_file* f, sqlite3_int64 tamano) {
    auto* a = reinterpret_cast<Archivo*>(f);
    int rc = Vacia(a);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_int64 actual = 0;
    rc = a->real->pMethods->xFileSize(a->real, &actual);
    unsigned char cabecera[32];
    if (rc == SQLITE_OK && tamano == 0 && actual >= 32)
        rc = a->real->pMethods->xRead(a->real, cabecera, 32, 0);
    std::lock_guard<std::mutex> guarda(a->estado->mutex);
    if (rc != SQLITE_OK || actual - tamano <= kPasoEncoge) {
        a->estado->meta = -1;
        return a->real->pMethods->xTruncate(a->real, tamano);
    }
    a->estado->meta = tamano;
    if (tamano == 0)
        std::memcpy(a->estado->salViejo, cabecera + 16, 8);
    return SQLITE_OK;
}

int Directa(Archivo* a, const void* datos, int n, sqlite3_int64 desde) {
    return EscribeWal(a, datos, n, desde);
}

// --- The WAL file: writes held back, everything else after they are written ---

int WalEscribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde) {
    auto* a = reinterpret_cast<Archivo*>(f);
    // A frame's header gives, in its bytes 4 to 7, the database's size in pages when the frame
    // commits a transaction, and zero otherwise.
    const auto* c = static_cast<const unsigned char*>(datos);
    const bool cabecera = n == kCabeceraMarco;
    const bool deCommit = cabecera && (c[4] | c[5] | c[6] | c[7]) != 0;
    if (a->trasCommit) {
        // Nothing is held between a commit and the next transaction's first frame: what SQLite
        // writes there (the log's header, the frames that pad a commit out to a sector, a
        // transaction of one frame) may be shown without another commit frame after it.
        if (!cabecera || deCommit)
            return Directa(a, datos, n, desde);
        a->trasCommit = false;
    }
    // This write is the commit frame's page: with it the commit goes to the file, before SQLite
    // shows it to anyone.
    const bool cierra = a->finCommit;
    a->finCommit = cabecera && deCommit;
    if (cierra)
        a->trasCommit = true;
    if (a->usados > 0 && (desde != a->desde + a->usados || a->usados + n > kMaximo)) {
        const int rc = Vacia(a);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (n > kMaximo)
        return Directa(a, datos, n, desde);
    if (a->usados + n > a->capacidad) {
        const int nueva = a->usados + n <= kInicial ? kInicial : kMaximo;
        auto* mas = static_cast<char*>(sqlite3_realloc(a->datos, nueva));
        if (!mas) {
            // Without memory for it the write goes to the file as it comes, after what is held.
            const int rc = Vacia(a);
            return rc != SQLITE_OK ? rc : Directa(a, datos, n, desde);
        }
        a->datos = mas;
        a->capacidad = nueva;
    }
    if (a->usados == 0)
        a->desde = desde;
    std::memcpy(a->datos + a->usados, datos, size_t(n));
    a->usados += n;
    return cierra ? Vacia(a) : SQLITE_OK;
}

int WalCierra(sqlite3_file* f) {
    auto* a = reinterpret_cast<Archivo*>(f);
    const int rc = Vacia(a);
    if (a->pareja)
        a->pareja->pareja = nullptr;
    sqlite3_free(a->datos);
    a->datos = nullptr;
    a->capacidad = 0;
    const int rcCierre = a->real->pMethods->xClose(a->real);
    return rc != SQLITE_OK ? rc : rcCierre;
}

// --- Every other file, and what the WAL file passes on as it is ---

// A method of the system VFS, called as SQLite called ours: `Metodo` names it in its table.
template <auto Metodo> struct Pasa;
template <typename R, typename... A, R (*sqlite3_io_methods::*Metodo)(sqlite3_file*, A...)>
struct Pasa<Metodo> {
    static R Llama(sqlite3_file* f, A... a) { return (Real(f)->pMethods->*Metodo)(Real(f), a...); }
    // On the WAL file: what it holds goes to the file first.
    static int TrasVaciar(sqlite3_file* f, A... a) {
        const int rc = Vacia(reinterpret_cast<Archivo*>(f));
        return rc != SQLITE_OK ? rc : Llama(f, a...);
    }
};
template <typename R, typename... A, R (*sqlite3_vfs::*Metodo)(sqlite3_vfs*, A...)> struct Pasa<Metodo> {
    static R Llama(sqlite3_vfs*, A... a) { return (gBase->*Metodo)(gBase, a...); }
};

// Each of `Cuales` in `tabla` passed on to the system VFS's own.
template <auto... Cuales, typename T> constexpr void PasanA(T& tabla) {
    ((tabla.*Cuales = Pasa<Cuales>::Llama), ...);
}

// --- The database file: its WAL's held writes go to the file before any change of the locks ---

// The last frame of the log the WAL index's header gives now, read as SQLite reads it: its two copies
// alike (a writer writes the second, then the first). -1 when they never were.
long long MarcoDelIndice(volatile void* indice) {
    constexpr int kCabecera = 48, kMarco = 16, kIniciado = 12;
    const auto* p = static_cast<volatile const unsigned char*>(indice);
    for (int vuelta = 0; p && vuelta < 1000; ++vuelta) {
        unsigned char primera[kCabecera], segunda[kCabecera];
        for (int i = 0; i < kCabecera; ++i)
            primera[i] = p[i];
        std::atomic_thread_fence(std::memory_order_seq_cst);
        for (int i = 0; i < kCabecera; ++i)
            segunda[i] = p[kCabecera + i];
        if (std::memcmp(primera, segunda, kCabecera) == 0 && primera[kIniciado]) {
            uint32_t marco;
            std::memcpy(&marco, primera + kMarco, 4);
            return marco;
        }
    }
    return -1;
}

// Writes are held only by the connection that holds the write lock, and a commit's are written with
// it; what is still held when a lock changes is what a transaction wrote and didn't commit. It goes
// to the file before the write lock is let go, as SQLite wrote it: held past that, it would land
// after (and over) the frames of the next writer on another connection.
//
// A reader takes a read lock once it has read the index's header, and reads it again after: when it
// changed meanwhile it lets go and tries again. So the header read right after the lock was taken
// is the reader's snapshot whenever the reader keeps that lock (the log's last frame only grows until
// it starts over, which every read lock but the first holds off; a reader under the first reads the
// database file alone).
constexpr int kPrimerLector = 3; // WAL_READ_LOCK(0)
constexpr int kLectores = SQLITE_SHM_NLOCK - kPrimerLector;
int BaseBloqueoShm(sqlite3_file* f, int desde, int n, int banderas) {
    auto* a = reinterpret_cast<Archivo*>(f);
    if (a->pareja)
        Vacia(a->pareja); // frames no reader will read: a failure here loses nothing
    const int rc = a->real->pMethods->xShmLock(a->real, desde, n, banderas);
    if (rc == SQLITE_OK && n == 1 && desde >= kPrimerLector && desde < kPrimerLector + kLectores) {
        if (banderas == (SQLITE_SHM_LOCK | SQLITE_SHM_SHARED)) {
            a->ranura = desde - kPrimerLector;
            a->marco = MarcoDelIndice(a->indice);
        } else if ((banderas & SQLITE_SHM_UNLOCK) && a->ranura == desde - kPrimerLector) {
            a->ranura = -1;
        }
    }
    return rc;
}

int BaseMapaShm(sqlite3_file* f, int region, int tamano, int extiende, void volatile** p) {
    auto* a = reinterpret_cast<Archivo*>(f);
    const int rc = a->real->pMethods->xShmMap(a->real, region, tamano, extiende, p);
    if (rc == SQLITE_OK && region == 0 && p && *p)
        a->indice = *p;
    return rc;
}

int BaseDesmapaShm(sqlite3_file* f, int borra) {
    auto* a = reinterpret_cast<Archivo*>(f);
    a->indice = nullptr;
    a->ranura = -1;
    return a->real->pMethods->xShmUnmap(a->real, borra);
}

int BaseEscribe(sqlite3_file* f, const void* datos, int n, sqlite3_int64 desde) {
    auto* a = reinterpret_cast<Archivo*>(f);
    return a->vistas ? EscribeBase(a->vistas, a->real, datos, n, desde)
                     : a->real->pMethods->xWrite(a->real, datos, n, desde);
}

int BaseTrunca(sqlite3_file* f, sqlite3_int64 tamano) {
    auto* a = reinterpret_cast<Archivo*>(f);
    return a->vistas ? CortaBase(a->vistas, a->real, tamano) : a->real->pMethods->xTruncate(a->real, tamano);
}

int BaseCierra(sqlite3_file* f) {
    auto* a = reinterpret_cast<Archivo*>(f);
    if (a->pareja)
        a->pareja->pareja = nullptr;
    return a->real->pMethods->xClose(a->real);
}

using Metodos = sqlite3_io_methods;

// All three tables are version 3, as the system VFS's files are (VfsWal() registers nothing otherwise).
constexpr sqlite3_io_methods kPasan = [] {
    sqlite3_io_methods t{};
    t.iVersion = 3;
    PasanA<&Metodos::xClose, &Metodos::xRead, &Metodos::xWrite, &Metodos::xTruncate, &Metodos::xSync,
           &Metodos::xFileSize, &Metodos::xLock, &Metodos::xUnlock, &Metodos::xCheckReservedLock,
           &Metodos::xFileControl, &Metodos::xSectorSize, &Metodos::xDeviceCharacteristics, &Metodos::xShmMap,
           &Metodos::xShmLock, &Metodos::xShmBarrier, &Metodos::xShmUnmap, &Metodos::xFetch,
           &Metodos::xUnfetch>(t);
    return t;
}();
constexpr sqlite3_io_methods kBase = [] {
    sqlite3_io_methods t = kPasan;
    t.xClose = BaseCierra;
    t.xShmLock = BaseBloqueoShm;
    t.xShmMap = BaseMapaShm;
    t.xShmUnmap = BaseDesmapaShm;
    t.xWrite = BaseEscribe;
    t.xTruncate = BaseTrunca;
    return t;
}();
constexpr sqlite3_io_methods kWal = [] {
    sqlite3_io_methods t = kPasan;
    t.xClose = WalCierra;
    t.xWrite = WalEscribe;
    t.xRead = Pasa<&Metodos::xRead>::TrasVaciar;
    t.xTruncate = WalTrunca;
    t.xSync = Pasa<&Metodos::xSync>::TrasVaciar;
    t.xFileSize = Pasa<&Metodos::xFileSize>::TrasVaciar;
    t.xFileControl = Pasa<&Metodos::xFileControl>::TrasVaciar;
    return t;
}();

int Abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    auto* a = reinterpret_cast<Archivo*>(f);
    std::memset(a, 0, sizeof(Archivo));
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    a->trasCommit = true;
    const int rc = gBase->xOpen(gBase, nombre, a->real, banderas, salida);
    // SQLite closes a file whose methods are set even when it failed to open, so they are ours only
    // when the system VFS set its own.
    if (!a->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    if (a->real->pMethods->iVersion < 3) {
        // Not the system VFS this was built against: nothing to forward the later methods to.
        a->real->pMethods->xClose(a->real);
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    f->pMethods = &kPasan;
    if (banderas & SQLITE_OPEN_MAIN_DB) {
        f->pMethods = &kBase;
        a->ranura = -1;
        a->marco = -1;
        a->vistas = nombre ? VistasDe(nombre) : nullptr;
    } else if (banderas & SQLITE_OPEN_WAL) {
        // Held writes need the database file's locks to see: a WAL whose database file isn't one
        // of ours is written as it comes.
        sqlite3_file* bd = sqlite3_database_file_object(nombre);
        if (bd && bd->pMethods == &kBase) {
            auto* base = reinterpret_cast<Archivo*>(bd);
            base->pareja = a;
            a->pareja = base;
            a->estado = EstadoDe(nombre);
            f->pMethods = &kWal;
        }
    }
    return rc;
}

const char* Registra() {
    gBase = sqlite3_vfs_find("unix");
    if (!gBase || gBase->iVersion < 3)
        return nullptr;
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 3;
    gVfs.szOsFile = int(sizeof(Archivo)) + gBase->szOsFile;
    gVfs.mxPathname = gBase->mxPathname;
    gVfs.zName = kNombre;
    gVfs.xOpen = Abre;
    using V = sqlite3_vfs;
    PasanA<&V::xDelete, &V::xAccess, &V::xFullPathname, &V::xDlOpen, &V::xDlError, &V::xDlSym, &V::xDlClose,
           &V::xRandomness, &V::xSleep, &V::xCurrentTime, &V::xGetLastError, &V::xCurrentTimeInt64,
           &V::xSetSystemCall, &V::xGetSystemCall, &V::xNextSystemCall>(gVfs);
    return sqlite3_vfs_register(&gVfs, 0) == SQLITE_OK ? kNombre : nullptr;
}

} // namespace

const char* VfsWal() {
    static std::once_flag una;
    static const char* nombre = nullptr;
    std::call_once(una, [] { nombre = Registra(); });
    return nombre;
}

uint64_t EscriturasWal() {
    return gEscrituras.load();
}

sqlite3_file* LecturaDe(sqlite3* db, int& ranura, long long& marco) {
    sqlite3_file* f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        f->pMethods != &kBase)
        return nullptr;
    const auto* a = reinterpret_cast<const Archivo*>(f);
    ranura = a->ranura;
    marco = a->marco;
    return a->ranura >= 0 ? a->real : nullptr;
}

namespace {

// Where the live log ends in WAL file `f`, read with every writer held off: its frames follow the
// header one after another, each with the header's salt, from the start to the last; what follows is a
// finished log's frames (another salt) or zeros. The search starts at `desde`, a size SQLite asked the
// file cut to (its log then ended before it), and goes on while the frames there still carry the salt.
// -1 when the file can't be read.
// `salMuerta`, when given, is the salt of a log emptied since: a header that still carries it has no
// live frame.
sqlite3_int64 FinDelLog(sqlite3_file* f, sqlite3_int64 desde, sqlite3_int64 tamano,
                        const unsigned char* salMuerta) {
    unsigned char cabecera[32];
    if (tamano < 32 || f->pMethods->xRead(f, cabecera, 32, 0) != SQLITE_OK)
        return tamano < 32 ? tamano : -1;
    // Not a log's header (zeroed by a cut begun before): SQLite reads no frame past it.
    const uint32_t magico = EnteroGrande(cabecera);
    if (magico != 0x377f0682 && magico != 0x377f0683)
        return 0;
    if (salMuerta && std::memcmp(cabecera + 16, salMuerta, 8) == 0)
        return 0;
    const sqlite3_int64 pagina = EnteroGrande(cabecera + 8);
    if (pagina < 512 || pagina > 65536)
        return -1;
    const sqlite3_int64 marco = pagina + kCabeceraMarco;
    sqlite3_int64 k = std::max<sqlite3_int64>(0, (desde - 32) / marco);
    for (; 32 + (k + 1) * marco <= tamano; ++k) {
        unsigned char m[kCabeceraMarco];
        if (f->pMethods->xRead(f, m, kCabeceraMarco, 32 + k * marco) != SQLITE_OK)
            return -1;
        if (std::memcmp(m + 8, cabecera + 16, 8) != 0)
            break;
    }
    return 32 + k * marco;
}

// With the write lock held: whether WAL file `wal` holds frames past its live log that a step may cut,
// with the file's size, how far it may be cut (`hasta`), where the live log ends (`fin`) and the header
// in front of it. The live log is looked for from `desde` on, where it was found to end under the same
// header (looked for from there under another, the end found is never short of the live log's). The header
// of a log with no live frame is zeroed first (`escrita` then), so that what the steps leave is no log.
bool MidePaso(Archivo* wal, sqlite3_int64 meta, const unsigned char* salViejo, sqlite3_int64 desde,
              sqlite3_int64& tamano, sqlite3_int64& hasta, sqlite3_int64& fin, unsigned char (&cabecera)[32],
              bool& escrita) {
    sqlite3_file* real = wal->real;
    escrita = false;
    if (real->pMethods->xFileSize(real, &tamano) != SQLITE_OK)
        return false;
    fin = FinDelLog(real, std::max(meta, desde), tamano, meta == 0 ? salViejo : nullptr);
    // The live log stays, with the zeros ahead of it.
    hasta = fin < 0 ? tamano : fin == 0 ? meta : std::max(meta, (fin / kTramo + 1) * kTramo);
    if (hasta >= tamano)
        return false;
    std::memset(cabecera, 0, sizeof cabecera);
    if (tamano >= 32 && real->pMethods->xRead(real, cabecera, 32, 0) != SQLITE_OK)
        return false;
    static const unsigned char nada[32] = {};
    if (fin == 0 && tamano >= 32 && std::memcmp(cabecera, nada, 32) != 0) {
        if (real->pMethods->xWrite(real, nada, 32, 0) != SQLITE_OK)
            return false;
        escrita = true;
    }
    if (fin == 0)
        std::memset(cabecera, 0, sizeof cabecera);
    return true;
}

// The cut to `meta` ended (or can't go on): unless SQLite asked for another since, none is pending.
bool Termina(EstadoWal* e, sqlite3_int64 meta) {
    std::lock_guard<std::mutex> guarda(e->mutex);
    if (e->meta == meta)
        e->meta = -1;
    return false;
}

} // namespace

bool EncogeWal(sqlite3* db, int pasos) {
    sqlite3_file* f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        f->pMethods != &kBase)
        return false;
    // The header this call synced, with the file as it was then: a step whose header is still that one,
    // and was not written since, cuts at once.
    bool haySincronizada = false;
    unsigned char sincronizada[32];
    // Where the live log under that header was found to end: it only grows until the header changes.
    sqlite3_int64 finVisto = 0;
    int hechos = 0, cambiadas = 0; // steps cut, and syncs made because the header changed
    for (;;) {
        Archivo* wal = reinterpret_cast<Archivo*>(f)->pareja;
        if (!wal)
            return false;
        EstadoWal* e = wal->estado;
        sqlite3_int64 meta;
        unsigned char salViejo[8];
        {
            std::lock_guard<std::mutex> guarda(e->mutex);
            meta = e->meta;
            std::memcpy(salViejo, e->salViejo, 8);
        }
        if (meta < 0)
            return false;
        if (hechos >= pasos)
            return true;
        // The writers queued behind a step take the lock before the next one.
        if (hechos > 0)
            std::this_thread::sleep_for(kPausaEncoge);
        // Each step looks at the file and cuts it with the write lock held, so that no writer (of this
        // process or another) adds frames or starts the log over meanwhile. A step holds the writers
        // for as long as the disk takes to free its blocks, so the steps are short ones.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return true; // the next round tries again
        wal = reinterpret_cast<Archivo*>(f)->pareja;
        sqlite3_file* real = wal ? wal->real : nullptr;
        sqlite3_int64 tamano = 0, hasta = 0, fin = 0;
        unsigned char cabecera[32];
        bool escrita = false;
        const bool corta =
            wal && MidePaso(wal, meta, salViejo, finVisto, tamano, hasta, fin, cabecera, escrita);
        if (corta)
            finVisto = std::max<sqlite3_int64>(fin, 0);
        // The header on the disk before the cut may be (see EstadoWal). A header changed or written
        // since this call's sync is synced first, with no writer held back (a sync with the lock held
        // kept every till waiting 30-65 ms whenever the disk was busy), and the step is looked at
        // again. A new log's header always carries a new salt, so a header alike in every byte and
        // not written by this step is the one synced. A log that starts over that often is left to
        // the next round.
        if (corta && (!haySincronizada || escrita || std::memcmp(cabecera, sincronizada, 32) != 0)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (haySincronizada && ++cambiadas > 3)
                return true;
            if (real->pMethods->xSync(real, SQLITE_SYNC_NORMAL) != SQLITE_OK)
                return Termina(e, meta);
            haySincronizada = true;
            std::memcpy(sincronizada, cabecera, 32);
            // An end found under another header may lie past the live log (never short of it): the
            // step is looked at again from the start.
            finVisto = 0;
            continue;
        }
        bool sigue = false;
        if (corta) {
            const sqlite3_int64 paso = std::max(hasta, tamano - kPasoEncoge);
            sigue = real->pMethods->xTruncate(real, paso) == SQLITE_OK && paso > hasta;
            ++hechos;
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!sigue)
            return Termina(e, meta);
    }
}

} // namespace velantro
