#include "server/EjecutorSentencias.h"

#include "common/Base64.h"
#include "server/CodigosSQLite.h"
#include "server/ConexionSQLite.h"
#include "server/ErrorPeticion.h"
#include "server/JsonAcotado.h"
#include "server/MedidorMemoriaSQLite.h"
#include "server/ValoresHrana.h"
#include "server/VistaInstantanea.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace velantro {

using nlohmann::json;

namespace {

struct FinalizaSentencia {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SentenciaSuelta = std::unique_ptr<sqlite3_stmt, FinalizaSentencia>;

// A prepared statement that goes back to its stream's cache when done with (reset, its arguments
// cleared), or is finalized when there is no cache.
class Sentencia {
public:
    Sentencia() = default;
    Sentencia(sqlite3_stmt* s, CacheSentencias* cache, std::string sql)
        : s_(s), cache_(cache), sql_(std::move(sql)) {}
    Sentencia(Sentencia&& o) noexcept : s_(o.s_), cache_(o.cache_), sql_(std::move(o.sql_)) {
        o.s_ = nullptr;
    }
    Sentencia& operator=(Sentencia&&) = delete;
    ~Sentencia() {
        if (!s_)
            return;
        if (cache_) {
            try {
                cache_->Devuelve(sql_, s_);
                return;
            } catch (...) { // no memory to keep it: it is simply prepared again next time
            }
        }
        sqlite3_finalize(s_);
    }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    CacheSentencias* cache_ = nullptr;
    std::string sql_;
};

[[noreturn]] void Invalida(const std::string& mensaje) {
    throw ErrorPeticion(mensaje, "PROTOCOL_ERROR");
}

[[noreturn]] void FallaSQL(sqlite3* db) {
    const int codigo = sqlite3_extended_errcode(db);
    // A write in the read-only view of a snapshot the stream was moved to
    // (RegistroFlujos::MudaSiHaceFalta) is refused as the log it left would have refused it: that
    // snapshot is older than the log's end.
    if ((codigo & 0xFF) == SQLITE_READONLY && EsVistaInstantanea(db))
        throw ErrorPeticion(sqlite3_errstr(SQLITE_BUSY_SNAPSHOT),
                            NombreCodigoExtendido(SQLITE_BUSY_SNAPSHOT));
    throw ErrorPeticion(MensajeErrorSQLite(db), NombreCodigoExtendido(codigo));
}

// The client names its parameters ":name"; a name without a prefix is tried with the three
// prefixes SQLite knows, so "name" finds ":name", "@name" or "$name" in the statement.
// `siguiente` is where the search starts: SQLite looks a name up by reading every parameter before it,
// and a document's lines statement has hundreds, which the client sends in the order of the text. So
// the parameter after the one bound last is tried first, by its name, and found at once.
int IndiceParametro(sqlite3_stmt* s, const std::string& nombre, int& siguiente) {
    if (nombre.empty())
        return 0;
    const bool conPrefijo = nombre[0] == ':' || nombre[0] == '@' || nombre[0] == '$';
    // Only a full name is taken from the hint: a bare one is looked up with its prefixes in their order,
    // since a statement may have both ":a" and "@a".
    if (conPrefijo && siguiente > 0 && siguiente <= sqlite3_bind_parameter_count(s)) {
        const char* propio = sqlite3_bind_parameter_name(s, siguiente);
        if (propio && nombre == propio)
            return siguiente++;
    }
    int i = 0;
    if (conPrefijo) {
        i = sqlite3_bind_parameter_index(s, nombre.c_str());
    } else {
        for (const char prefijo : {':', '@', '$'})
            if ((i = sqlite3_bind_parameter_index(s, (std::string(1, prefijo) + nombre).c_str())) > 0)
                break;
    }
    if (i > 0)
        siguiente = i + 1;
    return i;
}

// A statement that failed for lack of SQLite's memory: the statements other streams (and this one)
// keep prepared are given back so it can be tried once more. True when anything was freed.
bool LiberaParaReintentar(sqlite3* db, CacheSentencias* propia) {
    // Past its stream's share it would only fail again, and the others' caches are not the cause.
    if ((sqlite3_extended_errcode(db) & 0xFF) != SQLITE_NOMEM || MedidorMemoriaSQLite::UltimaExcedida())
        return false;
    const size_t antes = propia ? propia->Bytes() : 0;
    if (propia)
        propia->Vacia();
    return CacheSentencias::VaciaOtras(propia) || antes > 0;
}

Sentencia Prepara(sqlite3* db, const std::string& sql, CacheSentencias* cache) {
    if (cache)
        if (sqlite3_stmt* guardada = cache->Toma(sql))
            return Sentencia(guardada, cache, sql);
    sqlite3_stmt* crudo = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &crudo, &resto) != SQLITE_OK &&
        (!LiberaParaReintentar(db, cache) ||
         sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &crudo, &resto) != SQLITE_OK))
        FallaSQL(db);
    SentenciaSuelta s(crudo);
    if (!s)
        Invalida("La sentencia está vacía");
    // Only one statement per execute: a second one would run unseen by the client's result handling.
    const char* fin = sql.data() + sql.size();
    if (resto && resto < fin) {
        sqlite3_stmt* siguiente = nullptr;
        const int rc = sqlite3_prepare_v2(db, resto, static_cast<int>(fin - resto), &siguiente, nullptr);
        SentenciaSuelta otra(siguiente);
        if (rc != SQLITE_OK || otra)
            Invalida("El texto contiene más de una sentencia");
    }
    return Sentencia(s.release(), cache, sql);
}

