#pragma once

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>

namespace velantro {

// One typed value of the protocol, whichever side holds it.
struct ValorHrana {
    enum class Tipo { Nulo, Entero, Real, Texto, Blob };
    Tipo tipo = Tipo::Nulo;
    long long entero = 0;
    double real = 0;
    std::string bytes; // the UTF-8 text or the blob's bytes
};

// Typed values as they travel in the pipeline: {"type":"null"}, {"type":"integer","value":"123"},
// {"type":"float","value":1.5}, {"type":"text","value":"..."}, {"type":"blob","base64":"..."}.
class ValoresHrana {
public:
    // The wire form of a value; the server and the desktop client both write values with it.
    static nlohmann::json Codifica(const ValorHrana& valor);
    // A wire value read back; throws ErrorPeticion when it is malformed.
    static ValorHrana Decodifica(const nlohmann::json& valor);
    // Binds one value to parameter `indice`; throws ErrorPeticion when the value is malformed.
    static void Enlaza(sqlite3_stmt* sentencia, int indice, const nlohmann::json& valor);
    // The same for a value decoded already.
    static void Enlaza(sqlite3_stmt* sentencia, int indice, const ValorHrana& valor);
    // The value of column `columna` of the current row, with the type SQLite holds for it.
    static nlohmann::json LeeColumna(sqlite3_stmt* sentencia, int columna);
};

} // namespace velantro
