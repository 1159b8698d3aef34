#pragma once

#include "server/ProcesadorPipeline.h"

#include <string>

namespace velantro {

// What the HTTP layer sends back.
struct RespuestaHttp {
    int estado = 200;
    std::string tipo = "application/json";
    std::string cuerpo;
    // The body's share of the server's memory budget, to hold until the body is sent.
    ReservaMemoria memoria;
};

// The protocol's endpoints without the HTTP library: method, path, body and content type of an
// authorised request in, status, content type and body out. Serves, under "/" and
// "/ReglasNegocio/Quorvandel/": GET v2, POST v2/pipeline, GET v3, POST v3/pipeline, POST v3/cursor.
class DespachadorHrana {
public:
    explicit DespachadorHrana(ProcesadorPipeline& procesador) : procesador_(procesador) {}

    // `contexto`: the address new streams count against ("" for none) and what the HTTP layer
    // follows of the request.
    RespuestaHttp Atiende(const std::string& metodo, const std::string& ruta, const std::string& cuerpo,
                          const std::string& tipoContenido = "application/json",
                          const ContextoPeticion& contexto = {}) const;

    // Whether `ruta` is one of its endpoints, whatever the method (the HTTP layer authorises those).
    static bool Sirve(const std::string& ruta);

private:
    ProcesadorPipeline& procesador_;
};

} // namespace velantro
