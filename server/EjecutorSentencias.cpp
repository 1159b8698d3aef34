#include "server/EjecutorSentencias.h"

#include "server/ConexionSQLite.h"
#include "server/ErrorPeticion.h"
#include "server/ValoresHrana.h"

#include <algorithm>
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
    throw ErrorPeticion(MensajeErrorSQLite(db), NombreCodigoSQLite(sqlite3_extended_errcode(db)));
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

} // namespace

json EjecutorSentencias::ObjetoError(const std::string& mensaje, const std::string& codigo) {
    return {{"message", mensaje}, {"code", codigo}};
}

json EjecutorSentencias::Ejecuta(const json& stmt) {
    if (!stmt.is_object())
        Invalida("\"stmt\" debe ser un objeto");
    auto sql = stmt.find("sql");
    if (sql == stmt.end() || !sql->is_string()) {
        if (stmt.contains("sql_id"))
            Invalida("Este servidor no guarda textos SQL: envíe \"sql\"");
        Invalida("Falta \"sql\"");
    }
    bool quiereFilas = true;
    auto quiere = stmt.find("want_rows");
    if (quiere != stmt.end() && !quiere->is_null()) {
        if (!quiere->is_boolean())
            Invalida("\"want_rows\" debe ser verdadero o falso");
        quiereFilas = quiere->get<bool>();
    }

    Sentencia s = Prepara(db_, sql->get_ref<const std::string&>());
    EnlazaArgumentos(s.get(), stmt);

    const int columnas = sqlite3_column_count(s.get());
    json cols = json::array();
    for (int c = 0; c < columnas; ++c) {
        const char* nombre = sqlite3_column_name(s.get(), c);
        const char* tipo = sqlite3_column_decltype(s.get(), c);
        cols.push_back({{"name", nombre ? json(nombre) : json(nullptr)},
                        {"decltype", tipo ? json(tipo) : json(nullptr)}});
    }

    const sqlite3_int64 cambiosAntes = sqlite3_total_changes64(db_);
    json filas = json::array();
    const size_t restanteAntes = restante_;
    for (;;) {
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            FallaSQL(db_);
        if (!quiereFilas)
            continue;
        json fila = json::array();
        size_t tamano = 4;
        for (int c = 0; c < columnas; ++c) {
            fila.push_back(ValoresHrana::LeeColumna(s.get(), c));
            tamano += TamanoEnRespuesta(s.get(), c);
        }
        if (tamano > restante_) {
            mayor_ = maxRespuesta_;
            restante_ = restanteAntes;
            throw ErrorPeticion("La respuesta excede el tamaño permitido por el servidor; pida menos filas",
                                "RESPONSE_TOO_LARGE");
        }
        restante_ -= tamano;
        mayor_ = std::max(mayor_, maxRespuesta_ - restante_);
        filas.push_back(std::move(fila));
    }
    // sqlite3_changes64 keeps the count of the last write even after a select; only a statement
    // that changed rows itself reports them.
    const bool cambio = sqlite3_total_changes64(db_) != cambiosAntes;
    const sqlite3_int64 rowid = sqlite3_last_insert_rowid(db_);
    return {{"cols", std::move(cols)},
            {"rows", std::move(filas)},
            {"affected_row_count", cambio ? sqlite3_changes64(db_) : 0},
            {"last_insert_rowid", rowid != 0 ? json(std::to_string(rowid)) : json(nullptr)}};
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

} // namespace

bool EjecutorSentencias::EvaluaCondicion(const json& c, const json& resultados, const json& errores,
                                         size_t paso, int profundidad) {
    const std::string& tipo = c["type"].get_ref<const std::string&>();
    if (tipo == "ok")
        return !resultados[c["step"].get<size_t>()].is_null();
    if (tipo == "error")
        return !errores[c["step"].get<size_t>()].is_null();
    if (tipo == "not")
        return !EvaluaCondicion(c["cond"], resultados, errores, paso, profundidad + 1);
    if (tipo == "and") {
        for (const json& sub : c["conds"])
            if (!EvaluaCondicion(sub, resultados, errores, paso, profundidad + 1))
                return false;
        return true;
    }
    if (tipo == "or") {
        for (const json& sub : c["conds"])
            if (EvaluaCondicion(sub, resultados, errores, paso, profundidad + 1))
                return true;
        return false;
    }
    return sqlite3_get_autocommit(db_) != 0;
}

json EjecutorSentencias::EjecutaLote(const json& lote) {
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
    json resultados = json::array();
    json errores = json::array();
    for (size_t i = 0; i < pasos.size(); ++i) {
        resultados.push_back(nullptr);
        errores.push_back(nullptr);
        auto c = pasos[i].find("condition");
        if (c != pasos[i].end() && !c->is_null() && !EvaluaCondicion(*c, resultados, errores, i, 0))
            continue;
        try {
            resultados[i] = Ejecuta(pasos[i]["stmt"]);
        } catch (const ErrorPeticion& e) {
            errores[i] = ObjetoError(e.what(), e.Codigo());
        }
    }
    return {{"step_results", std::move(resultados)}, {"step_errors", std::move(errores)}};
}

} // namespace velantro
