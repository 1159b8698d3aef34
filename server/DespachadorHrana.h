#pragma once

#include "server/ProcesadorPipeline.h"

#include <string>
#include <utility>
#include <vector>

namespace velantro {

// What the HTTP layer sends back.
struct RespuestaHttp {
    int estado = 200;
    std::string tipo = "application/json";
    std::string cuerpo;
};

// The protocol's endpoints without the HTTP library: method, path, body and content type of an
// authorised request in, status, content type and body out. Serves, under "/" and
// "/ReglasNegocio/Quorvandel/": GET v2, POST v2/pipeline, GET v3, POST v3/pipeline, POST v3/cursor.
class DespachadorHrana {
public:
    explicit DespachadorHrana(ProcesadorPipeline& procesador) : procesador_(procesador) {}

    RespuestaHttp Atiende(const std::string& metodo, const std::string& ruta, const std::string& cuerpo,
                          const std::string& tipoContenido = "application/json") const;

    // Every (method, full path) it answers, for the HTTP layer to route to Atiende.
    static std::vector<std::pair<std::string, std::string>> Rutas();

private:
    ProcesadorPipeline& procesador_;
};

} // namespace velantro
