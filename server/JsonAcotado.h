#pragma once

#include "server/PresupuestoMemoria.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace velantro {

// Why a body could not be read as a bounded JSON document.
enum class FalloJson { Ninguno, Sintaxis, Profundidad, Elementos, Memoria, Presupuesto };

// Parses `texto` into `destino` as json::parse does, but gives up as soon as the document nests
// deeper than `maxProfundidad`, an array holds more than `maxElementos` values, or its tree would take
// more than about `maxBytes` of memory: a small body of nested brackets or of tiny values must not
// cost the server hundreds of megabytes (or a minute) before it is refused. The tree is built from the
// parser's events, so nothing past a bound is ever allocated.
//
// With `reserva`, the tree's memory past its first kArbolLibre bytes is taken from the server's memory
// budget as it grows, before it is allocated, and held in `reserva` (which the caller keeps as long
// as the tree); when the budget has no room within its wait, the result is Presupuesto.
constexpr size_t kArbolLibre = 1u << 20;
FalloJson ParseaJsonAcotado(const std::string& texto, size_t maxProfundidad, size_t maxElementos,
                            size_t maxBytes, nlohmann::json& destino, ReservaMemoria* reserva = nullptr);

// `texto` as a JSON string (quotes included) appended to `salida`; bytes that aren't UTF-8 become
// U+FFFD, as in every answer of the server.
void EscribeTextoJson(std::string& salida, const char* texto, size_t largo);
inline void EscribeTextoJson(std::string& salida, const std::string& texto) {
    EscribeTextoJson(salida, texto.data(), texto.size());
}

} // namespace velantro
