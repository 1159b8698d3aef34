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
};

} // namespace velantro
