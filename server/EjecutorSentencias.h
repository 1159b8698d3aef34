#pragma once

#include "server/FlujoBD.h"
#include "server/FrenoLectores.h"
#include "server/PresupuestoMemoria.h"
#include "server/ValoresHrana.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velantro {

// What a batch reports as it runs, step by step: the batch request keeps it all for one answer, a
// cursor writes each piece out as an entry. Every piece comes as JSON text, written straight from
// the statement: an answer never exists as a tree of values, which took several times its size.
class ReceptorLote {
public:
    virtual ~ReceptorLote() = default;
    // A step's statement was prepared and its arguments bound: its rows follow. `columnas` is the
    // JSON array of {"name", "decltype"}.
    virtual void Comienza(size_t paso, const std::string& columnas) = 0;
    // One row: the JSON array of its values.
    virtual void Fila(const std::string& fila) = 0;
    // `ultimoId`: JSON text, a quoted decimal or null.
    virtual void Termina(sqlite3_int64 afectadas, const std::string& ultimoId) = 0;
    // The step failed, before Comienza or after it; `error` is the JSON error object.
    virtual void Falla(size_t paso, const std::string& error) = 0;
    // Whether the rows told before a failure stay in the answer (a cursor has written them out),
    // so they still count against the answer's size limit.
    virtual bool ConservaFilas() const { return false; }
};

// What one request may make a stream do.
struct LimitesEjecutor {
    // Bytes all the statements run by one EjecutorSentencias may answer together (batch, execute and
    // cursor alike); the statement whose rows go past it fails with RESPONSE_TOO_LARGE.
    size_t maxRespuesta = SIZE_MAX;
    // Steps in one batch or cursor.
    size_t maxPasos = SIZE_MAX;
    // SQL texts a stream may keep with store_sql, and their total bytes.
    size_t maxTextos = SIZE_MAX;
    size_t maxBytesTextos = SIZE_MAX;
    // The server's memory budget, which stored texts count against (none: no budget).
    std::shared_ptr<PresupuestoMemoria> memoria;
    // Where a stream that reads long waits before it takes a new snapshot (none: it doesn't).
    std::shared_ptr<FrenoLectores> frenoLectores;
    // The longest it waits there: about one report's transaction, so that the older ones have ended.
    std::chrono::milliseconds esperaFreno{10000};
};

// A step's statement prepared and bound before its batch ran (EjecutorSentencias.cpp).
struct PasoPreparado;

// A step's arguments read from the request ahead of the step: a batch run with others has them read
// while it waits for the group, so the group's connection only binds them.
struct ArgumentosPaso {
    std::vector<ValorHrana> posicionales;
    std::vector<std::pair<std::string, ValorHrana>> nombrados;
};
// By step; empty for a step whose arguments are malformed, which then fails in its turn as ever.
using ArgumentosLote = std::vector<std::optional<ArgumentosPaso>>;

// Runs the requests of one stream on the stream's connection. Every fault of the request itself
// (shape, values, SQL) is thrown as ErrorPeticion.
class EjecutorSentencias {
public:
    // Without a stream nothing is stored or kept prepared, and every "sql_id" is unknown.
    EjecutorSentencias(sqlite3* db, FlujoBD* flujo, const LimitesEjecutor& limites)
        : EjecutorSentencias(db, flujo, limites, flujo ? &flujo->Sentencias() : nullptr) {}
    // The statements run on `db` and are kept in `cache`, the SQL texts stored are `flujo`'s: a
    // stream's batch run on another connection (EscrituraAgrupada).
    EjecutorSentencias(sqlite3* db, FlujoBD* flujo, const LimitesEjecutor& limites, CacheSentencias* cache)
        : db_(db), flujo_(flujo), cache_(cache), limites_(limites), restante_(limites.maxRespuesta) {}
    // The largest answer its statements built, kept or refused (bytes, about).
    size_t Mayor() const { return mayor_; }
    // Counts `bytes` more of the answer (an error, the frame of a result) against its limit; false
    // when they don't fit, and then nothing is counted.
    bool Cuenta(size_t bytes);
    // Bytes of the answer counted so far.
    size_t Usados() const { return limites_.maxRespuesta - restante_; }
    // The share of the server's memory budget the answer holds; it grows with the rows, and the
    // statement whose rows don't get room fails with SERVER_BUSY. Answers under kRespuestaLibre
    // don't count: a till's answers are small and must never wait for someone else's.
    void Presupuesto(ReservaMemoria* reserva) { reserva_ = reserva; }
    static constexpr size_t kRespuestaLibre = 256u << 10;
    // The same for the texts a stream stores: the desktop client stores its few dozen statements.
    static constexpr size_t kTextosLibres = 64u << 10;

