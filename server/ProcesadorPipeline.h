#pragma once

#include "server/EjecutorSentencias.h"
#include "server/EscrituraAgrupada.h"
#include "server/RegistroFlujos.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace velantro {

// What one pipeline or cursor request may hold and answer.
struct LimitesPipeline {
    size_t maxCuerpo = 16u << 20;
    // Requests in one pipeline.
    size_t maxPeticiones = 1000;
    // Levels of arrays and objects in a body: the protocol needs about ten; conditions nest a few more.
    size_t maxProfundidadJson = 64;
    LimitesEjecutor ejecutor{
        64u << 20, 10000, 256, 4u << 20, nullptr, nullptr, std::chrono::milliseconds(10000)};
    // Answers being written count against it, as stored texts do (none: no budget).
    std::shared_ptr<PresupuestoMemoria> memoria;
    // Batches that bring their own transaction, from streams storing at once, run together in one
    // transaction (EscrituraAgrupada).
    bool agrupaLotes = true;
};

// What the HTTP layer tells about a request and wants to know of it.
struct ContextoPeticion {
    ContextoPeticion() = default;
    ContextoPeticion(std::string direccion) : cliente(std::move(direccion)) {}
    // The address a new stream counts against ("" for none).
    std::string cliente;
    // Told the stream the request runs on as soon as it is taken, and nullptr before it is given
    // back, so the HTTP layer can cancel it when the client's connection goes.
    std::function<void(const std::shared_ptr<FlujoBD>&)> alTomarFlujo;
    // Where the answer's share of the memory budget goes, to live as long as the answer is being
    // sent; without it the share goes back when the answer is built.
    ReservaMemoria* memoriaRespuesta = nullptr;
};

// The body of a pipeline or cursor request in, the HTTP status and the body to answer out. Knows
// nothing of sockets, so the HTTP server, the tests and the fuzzer all drive the same code; versions
// 2 and 3 of the protocol share it, version 3 only adds get_autocommit and the cursor.
class ProcesadorPipeline {
public:
    ProcesadorPipeline(RegistroFlujos& registro, LimitesPipeline limites);
    ProcesadorPipeline(const ProcesadorPipeline&) = delete;
    ProcesadorPipeline& operator=(const ProcesadorPipeline&) = delete;

    // POST v2/pipeline (version 2) or v3/pipeline (version 3). `cliente`: the address a new stream
    // counts against ("" for none).
    int Procesa(const std::string& cuerpo, std::string& respuesta, int version = 2,
                const ContextoPeticion& contexto = {});
    // POST v3/cursor: the first line is {"baton", "base_url"}, every further line one cursor entry.
    int ProcesaCursor(const std::string& cuerpo, std::string& respuesta,
                      const ContextoPeticion& contexto = {});

    // What a request the server's memory budget has no room for is told (SERVER_BUSY).
    static constexpr const char* kOcupado =
        "El servidor está ocupado con otras peticiones grandes; intente de nuevo en unos segundos";

    // The body of an HTTP error: {"message": ..., "code": ...}.
    static std::string CuerpoError(const std::string& mensaje, const std::string& codigo);

    // The batches run together so far (none when they aren't).
    const EscrituraAgrupada* Agrupada() const { return agrupada_.get(); }

    // Frees the tree of the last small request answered on this thread. Procesa keeps it instead of
    // freeing it between the commit's sync and the answer; the HTTP layer calls this once the answer
    // is sent, and the next request on the thread frees it in any case.
    static void SueltaPeticionRespondida();

private:
    // Parses the body and takes its stream (a new one for a null baton); `campo` is the member the
    // body must carry and `lista` whether it is an array. 0 when it worked, else the HTTP status
    // with `respuesta` filled.
    // The tree's share of the memory budget goes into `arbol`, to be held as long as the tree.
    int Abre(const std::string& cuerpo, const char* campo, bool lista, const ContextoPeticion& contexto,
             nlohmann::json& peticion, ReservaMemoria& arbol, std::shared_ptr<FlujoBD>& flujo,
             std::string& respuesta);
    // The stream goes back to the registry under a new baton, or is closed (rolling back what it
    // holds) when its client went away meanwhile; "" then.
    std::string Suelta(std::shared_ptr<FlujoBD>& flujo, const ContextoPeticion& contexto);
    // Appends the request's result to `salida`, or answers it (an error, a short result) for the
    // caller to append, leaving `salida` as it was.
    std::string Atiende(const nlohmann::json& peticion, EjecutorSentencias& ejecutor, FlujoBD& flujo,
                        ReservaMemoria* reserva, int version, bool& cerrado, std::string& salida);
    // Runs a batch on its stream's connection, or with the batches of others when it may.
    void EjecutaLote(const nlohmann::json& lote, EjecutorSentencias& ejecutor, FlujoBD& flujo,
                     ReservaMemoria* reserva, std::string& salida);

    RegistroFlujos& registro_;
    LimitesPipeline limites_;
    std::unique_ptr<EscrituraAgrupada> agrupada_;
};

} // namespace velantro
