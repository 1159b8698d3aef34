#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velantro {

// What a batch reports as it runs, step by step: the batch request keeps it all for one answer, a
// cursor writes each piece out as an entry.
class ReceptorLote {
public:
    virtual ~ReceptorLote() = default;
    // A step's statement was prepared and its arguments bound: its rows follow.
    virtual void Comienza(size_t paso, nlohmann::json columnas) = 0;
    virtual void Fila(nlohmann::json fila) = 0;
    virtual void Termina(sqlite3_int64 afectadas, nlohmann::json ultimoId) = 0;
    // The step failed, before Comienza or after it.
    virtual void Falla(size_t paso, nlohmann::json error) = 0;
};

// Runs the requests of one stream on the stream's connection. Every fault of the request itself
// (shape, values, SQL) is thrown as ErrorPeticion.
class EjecutorSentencias {
public:
    using TextosSql = std::map<int32_t, std::string>;

    // `textos` are the stream's stored SQL texts; without them every "sql_id" is unknown.
    explicit EjecutorSentencias(sqlite3* db, TextosSql* textos = nullptr) : db_(db), textos_(textos) {}

    // `stmt` is {"sql" | "sql_id", "args"?, "named_args"?, "want_rows"?}; returns the statement result.
    nlohmann::json Ejecuta(const nlohmann::json& stmt);
    // `lote` is {"steps": [{"condition"?, "stmt"}]}; returns {"step_results", "step_errors"}.
    nlohmann::json EjecutaLote(const nlohmann::json& lote);
    // The same batch, told to `receptor` as it runs. A malformed batch throws before any step runs.
    void RecorreLote(const nlohmann::json& lote, ReceptorLote& receptor);
    // `peticion` holds "sql" or "sql_id": every statement of the text runs in order, rows ignored,
    // and the first failure stops the rest.
    void Secuencia(const nlohmann::json& peticion);
    // `peticion` holds "sql" or "sql_id"; returns {"params", "cols", "is_explain", "is_readonly"}.
    nlohmann::json Describe(const nlohmann::json& peticion);
    // store_sql {"sql_id", "sql"} and close_sql {"sql_id"}.
    void GuardaSql(const nlohmann::json& peticion);
    void OlvidaSql(const nlohmann::json& peticion);
    // Not inside an explicit transaction.
    bool Autocommit() const { return sqlite3_get_autocommit(db_) != 0; }

    // The error object the client receives for a failed request.
    static nlohmann::json ObjetoError(const std::string& mensaje, const std::string& codigo);

private:
    std::string TextoSql(const nlohmann::json& objeto) const;
    void EjecutaPaso(const nlohmann::json& stmt, size_t paso, ReceptorLote& receptor);
    bool EvaluaCondicion(const nlohmann::json& condicion, const std::vector<char>& estados) const;

    sqlite3* db_;
    TextosSql* textos_;
};

} // namespace velantro
