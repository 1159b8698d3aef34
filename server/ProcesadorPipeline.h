#pragma once

#include "server/RegistroFlujos.h"

#include <string>

namespace velantro {

// The body of POST v2/pipeline in, the HTTP status and the body to answer out. Knows nothing of
// sockets, so the HTTP server, the tests and the fuzzer all drive the same code.
class ProcesadorPipeline {
public:
    // `maxRespuesta`: the most a request's answer may hold (EjecutorSentencias counts it).
    ProcesadorPipeline(RegistroFlujos& registro, size_t maxCuerpo, size_t maxRespuesta = 64u << 20)
        : registro_(registro), maxCuerpo_(maxCuerpo), maxRespuesta_(maxRespuesta) {}

    int Procesa(const std::string& cuerpo, std::string& respuesta);

    // The body of an HTTP error: {"message": ..., "code": ...}.
    static std::string CuerpoError(const std::string& mensaje, const std::string& codigo);

private:
    RegistroFlujos& registro_;
    size_t maxCuerpo_;
    size_t maxRespuesta_;
};

} // namespace velantro
