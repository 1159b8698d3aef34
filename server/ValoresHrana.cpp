/*
 * Converts single values between the protocol's JSON and SQLite, one way for statement parameters
 * and the other for result columns. Both use an object whose "type" says how to read the rest:
 * "value" for numbers and text, "base64" for blobs, nothing more for null. No state is kept
 * between calls, and bad input or a failed bind leaves as an ErrorPeticion carrying a message and
 * a code, so callers have no result code to check.
 */
#include "server/ValoresHrana.h"

#include "server/Base64.h"
#include "server/ErrorPeticion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velantro {

namespace {

[[noreturn]] void ValorInvalido(const std::string& detalle) {
    throw ErrorPeticion("Valor inválido: " + detalle, "ARGS_INVALID");
}

// The reference points into `valor` and is good only as long as that object lives.
const nlohmann::json& Campo(const nlohmann::json& valor, const char* nombre) {
    auto it = valor.find(nombre);
    if (it == valor.end())
        ValorInvalido(std::string("falta \"") + nombre + "\"");
    return *it;
}

// Integers travel as decimal text so that 64-bit values survive JSON readers that only know doubles.
sqlite3_int64 EnteroDeTexto(const std::string& texto) {
    // Twenty characters fit the longest 64-bit value, -9223372036854775808, sign included.
    if (texto.empty() || texto.size() > 20)
        ValorInvalido("entero mal escrito");
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        // strtoll would skip leading spaces; this check refuses them, and takes a sign only in
        // first place.
        if (!((c >= '0' && c <= '9') || (i == 0 && (c == '-' || c == '+'))))
            ValorInvalido("entero mal escrito");
    }
    // strtoll sets errno on overflow but doesn't clear it on success, so an older ERANGE would be
    // mistaken for this number's. Twenty nines pass the checks above and are caught here.
    errno = 0;
    char* fin = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fin, 10);
    if (errno == ERANGE || fin != texto.c_str() + texto.size() || fin == texto.c_str() ||
        (texto.size() == 1 && (texto[0] == '-' || texto[0] == '+')))
        ValorInvalido("entero fuera de rango");
    return static_cast<sqlite3_int64>(v);
}

void Verifica(int rc, sqlite3_stmt* sentencia) {
    if (rc == SQLITE_OK)
        return;
    // A parameter number the statement lacks is reported as a bad argument, apart from SQLite's
    // other errors.
    if (rc == SQLITE_RANGE)
        throw ErrorPeticion("Índice de parámetro fuera de rango", "ARGS_INVALID");
    throw ErrorPeticion(sqlite3_errmsg(sqlite3_db_handle(sentencia)), "SQLITE_ERROR");
}

} // namespace

// `indice` counts from 1, as SQLite numbers parameters, while LeeColumna's `columna` counts from
// 0.
void ValoresHrana::Enlaza(sqlite3_stmt* sentencia, int indice, const nlohmann::json& valor) {
    if (!valor.is_object())
        ValorInvalido("se esperaba un objeto");
    const nlohmann::json& tipo = Campo(valor, "type");
    if (!tipo.is_string())
        ValorInvalido("\"type\" debe ser texto");
    const std::string t = tipo.get<std::string>();
    if (t == "null") {
        Verifica(sqlite3_bind_null(sentencia, indice), sentencia);
    } else if (t == "integer") {
        const nlohmann::json& v = Campo(valor, "value");
        if (!v.is_string())
            ValorInvalido("un entero viaja como texto decimal");
        Verifica(sqlite3_bind_int64(sentencia, indice, EnteroDeTexto(v.get<std::string>())), sentencia);
    } else if (t == "float") {
        const nlohmann::json& v = Campo(valor, "value");
        // A JSON number without decimals is accepted too and bound as a double.
        if (!v.is_number())
            ValorInvalido("\"float\" debe ser un número");
        Verifica(sqlite3_bind_double(sentencia, indice, v.get<double>()), sentencia);
    } else if (t == "text") {
        const nlohmann::json& v = Campo(valor, "value");
        if (!v.is_string())
            ValorInvalido("\"text\" debe ser texto");
        const std::string& s = v.get_ref<const std::string&>();
        // The length is given in bytes, so a zero byte inside the text doesn't cut it short.
        Verifica(sqlite3_bind_text64(sentencia, indice, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
                 sentencia);
    } else if (t == "blob") {
        const nlohmann::json& v = Campo(valor, "base64");
        std::string datos;
        if (!v.is_string() || !DecodificaBase64(v.get<std::string>(), datos))
            ValorInvalido("\"base64\" mal codificado");
        // `datos` ends with this branch, so SQLite must take its own copy. An empty blob is bound
        // as a blob of no bytes, not as NULL.
        Verifica(sqlite3_bind_blob64(sentencia, indice, datos.data(), datos.size(), SQLITE_TRANSIENT),
                 sentencia);
    } else {
        ValorInvalido("tipo desconocido");
    }
}

nlohmann::json ValoresHrana::LeeColumna(sqlite3_stmt* sentencia, int columna) {
    switch (sqlite3_column_type(sentencia, columna)) {
    case SQLITE_INTEGER:
        // 9007199254740993 would lose its last digit as a double; as text it arrives whole.
        return {{"type", "integer"}, {"value", std::to_string(sqlite3_column_int64(sentencia, columna))}};
    case SQLITE_FLOAT: {
        // JSON has no infinity (SQLite stores no NaN): written as a number it would go out as null,
        // and a client would reject the whole result. The statement fails instead, saying why.
        const double v = sqlite3_column_double(sentencia, columna);
        if (!std::isfinite(v))
            throw ErrorPeticion(
                "El resultado contiene un número real infinito, que la respuesta no puede llevar",
                "FLOAT_NOT_FINITE");
        return {{"type", "float"}, {"value", v}};
    }
    case SQLITE_TEXT: {
        // The text is fetched before its size, so that the byte count is that of the UTF-8 form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(sentencia, columna));
        const int n = sqlite3_column_bytes(sentencia, columna);
        return {{"type", "text"}, {"value", std::string(p ? p : "", static_cast<size_t>(n))}};
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(sentencia, columna));
        const int n = sqlite3_column_bytes(sentencia, columna);
        // SQLite returns a null pointer for a blob of no bytes, which is sent as an empty string
        // and keeps its type.
        return {{"type", "blob"},
                {"base64", CodificaBase64(std::string(p ? p : "", static_cast<size_t>(n)))}};
    }
    default:
        return {{"type", "null"}};
    }
}

} // namespace velantro
