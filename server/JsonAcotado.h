#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace velantro {

// Why a body could not be read as a bounded JSON document.
enum class FalloJson { Ninguno, Sintaxis, Profundidad, Elementos, Memoria };

// Parses `texto` into `destino` as json::parse does, but gives up as soon as the document nests
// deeper than `maxProfundidad`, an array holds more than `maxElementos` values, or its tree would take
// more than about `maxBytes` of memory: a small body of nested brackets or of tiny values must not
// cost the server hundreds of megabytes (or a minute) before it is refused. The tree is built from the
// parser's events, so nothing past a bound is ever allocated.
FalloJson ParseaJsonAcotado(const std::string& texto, size_t maxProfundidad, size_t maxElementos,
                            size_t maxBytes, nlohmann::json& destino);

// `texto` as a JSON string (quotes included) appended to `salida`; bytes that aren't UTF-8 become
// U+FFFD, as in every answer of the server.
void EscribeTextoJson(std::string& salida, const char* texto, size_t largo);
inline void EscribeTextoJson(std::string& salida, const std::string& texto) {
    EscribeTextoJson(salida, texto.data(), texto.size());
}

} // namespace velantro
