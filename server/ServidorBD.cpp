#include "server/ServidorBD.h"

#include "server/ConexionSQLite.h"
#include "server/Credenciales.h"
#include "server/DespachadorHrana.h"
#include "server/EsquemaBD.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <iostream>
#include <thread>

namespace velantro {

struct ServidorBD::Implementacion {
    explicit Implementacion(ConfiguracionServidor c)
        : cfg(std::move(c)), credenciales{cfg.usuario, cfg.contrasena},
          registro(cfg.rutaBD, std::chrono::seconds(cfg.inactividadSegundos), cfg.sincronizacion),
          procesador(registro, cfg.maxCuerpo), despachador(procesador) {}

    bool Autoriza(const httplib::Request& req, httplib::Response& res) const {
        if (credenciales.AutorizaBasic(req.get_header_value("Authorization")))
            return true;
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"velantro\"");
        res.set_content(ProcesadorPipeline::CuerpoError("Credenciales del servicio inválidas", "AUTH_FAILED"),
                        "application/json");
        return false;
    }

    void Barre() {
        const int segundos = std::clamp(cfg.inactividadSegundos / 2, 1, 30);
        std::unique_lock<std::mutex> candado(mutex);
        while (!detener) {
            cv.wait_for(candado, std::chrono::seconds(segundos));
            if (detener)
                break;
            candado.unlock();
            registro.CierraInactivos();
            candado.lock();
        }
    }

    ConfiguracionServidor cfg;
    Credenciales credenciales;
    RegistroFlujos registro;
    ProcesadorPipeline procesador;
    DespachadorHrana despachador;
    std::unique_ptr<httplib::Server> http;
    std::thread hiloHttp, hiloBarrido;
    std::mutex mutex;
    std::condition_variable cv;
    bool detener = false;
    int puerto = -1;
    std::string error;
};

ServidorBD::ServidorBD(ConfiguracionServidor configuracion)
    : d_(std::make_unique<Implementacion>(std::move(configuracion))) {}

ServidorBD::~ServidorBD() {
    Detiene();
}

const std::string& ServidorBD::UltimoError() const {
    return d_->error;
}

int ServidorBD::Puerto() const {
    return d_->puerto;
}

bool ServidorBD::PreparaBase() {
    std::string error;
    sqlite3* db = AbreConexionSQLite(d_->cfg.rutaBD, true, error);
    if (!db) {
        d_->error = "no se pudo abrir " + d_->cfg.rutaBD + ": " + error;
        return false;
    }
    const bool bien = EsquemaBD::Aplica(db, MigracionesEmbebidas(), error);
    sqlite3_close_v2(db);
    if (!bien)
        d_->error = "falló la migración del esquema: " + error;
    return bien;
}

bool ServidorBD::Inicia() {
    if (d_->http) {
        d_->error = "el servidor ya está iniciado";
        return false;
    }
    if (d_->credenciales.usuario.empty() || d_->credenciales.contrasena.empty()) {
        d_->error = "no hay credenciales del servicio";
        return false;
    }
    if (!SincronizacionValida(d_->cfg.sincronizacion)) {
        d_->error = "modo de sincronización no válido: \"" + d_->cfg.sincronizacion + "\" (FULL o NORMAL)";
        return false;
    }
    if (!PreparaBase())
        return false;

    auto http = std::make_unique<httplib::Server>();
    http->set_tcp_nodelay(true);
    http->set_payload_max_length(d_->cfg.maxCuerpo);
    Implementacion* d = d_.get();
    const auto atiende = [d](const httplib::Request& req, httplib::Response& res) {
        if (!d->Autoriza(req, res))
            return;
        RespuestaHttp r =
            d->despachador.Atiende(req.method, req.path, req.body, req.get_header_value("Content-Type"));
        res.status = r.estado;
        res.set_content(std::move(r.cuerpo), r.tipo);
    };
    for (const auto& [metodo, ruta] : DespachadorHrana::Rutas()) {
        if (metodo == "GET")
            http->Get(ruta, atiende);
        else
            http->Post(ruta, atiende);
    }
    http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const bool grande = res.status == 413;
            res.set_content(ProcesadorPipeline::CuerpoError(grande ? "La petición excede el tamaño permitido"
                                                                   : "Petición rechazada (HTTP " +
                                                                         std::to_string(res.status) + ")",
                                                            grande ? "BODY_TOO_LARGE" : "HTTP_ERROR"),
                            "application/json");
        }
    });
    http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(ProcesadorPipeline::CuerpoError("Error interno del servidor", "SERVER_ERROR"),
                        "application/json");
    });
    // Method, path and status only: bodies carry SQL values and the headers the service password.
    http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400)
            std::cerr << "velantro-dbserver: " << req.method << ' ' << req.path << " -> " << res.status
                      << " (" << req.remote_addr << ")\n";
    });

    if (d_->cfg.puerto == 0) {
        d_->puerto = http->bind_to_any_port(d_->cfg.host);
    } else if (http->bind_to_port(d_->cfg.host, d_->cfg.puerto)) {
        d_->puerto = d_->cfg.puerto;
    }
    if (d_->puerto <= 0) {
        d_->puerto = -1;
        d_->error = "no se pudo escuchar en " + d_->cfg.host + ":" + std::to_string(d_->cfg.puerto);
        return false;
    }
    d_->http = std::move(http);
    d_->detener = false;
    d_->hiloHttp = std::thread([d] { d->http->listen_after_bind(); });
    d_->hiloBarrido = std::thread([d] { d->Barre(); });
    return true;
}

void ServidorBD::Detiene() {
    if (!d_->http)
        return;
    d_->http->stop();
    if (d_->hiloHttp.joinable())
        d_->hiloHttp.join();
    {
        std::lock_guard<std::mutex> guarda(d_->mutex);
        d_->detener = true;
    }
    d_->cv.notify_all();
    if (d_->hiloBarrido.joinable())
        d_->hiloBarrido.join();
    d_->http.reset();
    d_->puerto = -1;
}

int ServidorBD::ProcesaPipeline(const std::string& cuerpo, std::string& respuesta) {
    return d_->procesador.Procesa(cuerpo, respuesta);
}

RespuestaHttp ServidorBD::Despacha(const std::string& metodo, const std::string& ruta,
                                   const std::string& cuerpo) {
    return d_->despachador.Atiende(metodo, ruta, cuerpo);
}

} // namespace velantro
