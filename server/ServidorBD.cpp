#include "server/ServidorBD.h"

#include "server/ConexionSQLite.h"
#include "server/Credenciales.h"
#include "server/DespachadorHrana.h"
#include "server/EsquemaBD.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace velantro {

namespace {

using Reloj = std::chrono::steady_clock;

// Connections past the cap still get a 503 when they ask; past this many more the library itself
// closes them at once.
constexpr unsigned kMargenConexiones = 64;

std::string Minusculas(std::string texto) {
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texto;
}

// A connection as the watchdog sees it: until `limite` it may take to send a request's headers;
// while a request is being handled there is no limit.
struct EstadoConexion {
    MHD_socket fd = MHD_INVALID_SOCKET;
    Reloj::time_point limite;
    bool enPeticion = false;
    bool cortada = false;
    bool sobreCupo = false;
};

// One request as the library hands it over in pieces.
struct PeticionEnCurso {
    std::string metodo, ruta, cuerpo;
    std::map<std::string, std::string> encabezados;
    size_t longitudDeclarada = 0;
    bool excedido = false;
};

struct Encabezados {
    std::vector<std::pair<std::string, std::string>> lista;
};

MHD_Result Recoge(void* datos, MHD_ValueKind, const char* clave, const char* valor) {
    static_cast<Encabezados*>(datos)->lista.emplace_back(Minusculas(clave ? clave : ""), valor ? valor : "");
    return MHD_YES;
}

// The framing rules a proxy in front of the server must agree on: a body is delimited either by
// one Content-Length or by chunked Transfer-Encoding, never both, and a length is plain digits.
// Anything else could be read one way by the proxy and another here; it is refused and the
// connection closed, so no byte after it is taken as a request.
bool EncuadreValido(const Encabezados& e, size_t& longitud) {
    bool hayLongitud = false, hayTransferencia = false;
    std::string primera;
    for (const auto& [clave, valor] : e.lista) {
        if (clave == "transfer-encoding") {
            if (hayTransferencia || Minusculas(valor) != "chunked")
                return false;
            hayTransferencia = true;
        } else if (clave == "content-length") {
            if (valor.empty() || valor.size() > 18 ||
                valor.find_first_not_of("0123456789") != std::string::npos)
                return false;
            if (hayLongitud && valor != primera)
                return false;
            hayLongitud = true;
            primera = valor;
        }
    }
    if (hayLongitud && hayTransferencia)
        return false;
    longitud = hayLongitud ? static_cast<size_t>(std::stoull(primera)) : 0;
    return true;
}

void LiberaCadena(void* datos) {
    auto* cuerpo = static_cast<std::string*>(datos);
    const bool grande = cuerpo->capacity() > (8u << 20);
    delete cuerpo;
    // A big answer's memory (and its JSON tree's, freed before) goes back to the system instead of
    // staying with the process.
    if (grande)
        malloc_trim(0);
}

MHD_Result Responde(MHD_Connection* conexion, RespuestaHttp r, bool cerrar) {
    auto* cuerpo = new std::string(std::move(r.cuerpo));
    MHD_Response* respuesta = MHD_create_response_from_buffer_with_free_callback_cls(
        cuerpo->size(), cuerpo->data(), LiberaCadena, cuerpo);
    if (!respuesta) {
        LiberaCadena(cuerpo);
        return MHD_NO;
    }
    MHD_add_response_header(respuesta, MHD_HTTP_HEADER_CONTENT_TYPE, r.tipo.c_str());
    if (r.estado == 401)
        MHD_add_response_header(respuesta, MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Basic realm=\"velantro\"");
    if (cerrar)
        MHD_add_response_header(respuesta, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result rc = MHD_queue_response(conexion, static_cast<unsigned>(r.estado), respuesta);
    MHD_destroy_response(respuesta);
    return rc;
}

RespuestaHttp Error(int estado, const std::string& mensaje, const std::string& codigo) {
    return {estado, "application/json", ProcesadorPipeline::CuerpoError(mensaje, codigo)};
}

} // namespace

struct ServidorBD::Implementacion {
    explicit Implementacion(ConfiguracionServidor c)
        : cfg(std::move(c)), credenciales{cfg.usuario, cfg.contrasena}, registro(cfg.rutaBD, Limites(cfg)),
          procesador(registro, cfg.maxCuerpo, cfg.maxRespuesta), despachador(procesador) {}

