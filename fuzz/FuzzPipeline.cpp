// libFuzzer target: arbitrary bytes into the server's pipeline and cursor handling (JSON parsing,
// request dispatch, value decoding, baton lookup), no socket, against a migrated database in a temp folder.

#include "EntradaFuzz.h"
#include "server/ServidorBD.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

// Arbitrary SQL is part of the input, so a recursive query could run for ever or a zeroblob()
// could ask for a gigabyte; those are the client's own statements, not faults of the pipeline.
// Every connection the server opens gets a time budget per input, a heap ceiling and no ATTACH
// (which also stops VACUUM INTO), so the fuzzer spends its time on the request handling and
// never writes files outside its folder.
Reloj::time_point gLimite = Reloj::time_point::max();
constexpr auto kPresupuesto = std::chrono::milliseconds(500);
constexpr int kEntradasPorBase = 5000; // a fresh database now and then: inputs may drop tables

int Interrumpe(void*) {
    return Reloj::now() > gLimite ? 1 : 0;
}

int PreparaConexion(sqlite3* db, char**, const void*) {
    sqlite3_progress_handler(db, 1000, Interrumpe, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    return SQLITE_OK;
}

std::string gCarpeta;
std::unique_ptr<velantro::ServidorBD> gServidor;
int gEntradas = 0;

void BorraBase() {
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"})
        std::remove((gCarpeta + "/fuzz.db" + sufijo).c_str());
}

void NuevoServidor() {
    gServidor.reset();
    BorraBase();
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = gCarpeta + "/fuzz.db";
    cfg.puerto = 0;
    cfg.usuario = "fuzz";
    cfg.contrasena = "fuzz";
    gServidor = std::make_unique<velantro::ServidorBD>(cfg);
    gLimite = Reloj::time_point::max();
    if (!gServidor->PreparaBase()) {
        std::fprintf(stderr, "fuzz_pipeline: %s\n", gServidor->UltimoError().c_str());
        std::abort();
    }
}

void Termina() {
    gServidor.reset();
    BorraBase();
    rmdir(gCarpeta.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sqlite3_hard_heap_limit64(64 << 20);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(PreparaConexion));
    const char* tmp = std::getenv("TMPDIR");
    std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/velantro-fuzz.XXXXXX";
    std::vector<char> ruta(plantilla.begin(), plantilla.end());
    ruta.push_back('\0');
    if (!mkdtemp(ruta.data())) {
        std::perror("fuzz_pipeline: mkdtemp");
        std::abort();
    }
    gCarpeta = ruta.data();
    NuevoServidor();
    std::atexit(Termina);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (++gEntradas % kEntradasPorBase == 0)
        NuevoServidor();
    const std::string entrada(reinterpret_cast<const char*>(datos), largo);
    std::vector<std::string> batones;
    std::string baton;
    gLimite = Reloj::now() + kPresupuesto;
    for (const std::string& cuerpo : entrada_fuzz::Cuerpos(entrada)) {
        std::string texto = cuerpo;
        const std::string ruta = entrada_fuzz::Ruta(texto);
        const velantro::RespuestaHttp r =
            gServidor->Despacha("POST", ruta, entrada_fuzz::PonBaton(texto, baton));
        const int estado = r.estado;
        const std::string& respuesta = r.cuerpo;
        if (estado != 200 && estado != 400 && estado != 413 && estado != 500)
            std::abort(); // the handler answered with a status no client expects
        if (respuesta.empty())
            std::abort(); // every answer carries a body
        const std::string nuevo = entrada_fuzz::BatonDe(respuesta);
        if (!nuevo.empty()) {
            baton = nuevo;
            batones.push_back(nuevo);
        }
    }
    // Every stream the input opened is closed again, so connections don't pile up across inputs;
    // a baton a later body already used is simply refused.
    gLimite = Reloj::time_point::max();
    for (const std::string& b : batones) {
        std::string respuesta;
        gServidor->ProcesaPipeline(entrada_fuzz::CierraFlujo(b), respuesta);
    }
    return 0;
}
