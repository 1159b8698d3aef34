/*
 * Turns the typed JSON values of a request into SQLite parameters, and result columns back into
 * the same JSON form. On the way in, the JSON overload of Enlaza binds the common types directly
 * and sends the rest through Decodifica to a ValorHrana, which the other overload binds. On the
 * way out, LeeColumna fills a ValorHrana and Codifica makes the JSON. What the checks here refuse
 * is thrown as ErrorPeticion, its code separating bad arguments, SQLite errors and infinite
 * results. No state is kept between calls, but a statement must be standing on a row before
 * LeeColumna reads it.
 */
#include "common/ValoresHrana.h"

#include "common/Base64.h"
#include "common/ErrorPeticion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velantro {

namespace {

// Being noreturn, it lets a caller use a field right after the check that guards it, with no else
// branch.
[[noreturn]] void ValorInvalido(const std::string& detalle) {
    throw ErrorPeticion("Valor inválido: " + detalle, "ARGS_INVALID");
}

// The reference points into `valor` and lives no longer than it. A field that is present but null
// counts as found; the caller's own type check then refuses it.
const nlohmann::json& Campo(const nlohmann::json& valor, const char* nombre) {
    auto it = valor.find(nombre);
    if (it == valor.end())
        ValorInvalido(std::string("falta \"") + nombre + "\"");
    return *it;
}

// Integers travel as decimal text so that 64-bit values survive JSON readers that only know doubles.
sqlite3_int64 EnteroDeTexto(const std::string& texto) {
    // Twenty characters hold the longest 64-bit value, "-9223372036854775808": a sign and 19
    // digits. Leading zeros count towards the limit too.
    if (texto.empty() || texto.size() > 20)
        ValorInvalido("entero mal escrito");
    // strtoll skips leading blanks by itself, so " 5" would pass without this check. A sign is
    // accepted in first place only.
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (!((c >= '0' && c <= '9') || (i == 0 && (c == '-' || c == '+'))))
            ValorInvalido("entero mal escrito");
    }
    // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would refuse a good number. "9223372036854775808" passes the checks above, and only ERANGE
    // tells it from the largest valid value.
    errno = 0;
    char* fin = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fin, 10);
    if (errno == ERANGE || fin != texto.c_str() + texto.size() || fin == texto.c_str() ||
        (texto.size() == 1 && (texto[0] == '-' || texto[0] == '+')))
        ValorInvalido("entero fuera de rango");
    return static_cast<sqlite3_int64>(v);
}

// The message belongs to the connection and describes its latest failed call, so this has to run
// right after the bind, before anything else uses that connection. SQLITE_RANGE means an index
// below 1 or past the statement's last parameter.
void Verifica(int rc, sqlite3_stmt* sentencia) {
    if (rc == SQLITE_OK)
        return;
    if (rc == SQLITE_RANGE)
        throw ErrorPeticion("Índice de parámetro fuera de rango", "ARGS_INVALID");
    throw ErrorPeticion(sqlite3_errmsg(sqlite3_db_handle(sentencia)), "SQLITE_ERROR");
}

} // namespace

nlohmann::json ValoresHrana::Codifica(const ValorHrana& valor) {
    switch (valor.tipo) {
    case ValorHrana::Tipo::Entero:
        // As a double, 9007199254740993 would reach the client as 9007199254740992.
        return {{"type", "integer"}, {"value", std::to_string(valor.entero)}};
    case ValorHrana::Tipo::Real:
        return {{"type", "float"}, {"value", valor.real}};
    case ValorHrana::Tipo::Texto:
        return {{"type", "text"}, {"value", valor.bytes}};
    case ValorHrana::Tipo::Blob:
        return {{"type", "blob"}, {"base64", CodificaBase64(valor.bytes)}};
    case ValorHrana::Tipo::Nulo:
        break;
    }
    return {{"type", "null"}};
}

ValorHrana ValoresHrana::Decodifica(const nlohmann::json& valor) {
    if (!valor.is_object())
        ValorInvalido("se esperaba un objeto");
    const nlohmann::json& tipo = Campo(valor, "type");
    if (!tipo.is_string())
        ValorInvalido("\"type\" debe ser texto");
    // Read in place: every bound value of a request comes through here.
    const std::string& t = tipo.get_ref<const std::string&>();
    ValorHrana v;
    if (t == "null") {
        v.tipo = ValorHrana::Tipo::Nulo;
    } else if (t == "integer") {
        const nlohmann::json& x = Campo(valor, "value");
        if (!x.is_string())
            ValorInvalido("un entero viaja como texto decimal");
        v.tipo = ValorHrana::Tipo::Entero;
        v.entero = EnteroDeTexto(x.get_ref<const std::string&>());
    } else if (t == "float") {
        const nlohmann::json& x = Campo(valor, "value");
        // A JSON number without decimals is accepted too: 3 becomes 3.0 and is bound as a real,
        // not as an integer.
        if (!x.is_number())
            ValorInvalido("\"float\" debe ser un número");
        v.tipo = ValorHrana::Tipo::Real;
        v.real = x.get<double>();
    } else if (t == "text") {
        const nlohmann::json& x = Campo(valor, "value");
        if (!x.is_string())
            ValorInvalido("\"text\" debe ser texto");
        v.tipo = ValorHrana::Tipo::Texto;
        v.bytes = x.get<std::string>();
    } else if (t == "blob") {
        const nlohmann::json& x = Campo(valor, "base64");
        if (!x.is_string() || !DecodificaBase64(x.get_ref<const std::string&>(), v.bytes))
            ValorInvalido("\"base64\" mal codificado");
        v.tipo = ValorHrana::Tipo::Blob;
    } else {
        ValorInvalido("tipo desconocido");
    }
    return v;
}

