#include "server/EjecutorSentencias.h"

#include "server/CodigosSQLite.h"
#include "server/ErrorPeticion.h"
#include "server/ValoresHrana.h"

#include <limits>
#include <memory>
#include <string>

namespace velantro {

using nlohmann::json;

namespace {

struct FinalizaSentencia {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, FinalizaSentencia>;

[[noreturn]] void Invalida(const std::string& mensaje) {
    throw ErrorPeticion(mensaje, "PROTOCOL_ERROR");
}

[[noreturn]] void FallaSQL(sqlite3* db) {
    throw ErrorPeticion(sqlite3_errmsg(db), NombreCodigoExtendido(sqlite3_extended_errcode(db)));
}

// The client names its parameters ":name"; a name without a prefix is tried with the three
// prefixes SQLite knows, so "name" finds ":name", "@name" or "$name" in the statement.
int IndiceParametro(sqlite3_stmt* s, const std::string& nombre) {
    if (nombre.empty())
        return 0;
    if (nombre[0] == ':' || nombre[0] == '@' || nombre[0] == '$')
        return sqlite3_bind_parameter_index(s, nombre.c_str());
    for (const char prefijo : {':', '@', '$'}) {
        const int i = sqlite3_bind_parameter_index(s, (std::string(1, prefijo) + nombre).c_str());
        if (i > 0)
            return i;
    }
    return 0;
}

Sentencia Prepara(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* crudo = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &crudo, &resto) != SQLITE_OK)
        FallaSQL(db);
    Sentencia s(crudo);
    if (!s)
        Invalida("La sentencia está vacía");
    // Only one statement per execute: a second one would run unseen by the client's result handling.
    const char* fin = sql.data() + sql.size();
    if (resto && resto < fin) {
        sqlite3_stmt* siguiente = nullptr;
        const int rc = sqlite3_prepare_v2(db, resto, static_cast<int>(fin - resto), &siguiente, nullptr);
        Sentencia otra(siguiente);
        if (rc != SQLITE_OK || otra)
            Invalida("El texto contiene más de una sentencia");
    }
    return s;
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
        for (const json& par : *nombrados) {
            if (!par.is_object() || !par.contains("name") || !par["name"].is_string() ||
                !par.contains("value"))
                Invalida("Cada argumento nombrado lleva \"name\" y \"value\"");
            const std::string& nombre = par["name"].get_ref<const std::string&>();
            const int i = IndiceParametro(s, nombre);
            if (i == 0)
                throw ErrorPeticion("La sentencia no tiene el parámetro " + nombre, "ARGS_INVALID");
            ValoresHrana::Enlaza(s, i, par["value"]);
        }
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

// Collects a step's pieces back into a statement result.
class ReceptorResultado : public ReceptorLote {
public:
    void Comienza(size_t, json columnas) override { resultado_["cols"] = std::move(columnas); }
    void Fila(json fila) override { filas_.push_back(std::move(fila)); }
    void Termina(sqlite3_int64 afectadas, json ultimoId) override {
        resultado_["rows"] = std::move(filas_);
        resultado_["affected_row_count"] = afectadas;
        resultado_["last_insert_rowid"] = std::move(ultimoId);
        filas_ = json::array();
    }
    void Falla(size_t, json) override { filas_ = json::array(); }
    json Toma() { return std::move(resultado_); }

private:
    json resultado_ = json::object();
    json filas_ = json::array();
};

} // namespace

json EjecutorSentencias::ObjetoError(const std::string& mensaje, const std::string& codigo) {
    return {{"message", mensaje}, {"code", codigo}};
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
    if (textos_) {
        auto it = textos_->find(id);
        if (it != textos_->end())
            return it->second;
    }
    throw ErrorPeticion("No hay un texto SQL guardado con el id " + std::to_string(id), "SQL_ID_UNKNOWN");
}

void EjecutorSentencias::EjecutaPaso(const json& stmt, size_t paso, ReceptorLote& receptor) {
    if (!stmt.is_object())
        Invalida("\"stmt\" debe ser un objeto");
    bool quiereFilas = true;
    auto quiere = stmt.find("want_rows");
    if (quiere != stmt.end() && !quiere->is_null()) {
        if (!quiere->is_boolean())
            Invalida("\"want_rows\" debe ser verdadero o falso");
        quiereFilas = quiere->get<bool>();
    }

    Sentencia s = Prepara(db_, TextoSql(stmt));
    EnlazaArgumentos(s.get(), stmt);

    const int columnas = sqlite3_column_count(s.get());
    json cols = json::array();
    for (int c = 0; c < columnas; ++c) {
        const char* nombre = sqlite3_column_name(s.get(), c);
        const char* tipo = sqlite3_column_decltype(s.get(), c);
        cols.push_back({{"name", nombre ? json(nombre) : json(nullptr)},
                        {"decltype", tipo ? json(tipo) : json(nullptr)}});
    }
    receptor.Comienza(paso, std::move(cols));

    const sqlite3_int64 cambiosAntes = sqlite3_total_changes64(db_);
    for (;;) {
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            FallaSQL(db_);
        if (!quiereFilas)
            continue;
        json fila = json::array();
        for (int c = 0; c < columnas; ++c)
            fila.push_back(ValoresHrana::LeeColumna(s.get(), c));
        receptor.Fila(std::move(fila));
    }
    // sqlite3_changes64 keeps the count of the last write even after a select; only a statement
    // that changed rows itself reports them.
    const bool cambio = sqlite3_total_changes64(db_) != cambiosAntes;
    const sqlite3_int64 rowid = sqlite3_last_insert_rowid(db_);
    receptor.Termina(cambio ? sqlite3_changes64(db_) : 0,
                     rowid != 0 ? json(std::to_string(rowid)) : json(nullptr));
}

json EjecutorSentencias::Ejecuta(const json& stmt) {
    ReceptorResultado resultado;
    EjecutaPaso(stmt, 0, resultado);
    return resultado.Toma();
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

// Collects a whole batch into one BatchResult.
class ReceptorResultadoLote : public ReceptorLote {
public:
    explicit ReceptorResultadoLote(size_t pasos) : resultados_(json::array()), errores_(json::array()) {
        for (size_t i = 0; i < pasos; ++i) {
            resultados_.push_back(nullptr);
            errores_.push_back(nullptr);
        }
    }
    void Comienza(size_t paso, json columnas) override {
        paso_ = paso;
        actual_ = ReceptorResultado();
        actual_.Comienza(paso, std::move(columnas));
    }
    void Fila(json fila) override { actual_.Fila(std::move(fila)); }
    void Termina(sqlite3_int64 afectadas, json ultimoId) override {
        actual_.Termina(afectadas, std::move(ultimoId));
        resultados_[paso_] = actual_.Toma();
    }
    void Falla(size_t paso, json error) override {
        actual_ = ReceptorResultado();
        resultados_[paso] = nullptr;
        errores_[paso] = std::move(error);
    }
    json Toma() { return {{"step_results", std::move(resultados_)}, {"step_errors", std::move(errores_)}}; }

private:
    json resultados_, errores_;
    ReceptorResultado actual_;
    size_t paso_ = 0;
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
    // Every condition is checked before the first step runs, so a bad batch changes nothing.
    for (size_t i = 0; i < pasos.size(); ++i) {
        if (!pasos[i].is_object() || !pasos[i].contains("stmt"))
            Invalida("Cada paso lleva \"stmt\"");
        auto c = pasos[i].find("condition");
        if (c != pasos[i].end() && !c->is_null())
            ValidaCondicion(*c, i, 0);
    }
    std::vector<char> estados(pasos.size(), kOmitido);
    for (size_t i = 0; i < pasos.size(); ++i) {
        auto c = pasos[i].find("condition");
        if (c != pasos[i].end() && !c->is_null() && !EvaluaCondicion(*c, estados))
            continue;
        try {
            EjecutaPaso(pasos[i]["stmt"], i, receptor);
            estados[i] = kCorrecto;
        } catch (const ErrorPeticion& e) {
            estados[i] = kFallido;
            receptor.Falla(i, ObjetoError(e.what(), e.Codigo()));
        }
    }
}

json EjecutorSentencias::EjecutaLote(const json& lote) {
    ReceptorResultadoLote resultado(
        lote.is_object() && lote.contains("steps") && lote["steps"].is_array() ? lote["steps"].size() : 0);
    RecorreLote(lote, resultado);
    return resultado.Toma();
}

void EjecutorSentencias::Secuencia(const json& peticion) {
    const std::string sql = TextoSql(peticion);
    const char* inicio = sql.data();
    const char* fin = sql.data() + sql.size();
    while (inicio < fin) {
        sqlite3_stmt* crudo = nullptr;
        const char* resto = nullptr;
        if (sqlite3_prepare_v2(db_, inicio, static_cast<int>(fin - inicio), &crudo, &resto) != SQLITE_OK)
            FallaSQL(db_);
        Sentencia s(crudo);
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
    Sentencia s = Prepara(db_, TextoSql(peticion));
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
    if (!textos_)
        Invalida("Este flujo no guarda textos SQL");
    if (!textos_->emplace(id, peticion["sql"].get<std::string>()).second)
        throw ErrorPeticion("El id " + std::to_string(id) + " ya nombra un texto SQL guardado",
                            "SQL_ID_IN_USE");
}

void EjecutorSentencias::OlvidaSql(const json& peticion) {
    const int32_t id = IdSql(peticion);
    if (textos_)
        textos_->erase(id);
}

} // namespace velantro