void EnlazaArgumentos(sqlite3_stmt* s, const json& stmt) {
    const int total = sqlite3_bind_parameter_count(s);
    auto args = stmt.find("args");
    if (args != stmt.end() && !args->is_null()) {
        if (!args->is_array())
            Invalida("\"args\" debe ser una lista");
        if (static_cast<int>(args->size()) > total)
            throw ErrorPeticion("Hay más argumentos que parámetros", "ARGS_INVALID");
        int i = 1;
        for (const json& v : *args)
            ValoresHrana::Enlaza(s, i++, v);
    }
    auto nombrados = stmt.find("named_args");
    if (nombrados != stmt.end() && !nombrados->is_null()) {
        if (!nombrados->is_array())
            Invalida("\"named_args\" debe ser una lista");
        int siguiente = 1;
        for (const json& par : *nombrados) {
            // Each member looked up once: a document's batch binds hundreds of them.
            const auto nombreDado = par.is_object() ? par.find("name") : par.end();
            const auto valor = par.is_object() ? par.find("value") : par.end();
            if (!par.is_object() || nombreDado == par.end() || !nombreDado->is_string() || valor == par.end())
                Invalida("Cada argumento nombrado lleva \"name\" y \"value\"");
            const std::string& nombre = nombreDado->get_ref<const std::string&>();
            const int i = IndiceParametro(s, nombre, siguiente);
            if (i == 0)
                throw ErrorPeticion("La sentencia no tiene el parámetro " + nombre, "ARGS_INVALID");
            ValoresHrana::Enlaza(s, i, *valor);
        }
    }
}

// The same from arguments read already, with the same checks and errors in the same order.
void EnlazaLeidos(sqlite3_stmt* s, const ArgumentosPaso& argumentos) {
    if (static_cast<int>(argumentos.posicionales.size()) > sqlite3_bind_parameter_count(s))
        throw ErrorPeticion("Hay más argumentos que parámetros", "ARGS_INVALID");
    int i = 1;
    for (const ValorHrana& v : argumentos.posicionales)
        ValoresHrana::Enlaza(s, i++, v);
    int siguiente = 1;
    for (const auto& [nombre, v] : argumentos.nombrados) {
        const int indice = IndiceParametro(s, nombre, siguiente);
        if (indice == 0)
            throw ErrorPeticion("La sentencia no tiene el parámetro " + nombre, "ARGS_INVALID");
        ValoresHrana::Enlaza(s, indice, v);
    }
}

// SQL text ids are the client's 32-bit signed integers.
int32_t IdSql(const json& objeto) {
    auto id = objeto.find("sql_id");
    if (id == objeto.end() || !id->is_number_integer())
        Invalida("\"sql_id\" debe ser un entero");
    if (id->is_number_unsigned() ? id->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                 : (id->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                    id->get<int64_t>() > std::numeric_limits<int32_t>::max()))
        Invalida("\"sql_id\" está fuera del rango de 32 bits");
    return static_cast<int32_t>(id->get<int64_t>());
}

bool Presente(const json& objeto, const char* campo) {
    auto it = objeto.find(campo);
    return it != objeto.end() && !it->is_null();
}