void ValoresHrana::Enlaza(sqlite3_stmt* sentencia, int indice, const nlohmann::json& valor) {
    // A well-formed null, integer, float or text is bound straight from the request (SQLite takes its
    // own copy of a text), without a ValorHrana in between: every bound value of a request comes
    // through here. Anything else, malformed values included, is judged by Decodifica.
    if (valor.is_object()) {
        const auto tipo = valor.find("type");
        if (tipo != valor.end() && tipo->is_string()) {
            const std::string& t = tipo->get_ref<const std::string&>();
            const auto x = valor.find("value");
            // `x` may be the end iterator, so each branch below tests `hay` before dereferencing
            // it.
            const bool hay = x != valor.end();
            if (t == "null") {
                Verifica(sqlite3_bind_null(sentencia, indice), sentencia);
                return;
            }
            if (t == "integer" && hay && x->is_string()) {
                // The text is parsed before SQLite is called, so a malformed integer throws with
                // the parameter untouched.
                Verifica(
                    sqlite3_bind_int64(sentencia, indice, EnteroDeTexto(x->get_ref<const std::string&>())),
                    sentencia);
                return;
            }
            if (t == "float" && hay && x->is_number()) {
                Verifica(sqlite3_bind_double(sentencia, indice, x->get<double>()), sentencia);
                return;
            }
            if (t == "text" && hay && x->is_string()) {
                const std::string& texto = x->get_ref<const std::string&>();
                // The length is passed explicitly, so a text with a zero byte inside is not cut
                // there.
                Verifica(sqlite3_bind_text64(sentencia, indice, texto.data(), texto.size(), SQLITE_TRANSIENT,
                                             SQLITE_UTF8),
                         sentencia);
                return;
            }
        }
    }
    // This picks the ValorHrana overload, not this one again. The temporary dies when the
    // statement ends, which is why that overload must have SQLite copy texts and blobs.
    Enlaza(sentencia, indice, Decodifica(valor));
}

void ValoresHrana::Enlaza(sqlite3_stmt* sentencia, int indice, const ValorHrana& v) {
    switch (v.tipo) {
    case ValorHrana::Tipo::Nulo:
        Verifica(sqlite3_bind_null(sentencia, indice), sentencia);
        break;
    case ValorHrana::Tipo::Entero:
        Verifica(sqlite3_bind_int64(sentencia, indice, v.entero), sentencia);
        break;
    case ValorHrana::Tipo::Real:
        Verifica(sqlite3_bind_double(sentencia, indice, v.real), sentencia);
        break;
    case ValorHrana::Tipo::Texto:
        Verifica(sqlite3_bind_text64(sentencia, indice, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8),
                 sentencia);
        break;
    case ValorHrana::Tipo::Blob:
        // data() of an empty string is not null, so an empty blob is bound as a zero-length blob;
        // a null pointer would bind NULL instead.
        Verifica(sqlite3_bind_blob64(sentencia, indice, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT),
                 sentencia);
        break;
    }
}

nlohmann::json ValoresHrana::LeeColumna(sqlite3_stmt* sentencia, int columna) {
    ValorHrana v;
    // The type is asked for before any value is read, because SQLite leaves it undefined once a
    // read has converted the column.
    switch (sqlite3_column_type(sentencia, columna)) {
    case SQLITE_INTEGER:
        v.tipo = ValorHrana::Tipo::Entero;
        v.entero = sqlite3_column_int64(sentencia, columna);
        break;
    case SQLITE_FLOAT:
        v.tipo = ValorHrana::Tipo::Real;
        v.real = sqlite3_column_double(sentencia, columna);
        // JSON has no infinity (SQLite stores no NaN): written as a number it would go out as null,
        // and a client would reject the whole result. The statement fails instead, saying why.
        if (!std::isfinite(v.real))
            throw ErrorPeticion(
                "El resultado contiene un número real infinito, que la respuesta no puede llevar",
                "FLOAT_NOT_FINITE");
        break;
    case SQLITE_TEXT: {
        // The text is fetched before its size: fetching may convert it to UTF-8, and the byte
        // count must be that of the converted form. Both are copied at once, since the pointer
        // lasts only until the next step or conversion.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(sentencia, columna));
        const int n = sqlite3_column_bytes(sentencia, columna);
        v.tipo = ValorHrana::Tipo::Texto;
        v.bytes.assign(p ? p : "", static_cast<size_t>(n));
        break;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(sentencia, columna));
        const int n = sqlite3_column_bytes(sentencia, columna);
        v.tipo = ValorHrana::Tipo::Blob;
        // SQLite returns a null pointer for a zero-length blob; the empty literal gives assign a
        // valid pointer to go with n = 0.
        v.bytes.assign(p ? p : "", static_cast<size_t>(n));
        break;
    }
    // A NULL column sets nothing here, so what Codifica writes for it depends on the type a new
    // ValorHrana starts with.
    default:
        break;
    }
    return Codifica(v);
}

} // namespace velantro
