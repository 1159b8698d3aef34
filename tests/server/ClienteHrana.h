#pragma once

// A small client of the server's pipeline endpoint for the tests: real HTTP through httplib.

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace prueba {

using nlohmann::json;

inline json Nulo() {
    return {{"type", "null"}};
}
inline json Entero(long long v) {
    return {{"type", "integer"}, {"value", std::to_string(v)}};
}
inline json Real(double v) {
    return {{"type", "float"}, {"value", v}};
}
inline json Texto(const std::string& v) {
    return {{"type", "text"}, {"value", v}};
}

// An execute request; `nombrados` pairs go out as named_args exactly as given (":name" or "name").
inline json Ejecuta(const std::string& sql, const std::vector<std::pair<std::string, json>>& nombrados = {},
                    const std::vector<json>& posicionales = {}) {
    json stmt = {{"sql", sql}};
    if (!nombrados.empty()) {
        json lista = json::array();
        for (const auto& [nombre, valor] : nombrados)
            lista.push_back({{"name", nombre}, {"value", valor}});
        stmt["named_args"] = lista;
    }
    if (!posicionales.empty())
        stmt["args"] = posicionales;
    return {{"type", "execute"}, {"stmt", stmt}};
}

inline json Cierra() {
    return {{"type", "close"}};
}

class ClienteHrana {
public:
    // `origen`: the loopback address the client's connections come from (any of 127.0.0.0/8), so
    // a test can play a till on its own address beside others.
    ClienteHrana(int puerto, std::string usuario, std::string contrasena, const std::string& origen = {})
        : http_("127.0.0.1", puerto), usuario_(std::move(usuario)), contrasena_(std::move(contrasena)) {
        http_.set_read_timeout(30, 0);
        http_.set_tcp_nodelay(true); // as the desktop client: no Nagle wait between headers and body
        if (!origen.empty())
            http_.set_interface(origen);
    }

    // Raw POST of `cuerpo`; returns the HTTP status (-1 when there was no answer).
    int Envia(const std::string& cuerpo, std::string& respuesta, const httplib::Headers& encabezados = {},
              const std::string& ruta = "/ReglasNegocio/Quorvandel/v2/pipeline", bool autoriza = true) {
        if (autoriza)
            http_.set_basic_auth(usuario_.c_str(), contrasena_.c_str());
        else
            http_.set_basic_auth("", "");
        auto r = http_.Post(ruta.c_str(), encabezados, cuerpo, "application/json");
        if (!r)
            return -1;
        respuesta = r->body;
        ultimosEncabezados_ = r->headers;
        return r->status;
    }

    int Get(const std::string& ruta) {
        http_.set_basic_auth(usuario_.c_str(), contrasena_.c_str());
        auto r = http_.Get(ruta.c_str());
        return r ? r->status : -1;
    }

    // One pipeline on this client's stream (opened on first use); keeps the baton it gets back.
    // Returns the results, or an empty array when the HTTP status isn't 200.
    json Pipeline(const std::vector<json>& peticiones, int* estado = nullptr) {
        json cuerpo = {{"baton", baton_}, {"requests", peticiones}};
        std::string respuesta;
        const int s = Envia(cuerpo.dump(), respuesta);
        if (estado)
            *estado = s;
        if (s != 200)
            return json::array();
        json j = json::parse(respuesta);
        baton_ = j["baton"];
        return j["results"];
    }

    // The result of a single execute, or null when it failed.
    json Uno(const json& peticion) {
        json r = Pipeline({peticion});
        if (r.size() != 1 || r[0]["type"] != "ok")
            return nullptr;
        return r[0]["response"]["result"];
    }

    // The first column of the first row of `sql`, or null.
    json Valor(const std::string& sql, const std::vector<std::pair<std::string, json>>& nombrados = {}) {
        json r = Uno(Ejecuta(sql, nombrados));
        if (r.is_null() || r["rows"].empty())
            return nullptr;
        return r["rows"][0][0];
    }

    json& Baton() { return baton_; }
    const httplib::Headers& UltimosEncabezados() const { return ultimosEncabezados_; }

private:
    httplib::Client http_;
    std::string usuario_, contrasena_;
    json baton_ = nullptr;
    httplib::Headers ultimosEncabezados_;
};

} // namespace prueba
