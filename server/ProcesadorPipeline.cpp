#include "server/ProcesadorPipeline.h"

#include "server/ConexionSQLite.h"
#include "server/DevuelveMemoria.h"
#include "server/EjecutorSentencias.h"
#include "server/ErrorPeticion.h"
#include "server/JsonAcotado.h"

#include <algorithm>
#include <iostream>

namespace velantro {

using nlohmann::json;

namespace {

// Text columns written by other clients may hold bytes that aren't UTF-8; they must not turn a
// good answer into a failure.
std::string Serializa(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

const char* const kSinMemoria = "El servidor no tiene memoria para esta petición";

std::string Error(const std::string& mensaje, const std::string& codigo) {
    return "{\"type\":\"error\",\"error\":" + EjecutorSentencias::ObjetoError(mensaje, codigo) + "}";
}

// {"type":"ok","response":{"type":TIPO[,"CAMPO":VALOR]}}
std::string Correcto(const std::string& tipo, const char* campo = nullptr, const std::string& valor = {}) {
    std::string texto = "{\"type\":\"ok\",\"response\":{\"type\":";
    EscribeTextoJson(texto, tipo);
    if (campo) {
        texto += ",\"";
        texto += campo;
        texto += "\":";
        texto += valor;
    }
    texto += "}}";
    return texto;
}

const json& Campo(const json& p, const char* nombre) {
    auto it = p.find(nombre);
    if (it == p.end())
        throw ErrorPeticion(std::string("Falta \"") + nombre + "\"", "PROTOCOL_ERROR");
    return *it;
}

// A baton as the answer carries it: 64 hex digits in quotes.
constexpr size_t kLugarBaton = 66;

// {"baton":...,"base_url":null appended to `texto`, with the baton's place left blank for
// EscribeBaton; answers that place.
size_t Cabeza(std::string& texto) {
    texto += "{\"baton\":";
    const size_t lugar = texto.size();
    texto.append(kLugarBaton, ' ');
    texto += ",\"base_url\":null";
    return lugar;
}

// The baton (or null) in the place Cabeza left for it: overwritten in place when it fits exactly,
// which is the case of every open stream.
void EscribeBaton(std::string& texto, size_t lugar, const std::string* baton) {
    std::string valor;
    if (baton)
        EscribeTextoJson(valor, *baton);
    else
        valor = "null";
    texto.replace(lugar, kLugarBaton, valor);
}

// Writes a batch's progress as cursor entries, one JSON text per line.
class ReceptorCursor : public ReceptorLote {
public:
    explicit ReceptorCursor(std::string& salida) : salida_(salida) {}
    void Comienza(size_t paso, const std::string& columnas) override {
        salida_ += "{\"type\":\"step_begin\",\"step\":" + std::to_string(paso) + ",\"cols\":";
        salida_ += columnas;
        salida_ += "}\n";
    }
    void Fila(const std::string& fila) override {
        salida_ += "{\"type\":\"row\",\"row\":";
        salida_ += fila;
        salida_ += "}\n";
    }
    void Termina(sqlite3_int64 afectadas, const std::string& ultimoId) override {
        salida_ += "{\"type\":\"step_end\",\"affected_row_count\":" + std::to_string(afectadas) +
                   ",\"last_insert_rowid\":" + ultimoId + "}\n";
    }
    void Falla(size_t paso, const std::string& error) override {
        salida_ +=
            "{\"type\":\"step_error\",\"step\":" + std::to_string(paso) + ",\"error\":" + error + "}\n";
    }
    void Error(const std::string& error) { salida_ += "{\"type\":\"error\",\"error\":" + error + "}\n"; }
    bool ConservaFilas() const override { return true; }

private:
    std::string& salida_;
};

// Before an answer goes out: the request's commits on the disk (0), or the answer replaced by the
// disk's refusal (the HTTP status) and the stream closed, since nobody can tell what it holds.
int EstadoTrasAsegurar(std::shared_ptr<FlujoBD>& flujo, std::string& respuesta) {
    std::string error;
    if (AseguraCommits(flujo->Conexion(), error))
        return 0;
    flujo.reset();
    respuesta = ProcesadorPipeline::CuerpoError(error, "SERVER_IO_ERROR");
    return 500;
}

// The tree of the last small request answered on this thread (see SueltaPeticionRespondida). A
// document's batch makes thousands of values, and freeing them took a tenth of a millisecond that
// the client spent waiting for its answer.
constexpr size_t kMaxCuerpoConservado = 64u << 10;
thread_local json tPeticionRespondida;

} // namespace

ProcesadorPipeline::ProcesadorPipeline(RegistroFlujos& registro, LimitesPipeline limites)
    : registro_(registro), limites_(std::move(limites)) {
    if (!limites_.agrupaLotes)
        return;
    agrupada_ = std::make_unique<EscrituraAgrupada>(
        [&registro](ReglasEscritorAgrupado* reglas) {
            std::string error;
            auto escritor = registro.AbreEscritor(reglas, error);
            if (!escritor)
                std::cerr << "velantro-dbserver: no se abrió la conexión de escrituras agrupadas (" << error
                          << "); cada lote se escribe en su flujo\n";
            return escritor;
        },
        [&registro] { return registro.Averiado(); });
}

void ProcesadorPipeline::EjecutaLote(const json& lote, EjecutorSentencias& ejecutor, FlujoBD& flujo,
                                     ReservaMemoria* reserva, std::string& salida) {
    if (agrupada_ && EscrituraAgrupada::Agrupable(lote, flujo)) {
        // What is left of the answer's room, as this request's own statements would have had.
        LimitesEjecutor limites = limites_.ejecutor;
        limites.maxRespuesta -= std::min(limites.maxRespuesta, ejecutor.Usados());
        if (agrupada_->Ejecuta(lote, flujo, limites, reserva, salida) ==
            EscrituraAgrupada::Resultado::Agrupado)
            return;
    }
    ejecutor.EjecutaLote(lote, salida);
}

void ProcesadorPipeline::SueltaPeticionRespondida() {
    tPeticionRespondida = json();
}

std::string ProcesadorPipeline::CuerpoError(const std::string& mensaje, const std::string& codigo) {
    return EjecutorSentencias::ObjetoError(mensaje, codigo);
}

std::string ProcesadorPipeline::Suelta(std::shared_ptr<FlujoBD>& flujo, const ContextoPeticion& contexto) {
    if (contexto.alTomarFlujo)
        contexto.alTomarFlujo(nullptr);
    if (flujo->Cancelado()) {
        flujo.reset();
        return {};
    }
    return registro_.Devuelve(std::move(flujo));
}

int ProcesadorPipeline::Abre(const std::string& cuerpo, const char* campo, bool lista,
                             const ContextoPeticion& contexto, json& peticion, ReservaMemoria& arbol,
                             std::shared_ptr<FlujoBD>& flujo, std::string& respuesta) {
    const std::string& cliente = contexto.cliente;
    if (cuerpo.size() > limites_.maxCuerpo) {
        respuesta = CuerpoError("La petición excede el tamaño permitido", "BODY_TOO_LARGE");
        return 413;
    }
    // The tree may take a few times the body, never more: past it (or past the nesting the
    // protocol needs) the body is refused before it costs more.
    const size_t maxArbol = 5 * cuerpo.size() + limites_.ejecutor.maxRespuesta / 2 + (1u << 20);
    // No list of the protocol is longer than the requests of a pipeline, the steps of a batch or
    // the parameters SQLite takes in one statement.
    const size_t maxElementos = std::max({limites_.maxPeticiones, limites_.ejecutor.maxPasos, size_t(32766)});
    // A big body's tree takes several times the body: it counts against the budget as the body does.
    switch (ParseaJsonAcotado(cuerpo, limites_.maxProfundidadJson, maxElementos, maxArbol, peticion,
                              arbol.ConPresupuesto() ? &arbol : nullptr)) {
    case FalloJson::Ninguno:
        break;
    case FalloJson::Presupuesto:
        respuesta = CuerpoError(ProcesadorPipeline::kOcupado, "SERVER_BUSY");
        return 503;
    case FalloJson::Profundidad:
        respuesta = CuerpoError("El cuerpo anida más de " + std::to_string(limites_.maxProfundidadJson) +
                                    " niveles de listas u objetos",
                                "PROTOCOL_ERROR");
        return 400;
    case FalloJson::Elementos:
        respuesta =
            CuerpoError("Una lista del cuerpo tiene más de " + std::to_string(maxElementos) + " valores",
                        "PROTOCOL_ERROR");
        return 400;
    case FalloJson::Memoria:
        respuesta = CuerpoError("El cuerpo tiene demasiados valores para su tamaño", "PROTOCOL_ERROR");
        return 400;
    case FalloJson::Sintaxis:
        respuesta = CuerpoError("El cuerpo no es un objeto JSON", "PROTOCOL_ERROR");
        return 400;
    }
    if (!peticion.is_object()) {
        respuesta = CuerpoError("El cuerpo no es un objeto JSON", "PROTOCOL_ERROR");
        return 400;
    }
    auto baton = peticion.find("baton");
    auto valor = peticion.find(campo);
    if (valor == peticion.end() || (lista ? !valor->is_array() : !valor->is_object())) {
        respuesta =
            CuerpoError(std::string("Falta ") + (lista ? "la lista" : "el objeto") + " \"" + campo + "\"",
                        "PROTOCOL_ERROR");
        return 400;
    }
    if (baton != peticion.end() && !baton->is_null() && !baton->is_string()) {
        respuesta = CuerpoError("\"baton\" debe ser texto o null", "PROTOCOL_ERROR");
        return 400;
    }
    if (lista && valor->size() > limites_.maxPeticiones) {
        respuesta =
            CuerpoError("El pipeline tiene más de " + std::to_string(limites_.maxPeticiones) + " peticiones",
                        "PROTOCOL_ERROR");
        return 400;
    }
    if (baton == peticion.end() || baton->is_null()) {
        std::string error;
        LimiteFlujos porLimite = LimiteFlujos::Ninguno;
        flujo = registro_.Abre(error, porLimite, cliente);
        if (porLimite == LimiteFlujos::Servidor) {
            respuesta = CuerpoError(
                "Se alcanzó el máximo de flujos abiertos; cierre flujos o intente más tarde", "STREAM_LIMIT");
            return 503;
        }
        if (porLimite == LimiteFlujos::Cliente) {
            respuesta = CuerpoError("Esta dirección ya tiene abiertos los flujos que se le permiten; cierre "
                                    "alguno o intente más tarde",
                                    "STREAM_LIMIT");
            return 503;
        }
        if (!flujo) {
            std::cerr << "velantro-dbserver: no se pudo abrir la base de datos: " << error << '\n';
            respuesta = CuerpoError("No se pudo abrir la base de datos", "SERVER_ERROR");
            return 500;
        }
        if (contexto.alTomarFlujo)
            contexto.alTomarFlujo(flujo);
        return 0;
    }
    BatonRechazado motivo = BatonRechazado::Desconocido;
    flujo = registro_.Toma(baton->get_ref<const std::string&>(), motivo);
    if (!flujo && motivo == BatonRechazado::TransaccionVencida) {
        respuesta =
            CuerpoError("La transacción excedió el tiempo máximo que puede durar y se revirtió; nada de "
                        "ella se guardó",
                        "TRANSACTION_TIMEOUT");
        return 400;
    }
    if (!flujo && motivo == BatonRechazado::RespuestaSinLeer) {
        respuesta = CuerpoError("La transacción se revirtió: el cliente dejó de leer una respuesta mientras "
                                "retenía el bloqueo de escritura; nada de ella se guardó",
                                "TRANSACTION_TIMEOUT");
        return 400;
    }
    if (flujo && contexto.alTomarFlujo)
        contexto.alTomarFlujo(flujo);
    if (!flujo) {
        respuesta =
            CuerpoError("El baton no es válido, ya se usó, o su flujo se cerró o expiró", "STREAM_EXPIRED");
        return 400;
    }
    return 0;
}

std::string ProcesadorPipeline::Atiende(const json& p, EjecutorSentencias& ejecutor, FlujoBD& flujo,
                                        ReservaMemoria* reserva, int version, bool& cerrado,
                                        std::string& salida) {
    if (cerrado)
        return Error("El flujo ya se cerró", "STREAM_CLOSED");
    if (!p.is_object() || !p.contains("type") || !p["type"].is_string())
        return Error("Petición sin \"type\"", "PROTOCOL_ERROR");
    const std::string& tipo = p["type"].get_ref<const std::string&>();
    // A transaction on a snapshot's copy that an earlier request of the pipeline ended: this one, a
    // batch run with other streams' too, belongs to the stream's own connection.
    ejecutor.SigueAlFlujo();
    // The results of statements, the long ones, go straight into the answer.
    if (tipo == "execute" || tipo == "batch") {
        const json& cuerpo = Campo(p, tipo == "execute" ? "stmt" : "batch");
        std::string cabeza = Correcto(tipo, "result");
        cabeza.resize(cabeza.size() - 2); // without its closing "}}"
        salida += cabeza;
        if (tipo == "execute")
            ejecutor.Ejecuta(cuerpo, salida);
        else
            EjecutaLote(cuerpo, ejecutor, flujo, reserva, salida);
        salida += "}}";
        return {};
    }
    if (tipo == "sequence") {
        ejecutor.Secuencia(p);
        return Correcto(tipo);
    }
    if (tipo == "describe")
        return Correcto(tipo, "result", Serializa(ejecutor.Describe(p)));
    if (tipo == "store_sql") {
        ejecutor.GuardaSql(p);
        return Correcto(tipo);
    }
    if (tipo == "close_sql") {
        ejecutor.OlvidaSql(p);
        return Correcto(tipo);
    }
    if (tipo == "get_autocommit" && version >= 3)
        return Correcto(tipo, "is_autocommit", ejecutor.Autocommit() ? "true" : "false");
    if (tipo == "close") {
        cerrado = true;
        return Correcto(tipo);
    }
    return Error("Tipo de petición no soportado: " + tipo, "PROTOCOL_ERROR");
}

int ProcesadorPipeline::Procesa(const std::string& cuerpo, std::string& respuesta, int version,
                                const ContextoPeticion& contexto) {
    try {
        json peticion;
        ReservaMemoria arbol(limites_.memoria);
        std::shared_ptr<FlujoBD> flujo;
        if (const int estado = Abre(cuerpo, "requests", true, contexto, peticion, arbol, flujo, respuesta))
            return estado;

        OlvidaCommitsSinAsegurar();
        EjecutorSentencias ejecutor(flujo->Conexion(), flujo.get(), limites_.ejecutor);
        ReservaMemoria memoria(limites_.memoria);
        ejecutor.Presupuesto(&memoria);
        bool cerrado = false;
        // The answer is written once, front to back, in the string the server hands to the socket;
        // only the baton, known at the end, is written into the room kept for it.
        respuesta.clear();
        const size_t lugarBaton = Cabeza(respuesta);
        respuesta += ",\"results\":[";
        bool primero = true;
        for (const json& p : peticion["requests"]) {
            if (flujo->Cancelado())
                break; // nobody is left to read the answer; the stream is closed below
            const size_t antes = ejecutor.Usados();
            if (!primero)
                respuesta += ',';
            primero = false;
            const size_t inicio = respuesta.size();
            // A short result, or an error in place of whatever the request had written.
            std::string corto;
            try {
                corto = Atiende(p, ejecutor, *flujo, &memoria, version, cerrado, respuesta);
            } catch (const ErrorPeticion& e) {
                corto = Error(e.what(), e.Codigo());
            } catch (const std::bad_alloc&) {
                corto = Error(kSinMemoria, "SERVER_OUT_OF_MEMORY");
            } catch (const std::exception&) {
                corto = Error("Petición mal formada", "PROTOCOL_ERROR");
            }
            if (!corto.empty()) {
                respuesta.resize(inicio);
                respuesta += corto;
            }
            // Every result takes room in the answer, errors too; the rows were counted as they came.
            const size_t escrito = respuesta.size() - inicio;
            const size_t filas = ejecutor.Usados() - antes;
            if (!ejecutor.Cuenta(escrito > filas ? escrito - filas : 0)) {
                respuesta.resize(inicio);
                respuesta +=
                    Error("La respuesta excede el tamaño permitido por el servidor; pida menos filas",
                          "RESPONSE_TOO_LARGE");
                ejecutor.Cuenta(respuesta.size() - inicio);
            }
        }
        respuesta += "]}";
        if (const int estado = EstadoTrasAsegurar(flujo, respuesta))
            return estado;

        std::string nuevoBaton;
        if (cerrado) {
            if (contexto.alTomarFlujo)
                contexto.alTomarFlujo(nullptr);
            flujo.reset(); // the connection closes here and rolls back an open transaction
        } else {
            nuevoBaton = Suelta(flujo, contexto);
            cerrado = nuevoBaton.empty();
        }
        EscribeBaton(respuesta, lugarBaton, cerrado ? nullptr : &nuevoBaton);
        if (contexto.memoriaRespuesta)
            *contexto.memoriaRespuesta = std::move(memoria);
        // A big answer's pieces are freed by now: their memory goes back to the system.
        if (ejecutor.Mayor() >= (4u << 20))
            DevuelveMemoria();
        if (cuerpo.size() <= kMaxCuerpoConservado)
            tPeticionRespondida = std::move(peticion);
        return 200;
    } catch (const std::bad_alloc&) {
        respuesta = CuerpoError(kSinMemoria, "SERVER_OUT_OF_MEMORY");
        return 503;
    } catch (const std::exception& e) {
        std::cerr << "velantro-dbserver: error interno: " << e.what() << '\n';
        respuesta = CuerpoError("Error interno del servidor", "SERVER_ERROR");
        return 500;
    }
}

int ProcesadorPipeline::ProcesaCursor(const std::string& cuerpo, std::string& respuesta,
                                      const ContextoPeticion& contexto) {
    try {
        json peticion;
        ReservaMemoria arbol(limites_.memoria);
        std::shared_ptr<FlujoBD> flujo;
        if (const int estado = Abre(cuerpo, "batch", false, contexto, peticion, arbol, flujo, respuesta))
            return estado;

        // The entries are written after the head line, whose baton is known only at the end: its
        // place is kept and filled then.
        respuesta.clear();
        const size_t lugarBaton = Cabeza(respuesta);
        respuesta += "}\n";
        const size_t inicioEntradas = respuesta.size();
        ReceptorCursor receptor(respuesta);
        OlvidaCommitsSinAsegurar();
        EjecutorSentencias ejecutor(flujo->Conexion(), flujo.get(), limites_.ejecutor);
        ReservaMemoria memoria(limites_.memoria);
        ejecutor.Presupuesto(&memoria);
        try {
            ejecutor.RecorreLote(peticion["batch"], receptor);
        } catch (const ErrorPeticion& e) {
            receptor.Error(EjecutorSentencias::ObjetoError(e.what(), e.Codigo()));
        } catch (const std::bad_alloc&) {
            // What was written so far goes too: the client can't tell where a cut answer ends.
            respuesta.resize(inicioEntradas);
            respuesta.shrink_to_fit();
            receptor.Error(EjecutorSentencias::ObjetoError(kSinMemoria, "SERVER_OUT_OF_MEMORY"));
        } catch (const std::exception&) {
            receptor.Error(EjecutorSentencias::ObjetoError("Lote mal formado", "PROTOCOL_ERROR"));
        }
        if (const int estado = EstadoTrasAsegurar(flujo, respuesta))
            return estado;
        const std::string baton = Suelta(flujo, contexto);
        EscribeBaton(respuesta, lugarBaton, baton.empty() ? nullptr : &baton);
        if (contexto.memoriaRespuesta)
            *contexto.memoriaRespuesta = std::move(memoria);
        if (ejecutor.Mayor() >= (4u << 20))
            DevuelveMemoria();
        return 200;
    } catch (const std::bad_alloc&) {
        respuesta = CuerpoError(kSinMemoria, "SERVER_OUT_OF_MEMORY");
        return 503;
    } catch (const std::exception& e) {
        std::cerr << "velantro-dbserver: error interno: " << e.what() << '\n';
        respuesta = CuerpoError("Error interno del servidor", "SERVER_ERROR");
        return 500;
    }
}

} // namespace velantro
