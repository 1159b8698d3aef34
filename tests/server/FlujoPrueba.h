#pragma once

// One stream of the protocol driven without a socket, through the server's own endpoint dispatch.

#include "server/ConexionSQLite.h"
#include "server/ServidorBD.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace prueba {

using nlohmann::json;

// `esperado` is found in `real`: every member of an object, every element of an array (same
// length), every scalar equal.
inline bool Contiene(const json& real, const json& esperado) {
    if (esperado.is_object()) {
        if (!real.is_object())
            return false;
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            if (!real.contains(it.key()) || !Contiene(real[it.key()], it.value()))
                return false;
        return true;
    }
    if (esperado.is_array()) {
        if (!real.is_array() || real.size() != esperado.size())
            return false;
        for (size_t i = 0; i < esperado.size(); ++i)
            if (!Contiene(real[i], esperado[i]))
                return false;
        return true;
    }
    return real == esperado;
}

class FlujoPrueba {
public:
    FlujoPrueba(velantro::ServidorBD& servidor, std::string ruta = "/v2/pipeline")
        : servidor_(servidor), ruta_(std::move(ruta)) {}

    // One pipeline on this stream; the results, or an empty array when the status isn't 200.
    json Pipeline(const std::vector<json>& peticiones, int* estado = nullptr) {
        const velantro::RespuestaHttp r =
            servidor_.Despacha("POST", ruta_, json{{"baton", baton_}, {"requests", peticiones}}.dump());
        if (estado)
            *estado = r.estado;
        if (r.estado != 200)
            return json::array();
        const json j = json::parse(r.cuerpo);
        baton_ = j["baton"];
        return j["results"];
    }
    json Uno(const json& peticion) {
        const json r = Pipeline({peticion});
        return r.size() == 1 ? r[0] : json();
    }

    // POST v3/cursor on this stream: the head line and then the entries; `estado` gets the status.
    std::vector<json> Cursor(const json& lote, int* estado = nullptr, const std::string& prefijo = "/") {
        const velantro::RespuestaHttp r = servidor_.Despacha("POST", prefijo + "v3/cursor",
                                                             json{{"baton", baton_}, {"batch", lote}}.dump());
        if (estado)
            *estado = r.estado;
        std::vector<json> lineas;
        if (r.estado != 200)
            return lineas;
        size_t inicio = 0;
        while (inicio < r.cuerpo.size()) {
            const size_t fin = r.cuerpo.find('\n', inicio);
            if (fin == std::string::npos)
                return {}; // every line ends with a newline
            lineas.push_back(json::parse(r.cuerpo.substr(inicio, fin - inicio)));
            inicio = fin + 1;
        }
        if (!lineas.empty())
            baton_ = lineas.front()["baton"];
        return lineas;
    }

    json& Baton() { return baton_; }

private:
    velantro::ServidorBD& servidor_;
    std::string ruta_;
    json baton_ = nullptr;
};

inline json Sentencia(const std::string& sql) {
    return {{"sql", sql}};
}
inline json Ejecutar(const json& stmt) {
    return {{"type", "execute"}, {"stmt", stmt}};
}
inline json Lote(const std::vector<json>& pasos) {
    return {{"steps", pasos}};
}
// A new database at `ruta`, opened as the server opens its own, with `esquema` run on it; false when
// either failed.
inline bool CreaBase(const std::string& ruta, const char* esquema) {
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(ruta, true, error);
    const bool bien = db && sqlite3_exec(db, esquema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return bien;
}
// The body of one pipeline that executes each statement in turn, for a test that drives the
// processor itself rather than through the endpoint.
inline json CuerpoPipeline(const json& baton, const std::vector<std::string>& sentencias) {
    json peticiones = json::array();
    for (const auto& sql : sentencias)
        peticiones.push_back(Ejecutar(Sentencia(sql)));
    return {{"baton", baton}, {"requests", peticiones}};
}
inline json Paso(const json& stmt, const json& condicion = nullptr) {
    json p = {{"stmt", stmt}};
    if (!condicion.is_null())
        p["condition"] = condicion;
    return p;
}

} // namespace prueba
