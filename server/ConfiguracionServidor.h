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
    // SQLite's synchronous mode on the clients' streams. "FULL": a commit is on the disk before it is
    // answered. "NORMAL" (WAL synced only at checkpoints) is faster, but a power cut can lose the
    // last commits, never the file's soundness; these are a shop's sales, so FULL stays the default.
    // Anything else is refused at start.
    std::string sincronizacion = "FULL";
};

} // namespace velantro
