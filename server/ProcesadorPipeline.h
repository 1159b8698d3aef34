#pragma once

#include "server/RegistroFlujos.h"

#include <nlohmann/json.hpp>
#include <string>

namespace velantro {

class EjecutorSentencias;

// The body of a pipeline or cursor request in, the HTTP status and the body to answer out. Knows
// nothing of sockets, so the HTTP server, the tests and the fuzzer all drive the same code; versions
// 2 and 3 of the protocol share it, version 3 only adds get_autocommit and the cursor.
class ProcesadorPipeline {
public:
    ProcesadorPipeline(RegistroFlujos& registro, size_t maxCuerpo)
        : registro_(registro), maxCuerpo_(maxCuerpo) {}

    // POST v2/pipeline (version 2) or v3/pipeline (version 3).
    int Procesa(const std::string& cuerpo, std::string& respuesta, int version = 2);
    // POST v3/cursor: the first line is {"baton", "base_url"}, every further line one cursor entry.
    int ProcesaCursor(const std::string& cuerpo, std::string& respuesta);

    // The body of an HTTP error: {"message": ..., "code": ...}.
    static std::string CuerpoError(const std::string& mensaje, const std::string& codigo);

private:
    // Parses the body and takes its stream (a new one for a null baton); `campo` is the member the
    // body must carry and `lista` whether it is an array. 0 when it worked, else the HTTP status
    // with `respuesta` filled.
    int Abre(const std::string& cuerpo, const char* campo, bool lista, nlohmann::json& peticion,
             std::shared_ptr<FlujoBD>& flujo, std::string& respuesta);
    nlohmann::json Atiende(const nlohmann::json& peticion, EjecutorSentencias& ejecutor, int version,
                           bool& cerrado);

    RegistroFlujos& registro_;
    size_t maxCuerpo_;
};

} // namespace velantro
