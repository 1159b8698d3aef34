#include "server/ServidorBD.h"

#include "server/ConexionSQLite.h"
#include "server/Credenciales.h"
#include "server/DespachadorHrana.h"
#include "server/DevuelveMemoria.h"
#include "server/EsquemaBD.h"
#include "server/FrenoAutenticacion.h"
#include "server/FrenoLectores.h"
#include "server/MedidorMemoriaSQLite.h"
#include "server/PresupuestoMemoria.h"
#include "server/ProcesadorPipeline.h"
#include "server/RegistroFlujos.h"
#include "server/VfsWal.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velantro {

namespace {

using Reloj = std::chrono::steady_clock;

// Connections past the cap still get a 503 when they ask; past this many more the library itself
// closes them at once.
constexpr unsigned kMargenConexiones = 64;

// What one stream's statements may hold of SQLite's heap before they take from the share all streams
// hold together (see Inicia).
constexpr long long kMemoriaLibreSentencias = 8ll << 20;

// The stack of each connection's thread (see Inicia).
constexpr size_t kPilaConexion = 2u << 20;

std::string Minusculas(std::string texto) {
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texto;
}

// Where a connection is in its request.
enum class Fase { Encabezados, Cuerpo, Atendiendo };

// A connection as the watchdog sees it: until `limite` it may take to send a request's headers, or
// its body; while a request is being handled there is no limit.
struct EstadoConexion {
    MHD_socket fd = MHD_INVALID_SOCKET;
    std::string direccion; // the client's address, as text
    Reloj::time_point limite;
    Reloj::time_point desde; // since when it waits for a request's headers
    Reloj::time_point inicioCuerpo;
    Fase fase = Fase::Encabezados;
    bool cortada = false;
    bool sobreCupo = false;
    // It carried valid credentials once: it is a till's, not one to close for a newcomer.
    bool autenticada = false;
    // The stream its request runs on, cancelled when the client goes before its answer.
    std::weak_ptr<FlujoBD> flujo;
    // Once the answer is built: the stream it came from, and since when it is being sent.
    std::weak_ptr<FlujoBD> flujoRespondido;
    bool enviando = false;
    Reloj::time_point enviandoDesde;
};

std::string TextoDireccion(const sockaddr* a) {
    char texto[INET6_ADDRSTRLEN] = "?";
    if (a && a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, texto, sizeof texto);
    else if (a && a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, texto, sizeof texto);
    return texto;
}

// A path as the log may show it: printable ASCII only, and not more than a line's worth.
std::string Recorta(const std::string& ruta) {
    constexpr size_t kMaximo = 80;
    std::string texto;
    for (size_t i = 0; i < ruta.size() && i < kMaximo; ++i) {
        const auto c = static_cast<unsigned char>(ruta[i]);
        texto += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (ruta.size() > kMaximo)
        texto += "... (" + std::to_string(ruta.size()) + " bytes)";
    return texto;
}

// Refused requests as log lines, at most kPorSegundo a second: a client that sends nothing but bad
// requests must not fill the disk. The lines left out are counted in the next one that is written.
class RegistroRechazos {
public:
    void Escribe(const std::string& linea) {
        std::lock_guard<std::mutex> guarda(candado_);
        const auto ahora = Reloj::now();
        if (ahora - ventana_ >= std::chrono::seconds(1)) {
            ventana_ = ahora;
            enVentana_ = 0;
        }
        if (enVentana_ >= kPorSegundo) {
            ++omitidos_;
            return;
        }
        ++enVentana_;
        if (omitidos_) {
            std::cerr << "velantro-dbserver: " << omitidos_ << " more refused requests were not logged\n";
            omitidos_ = 0;
        }
        std::cerr << "velantro-dbserver: " << linea << '\n';
    }

private:
    static constexpr int kPorSegundo = 20;
    std::mutex candado_;
    Reloj::time_point ventana_;
    int enVentana_ = 0;
    unsigned long omitidos_ = 0;
};

// One request as the library hands it over in pieces.
struct PeticionEnCurso {
    std::string metodo, ruta, tipo, cuerpo;
    size_t longitudDeclarada = 0;
    size_t recibidos = 0;
    bool excedido = false;
    // The body's share of the memory budget, and whether a chunked body outgrew what it could get.
    ReservaMemoria memoria;
    bool sinMemoria = false;
};

// An answer on its way out, with its share of the memory budget: a slow reader holds both.
struct CuerpoEnVuelo {
    std::string cuerpo;
    ReservaMemoria memoria;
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
    auto* enVuelo = static_cast<CuerpoEnVuelo*>(datos);
    const bool grande = enVuelo->cuerpo.capacity() > (8u << 20);
    delete enVuelo;
    // A big answer's memory (and its JSON tree's, freed before) goes back to the system.
    if (grande)
        DevuelveMemoria();
}

MHD_Result Responde(MHD_Connection* conexion, RespuestaHttp r, bool cerrar) {
    auto* enVuelo = new CuerpoEnVuelo{std::move(r.cuerpo), std::move(r.memoria)};
    MHD_Response* respuesta = MHD_create_response_from_buffer_with_free_callback_cls(
        enVuelo->cuerpo.size(), enVuelo->cuerpo.data(), LiberaCadena, enVuelo);
    if (!respuesta) {
        LiberaCadena(enVuelo);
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
    RespuestaHttp r;
    r.estado = estado;
    r.cuerpo = ProcesadorPipeline::CuerpoError(mensaje, codigo);
    return r;
}

const char* const kOcupado = ProcesadorPipeline::kOcupado;

// A chunked body declares no length: its share of the budget grows in steps as it comes.
constexpr size_t kPasoCuerpo = 256u << 10;
// Bodies this small are not counted against the budget: a till's requests never wait for memory.
constexpr size_t kCuerpoLibre = 256u << 10;

} // namespace

struct ServidorBD::Implementacion {
    explicit Implementacion(ConfiguracionServidor c)
        : cfg(Completa(std::move(c))), credenciales{cfg.usuario, cfg.contrasena},
          memoria(std::make_shared<PresupuestoMemoria>(cfg.maxMemoria)),
          frenoLectores(std::make_shared<FrenoLectores>()), registro(cfg.rutaBD, Limites(cfg, this)),
          procesador(registro, LimitesDePipeline(cfg, memoria, frenoLectores)), despachador(procesador),
          freno(cfg.fallosAntesDeFrenar) {}

    static ConfiguracionServidor Completa(ConfiguracionServidor c) {
        if (c.maxMemoria == 0)
            c.maxMemoria = PresupuestoMemoria::LimitePorOmision();
        return c;
    }

    static LimitesFlujos Limites(const ConfiguracionServidor& c, Implementacion* d) {
        LimitesFlujos l;
        l.inactividad = std::chrono::seconds(c.inactividadSegundos);
        l.inactividadEnTransaccion = std::chrono::seconds(c.expiraTransaccionSegundos);
        l.vidaTransaccion = std::chrono::seconds(c.vidaTransaccionSegundos);
        l.vidaEscritura = std::chrono::seconds(std::min(c.vidaEscrituraSegundos, c.vidaTransaccionSegundos));
        // One stream's temporary tables may take an eighth of SQLite's heap.
        l.conexion.maxTemporal = c.limiteMemoriaSQLite > 0 ? c.limiteMemoriaSQLite / 8 : 0;
        l.maxFlujos = c.maxFlujos;
        l.maxFlujosPorCliente = c.maxFlujosPorDireccion;
        l.sincronizacion = c.sincronizacion;
        l.conexion.esperaBloqueo = std::chrono::seconds(c.expiraTransaccionSegundos + 5);
        l.conexion.limiteSentencia = std::chrono::seconds(c.limiteSentenciaSegundos);
        l.conexion.maxValor = static_cast<int>(std::min<size_t>(c.maxRespuesta, 1u << 30));
        l.conexion.walTrasCommit = [d](int paginas) { d->TrasCommit(paginas); };
        l.conexion.commitsEnGrupo = std::make_shared<CommitsEnGrupo>();
        l.frenoLectores = d->frenoLectores;
        return l;
    }

    static LimitesPipeline LimitesDePipeline(const ConfiguracionServidor& c,
                                             const std::shared_ptr<PresupuestoMemoria>& memoria,
                                             const std::shared_ptr<FrenoLectores>& frenoLectores) {
        LimitesPipeline l;
        l.memoria = memoria;
        l.ejecutor.memoria = memoria;
        l.ejecutor.frenoLectores = frenoLectores;
        l.maxCuerpo = c.maxCuerpo;
        l.maxPeticiones = c.maxPeticiones;
        l.ejecutor.maxRespuesta = c.maxRespuesta;
        l.ejecutor.maxPasos = c.maxPasos;
        l.ejecutor.maxTextos = c.maxTextosSql;
        l.ejecutor.maxBytesTextos = c.maxBytesTextosSql;
        l.agrupaLotes = c.agrupaLotes;
        return l;
    }

    bool Autoriza(const std::map<std::string, std::string>& encabezados) const {
        auto it = encabezados.find("authorization");
        return credenciales.AutorizaBasic(it == encabezados.end() ? std::string() : it->second);
    }

    // -- libmicrohttpd callbacks: no exception may leave them, the library is C --

    static void Notifica(void* cls, MHD_Connection* conexion, void** contexto,
                         MHD_ConnectionNotificationCode codigo) {
        auto* d = static_cast<Implementacion*>(cls);
        if (codigo == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* e = new (std::nothrow) EstadoConexion;
            if (!e)
                return; // no watchdog for this one: the library's own timeout still closes it
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(conexion, MHD_CONNECTION_INFO_CONNECTION_FD);
            e->fd = info ? info->connect_fd : MHD_INVALID_SOCKET;
            if (e->fd != MHD_INVALID_SOCKET) {
                const int uno = 1;
                setsockopt(e->fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            }
            try {
                const MHD_ConnectionInfo* cliente =
                    MHD_get_connection_info(conexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
                e->direccion = TextoDireccion(cliente ? cliente->client_addr : nullptr);
                e->desde = Reloj::now();
                e->limite = e->desde + std::chrono::seconds(d->cfg.esperaEncabezadosSegundos);
                std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                // Connections already cut or refused are on their way out and hold no place.
                const size_t vivas = static_cast<size_t>(
                    std::count_if(d->conexiones.begin(), d->conexiones.end(),
                                  [](const EstadoConexion* o) { return !o->cortada && !o->sobreCupo; }));
                e->sobreCupo = vivas >= static_cast<size_t>(d->cfg.maxConexiones);
                d->conexiones.insert(e);
                if (!e->sobreCupo)
                    d->CupoDeDireccion(e);
                if (!e->sobreCupo && !e->cortada)
                    d->ReservaDeConexiones(e, vivas);
            } catch (...) {
                delete e;
                return;
            }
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

    // One address may hold --max-connections-per-address connections. Past it, the oldest of its
    // connections that never sent valid credentials and is still waiting for its headers is closed
    // to make room, so a till behind the same address (a proxy, NAT) as a client that trickles
    // headers gets in; only when there is none is the newcomer refused: its request gets 503
    // TOO_MANY_CONNECTIONS as soon as its headers are in (within a second, or it is closed), so a
    // client's pool learns it was turned away instead of finding the connection closed unanswered.
    // Refused ones hold no place. libmicrohttpd's own cap decides before any header arrives, so it
    // only backs this one up, at twice the number. Called with mutexConexiones held.
    void CupoDeDireccion(EstadoConexion* nueva) {
        size_t suyas = 0;
        EstadoConexion* cerrar = nullptr;
        for (EstadoConexion* e : conexiones) {
            if (e->direccion != nueva->direccion || e->cortada || (e->sobreCupo && e != nueva))
                continue;
            ++suyas;
            if (e != nueva && !e->autenticada && e->fase == Fase::Encabezados &&
                (!cerrar || e->desde < cerrar->desde))
                cerrar = e;
        }
        if (suyas <= static_cast<size_t>(cfg.maxConexionesPorDireccion))
            return;
        if (!cerrar)
            return Refusa(nueva);
        if (cerrar->fd != MHD_INVALID_SOCKET)
            shutdown(cerrar->fd, SHUT_RDWR);
        cerrar->cortada = true;
    }

    // A connection turned away: its request is answered 503 TOO_MANY_CONNECTIONS once its headers
    // are in, and it gets a second to send them. Called with mutexConexiones held.
    static void Refusa(EstadoConexion* nueva) {
        nueva->sobreCupo = true;
        nueva->limite = std::min(nueva->limite, nueva->desde + std::chrono::seconds(1));
    }

    // The last sixteenth of --max-connections goes only to an address holding fewer than a quarter of
    // it, as the last part of the stream pool does: clients that keep hundreds of keep-alive
    // connections from a few dozen addresses (each under its own cap) filled the pool, and a new
    // till's first request got 503 until the keep-alive timeout freed one. A connection that doesn't
    // fit is refused (answered 503, see Refusa); one that fits must still carry valid credentials, as
    // every request does. `vivas`: the connections open before this one, not counting those already cut.
    // Called with mutexConexiones held.
    void ReservaDeConexiones(EstadoConexion* nueva, size_t vivas) {
        const size_t reserva = static_cast<size_t>(cfg.maxConexiones) / 16;
        if (reserva == 0 || vivas < static_cast<size_t>(cfg.maxConexiones) - reserva)
            return;
        const size_t suyas = static_cast<size_t>(
            std::count_if(conexiones.begin(), conexiones.end(), [&](const EstadoConexion* o) {
                return o != nueva && !o->cortada && !o->sobreCupo && o->direccion == nueva->direccion;
            }));
        if (suyas < std::max<size_t>(reserva / 4, 1))
            return;
        Refusa(nueva);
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
        ProcesadorPipeline::SueltaPeticionRespondida();
        if (EstadoConexion* e = Estado(conexion)) {
            std::lock_guard<std::mutex> guarda(d->mutexConexiones);
            e->fase = Fase::Encabezados;
            e->flujo.reset();
            e->flujoRespondido.reset();
            e->enviando = false;
            e->desde = Reloj::now();
            e->limite = e->desde + std::chrono::seconds(d->cfg.inactividadConexionSegundos);
        }
    }

    // The body must keep arriving: all of it within the wait plus a second per `ritmoMinimoCuerpo`
    // bytes of what was declared or has come so far (a chunked body declares nothing).
    void PlazoCuerpo(EstadoConexion& e, size_t bytes) const {
        const auto ritmo = std::max<size_t>(cfg.ritmoMinimoCuerpo, 1);
        e.limite = e.inicioCuerpo + std::chrono::seconds(cfg.esperaCuerpoSegundos) +
                   std::chrono::milliseconds(bytes / ritmo * 1000 + bytes % ritmo * 1000 / ritmo);
    }

    static MHD_Result Acceso(void* cls, MHD_Connection* conexion, const char* url, const char* metodo,
                             const char*, const char* datos, size_t* tamano, void** contexto) {
        auto* d = static_cast<Implementacion*>(cls);
        auto* p = static_cast<PeticionEnCurso*>(*contexto);
        EstadoConexion* e = Estado(conexion);
        try {
            if (!p)
                return d->AtiendeEncabezados(conexion, e, url, metodo, contexto);
            if (*tamano > 0) {
                if (!p->excedido && p->cuerpo.size() + *tamano > d->cfg.maxCuerpo) {
                    p->excedido = true;
                    std::string().swap(p->cuerpo);
                }
                if (!p->excedido && !p->sinMemoria && p->cuerpo.size() + *tamano > kCuerpoLibre &&
                    p->cuerpo.size() + *tamano > p->memoria.Bytes() &&
                    !p->memoria.Amplia(p->cuerpo.size() + *tamano + kPasoCuerpo)) {
                    p->sinMemoria = true;
                    std::string().swap(p->cuerpo);
                    p->memoria.Suelta();
                }
                if (!p->excedido && !p->sinMemoria)
                    p->cuerpo.append(datos, *tamano);
                p->recibidos += *tamano;
                *tamano = 0;
                if (e && p->longitudDeclarada < p->recibidos) {
                    std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                    d->PlazoCuerpo(*e, p->recibidos);
                }
                return MHD_YES;
            }
            if (p->excedido)
                return Responde(conexion,
                                Error(413, "La petición excede el tamaño permitido", "BODY_TOO_LARGE"), true);
            if (p->sinMemoria)
                return d->Rechaza(conexion, e, p->metodo, p->ruta, Error(503, kOcupado, "SERVER_BUSY"));
            if (e) {
                std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                e->fase = Fase::Atendiendo;
            }
            d->enCurso.fetch_add(1);
            RespuestaHttp r;
            try {
                ContextoPeticion contexto(e ? e->direccion : std::string());
                if (e)
                    contexto.alTomarFlujo = [d, e](const std::shared_ptr<FlujoBD>& flujo) {
                        std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                        if (!flujo)
                            e->flujoRespondido = e->flujo;
                        e->flujo = flujo;
                    };
                r = d->despachador.Atiende(p->metodo, p->ruta, p->cuerpo, p->tipo, contexto);
            } catch (...) {
                d->Termina();
                throw;
            }
            d->Termina();
            if (e) {
                std::lock_guard<std::mutex> guarda(d->mutexConexiones);
                e->enviando = true;
                e->enviandoDesde = Reloj::now();
            }
            if (r.estado >= 400)
                d->Registra(e, p->metodo, p->ruta, r.estado);
            std::string().swap(p->cuerpo);
            p->memoria.Suelta();
            return Responde(conexion, std::move(r), false);
        } catch (const std::bad_alloc&) {
            if (p)
                std::string().swap(p->cuerpo);
            return RespondeFalla(conexion, 503, "El servidor no tiene memoria para esta petición",
                                 "SERVER_OUT_OF_MEMORY");
        } catch (...) {
            if (p)
                std::string().swap(p->cuerpo);
            return RespondeFalla(conexion, 500, "Error interno del servidor", "SERVER_ERROR");
        }
    }

    // The answer to a request that failed in the server itself; when even that can't be built, the
    // library closes the connection (MHD_NO) rather than let an exception end the process.
    static MHD_Result RespondeFalla(MHD_Connection* conexion, int estado, const char* mensaje,
                                    const char* codigo) {
        try {
            return Responde(conexion, Error(estado, mensaje, codigo), true);
        } catch (...) {
            return MHD_NO;
        }
    }

    void Termina() {
        enCurso.fetch_sub(1);
        ultimaActividad.store(Reloj::now().time_since_epoch().count());
    }

    // The first call of a request: its headers are in, no byte of its body has been read. Everything
    // that doesn't need the body is decided here (framing, path, credentials, declared size), so a
    // client without credentials never gets the server to take its body in, and its connection
    // closes with the answer.
    MHD_Result AtiendeEncabezados(MHD_Connection* conexion, EstadoConexion* e, const char* url,
                                  const char* metodo, void** contexto) {
        const std::string ruta = url ? url : "";
        const std::string verbo = metodo ? metodo : "";
        bool sobreCupo = false;
        if (e) {
            std::lock_guard<std::mutex> guarda(mutexConexiones);
            e->fase = Fase::Cuerpo;
            e->inicioCuerpo = Reloj::now();
            PlazoCuerpo(*e, 0);
            sobreCupo = e->sobreCupo;
        }
        if (sobreCupo)
            return Responde(conexion,
                            Error(503, "El servidor atiende el máximo de conexiones; intente más tarde",
                                  "TOO_MANY_CONNECTIONS"),
                            true);
        Encabezados lista;
        MHD_get_connection_values(conexion, MHD_HEADER_KIND, Recoge, &lista);
        size_t longitud = 0;
        if (!EncuadreValido(lista, longitud))
            return Rechaza(conexion, e, verbo, ruta,
                           Error(400, "Encabezados de longitud del cuerpo contradictorios o mal escritos",
                                 "HTTP_ERROR"));
        const bool conCuerpo =
            longitud > 0 || std::any_of(lista.lista.begin(), lista.lista.end(),
                                        [](const auto& par) { return par.first == "transfer-encoding"; });
        if (!DespachadorHrana::Sirve(ruta)) {
            // Any other path is a 404 without asking for credentials; a body it came with is not read.
            RespuestaHttp r = despachador.Atiende(verbo, ruta, std::string());
            Registra(e, verbo, ruta, r.estado);
            return Responde(conexion, std::move(r), conCuerpo);
        }
        const std::string direccion = e ? e->direccion : std::string();
        const auto ahora = Reloj::now();
        if (freno.Espera(direccion, ahora).count() > 0)
            return Rechaza(
                conexion, e, verbo, ruta,
                Error(429, "Demasiadas credenciales inválidas desde esta dirección; espere unos segundos",
                      "AUTH_THROTTLED"));
        std::map<std::string, std::string> encabezados;
        for (auto& [clave, valor] : lista.lista)
            encabezados.emplace(clave, valor);
        if (!Autoriza(encabezados)) {
            freno.Fallo(direccion, ahora);
            return Rechaza(conexion, e, verbo, ruta,
                           Error(401, "Credenciales del servicio inválidas", "AUTH_FAILED"));
        }
        freno.Acierto(direccion);
        if (e) {
            std::lock_guard<std::mutex> guarda(mutexConexiones);
            e->autenticada = true;
        }
        if (longitud > cfg.maxCuerpo)
            return Rechaza(conexion, e, verbo, ruta,
                           Error(413, "La petición excede el tamaño permitido", "BODY_TOO_LARGE"));
        // The declared body is taken from the budget before a byte of it is read.
        ReservaMemoria reservaCuerpo(memoria);
        if (longitud > kCuerpoLibre && !reservaCuerpo.Amplia(longitud))
            return Rechaza(conexion, e, verbo, ruta, Error(503, kOcupado, "SERVER_BUSY"));
        auto* p = new PeticionEnCurso;
        *contexto = p;
        p->memoria = std::move(reservaCuerpo);
        p->metodo = verbo;
        p->ruta = ruta;
        auto tipo = encabezados.find("content-type");
        p->tipo = tipo == encabezados.end() ? std::string("application/json") : tipo->second;
        p->longitudDeclarada = longitud;
        if (longitud > 0)
            p->cuerpo.reserve(longitud);
        if (e) {
            std::lock_guard<std::mutex> guarda(mutexConexiones);
            PlazoCuerpo(*e, longitud);
        }
        return MHD_YES;
    }

    // An answer that ends the connection, logged.
    MHD_Result Rechaza(MHD_Connection* conexion, EstadoConexion* e, const std::string& metodo,
                       const std::string& ruta, RespuestaHttp r) {
        Registra(e, metodo, ruta, r.estado);
        return Responde(conexion, std::move(r), true);
    }

    // Method, path (cut short) and status only: bodies carry SQL values and the headers the service
    // password.
    void Registra(const EstadoConexion* e, const std::string& metodo, const std::string& ruta, int estado) {
        rechazos.Escribe(Recorta(metodo) + ' ' + Recorta(ruta) + " -> " + std::to_string(estado) + " (" +
                         (e ? e->direccion : std::string("?")) + ")");
    }

    // Cuts connections that hold a slot without asking anything (headers or a body sent a byte at a
    // time, or a keep-alive connection left idle), and closes expired streams, five times a second;
    // keeps the WAL small once a second.
    void Vigila() {
        std::unique_lock<std::mutex> candado(mutex);
        auto siguienteRonda = Reloj::now();
        auto siguienteWal = siguienteRonda;
        while (!detener) {
            cv.wait_until(candado, std::min(siguienteRonda, siguienteWal),
                          [this] { return detener || walPendiente.load(); });
            if (detener)
                break;
            candado.unlock();
            // Streams closed for an unread answer, released once the connections' lock is given back.
            std::vector<std::shared_ptr<FlujoBD>> sinLeer;
            if (Reloj::now() >= siguienteRonda) {
                siguienteRonda = Reloj::now() + std::chrono::milliseconds(200);
                const auto ahora = Reloj::now();
                std::lock_guard<std::mutex> guarda(mutexConexiones);
                // Near the cap, a connection gets a second to send its headers, not the full wait:
                // clients that open connections and send nothing (or a byte now and then) can't keep
                // the tills out, whatever addresses they come from.
                const bool casiLleno = conexiones.size() * 4 >= static_cast<size_t>(cfg.maxConexiones) * 3;
                CancelaAbandonadas();
                CierraRespuestasSinLeer(ahora, sinLeer);
                for (EstadoConexion* e : conexiones) {
                    const bool vencida = ahora > e->limite || (casiLleno && e->fase == Fase::Encabezados &&
                                                               ahora - e->desde > std::chrono::seconds(1));
                    if (e->fase != Fase::Atendiendo && !e->cortada && vencida &&
                        e->fd != MHD_INVALID_SOCKET) {
                        // The library sees the end of the stream and closes the connection itself;
                        // the descriptor stays its own until it reports the close.
                        shutdown(e->fd, SHUT_RDWR);
                        e->cortada = true;
                    }
                }
            }
            sinLeer.clear(); // their connections close here, rolling back
            try {
                registro.CierraInactivos();
                DevuelveMemoriaPendiente();
                // A commit took the WAL past the next mark, or the second's look at it is due.
                if (walPendiente.exchange(false) || Reloj::now() >= siguienteWal) {
                    CuidaWal();
                    // While reports are held back, the moment their older snapshots end is looked
                    // for at once.
                    siguienteWal =
                        Reloj::now() + (frenoLectores->Cerrado() ? std::chrono::milliseconds(50)
                                                                 : std::chrono::milliseconds(1000));
                }
                // The cut of a long WAL file SQLite asked for, off the tills' commits: 16 MiB a round,
                // so a report's log of 128 MB is cut within two seconds and the other duties of the
                // round wait for no more than some 30 ms of it.
                EncogeWal(dbWal, kPasosEncogePorRonda);
            } catch (...) { // without memory now: the next round tries again
            }
            candado.lock();
        }
    }

    // A client that closed its connection while its request runs will never read the answer: its
    // statement, or its wait for the write lock, is ended and its stream closed (rolling back what
    // it began), so a BEGIN IMMEDIATE queued for a till that left doesn't take the lock and hold
    // every other writer until the transaction's idle timeout. The socket is only looked at, never
    // read: the connection's own thread is busy with the request. Called with mutexConexiones held.
    void CancelaAbandonadas() {
        std::vector<pollfd> fds;
        std::vector<EstadoConexion*> atendiendo;
        for (EstadoConexion* e : conexiones)
            if (e->fase == Fase::Atendiendo && e->fd != MHD_INVALID_SOCKET && !e->flujo.expired()) {
                fds.push_back({e->fd, POLLRDHUP, 0});
                atendiendo.push_back(e);
            }
        if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0)
            return;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR))
                if (auto flujo = atendiendo[i]->flujo.lock())
                    flujo->Cancela();
    }

    // A client that stops reading the answer it was given while its stream holds the write lock (a
    // cursor opened inside BEGIN IMMEDIATE and left unread held it 14 s, until the transaction's idle
    // timeout) keeps every other writer waiting, and it can't send its next request on that
    // connection: after --unread-answer-timeout its transaction is rolled back, the stream closed and
    // the connection cut. A stream in use again from another connection, or only reading, is left
    // alone. Called with mutexConexiones held; the streams closed go into `cerrados`.
    void CierraRespuestasSinLeer(Reloj::time_point ahora, std::vector<std::shared_ptr<FlujoBD>>& cerrados) {
        const auto limite = std::chrono::seconds(cfg.respuestaSinLeerSegundos);
        for (EstadoConexion* e : conexiones) {
            if (!e->enviando || e->cortada || ahora - e->enviandoDesde < limite)
                continue;
            auto flujo = e->flujoRespondido.lock();
            if (!flujo || !registro.CierraSiEscribe(flujo))
                continue;
            cerrados.push_back(std::move(flujo));
            if (e->fd != MHD_INVALID_SOCKET)
                shutdown(e->fd, SHUT_RDWR);
            e->cortada = true;
        }
    }

    // Steps of the WAL file's cut (EncogeWal) in one round of the watchdog.
    static constexpr int kPasosEncogePorRonda = 8;
    // How long the watchdog's checkpoints wait for readers of old frames, unless told otherwise.
    static constexpr long long kEsperaWalMs = 50;
    // How long a round that holds the writers back waits for the readers of the log's last frames:
    // a till's reads end within it, a report's don't, and no sale should wait longer.
    static constexpr long long kEsperaLectoresMs = 10;
    // A snapshot younger than this is a till's or a screen's statement, and is waited for (up to
    // kEsperaLectorCortoMs); an older one is a report's, and isn't.
    static constexpr double kLectorCortoMs = 300;
    static constexpr long long kEsperaLectorCortoMs = 50;
    // How far past --max-wal readers of old snapshots may let the log grow before the writers are held
    // back for it after all, unless --max-wal-overflow says. Beside a report the log grows by up to
    // 20 MB a second (4 tills writing without pause), and a report's transaction may last
    // --max-transaction-seconds: the mark keeps the disk safe, not the log small, and no till should
    // meet it in a shop's day.
    static constexpr long long kVecesMaxWal = 64;
    long long MaxWalDesborde() const {
        return cfg.maxWalDesborde > 0 ? cfg.maxWalDesborde : kVecesMaxWal * cfg.maxWal;
    }

    // Pages in the WAL past which a commit asks for a checkpoint. Each round holds the writers back once
    // for its last frames and two syncs (see CuidaWal); at twice SQLite's own mark of 1,000 pages the
    // tills' writes wait behind it half as often, and the log stays well under --max-wal.
    static constexpr int kPaginasPuntoControl = 2000;

    // The pages between two rounds: the mark, or --max-wal when that is smaller, so that a log a reader
    // keeps from starting over is still copied and emptied at least every --max-wal.
    int PaginasEntreRondas() const {
        return static_cast<int>(std::clamp<long long>(cfg.maxWal / std::max(tamanoPagina.load(), 512ll), 64,
                                                      kPaginasPuntoControl));
    }

    // After every commit of a client's stream, with the pages the WAL then holds. Each further
    // PaginasEntreRondas() pages wake the watchdog for a checkpoint; fewer pages than the last
    // commit saw mean a writer started the log over.
    void TrasCommit(int paginas) {
        if (paginas < walPaginas.exchange(paginas))
            walUmbral.store(PaginasEntreRondas());
        if (paginas >= walUmbral.load() && !walPendiente.exchange(true)) {
            { std::lock_guard<std::mutex> guarda(mutex); }
            cv.notify_one();
        }
    }

    // The pages a PASSIVE copy wrote to the database, synced now, while the writers go on. While they
    // write, the copy never reaches the log's end, so SQLite leaves that sync to the round that holds
    // them back, which spent 7-12 ms here syncing the copy's pages with every writer waiting. Synced
    // here, that round's own sync finds only the few pages it copied itself. False when the disk
    // refused it: the log is then left as it is, for the next round.
    //
    // A copy that follows a report's long snapshot can be a hundred megabytes of pages: synced at once,
    // they fill the disk's queue, and a till's sync of its commit waits behind all of them (inserts
    // over 100 ms). So they are written out a few megabytes at a time, each waited for, before the
    // sync that makes them durable finds them written.
    bool SincronizaBase() {
        sqlite3_file* base = nullptr;
        if (sqlite3_file_control(dbWal, "main", SQLITE_FCNTL_FILE_POINTER, &base) != SQLITE_OK || !base ||
            !base->pMethods)
            return false;
        if (fdBase < 0)
            fdBase = open(cfg.rutaBD.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat datos {};
        if (fdBase >= 0 && fstat(fdBase, &datos) == 0) {
            constexpr off_t kTramoEscritura = 4 << 20;
            for (off_t desde = 0; desde < datos.st_size; desde += kTramoEscritura)
                sync_file_range(fdBase, desde, kTramoEscritura,
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                    SYNC_FILE_RANGE_WAIT_AFTER);
        }
        return base->pMethods->xSync(base, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    }

    // A writer starts the WAL over only when every frame in it is in the database and no reader
    // still reads one of them; readers that begin once it is all copied read the database alone and
    // don't hold it up. So: first copy what the readers allow, without stopping any writer
    // (PASSIVE); when that was all of it, copy the frames added meanwhile with new writers held back
    // for a moment and start over (RESTART), or, past --max-wal, empty the file (TRUNCATE). While a
    // reader holds an older snapshot, only the PASSIVE copy runs. When nobody has asked anything for
    // a while the file is emptied as well.
    void CuidaWal() {
        struct stat datos {};
        if (stat((cfg.rutaBD + "-wal").c_str(), &datos) != 0 || datos.st_size == 0)
            return;
        const auto ultima = Reloj::time_point(Reloj::duration(ultimaActividad.load()));
        const bool quieto = enCurso.load() == 0 && Reloj::now() - ultima > std::chrono::seconds(2);
        const long long paginas = walPaginas.load();
        const bool corto = paginas < PaginasEntreRondas() && paginas * tamanoPagina <= cfg.maxWal;
        // A writer started the log over (or a round emptied it): the reports held back go on.
        if (corto)
            FrenaLectores(true, false, Reloj::now());
        if (quieto ? walVaciado == ultimaActividad.load() : corto)
            return;
        if (!dbWal) {
            std::string error;
            dbWal = AbreConexionSQLite(cfg.rutaBD, false, error);
            if (!dbWal)
                return;
            // Writers wait while a checkpoint waits for readers: never long.
            sqlite3_busy_handler(dbWal, EsperaBloqueoSQLite, reinterpret_cast<void*>(intptr_t(kEsperaWalMs)));
            // The database is synced before the WAL is emptied, whatever the streams' mode.
            sqlite3_exec(dbWal, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            tamanoPagina = TamanoPaginaSQLite(dbWal, tamanoPagina.load());
        }
        if (quieto) {
            if (sqlite3_wal_checkpoint_v2(dbWal, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
                SQLITE_OK) {
                walVaciado = ultimaActividad.load();
                walPaginas.store(0);
                walUmbral.store(PaginasEntreRondas());
            }
            ++puntosDeControl;
            return;
        }
        int enLog = 0, copiadas = 0;
        // A checkpoint that waits for readers of old frames `esperaMs` at most (writers wait as long).
        const auto copiaEsperando = [&](int modo, long long esperaMs) {
            sqlite3_busy_handler(dbWal, EsperaBloqueoSQLite, reinterpret_cast<void*>(intptr_t(esperaMs)));
            const bool bien = sqlite3_wal_checkpoint_v2(dbWal, nullptr, modo, &enLog, &copiadas) == SQLITE_OK;
            sqlite3_busy_handler(dbWal, EsperaBloqueoSQLite, reinterpret_cast<void*>(intptr_t(kEsperaWalMs)));
            return bien;
        };
        bool alDia = false; // every frame of the log copied, with writers held back
        const bool copiado = sqlite3_wal_checkpoint_v2(dbWal, nullptr, SQLITE_CHECKPOINT_PASSIVE, &enLog,
                                                       &copiadas) == SQLITE_OK &&
                             SincronizaBase();
        // A reader whose snapshot is older than the log's end keeps the frames after it from being
        // copied, and the log from starting over, until it ends. Most such readers are a till's or a
        // screen's statements, of a few milliseconds to a tenth of a second: waiting for them a moment
        // with writers held back starts the log over (with two dozen of them reading, never waiting
        // let the log reach hundreds of megabytes, and the longer it grew the slower they read). A
        // report's transaction of a few seconds doesn't end in a moment: holding the writers back
        // for it only made every sale wait (beside one report, inserts up to 615 ms and two thirds
        // fewer), and the log starts over no sooner. The copy stops at the frame that ended the log
        // when the oldest of those snapshots began, so the frames after it, at the rate the log grows,
        // tell how old that snapshot is. An old one gets only the PASSIVE copy, and the log grows
        // until the readers let it start over; a young one is waited for, longer the further the log
        // has grown, up to 50 ms, and once: a wait in vain for the readers at that frame isn't made
        // again (two in a row made a sale wait over 100 ms).
        // Past --max-wal-overflow the disk comes first: the writers are held back, as long as the readers
        // take (at most a second), and the file is emptied.
        const auto ahora = Reloj::now();
        if (copiado) {
            if (logAnterior >= 0 && enLog > logAnterior && ahora > rondaAnterior)
                marcosPorSegundo =
                    (enLog - logAnterior) / std::chrono::duration<double>(ahora - rondaAnterior).count();
            logAnterior = enLog;
            rondaAnterior = ahora;
        }
        const long long bytesLog = static_cast<long long>(enLog) * tamanoPagina;
        const bool desbordado = bytesLog > MaxWalDesborde();
        const bool lectoresAtras = copiado && copiadas < enLog;
        const double edadLectorMs =
            lectoresAtras && marcosPorSegundo > 0 ? (enLog - copiadas) / marcosPorSegundo * 1000.0 : 0.0;
        const bool lectoresViejos =
            lectoresAtras && !desbordado && (edadLectorMs > kLectorCortoMs || copiadas == esperadoEnVano);
        // How long the readers of old frames are waited for, writers held back as long.
        const long long esperaLectores =
            desbordado      ? std::clamp<long long>(kEsperaWalMs * bytesLog / std::max(cfg.maxWal, 1ll),
                                               kEsperaWalMs, 1000)
            : lectoresAtras ? std::clamp<long long>(kEsperaLectoresMs * bytesLog / std::max(cfg.maxWal, 1ll),
                                                    kEsperaLectoresMs, kEsperaLectorCortoMs)
                            : kEsperaLectoresMs;
        if (copiado && !lectoresViejos && bytesLog <= cfg.maxWal) {
            // Streams that write without pause add frames while the copy runs, so the log is never
            // all copied when a writer starts and it only grows: every commit then extends the file,
            // and syncing a longer file costs the commit about half as much again as rewriting the
            // start of one. So the few frames added meanwhile are copied with writers held back for
            // a moment (RESTART), and the next writer starts the log over in place. Readers of the
            // log's last frames are waited for only briefly; if one stays, the log grows to the next
            // mark.
            if (copiaEsperando(SQLITE_CHECKPOINT_RESTART, esperaLectores)) {
                enLog = 0;
                alDia = true;
            }
        } else if (copiado && !lectoresViejos) {
            // Past --max-wal, the file is emptied as well.
            if (copiaEsperando(SQLITE_CHECKPOINT_TRUNCATE, esperaLectores)) {
                walPaginas.store(0);
                alDia = true;
            }
        }
        if (alDia) {
            logAnterior = 0;
            esperadoEnVano = -1;
        } else if (lectoresAtras && !lectoresViejos) {
            esperadoEnVano = copiadas;
        }
        FrenaLectores(alDia, copiado && lectoresAtras && bytesLog > cfg.maxWal, ahora);
        // A snapshot of a stream that reads long (a report's transaction, or one kept open) holds the log
        // back for as long as it lasts, and the log grows by every commit meanwhile: beside four tills,
        // 25-30 MB a second, so a report's transaction of six seconds took it past 150 MB. Once the log
        // behind such snapshots is past --max-wal, those streams go on reading views of their own and
        // let go of the log (RegistroFlujos::MudaSiHaceFalta, at their next request). A view keeps only
        // the pages the log or a checkpoint would take from its snapshot, a few a commit; the views
        // together keep no more than the mark past which the disk comes first.
        if (copiado && lectoresAtras && !alDia && bytesLog > cfg.maxWal)
            frenoLectores->PideMudanza(ahora, MaxWalDesborde());
        ++puntosDeControl;
        // The commits that came while this round ran found the old mark and asked for a round too,
        // but when it copied the whole log it copied them as well: a round run for them found the log
        // as this one left it (no writer had started it over yet) and held the writers back a second
        // time for nothing.
        if (alDia)
            walPendiente.store(false);
        // The next one when this log has grown by the mark again, or (TrasCommit) when a new log
        // reaches it.
        walUmbral.store(std::max(enLog, walPaginas.load()) + PaginasEntreRondas());
    }

    // Reports whose transactions overlap leave no moment without a reader on the log, so it never starts
    // over while they run: the log grew to a gigabyte, and past --max-wal-overflow every till waited.
    // Once the log is past --max-wal and a reader behind it keeps it from starting over, the new
    // snapshots of the streams that read long wait (FrenoLectores): the older ones end within a report's
    // statement or transaction, the next round finds no reader behind and empties the log, and the
    // reports go on. Writers and brief reads never wait for it, so no till pays; a report waits at most
    // about one report's transaction (LimitesEjecutor::esperaFreno). A snapshot that outlives
    // kFrenoMaximo (a transaction kept open) can't be waited out: the reports are let go for as long
    // again before they are held once more.
    static constexpr std::chrono::seconds kFrenoMaximo{12};
    void FrenaLectores(bool alDia, bool bloqueado, Reloj::time_point ahora) {
        if (alDia) {
            frenoEnVano = false;
            if (frenoLectores->Cerrado())
                frenoLectores->Abre();
            return;
        }
        if (frenoLectores->Cerrado()) {
            if (ahora - frenoDesde > kFrenoMaximo) {
                frenoLectores->Abre();
                frenoEnVano = true;
                frenoDesde = ahora;
            }
        } else if (bloqueado && (!frenoEnVano || ahora - frenoDesde > kFrenoMaximo)) {
            frenoLectores->Cierra();
            frenoDesde = ahora;
            frenoEnVano = false;
        }
    }
    Reloj::time_point frenoDesde{};
    bool frenoEnVano = false;

    ConfiguracionServidor cfg;
    Credenciales credenciales;
    std::shared_ptr<PresupuestoMemoria> memoria;
    std::shared_ptr<FrenoLectores> frenoLectores;
    RegistroFlujos registro;
    ProcesadorPipeline procesador;
    DespachadorHrana despachador;
    FrenoAutenticacion freno;
    RegistroRechazos rechazos;
    MHD_Daemon* http = nullptr;
    std::thread hiloVigia;
    std::mutex mutex;
    std::condition_variable cv;
    bool detener = false;
    mutable std::mutex mutexConexiones;
    std::set<EstadoConexion*> conexiones;
    // Requests being handled, and when the last one ended (steady clock ticks): the WAL is emptied
    // when the server is idle.
    std::atomic<int> enCurso{0};
    std::atomic<Reloj::rep> ultimaActividad{0};
    Reloj::rep walVaciado = -1;
    sqlite3* dbWal = nullptr;                  // the watchdog's own connection, for checkpoints
    int fdBase = -1;                           // the database file, to write a copy's pages out
    std::atomic<long long> tamanoPagina{4096}; // read by the commits' hook too
    // The WAL's pages after the last commit, the mark past which a commit wakes the watchdog, and
    // whether one has.
    std::atomic<int> walPaginas{0};
    std::atomic<int> walUmbral{PaginasEntreRondas()};
    std::atomic<bool> walPendiente{false};
    // The log's frames and the time at the last round's copy (-1: none yet), and the rate it grew at
    // between the last two rounds that saw it grow: what dates the oldest reader's snapshot.
    int logAnterior = -1;
    Reloj::time_point rondaAnterior{};
    double marcosPorSegundo = 0;
    // The frame a copy stopped at when the readers holding it were waited for in vain: they aren't
    // waited for again (-1: none).
    int esperadoEnVano = -1;
    std::atomic<unsigned long> puntosDeControl{0};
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

uint64_t ServidorBD::GruposEscritos() const {
    const EscrituraAgrupada* a = d_->procesador.Agrupada();
    return a ? a->Grupos() : 0;
}

uint64_t ServidorBD::LotesAgrupados() const {
    const EscrituraAgrupada* a = d_->procesador.Agrupada();
    return a ? a->Lotes() : 0;
}

uint64_t ServidorBD::PuntosDeControl() const {
    return d_->puntosDeControl.load();
}

uint64_t ServidorBD::LecturasMudadas() const {
    return static_cast<uint64_t>(d_->frenoLectores->Mudanzas());
}

uint64_t ServidorBD::SincronizacionesWal() const {
    return d_->registro.SincronizacionesWal();
}

std::vector<CommitsEnGrupo::SincronizacionLenta> ServidorBD::SincronizacionesLentasWal() const {
    return d_->registro.SincronizacionesLentasWal();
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
        d_->cfg.limiteSentenciaSegundos < 1 || d_->cfg.maxFlujos < 1 || d_->cfg.maxFlujosPorDireccion < 1 ||
        d_->cfg.maxConexionesPorDireccion < 1 || d_->cfg.esperaCuerpoSegundos < 1 ||
        d_->cfg.maxPeticiones < 1 || d_->cfg.maxPasos < 1 || d_->cfg.vidaTransaccionSegundos < 1 ||
        d_->cfg.vidaEscrituraSegundos < 1 || d_->cfg.respuestaSinLeerSegundos < 1) {
        d_->error = "los límites del servidor deben ser mayores que cero";
        return false;
    }
    // Before SQLite's first use here, unless the process used it already.
    if (d_->cfg.mideMemoriaPorFlujo && !MedidorMemoriaSQLite::Instala())
        std::cerr << "velantro-dbserver: SQLite ya estaba iniciado; la memoria de cada flujo no se mide\n";
    if (!PreparaBase())
        return false;
    // For the whole process: a statement that would take SQLite's heap past it fails with
    // SQLITE_NOMEM; from half of it on SQLite gives back cached pages first.
    if (d_->cfg.limiteMemoriaSQLite > 0) {
        sqlite3_hard_heap_limit64(d_->cfg.limiteMemoriaSQLite);
        sqlite3_soft_heap_limit64(d_->cfg.limiteMemoriaSQLite / 2);
        // Statements kept prepared may take a quarter of it, in all streams together.
        CacheSentencias::FijaLimiteTotal(static_cast<size_t>(d_->cfg.limiteMemoriaSQLite / 4));
        // One stream's statements (their sorts, ephemeral tables and temporary indices) may hold a
        // quarter of it, and past their first 8 MiB all streams together half of it: a till's
        // statement, well under 8 MiB, always finds the other half.
        MedidorMemoriaSQLite::FijaLimites(d_->cfg.limiteMemoriaSQLite / 4, d_->cfg.limiteMemoriaSQLite / 2,
                                          kMemoriaLibreSentencias);
    }
    PreparaDevolucionMemoria();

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
    // Every connection gets a thread, a client's that is refused at once included; with the default
    // 8 MiB stacks glibc keeps only a few for reuse and maps a new one for almost every connection,
    // which made the listening thread the bottleneck while clients reconnected in a loop. 2 MiB is
    // twice what the deepest statement SQLite accepts needs (an operator chain 1,000 deep).
    d->http = MHD_start_daemon(
        banderas, puerto, nullptr, nullptr, &Implementacion::Acceso, d, MHD_OPTION_SOCK_ADDR, &direccion,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(d->cfg.maxConexiones) + kMargenConexiones,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(d->cfg.maxConexionesPorDireccion) * 2,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(d->cfg.inactividadConexionSegundos),
        MHD_OPTION_NOTIFY_CONNECTION, &Implementacion::Notifica, d, MHD_OPTION_NOTIFY_COMPLETED,
        &Implementacion::Completada, d, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_THREAD_STACK_SIZE,
        kPilaConexion, MHD_OPTION_END);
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
    d_->frenoLectores->Abre();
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
    if (d_->dbWal) {
        sqlite3_close_v2(d_->dbWal);
        d_->dbWal = nullptr;
    }
    if (d_->fdBase >= 0) {
        close(d_->fdBase);
        d_->fdBase = -1;
    }
    d_->puerto = -1;
}

RespuestaHttp ServidorBD::Atiende(const std::string& metodo, const std::string& ruta,
                                  const std::map<std::string, std::string>& encabezados,
                                  const std::string& cuerpo) {
    if (!DespachadorHrana::Sirve(ruta))
        return d_->despachador.Atiende(metodo, ruta, cuerpo);
    if (!d_->Autoriza(encabezados))
        return Error(401, "Credenciales del servicio inválidas", "AUTH_FAILED");
    auto tipo = encabezados.find("content-type");
    return d_->despachador.Atiende(
        metodo, ruta, cuerpo, tipo == encabezados.end() ? std::string("application/json") : tipo->second);
}

int ServidorBD::ProcesaPipeline(const std::string& cuerpo, std::string& respuesta) {
    return d_->procesador.Procesa(cuerpo, respuesta);
}

RespuestaHttp ServidorBD::Despacha(const std::string& metodo, const std::string& ruta,
                                   const std::string& cuerpo) {
    return d_->despachador.Atiende(metodo, ruta, cuerpo);
}

} // namespace velantro