// Writes a step's pieces as a statement result at the end of the answer being built; a failure takes
// back what it wrote.
class ReceptorResultado : public ReceptorLote {
public:
    explicit ReceptorResultado(std::string& salida) : salida_(salida), inicio_(salida.size()) {}
    void Comienza(size_t, const std::string& columnas) override {
        salida_.resize(inicio_);
        salida_ += "{\"cols\":";
        salida_ += columnas;
        salida_ += ",\"rows\":[";
        filas_ = 0;
    }
    void Fila(const std::string& fila) override {
        if (filas_++)
            salida_ += ',';
        salida_ += fila;
    }
    void Termina(sqlite3_int64 afectadas, const std::string& ultimoId) override {
        salida_ += "],\"affected_row_count\":";
        salida_ += std::to_string(afectadas);
        salida_ += ",\"last_insert_rowid\":";
        salida_ += ultimoId;
        salida_ += '}';
    }
    void Falla(size_t, const std::string&) override { salida_.resize(inicio_); }

private:
    std::string& salida_;
    const size_t inicio_;
    size_t filas_ = 0;
};

// About what a column's value takes in the JSON answer, counted before the answer is built, so a
// huge result fails early instead of filling the memory.
size_t TamanoEnRespuesta(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_TEXT:
        return 28 + static_cast<size_t>(sqlite3_column_bytes(s, c));
    case SQLITE_BLOB:
        return 28 + (static_cast<size_t>(sqlite3_column_bytes(s, c)) + 2) / 3 * 4;
    case SQLITE_NULL:
        return 16;
    default:
        return 52;
    }
}

// One column of the current row as the protocol's typed value, appended to `salida`.
void EscribeColumna(std::string& salida, sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: {
        char numero[24];
        const auto fin = std::to_chars(numero, numero + sizeof numero, sqlite3_column_int64(s, c)).ptr;
        salida += "{\"type\":\"integer\",\"value\":\"";
        salida.append(numero, fin);
        salida += "\"}";
        return;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(s, c);
        // JSON has no infinity (SQLite stores no NaN): written as a number it would go out as null,
        // and a client would reject the whole result. The statement fails instead, saying why.
        if (!std::isfinite(v))
            throw ErrorPeticion(
                "El resultado contiene un número real infinito, que la respuesta no puede llevar",
                "FLOAT_NOT_FINITE");
        // The JSON library's own shortest form (what dump() writes), without a value and a string made
        // for every cell of a long answer.
        char numero[64];
        const char* fin = nlohmann::detail::to_chars(numero, numero + sizeof numero, v);
        salida += "{\"type\":\"float\",\"value\":";
        salida.append(numero, static_cast<size_t>(fin - numero));
        salida += '}';
        return;
    }
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const auto n = static_cast<size_t>(sqlite3_column_bytes(s, c));
        salida += "{\"type\":\"text\",\"value\":";
        EscribeTextoJson(salida, p ? p : "", p ? n : 0);
        salida += '}';
        return;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, c));
        const auto n = static_cast<size_t>(sqlite3_column_bytes(s, c));
        salida += "{\"type\":\"blob\",\"base64\":\"";
        salida += CodificaBase64(std::string(p ? p : "", p ? n : 0));
        salida += "\"}";
        return;
    }
    default:
        salida += "{\"type\":\"null\"}";
    }
}

