#include "server/ProcesadorPipeline.h"

#include "server/EjecutorSentencias.h"
#include "server/ErrorPeticion.h"

#include <iostream>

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

const json& Campo(const json& p, const char* nombre) {
    auto it = p.find(nombre);
    if (it == p.end())
        throw ErrorPeticion(std::string("Falta \"") + nombre + "\"", "PROTOCOL_ERROR");
    return *it;
}

// Writes a batch's progress as cursor entries, one JSON text per line.
class ReceptorCursor : public ReceptorLote {
public:
    explicit ReceptorCursor(std::string& salida) : salida_(salida) {}
    void Comienza(size_t paso, json columnas) override {
        Escribe({{"type", "step_begin"}, {"step", paso}, {"cols", std::move(columnas)}});
    }
    void Fila(json fila) override { Escribe({{"type", "row"}, {"row", std::move(fila)}}); }
    void Termina(sqlite3_int64 afectadas, json ultimoId) override {
        Escribe({{"type", "step_end"},
                 {"affected_row_count", afectadas},
                 {"last_insert_rowid", std::move(ultimoId)}});
    }
    void Falla(size_t paso, json error) override {
        Escribe({{"type", "step_error"}, {"step", paso}, {"error", std::move(error)}});
    }
    void Escribe(const json& entrada) {
        salida_ += Serializa(entrada);
        salida_ += '\n';
    }

private:
    std::string& salida_;
};

} // namespace

std::string ProcesadorPipeline::CuerpoError(const std::string& mensaje, const std::string& codigo) {
    return Serializa({{"message", mensaje}, {"code", codigo}});
}

int ProcesadorPipeline::Abre(const std::string& cuerpo, const char* campo, bool lista, json& peticion,
                             std::shared_ptr<FlujoBD>& flujo, std::string& respuesta) {
    if (cuerpo.size() > maxCuerpo_) {
        respuesta = CuerpoError("La petición excede el tamaño permitido", "BODY_TOO_LARGE");
        return 413;
    }
    peticion = json::parse(cuerpo, nullptr, false);
    if (peticion.is_discarded() || !peticion.is_object()) {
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
    if (baton == peticion.end() || baton->is_null()) {
        std::string error;
        flujo = registro_.Abre(error);
        if (!flujo) {
            std::cerr << "velantro-dbserver: no se pudo abrir la base de datos: " << error << '\n';
            respuesta = CuerpoError("No se pudo abrir la base de datos", "SERVER_ERROR");
            return 500;
        }
        return 0;
    }
    flujo = registro_.Toma(baton->get_ref<const std::string&>());
    if (!flujo) {
        respuesta =
            CuerpoError("El baton no es válido, ya se usó, o su flujo se cerró o expiró", "STREAM_EXPIRED");
        return 400;
    }
    return 0;
}

json ProcesadorPipeline::Atiende(const json& p, EjecutorSentencias& ejecutor, int version, bool& cerrado) {
    if (cerrado)
        return Error("El flujo ya se cerró", "STREAM_CLOSED");
    if (!p.is_object() || !p.contains("type") || !p["type"].is_string())
        return Error("Petición sin \"type\"", "PROTOCOL_ERROR");
    const std::string& tipo = p["type"].get_ref<const std::string&>();
    if (tipo == "execute")
        return Correcto({{"type", tipo}, {"result", ejecutor.Ejecuta(Campo(p, "stmt"))}});
    if (tipo == "batch")
        return Correcto({{"type", tipo}, {"result", ejecutor.EjecutaLote(Campo(p, "batch"))}});
    if (tipo == "sequence") {
        ejecutor.Secuencia(p);
        return Correcto({{"type", tipo}});
    }
    if (tipo == "describe")
        return Correcto({{"type", tipo}, {"result", ejecutor.Describe(p)}});
    if (tipo == "store_sql") {
        ejecutor.GuardaSql(p);
        return Correcto({{"type", tipo}});
    }
    if (tipo == "close_sql") {
        ejecutor.OlvidaSql(p);
        return Correcto({{"type", tipo}});
    }
    if (tipo == "get_autocommit" && version >= 3)
        return Correcto({{"type", tipo}, {"is_autocommit", ejecutor.Autocommit()}});
    if (tipo == "close") {
        cerrado = true;
        return Correcto({{"type", tipo}});
    }
    return Error("Tipo de petición no soportado: " + tipo, "PROTOCOL_ERROR");
}

int ProcesadorPipeline::Procesa(const std::string& cuerpo, std::string& respuesta, int version) {
    try {
        json peticion;
        std::shared_ptr<FlujoBD> flujo;
        if (const int estado = Abre(cuerpo, "requests", true, peticion, flujo, respuesta))
            return estado;

        EjecutorSentencias ejecutor(flujo->Conexion(), &flujo->TextosSql());
        bool cerrado = false;
        json resultados = json::array();
        for (const json& p : peticion["requests"]) {
            try {
                resultados.push_back(Atiende(p, ejecutor, version, cerrado));
            } catch (const ErrorPeticion& e) {
                resultados.push_back(Error(e.what(), e.Codigo()));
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
        return 200;
    } catch (const std::exception& e) {
        std::cerr << "velantro-dbserver: error interno: " << e.what() << '\n';
        respuesta = CuerpoError("Error interno del servidor", "SERVER_ERROR");
        return 500;
    }
}

int ProcesadorPipeline::ProcesaCursor(const std::string& cuerpo, std::string& respuesta) {
    try {
        json peticion;
        std::shared_ptr<FlujoBD> flujo;
        if (const int estado = Abre(cuerpo, "batch", false, peticion, flujo, respuesta))
            return estado;

        // The entries are written before the baton is known; the head line goes in front at the end.
        std::string entradas;
        ReceptorCursor receptor(entradas);
        EjecutorSentencias ejecutor(flujo->Conexion(), &flujo->TextosSql());
        try {
            ejecutor.RecorreLote(peticion["batch"], receptor);
        } catch (const ErrorPeticion& e) {
            receptor.Escribe(
                {{"type", "error"}, {"error", EjecutorSentencias::ObjetoError(e.what(), e.Codigo())}});
        } catch (const std::exception&) {
            receptor.Escribe(
                {{"type", "error"},
                 {"error", EjecutorSentencias::ObjetoError("Lote mal formado", "PROTOCOL_ERROR")}});
        }
        respuesta = Serializa({{"baton", registro_.Devuelve(std::move(flujo))}, {"base_url", nullptr}});
        respuesta += '\n';
        respuesta += entradas;
        return 200;
    } catch (const std::exception& e) {
        std::cerr << "velantro-dbserver: error interno: " << e.what() << '\n';
        respuesta = CuerpoError("Error interno del servidor", "SERVER_ERROR");
        return 500;
    }
}

} // namespace velantro
