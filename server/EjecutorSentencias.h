#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace velantro {

// Runs the statements of one stream request on the stream's connection. Every fault of the
// request itself (shape, values, SQL) is thrown as ErrorPeticion.
class EjecutorSentencias {
public:
    // `maxRespuesta`: how many bytes of rows all the statements run by this object may answer
    // together; the statement whose rows go past it fails with RESPONSE_TOO_LARGE.
    explicit EjecutorSentencias(sqlite3* db, size_t maxRespuesta = SIZE_MAX)
        : db_(db), maxRespuesta_(maxRespuesta), restante_(maxRespuesta) {}
    // The largest answer its statements built, kept or refused (bytes, about).
    size_t Mayor() const { return mayor_; }

    // `stmt` is {"sql", "args"?, "named_args"?, "want_rows"?}; returns the statement result.
    nlohmann::json Ejecuta(const nlohmann::json& stmt);
    // `lote` is {"steps": [{"condition"?, "stmt"}]}; returns {"step_results", "step_errors"}.
    nlohmann::json EjecutaLote(const nlohmann::json& lote);

    // The error object the client receives for a failed request.
    static nlohmann::json ObjetoError(const std::string& mensaje, const std::string& codigo);

private:
    bool EvaluaCondicion(const nlohmann::json& condicion, const nlohmann::json& resultados,
                         const nlohmann::json& errores, size_t paso, int profundidad);

    sqlite3* db_;
    size_t maxRespuesta_;
    size_t restante_;
    size_t mayor_ = 0;
};

} // namespace velantro