// Holds a connection's mutex (none unless it was opened to serialise every call) while it lives.
class MutexConexion {
public:
    explicit MutexConexion(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~MutexConexion() { sqlite3_mutex_leave(mutex_); }
    MutexConexion(const MutexConexion&) = delete;
    MutexConexion& operator=(const MutexConexion&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// A column's name or declared type: JSON text or null.
void EscribeNombre(std::string& salida, const char* texto) {
    if (texto)
        EscribeTextoJson(salida, texto, std::strlen(texto));
    else
        salida += "null";
}

} // namespace

std::string EjecutorSentencias::ObjetoError(const std::string& mensaje, const std::string& codigo) {
    // SQLite's codes as libSQL's servers send them: the primary one in "code" ("SQLITE_CONSTRAINT"),
    // which the stock libSQL client hands its callers as the error's code, and the extended one apart
    // ("SQLITE_CONSTRAINT_UNIQUE"), when it says more. No primary name has a "_" after "SQLITE_".
    constexpr size_t kPrefijo = sizeof("SQLITE_") - 1;
    const size_t corte =
        codigo.compare(0, kPrefijo, "SQLITE_") == 0 ? codigo.find('_', kPrefijo) : std::string::npos;
    std::string texto = "{\"message\":";
    EscribeTextoJson(texto, mensaje);
    texto += ",\"code\":";
    EscribeTextoJson(texto, corte == std::string::npos ? codigo : codigo.substr(0, corte));
    if (corte != std::string::npos) {
        texto += ",\"extended_code\":";
        EscribeTextoJson(texto, codigo);
    }
    texto += '}';
    return texto;
}

bool EjecutorSentencias::Cuenta(size_t bytes) {
    if (bytes > restante_)
        return false;
    restante_ -= bytes;
    mayor_ = std::max(mayor_, Usados());
    return true;
}

std::string EjecutorSentencias::TextoSql(const json& objeto) const {
    if (!objeto.is_object())
        Invalida("Se esperaba un objeto con \"sql\" o \"sql_id\"");
    const bool haySql = Presente(objeto, "sql");
    const bool hayId = Presente(objeto, "sql_id");
    if (haySql && hayId)
        Invalida("Envíe \"sql\" o \"sql_id\", no ambos");
    if (!haySql && !hayId)
        Invalida("Falta \"sql\" o \"sql_id\"");
    if (haySql) {
        if (!objeto["sql"].is_string())
            Invalida("\"sql\" debe ser texto");
        return objeto["sql"].get<std::string>();
    }
    const int32_t id = IdSql(objeto);
    if (flujo_) {
        const auto& textos = flujo_->TextosSql().textos;
        auto it = textos.find(id);
        if (it != textos.end())
            return it->second;
    }
    throw ErrorPeticion("No hay un texto SQL guardado con el id " + std::to_string(id), "SQL_ID_UNKNOWN");
}

struct PasoPreparado {
    std::optional<Sentencia> sentencia;
};

void EjecutorSentencias::EjecutaPaso(const json& stmt, size_t paso, ReceptorLote& receptor,
                                     PasoPreparado* preparado) {
    if (!stmt.is_object())
        Invalida("\"stmt\" debe ser un objeto");
    if (!preparado || !preparado->sentencia)
        SigueAlFlujo();
    bool quiereFilas = true;
    auto quiere = stmt.find("want_rows");
    if (quiere != stmt.end() && !quiere->is_null()) {
        if (!quiere->is_boolean())
            Invalida("\"want_rows\" debe ser verdadero o falso");
        quiereFilas = quiere->get<bool>();
    }

    const bool listo = preparado && preparado->sentencia;
    const std::string* sustituto = nullptr;
    if (sustituciones_) {
        auto it = sustituciones_->find(paso);
        if (it != sustituciones_->end())
            sustituto = &it->second;
    }
    Sentencia s = listo       ? std::move(*preparado->sentencia)
                  : sustituto ? Prepara(db_, *sustituto, cache_)
                              : Prepara(db_, TextoSql(stmt), cache_);
    if (!listo && !sustituto) {
        if (leidos_ && paso < leidos_->size() && (*leidos_)[paso])
            EnlazaLeidos(s.get(), *(*leidos_)[paso]);
        else
            EnlazaArgumentos(s.get(), stmt);
    }

    const int columnas = sqlite3_column_count(s.get());
    std::string cols = "[";
    for (int c = 0; c < columnas; ++c) {
        if (c)
            cols += ',';
        cols += "{\"name\":";
        EscribeNombre(cols, sqlite3_column_name(s.get(), c));
        cols += ",\"decltype\":";
        EscribeNombre(cols, sqlite3_column_decltype(s.get(), c));
        cols += '}';
    }
    cols += ']';
    receptor.Comienza(paso, cols);

    const sqlite3_int64 cambiosAntes = sqlite3_total_changes64(db_);
    const size_t restanteAntes = restante_;
    const auto falla = [&](const std::string& mensaje, const char* codigo) {
        mayor_ = limites_.maxRespuesta;
        // Rows of a step that fails are dropped from a batch answer, so they no longer count;
        // a cursor has written them out already.
        if (!receptor.ConservaFilas())
            restante_ = restanteAntes;
        throw ErrorPeticion(mensaje, codigo);
    };
    // A read that fails for memory before its first row is run once more after the other streams'
    // kept statements are freed: nothing of it was seen or changed.
    const bool autocommitAntes = Autocommit();
    // A read that takes a new snapshot: on a stream that reads long, it waits while the server holds
    // such snapshots back for the WAL to start over; one that lasts long marks its stream so.
    const bool abreLectura = flujo_ && columnas > 0 && sqlite3_stmt_readonly(s.get()) &&
                             sqlite3_txn_state(db_, "main") == SQLITE_TXN_NONE;
    if (abreLectura && flujo_->LeeLargo() && limites_.frenoLectores)
        limites_.frenoLectores->Espera(limites_.esperaFreno, flujo_->Cancelacion());
    const auto inicioLectura = std::chrono::steady_clock::now();
    bool reintentado = false, conFilas = false;
    for (;;) {
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            if (!reintentado && !conFilas && sqlite3_stmt_readonly(s.get()) &&
                Autocommit() == autocommitAntes && LiberaParaReintentar(db_, cache_)) {
                reintentado = true;
                sqlite3_reset(s.get());
                continue;
            }
            FallaSQL(db_);
        }
        conFilas = true;
        if (!quiereFilas)
            continue;
        // Measured before the row is written, so a huge value fails before it is copied. The
        // connection's mutex is taken once around the column calls of the measure and once around
        // those of the writing (each call takes it again, which on its own thread costs a counter
        // instead of a lock and an unlock), never while the answer waits for the memory budget.
        size_t tamano = 4;
        {
            const MutexConexion mutexFila(db_);
            for (int c = 0; c < columnas; ++c)
                tamano += TamanoEnRespuesta(s.get(), c);
        }
        if (tamano > restante_)
            falla("La respuesta excede el tamaño permitido por el servidor; pida menos filas",
                  "RESPONSE_TOO_LARGE");
        // The answer's share of the server's budget grows a megabyte ahead of its rows.
        const size_t conFila = Usados() + tamano;
        if (reserva_ && conFila > kRespuestaLibre + reserva_->Bytes() &&
            !reserva_->Amplia(conFila - kRespuestaLibre + (1u << 20)))
            falla("El servidor está ocupado con otras respuestas grandes; intente de nuevo en unos segundos",
                  "SERVER_BUSY");
        fila_.clear();
        fila_ += '[';
        {
            const MutexConexion mutexFila(db_);
            for (int c = 0; c < columnas; ++c) {
                if (c)
                    fila_ += ',';
                EscribeColumna(fila_, s.get(), c);
            }
        }
        fila_ += ']';
        restante_ -= std::min(restante_, std::max(tamano, fila_.size()));
        mayor_ = std::max(mayor_, Usados());
        receptor.Fila(fila_);
    }
    if (fila_.capacity() > (1u << 20))
        std::string().swap(fila_);
    if (abreLectura && std::chrono::steady_clock::now() - inicioLectura >= FlujoBD::kLecturaLarga)
        flujo_->MarcaLecturaLarga();
    // sqlite3_changes64 keeps the count of the last write even after a select; only a statement
    // that changed rows itself reports them.
    const bool cambio = sqlite3_total_changes64(db_) != cambiosAntes;
    const sqlite3_int64 rowid = sqlite3_last_insert_rowid(db_);
    receptor.Termina(cambio ? sqlite3_changes64(db_) : 0,
                     rowid != 0 ? "\"" + std::to_string(rowid) + "\"" : std::string("null"));
}

void EjecutorSentencias::Ejecuta(const json& stmt, std::string& salida) {
    ReceptorResultado resultado(salida);
    EjecutaPaso(stmt, 0, resultado);
}
namespace {

void ValidaCondicion(const json& c, size_t paso, int profundidad) {
    if (profundidad > 64)
        Invalida("Condición demasiado anidada");
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        Invalida("Condición mal formada");
    const std::string& tipo = c["type"].get_ref<const std::string&>();
    if (tipo == "ok" || tipo == "error") {
        if (!c.contains("step") || !c["step"].is_number_unsigned() || c["step"].get<size_t>() >= paso)
            Invalida("La condición debe nombrar un paso anterior");
    } else if (tipo == "not") {
        if (!c.contains("cond"))
            Invalida("Falta \"cond\"");
        ValidaCondicion(c["cond"], paso, profundidad + 1);
    } else if (tipo == "and" || tipo == "or") {
        if (!c.contains("conds") || !c["conds"].is_array())
            Invalida("Falta \"conds\"");
        for (const json& sub : c["conds"])
            ValidaCondicion(sub, paso, profundidad + 1);
    } else if (tipo != "is_autocommit") {
        Invalida("Condición desconocida: " + tipo);
    }
}

constexpr char kOmitido = 0, kCorrecto = 1, kFallido = 2;

// Writes a whole batch as one BatchResult at the end of the answer being built: each step's result
// in its place in "step_results" as it runs, the errors (short) kept for "step_errors" after them.
class ReceptorResultadoLote : public ReceptorLote {
public:
    ReceptorResultadoLote(std::string& salida, size_t pasos) : salida_(salida), errores_(pasos) {
        salida_ += "{\"step_results\":[";
    }
    void Comienza(size_t paso, const std::string& columnas) override {
        AbreLugar(paso);
        abierto_ = paso;
        actual_.emplace(salida_);
        actual_->Comienza(paso, columnas);
    }
    void Fila(const std::string& fila) override { actual_->Fila(fila); }
    void Termina(sqlite3_int64 afectadas, const std::string& ultimoId) override {
        actual_->Termina(afectadas, ultimoId);
        actual_.reset();
        abierto_ = kNinguno;
    }
    // A step that failed is null among the results, whatever it had written.
    void Falla(size_t paso, const std::string& error) override {
        if (abierto_ == paso)
            actual_->Falla(paso, error);
        else
            AbreLugar(paso);
        actual_.reset();
        abierto_ = kNinguno;
        salida_ += "null";
        errores_[paso] = error;
    }
    void Cierra() {
        while (siguiente_ < errores_.size()) {
            AbreLugar(siguiente_);
            salida_ += "null";
        }
        salida_ += "],\"step_errors\":[";
        for (size_t i = 0; i < errores_.size(); ++i) {
            if (i)
                salida_ += ',';
            salida_ += errores_[i].empty() ? std::string("null") : errores_[i];
        }
        salida_ += "]}";
    }

private:
    static constexpr size_t kNinguno = SIZE_MAX;

