#pragma once

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace velantro {

// Typed values as they travel in the pipeline: {"type":"null"}, {"type":"integer","value":"123"},
// {"type":"float","value":1.5}, {"type":"text","value":"..."}, {"type":"blob","base64":"..."}.
class ValoresHrana {
public:
    // Binds one value to parameter `indice`; throws ErrorPeticion when the value is malformed.
    static void Enlaza(sqlite3_stmt* sentencia, int indice, const nlohmann::json& valor);
    // The value of column `columna` of the current row, with the type SQLite holds for it.
    static nlohmann::json LeeColumna(sqlite3_stmt* sentencia, int columna);
};

} // namespace velantro
