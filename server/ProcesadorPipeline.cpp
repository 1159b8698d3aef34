#include "server/ProcesadorPipeline.h"

#include "server/EjecutorSentencias.h"
#include "server/ErrorPeticion.h"

#include <iostream>
#include <malloc.h>
#include <nlohmann/json.hpp>

namespace velantro {

using nlohmann::json;

namespace {

// Text columns written by other clients may hold bytes that aren't UTF-8; they must not turn a
// good answer into a failure.
std::string Serializa(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Error(const std::string& mensaje, const std::string& codigo) {
    return {{"type", "error"}, {"error", EjecutorSentencias::ObjetoError(mensaje, codigo)}};
}

json Correcto(json respuesta) {
    return {{"type", "ok"}, {"response", std::move(respuesta)}};
}

} // namespace

std::string ProcesadorPipeline::CuerpoError(const std::string& mensaje, const std::string& codigo) {
    return Serializa({{"message", mensaje}, {"code", codigo}});
}

int ProcesadorPipeline::Procesa(const std::string& cuerpo, std::string& respuesta) {
    try {
        if (cuerpo.size() > maxCuerpo_) {
            respuesta = CuerpoError("La petición excede el tamaño permitido", "BODY_TOO_LARGE");
            return 413;
        }
        const json peticion = json::parse(cuerpo, nullptr, false);
        if (peticion.is_discarded() || !peticion.is_object()) {
            respuesta = CuerpoError("El cuerpo no es un objeto JSON", "PROTOCOL_ERROR");
            return 400;
        }
        auto baton = peticion.find("baton");
        auto peticiones = peticion.find("requests");
        if (peticiones == peticion.end() || !peticiones->is_array()) {
            respuesta = CuerpoError("Falta la lista \"requests\"", "PROTOCOL_ERROR");
            return 400;
        }
        if (baton != peticion.end() && !baton->is_null() && !baton->is_string()) {
            respuesta = CuerpoError("\"baton\" debe ser texto o null", "PROTOCOL_ERROR");
            return 400;
        }

        std::shared_ptr<FlujoBD> flujo;
        if (baton == peticion.end() || baton->is_null()) {
            std::string error;
            bool porLimite = false;
            flujo = registro_.Abre(error, porLimite);
            if (porLimite) {
                respuesta =
                    CuerpoError("Se alcanzó el máximo de flujos abiertos; cierre flujos o intente más tarde",
                                "STREAM_LIMIT");
                return 503;
            }
            if (!flujo) {
                std::cerr << "velantro-dbserver: no se pudo abrir la base de datos: " << error << '\n';
                respuesta = CuerpoError("No se pudo abrir la base de datos", "SERVER_ERROR");
                return 500;
            }
        } else {
            flujo = registro_.Toma(baton->get_ref<const std::string&>());
            if (!flujo) {
                respuesta = CuerpoError("El baton no es válido o su flujo expiró", "STREAM_EXPIRED");
                return 400;
            }
        }

        EjecutorSentencias ejecutor(flujo->Conexion(), maxRespuesta_);
        bool cerrado = false;
        json resultados = json::array();
        for (const json& p : *peticiones) {
            try {
                if (cerrado) {
                    resultados.push_back(Error("El flujo ya se cerró", "STREAM_CLOSED"));
                    continue;
                }
                if (!p.is_object() || !p.contains("type") || !p["type"].is_string()) {
                    resultados.push_back(Error("Petición sin \"type\"", "PROTOCOL_ERROR"));
                    continue;
                }
                const std::string& tipo = p["type"].get_ref<const std::string&>();
                if (tipo == "execute") {
                    if (!p.contains("stmt"))
                        throw ErrorPeticion("Falta \"stmt\"", "PROTOCOL_ERROR");
                    resultados.push_back(
                        Correcto({{"type", "execute"}, {"result", ejecutor.Ejecuta(p["stmt"])}}));
                } else if (tipo == "batch") {
                    if (!p.contains("batch"))
                        throw ErrorPeticion("Falta \"batch\"", "PROTOCOL_ERROR");
                    resultados.push_back(
                        Correcto({{"type", "batch"}, {"result", ejecutor.EjecutaLote(p["batch"])}}));
                } else if (tipo == "close") {
                    cerrado = true;
                    resultados.push_back(Correcto({{"type", "close"}}));
                } else {
                    resultados.push_back(Error("Tipo de petición no soportado: " + tipo, "PROTOCOL_ERROR"));
                }
            } catch (const ErrorPeticion& e) {
                resultados.push_back(Error(e.what(), e.Codigo()));
            } catch (const std::bad_alloc&) {
                resultados.push_back(
                    Error("El servidor no tiene memoria para esta petición", "SERVER_OUT_OF_MEMORY"));
            } catch (const std::exception&) {
                resultados.push_back(Error("Petición mal formada", "PROTOCOL_ERROR"));
            }
        }

        json nuevoBaton = nullptr;
        if (cerrado)
            flujo.reset(); // the connection closes here and rolls back an open transaction
        else
            nuevoBaton = registro_.Devuelve(std::move(flujo));
        respuesta =
            Serializa({{"baton", nuevoBaton}, {"base_url", nullptr}, {"results", std::move(resultados)}});
        // A big result's JSON tree (several times the answer's size) is freed by now: its memory
        // goes back to the system instead of staying with the process.
        if (ejecutor.Mayor() >= (4u << 20))
            malloc_trim(0);
        return 200;
    } catch (const std::bad_alloc&) {
        respuesta = CuerpoError("El servidor no tiene memoria para esta petición", "SERVER_OUT_OF_MEMORY");
        return 503;
    } catch (const std::exception& e) {
        std::cerr << "velantro-dbserver: error interno: " << e.what() << '\n';
        respuesta = CuerpoError("Error interno del servidor", "SERVER_ERROR");
        return 500;
    }
}

} // namespace velantro
