#include "server/VistaInstantanea.h"

#include "server/VfsWal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <shared_mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velantro {

struct Vista;

// A reader-writer lock that lets a waiting writer in before new readers: the views of four reports
// reading whole tables take it shared without pause, and the checkpoint that waits for it holds the
// tills back meanwhile (the system's default lets readers in while any reader holds it).
class CandadoEscritorPrimero {
public:
    CandadoEscritorPrimero() {
        pthread_rwlockattr_t atributos;
        pthread_rwlockattr_init(&atributos);
        pthread_rwlockattr_setkind_np(&atributos, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&candado_, &atributos);
        pthread_rwlockattr_destroy(&atributos);
    }
    ~CandadoEscritorPrimero() { pthread_rwlock_destroy(&candado_); }
    CandadoEscritorPrimero(const CandadoEscritorPrimero&) = delete;
    CandadoEscritorPrimero& operator=(const CandadoEscritorPrimero&) = delete;
    void lock() { pthread_rwlock_wrlock(&candado_); }
    void unlock() { pthread_rwlock_unlock(&candado_); }
    void lock_shared() { pthread_rwlock_rdlock(&candado_); }
    void unlock_shared() { pthread_rwlock_unlock(&candado_); }

private:
    pthread_rwlock_t candado_;
};

struct EstadoVistas {
    // Taken shared by a view's read of the database file, exclusive by a write to it: a view reads a
    // page either before it is written or from what was kept of it.
    CandadoEscritorPrimero mutex;
    std::vector<Vista*> vistas; // under `mutex`
    std::atomic<int> abiertas{0};
    // The database file, read by every view of it. Never closed: closing any descriptor of a file
    // drops every POSIX lock the process holds on it, SQLite's own among them, and without its shared
    // lock another process's connection takes itself for the last one and deletes the live WAL.
    std::once_flag abre;
    int base = -1;
};

namespace {

constexpr const char* kNombreVfs = "velantro-vista";
constexpr const char* kPrefijo = "velantro-vista-";
constexpr int kCabeceraWal = 32;
constexpr int kCabeceraMarco = 24;

// Up to `n` bytes of `fd` from `desde`; how many there were (-1 on an error).
ssize_t Lee(int fd, void* datos, size_t n, off_t desde) {
    size_t hecho = 0;
    while (hecho < n) {
        const ssize_t r = pread(fd, static_cast<char*>(datos) + hecho, n - hecho, desde + off_t(hecho));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        hecho += size_t(r);
    }
    return ssize_t(hecho);
}

bool Escribe(int fd, const void* datos, size_t n, off_t desde) {
    size_t hecho = 0;
    while (hecho < n) {
        const ssize_t r =
            pwrite(fd, static_cast<const char*>(datos) + hecho, n - hecho, desde + off_t(hecho));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        hecho += size_t(r);
    }
    return true;
}

// A file of the system's temporary directory that no name reaches: gone when it is closed.
int AbreTemporal() {
    const char* const dirs[] = {std::getenv("SQLITE_TMPDIR"), std::getenv("TMPDIR"), "/var/tmp", "/tmp"};
    for (const char* dir : dirs) {
        if (!dir || !*dir)
            continue;
        int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        std::string plantilla = std::string(dir) + "/velantro-vista-XXXXXX";
        fd = mkostemp(plantilla.data(), O_CLOEXEC);
        if (fd >= 0) {
            unlink(plantilla.c_str());
            return fd;
        }
    }
    return -1;
}

} // namespace

struct Vista {
    EstadoVistas* estado = nullptr;
    int pagina = 0;
    uint32_t paginas = 0; // the snapshot's database, in pages
    int base = -1;        // the database file (EstadoVistas::base)
    int copia = -1;       // the pages kept for it
    off_t finCopia = 0;
    // Page number -> where its version of the snapshot is in `copia`. Once the view is open, under
    // estado->mutex.
    std::unordered_map<uint32_t, off_t> guardadas;
    bool rota = false;
    long long reservado = 0;
    std::function<bool(long long)> reserva;
    std::function<void(long long)> suelta;