    // The place of step `paso` in the list, after a null for each step before it that didn't run.
    void AbreLugar(size_t paso) {
        for (; siguiente_ <= paso; ++siguiente_) {
            if (siguiente_)
                salida_ += ',';
            if (siguiente_ < paso)
                salida_ += "null";
        }
    }

    std::string& salida_;
    std::vector<std::string> errores_;
    std::optional<ReceptorResultado> actual_;
    size_t abierto_ = kNinguno;
    size_t siguiente_ = 0;
};

} // namespace

bool EjecutorSentencias::EvaluaCondicion(const json& c, const std::vector<char>& estados) const {
    const std::string& tipo = c["type"].get_ref<const std::string&>();
    if (tipo == "ok")
        return estados[c["step"].get<size_t>()] == kCorrecto;
    if (tipo == "error")
        return estados[c["step"].get<size_t>()] == kFallido;
    if (tipo == "not")
        return !EvaluaCondicion(c["cond"], estados);
    if (tipo == "and") {
        for (const json& sub : c["conds"])
            if (!EvaluaCondicion(sub, estados))
                return false;
        return true;
    }
    if (tipo == "or") {
        for (const json& sub : c["conds"])
            if (EvaluaCondicion(sub, estados))
                return true;
        return false;
    }
    return Autocommit();
}

void EjecutorSentencias::RecorreLote(const json& lote, ReceptorLote& receptor) {
    if (!lote.is_object() || !lote.contains("steps") || !lote["steps"].is_array())
        Invalida("\"batch\" debe llevar \"steps\"");
    const json& pasos = lote["steps"];
    if (pasos.size() > limites_.maxPasos)
        throw ErrorPeticion("El lote tiene más de " + std::to_string(limites_.maxPasos) + " pasos",
                            "BATCH_TOO_LARGE");
    // Every condition is checked before the first step runs, so a bad batch changes nothing.
    for (size_t i = 0; i < pasos.size(); ++i) {
        if (!pasos[i].is_object() || !pasos[i].contains("stmt"))
            Invalida("Cada paso lleva \"stmt\"");
        auto c = pasos[i].find("condition");
        if (c != pasos[i].end() && !c->is_null())
            ValidaCondicion(*c, i, 0);
    }
    // A batch that begins its own transaction holds the write lock from its first write to its
    // COMMIT, and every other writer waits that long. So its statements are prepared and bound
    // before the first step runs, each step its own statement (the lines of a document share a
    // text): under the lock they only run. A statement that can't be made ready now (its table comes
    // from an earlier step, an argument is wrong) is left to its step, which fails or succeeds just
    // as it would have; one made ready against a schema that an earlier step changes is prepared
    // again by SQLite when it runs. Only so much SQL is made ready at once, and none after SQLite
    // ran short of memory: the steps past it are prepared one at a time, as they come.
    std::vector<PasoPreparado> preparados(Autocommit() && cache_ ? std::min(pasos.size(), kPasosPreparados)
                                                                 : 0);
    size_t bytesPreparados = 0;
    for (size_t i = 0; i < preparados.size(); ++i) {
        try {
            const json& stmt = pasos[i]["stmt"];
            const std::string sql = TextoSql(stmt);
            if ((bytesPreparados += sql.size()) > kBytesPreparados)
                break;
            preparados[i].sentencia.emplace(Prepara(db_, sql, cache_));
            EnlazaArgumentos(preparados[i].sentencia->get(), stmt);
        } catch (const std::bad_alloc&) {
            preparados[i].sentencia.reset();
            break;
        } catch (...) {
            preparados[i].sentencia.reset();
            if ((sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_NOMEM)
                break;
        }
    }
    estados_.assign(pasos.size(), kOmitido);
    std::vector<char>& estados = estados_;
    for (size_t i = 0; i < pasos.size(); ++i) {
        auto c = pasos[i].find("condition");
        if (c != pasos[i].end() && !c->is_null() && !EvaluaCondicion(*c, estados))
            continue;
        try {
            EjecutaPaso(pasos[i]["stmt"], i, receptor, i < preparados.size() ? &preparados[i] : nullptr);
            estados[i] = kCorrecto;
        } catch (const ErrorPeticion& e) {
            estados[i] = kFallido;
            receptor.Falla(i, ObjetoError(e.what(), e.Codigo()));
        }
    }
}

ArgumentosLote EjecutorSentencias::LeeArgumentos(const json& lote) {
    ArgumentosLote leidos;
    auto pasos = lote.is_object() ? lote.find("steps") : lote.end();
    if (!lote.is_object() || pasos == lote.end() || !pasos->is_array())
        return leidos;
    leidos.resize(pasos->size());
    for (size_t i = 0; i < pasos->size(); ++i) {
        // Anything but the plain well-formed case is left to the step, which reports it as ever.
        try {
            const json& paso = (*pasos)[i];
            auto stmt = paso.is_object() ? paso.find("stmt") : paso.end();
            if (!paso.is_object() || stmt == paso.end() || !stmt->is_object())
                continue;
            ArgumentosPaso a;
            auto args = stmt->find("args");
            if (args != stmt->end() && !args->is_null()) {
                if (!args->is_array())
                    continue;
                for (const json& v : *args)
                    a.posicionales.push_back(ValoresHrana::Decodifica(v));
            }
            auto nombrados = stmt->find("named_args");
            if (nombrados != stmt->end() && !nombrados->is_null()) {
                if (!nombrados->is_array())
                    continue;
                bool bien = true;
                for (const json& par : *nombrados) {
                    auto nombre = par.is_object() ? par.find("name") : par.end();
                    auto valor = par.is_object() ? par.find("value") : par.end();
                    if (!par.is_object() || nombre == par.end() || !nombre->is_string() ||
                        valor == par.end()) {
                        bien = false;
                        break;
                    }
                    a.nombrados.emplace_back(nombre->get<std::string>(), ValoresHrana::Decodifica(*valor));
                }
                if (!bien)
                    continue;
            }
            leidos[i] = std::move(a);
        } catch (const ErrorPeticion&) {
        }
    }
    return leidos;
}

bool EjecutorSentencias::PasoCorrecto(size_t paso) const {
    return paso < estados_.size() && estados_[paso] == kCorrecto;
}

void EjecutorSentencias::EjecutaLote(const json& lote, std::string& salida) {
    ReceptorResultadoLote resultado(salida, lote.is_object() && lote.contains("steps") &&
                                                    lote["steps"].is_array() &&
                                                    lote["steps"].size() <= limites_.maxPasos
                                                ? lote["steps"].size()
                                                : 0);
    RecorreLote(lote, resultado);
    resultado.Cierra();
}

void EjecutorSentencias::Secuencia(const json& peticion) {
    const std::string sql = TextoSql(peticion);
    const char* inicio = sql.data();
    const char* fin = sql.data() + sql.size();
    while (inicio < fin) {
        SigueAlFlujo();
        sqlite3_stmt* crudo = nullptr;
        const char* resto = nullptr;
        if (sqlite3_prepare_v2(db_, inicio, static_cast<int>(fin - inicio), &crudo, &resto) != SQLITE_OK)
            FallaSQL(db_);
        SentenciaSuelta s(crudo);
        if (!resto || resto <= inicio)
            resto = fin;
        inicio = resto;
        if (!s)
            continue; // only blanks or a comment
        for (;;) {
            const int rc = sqlite3_step(s.get());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                FallaSQL(db_);
        }
    }
}

json EjecutorSentencias::Describe(const json& peticion) {
    SigueAlFlujo();
    Sentencia s = Prepara(db_, TextoSql(peticion), cache_);
    json parametros = json::array();
    const int total = sqlite3_bind_parameter_count(s.get());
    for (int i = 1; i <= total; ++i) {
        const char* nombre = sqlite3_bind_parameter_name(s.get(), i);
        parametros.push_back({{"name", nombre ? json(nombre) : json(nullptr)}});
    }
    json cols = json::array();
    for (int c = 0; c < sqlite3_column_count(s.get()); ++c) {
        const char* nombre = sqlite3_column_name(s.get(), c);
        const char* tipo = sqlite3_column_decltype(s.get(), c);
        cols.push_back({{"name", nombre ? nombre : ""}, {"decltype", tipo ? json(tipo) : json(nullptr)}});
    }
    return {{"params", std::move(parametros)},
            {"cols", std::move(cols)},
            {"is_explain", sqlite3_stmt_isexplain(s.get()) != 0},
            {"is_readonly", sqlite3_stmt_readonly(s.get()) != 0}};
}

void EjecutorSentencias::GuardaSql(const json& peticion) {
    if (!peticion.contains("sql") || !peticion["sql"].is_string())
        Invalida("\"store_sql\" lleva \"sql\" como texto");
    const int32_t id = IdSql(peticion);
    if (!flujo_)
        Invalida("Este flujo no guarda textos SQL");
    TextosSqlFlujo& guardados = flujo_->TextosSql();
    if (guardados.textos.count(id))
        throw ErrorPeticion("El id " + std::to_string(id) + " ya nombra un texto SQL guardado",
                            "SQL_ID_IN_USE");
    const std::string& sql = peticion["sql"].get_ref<const std::string&>();
    // The texts live as long as the stream: without a cap one client could keep any amount of the
    // server's memory.
    if (guardados.textos.size() >= limites_.maxTextos ||
        sql.size() > limites_.maxBytesTextos - std::min(limites_.maxBytesTextos, guardados.bytes))
        throw ErrorPeticion("El flujo ya guarda el máximo de textos SQL (" +
                                std::to_string(limites_.maxTextos) + " textos, " +
                                std::to_string(limites_.maxBytesTextos) +
                                " bytes); cierre alguno con close_sql",
                            "SQL_STORE_LIMIT");
    if (!guardados.memoria.ConPresupuesto())
        guardados.memoria = ReservaMemoria(limites_.memoria);
    const size_t total = guardados.bytes + sql.size();
    if (!guardados.memoria.Amplia(total - std::min(total, kTextosLibres)))
        throw ErrorPeticion(
            "El servidor no tiene memoria libre para guardar más textos SQL; intente de nuevo "
            "en unos segundos",
            "SERVER_BUSY");
    guardados.textos.emplace(id, sql);
    guardados.bytes += sql.size();
}

void EjecutorSentencias::OlvidaSql(const json& peticion) {
    const int32_t id = IdSql(peticion);
    if (!flujo_)
        return;
    TextosSqlFlujo& guardados = flujo_->TextosSql();
    auto it = guardados.textos.find(id);
    if (it == guardados.textos.end())
        return;
    guardados.bytes -= std::min(guardados.bytes, it->second.size());
    guardados.textos.erase(it);
    const size_t contados = guardados.bytes - std::min(guardados.bytes, kTextosLibres);
    guardados.memoria.Reduce(guardados.memoria.Bytes() - std::min(guardados.memoria.Bytes(), contados));
}

} // namespace velantro
