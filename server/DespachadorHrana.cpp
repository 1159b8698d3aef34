#include "server/DespachadorHrana.h"

#include <algorithm>
#include <cctype>

namespace velantro {

namespace {

const char* const kPrefijos[] = {"/", "/ReglasNegocio/Quorvandel/"};

struct Extremo {
    const char* metodo;
    const char* ruta;
};
const Extremo kExtremos[] = {
    {"GET", "v2"}, {"POST", "v2/pipeline"}, {"GET", "v3"}, {"POST", "v3/pipeline"}, {"POST", "v3/cursor"}};

// The path relative to the longest prefix it starts with.
std::string Relativa(const std::string& ruta) {
    std::string mejor;
    size_t largo = 0;
    for (const std::string prefijo : kPrefijos)
        if (ruta.compare(0, prefijo.size(), prefijo) == 0 && prefijo.size() > largo) {
            largo = prefijo.size();
            mejor = ruta.substr(prefijo.size());
        }
    return largo ? mejor : std::string();
}

// Only the JSON encoding is served: a Protobuf body is refused rather than misread as JSON. Any
// other type is read as JSON, as clients and tools label it loosely.
bool EsProtobuf(const std::string& tipoContenido) {
    std::string tipo = tipoContenido.substr(0, tipoContenido.find(';'));
    tipo.erase(std::remove_if(tipo.begin(), tipo.end(), [](unsigned char c) { return std::isspace(c); }),
               tipo.end());
    std::transform(tipo.begin(), tipo.end(), tipo.begin(), [](unsigned char c) { return std::tolower(c); });
    return tipo == "application/x-protobuf" || tipo == "application/protobuf";
}

RespuestaHttp Falla(int estado, const std::string& mensaje, const std::string& codigo) {
    RespuestaHttp r;
    r.estado = estado;
    r.cuerpo = ProcesadorPipeline::CuerpoError(mensaje, codigo);
    return r;
}

} // namespace

bool DespachadorHrana::Sirve(const std::string& ruta) {
    const std::string relativa = Relativa(ruta);
    return std::any_of(std::begin(kExtremos), std::end(kExtremos),
                       [&](const Extremo& e) { return relativa == e.ruta; });
}

RespuestaHttp DespachadorHrana::Atiende(const std::string& metodo, const std::string& ruta,
                                        const std::string& cuerpo, const std::string& tipoContenido,
                                        const ContextoPeticion& recibido) const {
    const std::string relativa = Relativa(ruta);
    const auto extremo = std::find_if(std::begin(kExtremos), std::end(kExtremos),
                                      [&](const Extremo& e) { return relativa == e.ruta; });
    if (extremo == std::end(kExtremos))
        return Falla(404, "No existe " + ruta, "NOT_FOUND");
    if (metodo != extremo->metodo)
        return Falla(405, "Método no permitido en " + ruta, "METHOD_NOT_ALLOWED");

    RespuestaHttp r;
    if (metodo == "GET") {
        r.cuerpo = "{}";
        return r;
    }
    if (EsProtobuf(tipoContenido))
        return Falla(415, "Solo se acepta la codificación JSON", "UNSUPPORTED_MEDIA_TYPE");
    ContextoPeticion contexto = recibido;
    contexto.memoriaRespuesta = &r.memoria;
    if (relativa == "v2/pipeline") {
        r.estado = procesador_.Procesa(cuerpo, r.cuerpo, 2, contexto);
    } else if (relativa == "v3/pipeline") {
        r.estado = procesador_.Procesa(cuerpo, r.cuerpo, 3, contexto);
    } else {
        r.estado = procesador_.ProcesaCursor(cuerpo, r.cuerpo, contexto);
        if (r.estado == 200)
            r.tipo = "text/plain; charset=utf-8";
    }
    return r;
}

} // namespace velantro