    ~Vista() {
        if (copia >= 0)
            close(copia);
        if (suelta && reservado)
            suelta(reservado);
    }
    // Page `numero` of the snapshot is `datos`; false when it couldn't be kept.
    bool Guarda(uint32_t numero, const unsigned char* datos) {
        auto it = guardadas.find(numero);
        if (it != guardadas.end())
            return Escribe(copia, datos, size_t(pagina), it->second);
        if (!reserva || !reserva(pagina))
            return false;
        reservado += pagina;
        if (!Escribe(copia, datos, size_t(pagina), finCopia))
            return false;
        guardadas.emplace(numero, finCopia);
        finCopia += pagina;
        return true;
    }
};

namespace {

std::mutex gMutexEstados;
std::map<std::string, std::unique_ptr<EstadoVistas>> gEstados;

// Views made and not yet opened by their connection, by the number their file name carries.
std::mutex gMutexPorAbrir;
std::map<uint64_t, std::shared_ptr<Vista>> gPorAbrir;
std::atomic<uint64_t> gSiguiente{1};

// SQLite hands xOpen szOsFile bytes: the main file of a view's connection is this.
struct ArchivoVista {
    sqlite3_file base;
    std::shared_ptr<Vista>* vista;
};

Vista& De(sqlite3_file* f) {
    return **reinterpret_cast<ArchivoVista*>(f)->vista;
}

int VistaCierra(sqlite3_file* f) {
    auto* a = reinterpret_cast<ArchivoVista*>(f);
    Vista& v = **a->vista;
    {
        std::unique_lock<CandadoEscritorPrimero> guarda(v.estado->mutex);
        auto& todas = v.estado->vistas;
        todas.erase(std::remove(todas.begin(), todas.end(), &v), todas.end());
        v.estado->abiertas.fetch_sub(1);
    }
    delete a->vista;
    a->vista = nullptr;
    return SQLITE_OK;
}

int VistaLee(sqlite3_file* f, void* datos, int n, sqlite3_int64 desde) {
    Vista& v = De(f);
    auto* salida = static_cast<unsigned char*>(datos);
    const sqlite3_int64 fin = sqlite3_int64(v.paginas) * v.pagina;
    std::shared_lock<CandadoEscritorPrimero> guarda(v.estado->mutex);
    if (v.rota)
        return SQLITE_IOERR_READ;
    for (int hecho = 0; hecho < n;) {
        const sqlite3_int64 pos = desde + hecho;
        if (pos >= fin) {
            std::memset(salida + hecho, 0, size_t(n - hecho));
            return SQLITE_IOERR_SHORT_READ;
        }
        const auto numero = uint32_t(pos / v.pagina + 1);
        const int dentro = int(pos % v.pagina);
        const int parte = std::min(n - hecho, v.pagina - dentro);
        auto it = v.guardadas.find(numero);
        const ssize_t leidos = it != v.guardadas.end()
                                   ? Lee(v.copia, salida + hecho, size_t(parte), it->second + dentro)
                                   : Lee(v.base, salida + hecho, size_t(parte), pos);
        if (leidos < 0)
            return SQLITE_IOERR_READ;
        // Past the database file's end, as the system VFS reads it: zeros.
        std::memset(salida + hecho + leidos, 0, size_t(parte - leidos));
        hecho += parte;
    }
    return SQLITE_OK;
}

int VistaNoEscribe(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int VistaNoCorta(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int VistaSincroniza(sqlite3_file*, int) {
    return SQLITE_OK;
}
int VistaTamano(sqlite3_file* f, sqlite3_int64* tamano) {
    const Vista& v = De(f);
    *tamano = sqlite3_int64(v.paginas) * v.pagina;
    return SQLITE_OK;
}
int VistaBloquea(sqlite3_file*, int) {
    return SQLITE_OK;
}
int VistaReservado(sqlite3_file*, int* reservado) {
    *reservado = 0;
    return SQLITE_OK;
}
int VistaControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int VistaSector(sqlite3_file*) {
    return 4096;
}
int VistaCaracteristicas(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

constexpr sqlite3_io_methods kMetodosVista = [] {
    sqlite3_io_methods t{};
    t.iVersion = 1;
    t.xClose = VistaCierra;
    t.xRead = VistaLee;
    t.xWrite = VistaNoEscribe;
    t.xTruncate = VistaNoCorta;
    t.xSync = VistaSincroniza;
    t.xFileSize = VistaTamano;
    t.xLock = VistaBloquea;
    t.xUnlock = VistaBloquea;
    t.xCheckReservedLock = VistaReservado;
    t.xFileControl = VistaControl;
    t.xSectorSize = VistaSector;
    t.xDeviceCharacteristics = VistaCaracteristicas;
    return t;
}();

sqlite3_vfs gVfs;
sqlite3_vfs* gBase = nullptr;

bool EsDeVista(const char* nombre) {
    return nombre && std::strstr(nombre, kPrefijo) != nullptr;
}

// The view's own file; every other one a view's connection opens (a sort's, a temporary table's)
// is the system VFS's.
int VfsAbre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    if (!(banderas & SQLITE_OPEN_MAIN_DB))
        return gBase->xOpen(gBase, nombre, f, banderas, salida);
    f->pMethods = nullptr;
    const char* numero = nombre ? std::strstr(nombre, kPrefijo) : nullptr;
    if (!numero)
        return SQLITE_CANTOPEN;
    const uint64_t id = std::strtoull(numero + std::strlen(kPrefijo), nullptr, 10);
    std::shared_ptr<Vista> vista;
    {
        std::lock_guard<std::mutex> guarda(gMutexPorAbrir);
        auto it = gPorAbrir.find(id);
        if (it == gPorAbrir.end())
            return SQLITE_CANTOPEN;
        vista = std::move(it->second);
        gPorAbrir.erase(it);
    }
    auto* a = reinterpret_cast<ArchivoVista*>(f);
    a->vista = nullptr;
    try { // nothing may be thrown through SQLite
        a->vista = new std::shared_ptr<Vista>(vista);
        std::unique_lock<CandadoEscritorPrimero> guarda(vista->estado->mutex);
        vista->estado->vistas.push_back(vista.get());
        vista->estado->abiertas.fetch_add(1);
    } catch (...) {
        delete a->vista;
        return SQLITE_NOMEM;
    }
    f->pMethods = &kMetodosVista;
    if (salida)
        *salida = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int VfsNombreCompleto(sqlite3_vfs*, const char* nombre, int n, char* salida) {
    if (!EsDeVista(nombre))
        return gBase->xFullPathname(gBase, nombre, n, salida);
    sqlite3_snprintf(n, salida, "%s", nombre);
    return SQLITE_OK;
}

int VfsExiste(sqlite3_vfs*, const char* nombre, int banderas, int* existe) {
    if (!EsDeVista(nombre))
        return gBase->xAccess(gBase, nombre, banderas, existe);
    *existe = 0; // a view has no journal, WAL or index of its own
    return SQLITE_OK;
}

int VfsBorra(sqlite3_vfs*, const char* nombre, int sincroniza) {
    return gBase->xDelete(gBase, nombre, sincroniza);
}
int VfsAleatorio(sqlite3_vfs*, int n, char* salida) {
    return gBase->xRandomness(gBase, n, salida);
}
int VfsDuerme(sqlite3_vfs*, int micros) {
    return gBase->xSleep(gBase, micros);
}
int VfsHora(sqlite3_vfs*, double* hora) {
    return gBase->xCurrentTime(gBase, hora);
}
int VfsUltimoError(sqlite3_vfs*, int n, char* salida) {
    return gBase->xGetLastError(gBase, n, salida);
}
int VfsHora64(sqlite3_vfs*, sqlite3_int64* hora) {
    return gBase->xCurrentTimeInt64(gBase, hora);
}

const char* VfsVista() {
    static std::once_flag una;
    static const char* nombre = nullptr;
    std::call_once(una, [] {
        gBase = sqlite3_vfs_find("unix");
        if (!gBase || gBase->iVersion < 2)
            return;
        gVfs = sqlite3_vfs{};
        gVfs.iVersion = 2;
        gVfs.szOsFile = std::max(int(sizeof(ArchivoVista)), gBase->szOsFile);
        gVfs.mxPathname = gBase->mxPathname;
        gVfs.zName = kNombreVfs;
        gVfs.xOpen = VfsAbre;
        gVfs.xDelete = VfsBorra;
        gVfs.xAccess = VfsExiste;
        gVfs.xFullPathname = VfsNombreCompleto;
        gVfs.xRandomness = VfsAleatorio;
        gVfs.xSleep = VfsDuerme;
        gVfs.xCurrentTime = VfsHora;
        gVfs.xGetLastError = VfsUltimoError;
        gVfs.xCurrentTimeInt64 = VfsHora64;
        if (sqlite3_vfs_register(&gVfs, 0) == SQLITE_OK)
            nombre = kNombreVfs;
    });
    return nombre;
}

// The last version up to frame `marco` of every page in the WAL file of `ruta`, kept in `v`, and the
// database's size in pages after that frame's commit. False when the log can't be read as expected.
bool GuardaDelLog(Vista& v, const std::string& ruta, long long marco) {
    // SQLite takes no lock on the WAL file itself: a descriptor of it may be closed.
    const int wal = open((ruta + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (wal < 0)
        return false;
    const std::unique_ptr<const int, void (*)(const int*)> cierra(&wal, [](const int* fd) { close(*fd); });
    bool bien = false;
    unsigned char cabecera[kCabeceraWal];
    if (Lee(wal, cabecera, kCabeceraWal, 0) == kCabeceraWal && int(EnteroGrande(cabecera + 8)) == v.pagina) {
        const off_t tamanoMarco = v.pagina + kCabeceraMarco;
        std::unordered_map<uint32_t, long long> ultimo; // page -> its last frame
        bien = true;
        uint32_t paginas = 0;
        for (long long k = 1; bien && k <= marco; ++k) {
            unsigned char m[kCabeceraMarco];
            bien = Lee(wal, m, kCabeceraMarco, kCabeceraWal + (k - 1) * tamanoMarco) == kCabeceraMarco &&
                   std::memcmp(m + 8, cabecera + 16, 8) == 0;
            if (bien) {
                ultimo[EnteroGrande(m)] = k;
                if (k == marco)
                    paginas = EnteroGrande(m + 4);
            }
        }
        // The snapshot's last frame ends a commit, whose header gives the database's size.
        bien = bien && paginas > 0;
        std::vector<std::pair<long long, uint32_t>> enOrden;
        for (const auto& [numero, k] : ultimo)
            enOrden.emplace_back(k, numero);
        std::sort(enOrden.begin(), enOrden.end());
        std::vector<unsigned char> datos(size_t(v.pagina));
        for (size_t i = 0; bien && i < enOrden.size(); ++i)
            bien = Lee(wal, datos.data(), datos.size(),
                       kCabeceraWal + (enOrden[i].first - 1) * tamanoMarco + kCabeceraMarco) ==
                       ssize_t(datos.size()) &&
                   v.Guarda(enOrden[i].second, datos.data());
        v.paginas = paginas;
    }
    return bien;
}

// Every page of [desde, hasta) of the database file `real` that an open view still reads there, kept
// for it as it is now. Called with e->mutex held exclusive.
void Preserva(EstadoVistas* e, sqlite3_file* real, sqlite3_int64 desde, sqlite3_int64 hasta) {
    std::vector<unsigned char> datos;
    uint32_t leida = 0;
    for (Vista* v : e->vistas) {
        if (v->rota || hasta <= desde)
            continue;
        // Inside SQLite's write: nothing may be thrown through it. A page that can't be kept breaks
        // the view.
        try {
            const auto primera = uint32_t(desde / v->pagina + 1);
            const auto ultima = uint32_t(std::min<sqlite3_int64>((hasta - 1) / v->pagina + 1, v->paginas));
            for (uint32_t numero = primera; numero <= ultima && !v->rota; ++numero) {
                if (v->guardadas.count(numero))
                    continue;
                if (leida != numero || datos.size() != size_t(v->pagina)) {
                    leida = 0;
                    datos.assign(size_t(v->pagina), 0);
                    const int rc = real->pMethods->xRead(real, datos.data(), v->pagina,
                                                         sqlite3_int64(numero - 1) * v->pagina);
                    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) {
                        v->rota = true;
                        break;
                    }
                    leida = numero;
                }
                if (!v->Guarda(numero, datos.data()))
                    v->rota = true;
            }
        } catch (...) {
            v->rota = true;
            leida = 0;
        }
    }
}

} // namespace

EstadoVistas* VistasDe(const char* rutaBase) {
    std::lock_guard<std::mutex> guarda(gMutexEstados);
    auto& e = gEstados[rutaBase];
    if (!e)
        e = std::make_unique<EstadoVistas>();
    return e.get();
}

int EscribeBase(EstadoVistas* e, sqlite3_file* real, const void* datos, int n, sqlite3_int64 desde) {
    if (e->abiertas.load() == 0)
        return real->pMethods->xWrite(real, datos, n, desde);
    std::unique_lock<CandadoEscritorPrimero> guarda(e->mutex);
    Preserva(e, real, desde, desde + n);
    return real->pMethods->xWrite(real, datos, n, desde);
}

int CortaBase(EstadoVistas* e, sqlite3_file* real, sqlite3_int64 tamano) {
    if (e->abiertas.load() == 0)
        return real->pMethods->xTruncate(real, tamano);
    std::unique_lock<CandadoEscritorPrimero> guarda(e->mutex);
    sqlite3_int64 actual = 0;
    if (real->pMethods->xFileSize(real, &actual) == SQLITE_OK)
        Preserva(e, real, tamano, actual);
    return real->pMethods->xTruncate(real, tamano);
}

namespace {

sqlite3* AbreVista(sqlite3* db, const std::function<bool(long long)>& reserva,
                   std::function<void(long long)> suelta) {
    int ranura = -1;
    long long marco = -1;
    if (!LecturaDe(db, ranura, marco) || sqlite3_txn_state(db, "main") != SQLITE_TXN_READ ||
        (ranura > 0 && marco < 0) || !VfsVista())
        return nullptr;
    const char* ruta = sqlite3_db_filename(db, "main");
    if (!ruta || !*ruta)
        return nullptr;
    auto v = std::make_shared<Vista>();
    v->estado = VistasDe(ruta);
    v->reserva = reserva;
    v->suelta = std::move(suelta); // from here on, whatever it reserved goes back with it
    std::call_once(v->estado->abre, [&] { v->estado->base = open(ruta, O_RDONLY | O_CLOEXEC); });
    v->base = v->estado->base;
    v->copia = AbreTemporal();
    unsigned char cabecera[100];
    if (v->base < 0 || v->copia < 0 || Lee(v->base, cabecera, sizeof cabecera, 0) != ssize_t(sizeof cabecera))
        return nullptr;
    // The page size never changes in WAL mode: the file's own header gives it.
    v->pagina = cabecera[16] << 8 | cabecera[17];
    if (v->pagina == 1)
        v->pagina = 65536;
    if (v->pagina < 512 || (v->pagina & (v->pagina - 1)))
        return nullptr;
    if (ranura > 0 && marco > 0) {
        if (!GuardaDelLog(*v, ruta, marco))
            return nullptr;
    } else {
        // Under the first read lock (or with nothing in the log) the snapshot is the file as it is:
        // its size is the header's when the header's own mark says it is current.
        struct stat datos {};
        v->paginas =
            EnteroGrande(cabecera + 92) == EnteroGrande(cabecera + 24) && EnteroGrande(cabecera + 28) > 0
                ? EnteroGrande(cabecera + 28)
            : fstat(v->base, &datos) == 0 ? uint32_t(datos.st_size / v->pagina)
                                          : 0;
    }
    const uint64_t id = gSiguiente.fetch_add(1);
    {
        std::lock_guard<std::mutex> guarda(gMutexPorAbrir);
        gPorAbrir[id] = std::move(v);
    }
    sqlite3* vista = nullptr;
    const std::string nombre = std::string("file:") + kPrefijo + std::to_string(id) + "?immutable=1";
    const int rc = sqlite3_open_v2(
        nombre.c_str(), &vista, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, kNombreVfs);
    {
        std::lock_guard<std::mutex> guarda(gMutexPorAbrir);
        gPorAbrir.erase(id); // when its file never opened
    }
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(vista);
        return nullptr;
    }
    sqlite3_extended_result_codes(vista, 1);
    return vista;
}

} // namespace

sqlite3* AbreVistaInstantanea(sqlite3* db, const std::function<bool(long long)>& reserva,
                              std::function<void(long long)> suelta) {
    try {
        return AbreVista(db, reserva, std::move(suelta));
    } catch (...) { // without memory for it: the stream stays where it is
        return nullptr;
    }
}

bool EsVistaInstantanea(sqlite3* db) {
    sqlite3_file* f = nullptr;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f &&
           f->pMethods == &kMetodosVista;
}

} // namespace velantro
