#pragma once

#include <string>
#include <utility>
#include <vector>

// How one fuzz input becomes a conversation with the server, shared by the fuzzer and the
// regression test so a kept input replays exactly as it was found.
//
// The input is up to kMaxCuerpos pipeline bodies separated by NUL bytes (a NUL never appears in a
// JSON text). Every "@BATON@" in a body is replaced by the baton the previous body got back, so an
// input can carry a stream across requests the way a client does. A body that starts with "@V3@"
// goes to v3/pipeline, one that starts with "@CURSOR@" to v3/cursor, any other to v2/pipeline.
namespace entrada_fuzz {

constexpr size_t kMaxCuerpos = 8;
constexpr const char* kMarcaBaton = "@BATON@";

inline std::vector<std::string> Cuerpos(const std::string& entrada) {
    std::vector<std::string> cuerpos;
    size_t inicio = 0;
    while (cuerpos.size() < kMaxCuerpos) {
        const size_t fin = entrada.find('\0', inicio);
        cuerpos.push_back(
            entrada.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio));
        if (fin == std::string::npos)
            break;
        inicio = fin + 1;
    }
    return cuerpos;
}

// The endpoint of `cuerpo`, whose marker is taken off.
inline std::string Ruta(std::string& cuerpo) {
    for (const auto& [marca, ruta] : {std::pair<std::string, const char*>{"@V3@", "/v3/pipeline"},
                                      std::pair<std::string, const char*>{"@CURSOR@", "/v3/cursor"}})
        if (cuerpo.compare(0, marca.size(), marca) == 0) {
            cuerpo.erase(0, marca.size());
            return ruta;
        }
    return "/v2/pipeline";
}

inline std::string PonBaton(std::string cuerpo, const std::string& baton) {
    const std::string marca = kMarcaBaton;
    for (size_t p = cuerpo.find(marca); p != std::string::npos; p = cuerpo.find(marca, p + baton.size()))
        cuerpo.replace(p, marca.size(), baton);
    return cuerpo;
}

// The baton of an answer, found without a JSON library (the test and the fuzzer both use it):
// the server writes it as "baton":"<64 hex digits>".
inline std::string BatonDe(const std::string& respuesta) {
    const std::string clave = "\"baton\":\"";
    const size_t p = respuesta.find(clave);
    if (p == std::string::npos)
        return {};
    const size_t inicio = p + clave.size();
    const size_t fin = respuesta.find('"', inicio);
    return fin == std::string::npos ? std::string() : respuesta.substr(inicio, fin - inicio);
}

inline std::string CierraFlujo(const std::string& baton) {
    return "{\"baton\":\"" + baton + "\",\"requests\":[{\"type\":\"close\"}]}";
}

} // namespace entrada_fuzz