    // `stmt` is {"sql" | "sql_id", "args"?, "named_args"?, "want_rows"?}; appends the statement
    // result as JSON text to `salida`, the answer being built, so a long result is written once, in
    // its place. When it throws, whatever it appended is still there: the caller takes it back.
    void Ejecuta(const nlohmann::json& stmt, std::string& salida);
    // `lote` is {"steps": [{"condition"?, "stmt"}]}; appends {"step_results", "step_errors"} to
    // `salida` in the same way.
    void EjecutaLote(const nlohmann::json& lote, std::string& salida);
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
    // A stream that reads a snapshot's view is on its own connection again once that transaction
    // ended (FlujoBD::VuelveSiTermino): the statements after it, in this request too, run there.
    // Called before each statement, and by the pipeline before each request.
    void SigueAlFlujo() {
        if (flujo_ && flujo_->Mudado() && db_ == flujo_->Conexion() && flujo_->VuelveSiTermino())
            db_ = flujo_->Conexion();
    }
    // Not inside an explicit transaction.
    bool Autocommit() const { return sqlite3_get_autocommit(db_) != 0; }
    // The steps of the next batch that run another text than their own, without arguments: by step.
    void SustituyePasos(const std::map<size_t, std::string>* sustituciones) {
        sustituciones_ = sustituciones;
    }
    // Whether step `paso` of the last batch ran and succeeded.
    bool PasoCorrecto(size_t paso) const;
    // The arguments of `lote`'s steps, read now; and the next batch's, bound from them.
    static ArgumentosLote LeeArgumentos(const nlohmann::json& lote);
    void ArgumentosLeidos(const ArgumentosLote* argumentos) { leidos_ = argumentos; }

    // The first steps of a batch that are prepared and bound before it runs (see RecorreLote), and
    // the most SQL text they may hold together.
    static constexpr size_t kPasosPreparados = 64;
    static constexpr size_t kBytesPreparados = 256u << 10;

    // The error object the client receives for a failed request, as JSON text.
    static std::string ObjetoError(const std::string& mensaje, const std::string& codigo);

private:
    std::string TextoSql(const nlohmann::json& objeto) const;
    // `preparado`: the step's statement made ready before the batch began, or nullptr (it is
    // prepared and bound here).
    void EjecutaPaso(const nlohmann::json& stmt, size_t paso, ReceptorLote& receptor,
                     PasoPreparado* preparado = nullptr);
    bool EvaluaCondicion(const nlohmann::json& condicion, const std::vector<char>& estados) const;

    sqlite3* db_;
    FlujoBD* flujo_;
    CacheSentencias* cache_;
    LimitesEjecutor limites_;
    const std::map<size_t, std::string>* sustituciones_ = nullptr;
    const ArgumentosLote* leidos_ = nullptr;
    std::vector<char> estados_; // of the last batch's steps
    size_t restante_;
    size_t mayor_ = 0;
    ReservaMemoria* reserva_ = nullptr;
    std::string fila_; // the row being written, kept for its capacity
};

} // namespace velantro
