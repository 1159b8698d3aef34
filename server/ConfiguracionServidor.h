#pragma once

#include <cstddef>
#include <string>

namespace velantro {

struct ConfiguracionServidor {
    std::string rutaBD;
    std::string host = "127.0.0.1";
    int puerto = 8088; // 0: any free port (tests)
    std::string usuario, contrasena;
    size_t maxCuerpo = 16u << 20;
    int inactividadSegundos = 600; // a stream idle this long is closed
    // A stream idle this long inside an open transaction is rolled back and closed: a till that
    // vanished mid-sale releases the write lock after this. A statement waits for the lock this
    // long plus five seconds, so a till queued behind it gets through.
    int expiraTransaccionSegundos = 15;
    // One statement may run this long, its wait for the lock included; it then ends with an error.
    int limiteSentenciaSegundos = 30;
    // Largest answer a pipeline request gets; past it the statement that goes over fails.
    size_t maxRespuesta = 64u << 20;
    size_t maxFlujos = 512;
    // Client connections served at once (each has its own thread); past this a request gets 503.
    int maxConexiones = 512;
    // A connection must send its first request's headers within this time.
    int esperaEncabezadosSegundos = 10;
    // A keep-alive connection with no request for this long is closed.
    int inactividadConexionSegundos = 30;
    // SQLite's synchronous mode on the clients' streams. "FULL": a commit is on the disk before it is
    // answered. "NORMAL" (WAL synced only at checkpoints) is faster, but a power cut can lose the
    // last commits, never the file's soundness; these are a shop's sales, so FULL stays the default.
    // Anything else is refused at start.
    std::string sincronizacion = "FULL";
};

} // namespace velantro