    static LimitesFlujos Limites(const ConfiguracionServidor& c) {
        LimitesFlujos l;
        l.inactividad = std::chrono::seconds(c.inactividadSegundos);
        l.inactividadEnTransaccion = std::chrono::seconds(c.expiraTransaccionSegundos);
        l.maxFlujos = c.maxFlujos;
        l.sincronizacion = c.sincronizacion;
        l.conexion.esperaBloqueo = std::chrono::seconds(c.expiraTransaccionSegundos + 5);
        l.conexion.limiteSentencia = std::chrono::seconds(c.limiteSentenciaSegundos);
        return l;
    }

    bool Autoriza(const std::map<std::string, std::string>& encabezados) const {
        auto it = encabezados.find("authorization");
        return credenciales.AutorizaBasic(it == encabezados.end() ? std::string() : it->second);
    }

    // -- libmicrohttpd callbacks --

    static void Notifica(void* cls, MHD_Connection* conexion, void** contexto,
                         MHD_ConnectionNotificationCode codigo) {
        auto* d = static_cast<Implementacion*>(cls);
        if (codigo == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* e = new EstadoConexion;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(conexion, MHD_CONNECTION_INFO_CONNECTION_FD);
            e->fd = info ? info->connect_fd : MHD_INVALID_SOCKET;
            if (e->fd != MHD_INVALID_SOCKET) {
                const int uno = 1;
                setsockopt(e->fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            }
            e->limite = Reloj::now() + std::chrono::seconds(d->cfg.esperaEncabezadosSegundos);
            std::lock_guard<std::mutex> guarda(d->mutexConexiones);
            e->sobreCupo = d->conexiones.size() >= static_cast<size_t>(d->cfg.maxConexiones);
            d->conexiones.insert(e);
            *contexto = e;
        } else if (codigo == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* e = static_cast<EstadoConexion*>(*contexto);
            if (!e)
                return;
            {
                std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                d->conexiones.erase(e);
            }
            delete e;
            *contexto = nullptr;
        }
    }

    static EstadoConexion* Estado(MHD_Connection* conexion) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(conexion, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<EstadoConexion*>(info->socket_context) : nullptr;
    }

    static void Completada(void* cls, MHD_Connection* conexion, void** contexto, MHD_RequestTerminationCode) {
        auto* d = static_cast<Implementacion*>(cls);
        delete static_cast<PeticionEnCurso*>(*contexto);
        *contexto = nullptr;
        if (EstadoConexion* e = Estado(conexion)) {
            std::lock_guard<std::mutex> guarda(d->mutexConexiones);
            e->enPeticion = false;
            e->limite = Reloj::now() + std::chrono::seconds(d->cfg.inactividadConexionSegundos);
        }
    }

    static MHD_Result Acceso(void* cls, MHD_Connection* conexion, const char* url, const char* metodo,
                             const char*, const char* datos, size_t* tamano, void** contexto) {
        auto* d = static_cast<Implementacion*>(cls);
        auto* p = static_cast<PeticionEnCurso*>(*contexto);
        try {
            if (!p) {
                bool sobreCupo = false;
                if (EstadoConexion* e = Estado(conexion)) {
                    std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                    e->enPeticion = true;
                    sobreCupo = e->sobreCupo;
                }
                if (sobreCupo)
                    return Responde(conexion,
                                    Error(503,
                                          "El servidor atiende el máximo de conexiones; intente más tarde",
                                          "TOO_MANY_CONNECTIONS"),
                                    true);
                Encabezados e;
                MHD_get_connection_values(conexion, MHD_HEADER_KIND, Recoge, &e);
                size_t longitud = 0;
                if (!EncuadreValido(e, longitud))
                    return Responde(conexion,
                                    Error(400,
                                          "Encabezados de longitud del cuerpo contradictorios o mal escritos",
                                          "HTTP_ERROR"),
                                    true);
                if (longitud > d->cfg.maxCuerpo)
                    return Responde(conexion,
                                    Error(413, "La petición excede el tamaño permitido", "BODY_TOO_LARGE"),
                                    true);
                p = new PeticionEnCurso;
                *contexto = p;
                p->metodo = metodo ? metodo : "";
                p->ruta = url ? url : "";
                for (auto& [clave, valor] : e.lista)
                    p->encabezados.emplace(clave, valor);
                p->longitudDeclarada = longitud;
                if (longitud > 0)
                    p->cuerpo.reserve(longitud);
                return MHD_YES;
            }
            if (*tamano > 0) {
                if (!p->excedido && p->cuerpo.size() + *tamano > d->cfg.maxCuerpo) {
                    p->excedido = true;
                    p->cuerpo.clear();
                    p->cuerpo.shrink_to_fit();
                }
                if (!p->excedido)
                    p->cuerpo.append(datos, *tamano);
                *tamano = 0;
                return MHD_YES;
            }
            if (p->excedido)
                return Responde(conexion,
                                Error(413, "La petición excede el tamaño permitido", "BODY_TOO_LARGE"), true);
            RespuestaHttp r = d->atiende(p->metodo, p->ruta, p->encabezados, p->cuerpo);
            if (r.estado >= 400)
                d->Registra(conexion, *p, r.estado);
            std::string().swap(p->cuerpo);
            return Responde(conexion, std::move(r), false);
        } catch (const std::bad_alloc&) {
            if (p)
                std::string().swap(p->cuerpo);
            return Responde(
                conexion,
                Error(503, "El servidor no tiene memoria para esta petición", "SERVER_OUT_OF_MEMORY"), true);
        }
    }

    // Method, path and status only: bodies carry SQL values and the headers the service password.
    void Registra(MHD_Connection* conexion, const PeticionEnCurso& p, int estado) const {
        char direccion[INET6_ADDRSTRLEN] = "?";
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(conexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        if (info && info->client_addr) {
            const sockaddr* a = info->client_addr;
            if (a->sa_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, direccion,
                          sizeof direccion);
            else if (a->sa_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, direccion,
                          sizeof direccion);
        }
        std::cerr << "velantro-dbserver: " << p.metodo << ' ' << p.ruta << " -> " << estado << " ("
                  << direccion << ")\n";
    }

    // Cuts connections that hold a slot without asking anything (headers sent a byte at a time, or
    // a keep-alive connection left idle), and closes expired streams, five times a second.
    void Vigila() {
        std::unique_lock<std::mutex> candado(mutex);
        while (!detener) {
            cv.wait_for(candado, std::chrono::milliseconds(200));
            if (detener)
                break;
            candado.unlock();
            {
                const auto ahora = Reloj::now();
                std::lock_guard<std::mutex> guarda(mutexConexiones);
                for (EstadoConexion* e : conexiones) {
                    if (!e->enPeticion && !e->cortada && ahora > e->limite && e->fd != MHD_INVALID_SOCKET) {
                        // The library sees the end of the stream and closes the connection itself;
                        // the descriptor stays its own until it reports the close.
                        shutdown(e->fd, SHUT_RDWR);
                        e->cortada = true;
                    }
                }
            }
            registro.CierraInactivos();
            candado.lock();
        }
    }

    // Only the protocol's endpoints ask for the service credentials; any other path is a 404.
    RespuestaHttp atiende(const std::string& metodo, const std::string& ruta,
                          const std::map<std::string, std::string>& encabezados, const std::string& cuerpo) {
        if (!DespachadorHrana::Sirve(ruta))
            return despachador.Atiende(metodo, ruta, cuerpo);
        if (!Autoriza(encabezados))
            return Error(401, "Credenciales del servicio inválidas", "AUTH_FAILED");
        auto tipo = encabezados.find("content-type");
        return despachador.Atiende(
            metodo, ruta, cuerpo, tipo == encabezados.end() ? std::string("application/json") : tipo->second);
    }

    ConfiguracionServidor cfg;
    Credenciales credenciales;
    RegistroFlujos registro;
    ProcesadorPipeline procesador;
    DespachadorHrana despachador;
    MHD_Daemon* http = nullptr;
    std::thread hiloVigia;
    std::mutex mutex;
    std::condition_variable cv;
    bool detener = false;
    mutable std::mutex mutexConexiones;
    std::set<EstadoConexion*> conexiones;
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

size_t ServidorBD::FlujosAbiertos() const {
    return d_->registro.Abiertos();
}

size_t ServidorBD::ConexionesAbiertas() const {
    std::lock_guard<std::mutex> guarda(d_->mutexConexiones);
    return d_->conexiones.size();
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
    if (d_->cfg.maxConexiones < 1 || d_->cfg.esperaEncabezadosSegundos < 1 ||
        d_->cfg.inactividadConexionSegundos < 1 || d_->cfg.expiraTransaccionSegundos < 1 ||
        d_->cfg.limiteSentenciaSegundos < 1 || d_->cfg.maxFlujos < 1) {
        d_->error = "los límites del servidor deben ser mayores que cero";
        return false;
    }
    if (!PreparaBase())
        return false;

    sockaddr_storage direccion{};
    addrinfo pista{}, *resultado = nullptr;
    pista.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    pista.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(d_->cfg.host.c_str(), nullptr, &pista, &resultado) != 0 || !resultado) {
        d_->error = "dirección no válida: " + d_->cfg.host;
        return false;
    }
    std::memcpy(&direccion, resultado->ai_addr, resultado->ai_addrlen);
    const bool ipv6 = resultado->ai_family == AF_INET6;
    freeaddrinfo(resultado);
    const auto puerto = static_cast<uint16_t>(d_->cfg.puerto);
    if (ipv6)
        reinterpret_cast<sockaddr_in6*>(&direccion)->sin6_port = htons(puerto);
    else
        reinterpret_cast<sockaddr_in*>(&direccion)->sin_port = htons(puerto);

    Implementacion* d = d_.get();
    d->detener = false;
    d->registro.Reanuda();
    const unsigned banderas = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL |
                              MHD_USE_ITC | (ipv6 ? MHD_USE_IPv6 : 0);
    d->http = MHD_start_daemon(
        banderas, puerto, nullptr, nullptr, &Implementacion::Acceso, d, MHD_OPTION_SOCK_ADDR, &direccion,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(d->cfg.maxConexiones) + kMargenConexiones,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(d->cfg.inactividadConexionSegundos),
        MHD_OPTION_NOTIFY_CONNECTION, &Implementacion::Notifica, d, MHD_OPTION_NOTIFY_COMPLETED,
        &Implementacion::Completada, d, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_END);
    if (!d->http) {
        d_->error = "no se pudo escuchar en " + d_->cfg.host + ":" + std::to_string(d_->cfg.puerto);
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(d->http, MHD_DAEMON_INFO_BIND_PORT);
    d_->puerto = info ? info->port : d_->cfg.puerto;
    d_->hiloVigia = std::thread([d] { d->Vigila(); });
    return true;
}

void ServidorBD::Detiene() {
    if (!d_->http)
        return;
    // First the database: running statements and lock waits end, open transactions roll back;
    // then the connections, whose threads are no longer held by SQLite.
    d_->registro.Detiene();
    MHD_stop_daemon(d_->http);
    d_->http = nullptr;
    {
        std::lock_guard<std::mutex> guarda(d_->mutex);
        d_->detener = true;
    }
    d_->cv.notify_all();
    if (d_->hiloVigia.joinable())
        d_->hiloVigia.join();
    d_->puerto = -1;
}

RespuestaHttp ServidorBD::Atiende(const std::string& metodo, const std::string& ruta,
                                  const std::map<std::string, std::string>& encabezados,
                                  const std::string& cuerpo) {
    return d_->atiende(metodo, ruta, encabezados, cuerpo);
}

int ServidorBD::ProcesaPipeline(const std::string& cuerpo, std::string& respuesta) {
    return d_->procesador.Procesa(cuerpo, respuesta);
}

RespuestaHttp ServidorBD::Despacha(const std::string& metodo, const std::string& ruta,
                                   const std::string& cuerpo) {
    return d_->despachador.Atiende(metodo, ruta, cuerpo);
}

} // namespace velantro
