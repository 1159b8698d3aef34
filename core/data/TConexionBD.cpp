#include "core/data/TConexionBD.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <future>
#include <httplib.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "common/ErrorPeticion.h"
#include "common/ValoresHrana.h"

using json = nlohmann::json;

namespace {

using velantro::ValoresHrana;
using velantro::ValorHrana;

// `texto` as a JSON string, as the JSON library writes it. Most values are plain ASCII with nothing to
// escape and are copied as they stand; anything else goes through the library.
void EscribeCadenaJson(std::string& salida, const char* texto, std::size_t largo) {
    for (std::size_t i = 0; i < largo; ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x7F) {
            salida += json(std::string(texto, largo)).dump();
            return;
        }
    }
    salida += '"';
    salida.append(texto, largo);
    salida += '"';
}

// Appends `texto` as it stands when it is printable ASCII with no quote or backslash, the case of
// every parameter name and most values; false, and nothing appended, otherwise.
bool AnexaAsciiLlano(std::string& salida, QStringView texto) {
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F || u == '"' || u == '\\')
            return false;
    }
    const std::size_t inicio = salida.size();
    salida.resize(inicio + std::size_t(texto.size()));
    char* p = salida.data() + inicio;
    for (const QChar c : texto)
        *p++ = char(c.unicode());
    return true;
}

void EscribeCadenaJson(std::string& salida, const QString& texto) {
    salida += '"';
    if (AnexaAsciiLlano(salida, texto)) {
        salida += '"';
        return;
    }
    salida.pop_back();
    const QByteArray utf8 = texto.toUtf8();
    EscribeCadenaJson(salida, utf8.constData(), std::size_t(utf8.size()));
}

// A bound value in the protocol's one encoding, appended to `salida` with the text the shared encoder
// (ValoresHrana::Codifica) gives it, written straight: a document's batch binds hundreds of values, and
// a tree made and dumped for each cost more than the server's work on them. Dates and times travel as
// the text the tables store.
void EscribeValorHrana(std::string& salida, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        salida += "{\"type\":\"null\"}";
        return;
    }
    const auto entero = [&](long long n) {
        char numero[24];
        const auto fin = std::to_chars(numero, numero + sizeof numero, n).ptr;
        salida += "{\"type\":\"integer\",\"value\":\"";
        salida.append(numero, fin);
        salida += "\"}";
    };
    const auto texto = [&](const QString& t) {
        salida += "{\"type\":\"text\",\"value\":";
        EscribeCadenaJson(salida, t);
        salida += '}';
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        entero(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        entero(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = v.toDouble();
        salida += "{\"type\":\"float\",\"value\":";
        if (std::isfinite(real)) {
            // The library's own shortest form, as dump() writes it.
            char numero[64];
            const char* fin = nlohmann::detail::to_chars(numero, numero + sizeof numero, real);
            salida.append(numero, static_cast<std::size_t>(fin - numero));
        } else {
            salida += "null";
        }
        salida += '}';
        return;
    }
    case QMetaType::QByteArray: {
        ValorHrana h;
        h.tipo = ValorHrana::Tipo::Blob;
        h.bytes = v.toByteArray().toStdString();
        salida += ValoresHrana::Codifica(h).dump();
        return;
    }
    case QMetaType::QDateTime:
        texto(v.toDateTime().toString("yyyy-MM-dd hh:mm:ss"));
        return;
    case QMetaType::QDate:
        texto(v.toDate().toString("yyyy-MM-dd"));
        return;
    case QMetaType::QTime:
        texto(v.toTime().toString("hh:mm:ss"));
        return;
    default:
        texto(v.toString());
        return;
    }
}

// A result cell as a QVariant; a malformed value from the server raises ErrorBD.
// Text, real and null read in place: a long result is mostly these, and the shared decoder copies each
// value twice on its way. Anything else, or anything malformed, goes through the shared decoder.
bool DesdeHranaDirecto(const json& j, QVariant& valor) {
    if (!j.is_object())
        return false;
    const auto tipo = j.find("type");
    if (tipo == j.end() || !tipo->is_string())
        return false;
    const std::string& t = tipo->get_ref<const std::string&>();
    if (t == "null") {
        valor = QVariant();
        return true;
    }
    const auto v = j.find("value");
    if (v == j.end())
        return false;
    if (t == "text" && v->is_string()) {
        const std::string& texto = v->get_ref<const std::string&>();
        valor = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
        return true;
    }
    if (t == "float" && v->is_number()) {
        valor = v->get<double>();
        return true;
    }
    return false;
}

QVariant DesdeHrana(const json& j) {
    QVariant directo;
    if (DesdeHranaDirecto(j, directo))
        return directo;
    ValorHrana h;
    try {
        h = ValoresHrana::Decodifica(j);
    } catch (const velantro::ErrorPeticion& e) {
        throw ErrorBD(ErrorBD::Protocolo, QString::fromStdString(e.what()));
    }
    switch (h.tipo) {
    case ValorHrana::Tipo::Entero:
        return QVariant(qlonglong(h.entero));
    case ValorHrana::Tipo::Real:
        return QVariant(h.real);
    case ValorHrana::Tipo::Texto:
        return QVariant(QString::fromStdString(h.bytes));
    case ValorHrana::Tipo::Blob:
        return QVariant(QByteArray::fromStdString(h.bytes));
    case ValorHrana::Tipo::Nulo:
        break;
    }
    return QVariant();
}

// A result cell from its pieces as the answer's text holds them: its "type", and its "value" (or
// "base64") as text or as a number, when present. Text, float, null and plain integers in place; anything
// else (a blob, or a malformed value) through the shared decoder, which says what is wrong with it in
// `error`.
bool ValorDeCelda(std::string_view tipo, const std::string_view* texto, const double* numero, QVariant& v,
                  QString& error) {
    if (tipo == "null") {
        v = QVariant();
        return true;
    }
    if (tipo == "text" && texto) {
        v = QString::fromUtf8(texto->data(), static_cast<qsizetype>(texto->size()));
        return true;
    }
    if (tipo == "float" && numero) {
        v = *numero;
        return true;
    }
    if (tipo == "integer" && texto) {
        long long n = 0;
        const char* fin = texto->data() + texto->size();
        const auto r = std::from_chars(texto->data(), fin, n);
        if (r.ec == std::errc() && r.ptr == fin && !texto->empty() && (*texto)[0] != '+') {
            v = QVariant(qlonglong(n));
            return true;
        }
    }
    json j = json::object();
    j["type"] = std::string(tipo);
    if (texto)
        j[tipo == "blob" ? "base64" : "value"] = std::string(*texto);
    else if (numero)
        j["value"] = *numero;
    try {
        v = DesdeHrana(j);
    } catch (const ErrorBD& e) {
        error = e.mensaje();
        return false;
    }
    return true;
}

// Reads any pipeline answer LectorRapido gives up on, and says what is wrong with a malformed one: the
// rows of every statement result go straight into the client's values as the text is read, the rest of
// the answer into a tree. A catalogue's rows as a tree took several times
// their size and most of the time of a long read. Each "rows" array becomes, in the tree, the index of
// its rows in `filas`.
class LectorRespuesta {
public:
    using Filas = QVector<QVector<QVariant>>;
    LectorRespuesta(json& raiz, std::vector<Filas>& filas) : dom_(raiz, false), filas_(filas) {}

    bool null() {
        return nivel_ ? Escalar(Clave::Otra, nullptr) : Valor([&] { return dom_.null(); });
    }
    bool boolean(bool v) {
        return nivel_ ? Escalar(Clave::Otra, nullptr) : Valor([&] { return dom_.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return nivel_ ? Numero(double(v)) : Valor([&] { return dom_.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return nivel_ ? Numero(double(v)) : Valor([&] { return dom_.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const std::string& t) {
        return nivel_ ? Numero(v) : Valor([&] { return dom_.number_float(v, t); });
    }
    bool string(std::string& v) {
        return nivel_ ? Escalar(clave_, &v) : Valor([&] { return dom_.string(v); });
    }
    bool binary(json::binary_t& v) {
        return nivel_ ? false : Valor([&] { return dom_.binary(v); });
    }
    bool start_object(std::size_t n) {
        if (!nivel_)
            return Valor([&] { return dom_.start_object(n); });
        if (nivel_ != 2)
            return false;
        nivel_ = 3;
        tipo_.clear();
        texto_.clear();
        hayTexto_ = hayNumero_ = false;
        clave_ = Clave::Otra;
        return true;
    }
    bool key(std::string& k) {
        if (!nivel_) {
            filas_siguen_ = k == "rows";
            return dom_.key(k);
        }
        clave_ = k == "type" ? Clave::Tipo : k == "value" || k == "base64" ? Clave::Valor : Clave::Otra;
        return nivel_ == 3;
    }
    bool end_object() {
        if (!nivel_)
            return dom_.end_object();
        if (nivel_ != 3)
            return false;
        nivel_ = 2;
        QVariant v;
        if (!Convierte(v))
            return false;
        fila_.append(std::move(v));
        return true;
    }
    bool start_array(std::size_t n) {
        if (!nivel_) {
            if (!filas_siguen_)
                return dom_.start_array(n);
            // The rows of a result: the tree keeps their place.
            filas_siguen_ = false;
            nivel_ = 1;
            filas_.emplace_back();
            return dom_.number_unsigned(filas_.size() - 1);
        }
        if (nivel_ != 1)
            return false;
        nivel_ = 2;
        fila_.clear();
        fila_.reserve(columnas_);
        return true;
    }
    bool end_array() {
        if (!nivel_)
            return dom_.end_array();
        if (nivel_ == 2) {
            columnas_ = fila_.size();
            filas_.back().append(std::move(fila_));
            fila_ = QVector<QVariant>();
            nivel_ = 1;
            return true;
        }
        if (nivel_ == 1) {
            nivel_ = 0;
            return true;
        }
        return false;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Clave { Tipo, Valor, Otra };
    template <class F> bool Valor(F&& f) {
        filas_siguen_ = false;
        return f();
    }
    bool Escalar(Clave c, std::string* t) {
        if (nivel_ != 3)
            return false;
        if (c == Clave::Tipo && t) {
            tipo_ = std::move(*t);
        } else if (c == Clave::Valor) {
            if (!t)
                return false;
            texto_ = std::move(*t);
            hayTexto_ = true;
        }
        return true;
    }
    bool Numero(double v) {
        if (nivel_ != 3)
            return false;
        if (clave_ == Clave::Valor) {
            numero_ = v;
            hayNumero_ = true;
        }
        return true;
    }
    bool Convierte(QVariant& v) {
        const std::string_view texto(texto_);
        return ValorDeCelda(tipo_, hayTexto_ ? &texto : nullptr, hayNumero_ ? &numero_ : nullptr, v, error_);
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Filas>& filas_;
    bool filas_siguen_ = false; // the last key was "rows"
    int nivel_ = 0;             // 0 outside rows, 1 in the rows, 2 in a row, 3 in a value
    QVector<QVariant> fila_;
    qsizetype columnas_ = 0;
    Clave clave_ = Clave::Otra;
    std::string tipo_, texto_;
    double numero_ = 0;
    bool hayTexto_ = false, hayNumero_ = false;

public:
    QString error_;
};

// Reads a well-formed pipeline answer with simdjson: the rows straight from the parsed text into the
// client's values (texts are decoded once, from the parser's buffer), the rest of the answer into the same
// tree as LectorRespuesta makes. It takes only what LectorRespuesta takes as it stands; for anything else
// (malformed JSON, a row or value of an unexpected shape, a value the shared decoder must judge) it gives
// up, and LectorRespuesta reads the answer again and says what is wrong, as it always has.
class LectorRapido {
public:
    using Filas = QVector<QVector<QVariant>>;
    explicit LectorRapido(std::vector<Filas>& filas) : filas_(filas) {}

    bool Lee(simdjson::dom::parser& analizador, const std::string& cuerpo, json& raiz) {
        simdjson::dom::element e;
        return !analizador.parse(cuerpo).get(e) && Arbol(e, raiz);
    }

private:
    using Elemento = simdjson::dom::element;
    using TipoElemento = simdjson::dom::element_type;

    bool Arbol(Elemento e, json& j) {
        switch (e.type()) {
        case TipoElemento::OBJECT: {
            j = json::object();
            for (const auto campo : simdjson::dom::object(e)) {
                json& hijo = j[std::string(campo.key)];
                if (campo.key == "rows" && campo.value.is_array()) {
                    // The tree keeps the place of the rows, as an index into `filas_`.
                    filas_.emplace_back();
                    if (!LeeFilas(simdjson::dom::array(campo.value), filas_.back()))
                        return false;
                    hijo = filas_.size() - 1;
                } else if (!Arbol(campo.value, hijo)) {
                    return false;
                }
            }
            return true;
        }
        case TipoElemento::ARRAY: {
            j = json::array();
            for (const Elemento x : simdjson::dom::array(e)) {
                j.push_back(json());
                if (!Arbol(x, j.back()))
                    return false;
            }
            return true;
        }
        case TipoElemento::STRING: {
            const std::string_view t(e);
            j = std::string(t);
            return true;
        }
        case TipoElemento::INT64: {
            // As nlohmann reads it: a whole number that is not negative is unsigned.
            const int64_t n(e);
            if (n >= 0)
                j = json::number_unsigned_t(n);
            else
                j = json::number_integer_t(n);
            return true;
        }
        case TipoElemento::UINT64:
            j = json::number_unsigned_t(uint64_t(e));
            return true;
        case TipoElemento::DOUBLE:
            j = double(e);
            return true;
        case TipoElemento::BOOL:
            j = bool(e);
            return true;
        case TipoElemento::NULL_VALUE:
            j = nullptr;
            return true;
        }
        return false;
    }

    // A number of a value; false for anything but a number.
    static bool Numero(Elemento e, double& n) {
        switch (e.type()) {
        case TipoElemento::INT64:
            n = double(int64_t(e));
            return true;
        case TipoElemento::UINT64:
            n = double(uint64_t(e));
            return true;
        case TipoElemento::DOUBLE:
            n = double(e);
            return true;
        default:
            return false;
        }
    }

    static bool Compuesto(Elemento e) { return e.is_object() || e.is_array(); }

    bool LeeFilas(simdjson::dom::array filas, Filas& salida) {
        salida.reserve(qsizetype(filas.size()));
        qsizetype columnas = 0;
        QString error;
        for (const Elemento f : filas) {
            simdjson::dom::array celdas;
            if (f.get_array().get(celdas))
                return false;
            QVector<QVariant> fila;
            fila.reserve(columnas);
            for (const Elemento c : celdas) {
                simdjson::dom::object valor;
                if (c.get_object().get(valor))
                    return false;
                std::string_view tipo, texto;
                double numero = 0;
                bool hayTexto = false, hayNumero = false;
                for (const auto campo : valor) {
                    if (Compuesto(campo.value))
                        return false;
                    if (campo.key == "type") {
                        if (campo.value.is_string())
                            tipo = std::string_view(campo.value);
                    } else if (campo.key == "value" || campo.key == "base64") {
                        if (campo.value.is_string()) {
                            texto = std::string_view(campo.value);
                            hayTexto = true;
                        } else if (Numero(campo.value, numero)) {
                            hayNumero = true;
                        }
                    }
                }
                fila.append(QVariant());
                if (!ValorDeCelda(tipo, hayTexto ? &texto : nullptr, hayNumero ? &numero : nullptr,
                                  fila.back(), error))
                    return false;
            }
            columnas = fila.size();
            salida.append(std::move(fila));
        }
        return true;
    }

    std::vector<Filas>& filas_;
};

void FijaEspera(httplib::Client& c, int ms) {
    c.set_read_timeout(ms / 1000, (ms % 1000) * 1000);
    c.set_write_timeout(ms / 1000, (ms % 1000) * 1000);
}

const QString kSinComunicacion = QStringLiteral("No hay comunicación con el servidor");
// The server slows down an address after several wrong service passwords.
const QString kDemasiadosIntentos = QStringLiteral(
    "El servidor rechazó varias credenciales del servicio desde este equipo; espere unos segundos");
const QString kResultadoDesconocido =
    QStringLiteral("No llegó la respuesta del servidor: se desconoce el resultado de la operación. "
                   "Verifique si se realizó antes de repetirla.");

// Only a failure to open the connection proves the request never left the till.
bool NadaEnviado(httplib::Error e) {
    return e == httplib::Error::Connection || e == httplib::Error::ConnectionTimeout ||
           e == httplib::Error::BindIPAddress || e == httplib::Error::SSLConnection;
}

std::atomic<quint64> gSolicitudes{0};

// Counts a request as finished however it ends.
struct TCuentaSolicitud {
    ~TCuentaSolicitud() { ++gSolicitudes; }
};

TConexionBD::TAvisoEspera gAvisoEspera;

// The indicator is a widget: only the user interface's thread may tell it (without an application
// object there are no widgets, and any thread may).
bool EnHiloPantalla() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs one round trip. With someone to tell, the round trip runs on a helper thread while this (the
// user interface's) thread waits for it, so that after a short wait the busy indicator can be painted;
// the event loop still does not run, so no other step of a screen can start in the middle of this one.
template <class F> auto ConAviso(F&& ida) -> decltype(ida()) {
    if (!gAvisoEspera || !EnHiloPantalla())
        return ida();
    auto espera = std::async(std::launch::async, std::forward<F>(ida));
    if (espera.wait_for(std::chrono::milliseconds(TConexionBD::EsperaAvisoMs)) == std::future_status::ready)
        return espera.get();
    const TConexionBD::TAvisoEspera aviso = gAvisoEspera;
    aviso(true);
    espera.wait();
    aviso(false);
    return espera.get();
}

} // namespace

int TConexionBD::EsperaAvisoMs = 300;

quint64 TConexionBD::Solicitudes() {
    return gSolicitudes;
}

void TConexionBD::FijaAvisoEspera(TAvisoEspera aviso) {
    gAvisoEspera = std::move(aviso);
}

TConexionBD::TAvisoEspera TConexionBD::AvisoEspera() {
    return gAvisoEspera;
}

void TConexionBD::EsperaConAviso(const std::function<void()>& espera) {
    ConAviso(espera);
}

std::unique_ptr<TConexionBD> TConexionBD::Hermana() const {
    auto h = std::make_unique<TConexionBD>();
    h->ServerUri = ServerUri;
    h->UserName = UserName;
    h->Password = Password;
    h->TiempoConexionMs = TiempoConexionMs;
    h->TiempoRespuestaMs = TiempoRespuestaMs;
    return h;
}

class TConexionBD::Impl {
public:
    std::unique_ptr<httplib::Client> cliente;
    std::string host;
    int puerto = 80;
    std::string ruta; // "/ReglasNegocio/Quorvandel/"
    std::string baton;
    bool tieneBaton = false;
    int conexionMs = 3000;
    int respuestaMs = 35000;
    std::string usuario, contrasena;
    // The last pipeline was refused because the server no longer knows its stream (idle too long, or
    // the server restarted): nothing of it ran.
    bool flujoExpirado = false;
    // The rows of the last answer's results, which its tree names by index.
    std::vector<QVector<QVector<QVariant>>> filasLeidas;
    // The last id a batch stored an SQL text under; each request closes its own.
    int siguienteIdSql = 0;
    // The answers' parser, kept for its buffers while the answers are small; one sized for a long
    // result (several times the answer's size) is not kept after it.
    std::unique_ptr<simdjson::dom::parser> analizador;

    // The last answer's text. Its buffer, and the parser's, are kept for the next answer while the
    // answers are long (a report's pages come one after another), and given back after a short one.
    std::string cuerpo;
    static constexpr std::size_t Conservado = 1u << 20;
    // What an announced length may reserve at once; a longer answer grows as it comes.
    static constexpr std::uint64_t MaxReservado = 256u << 20;

    bool LeeRapido(json& resp) {
        if (!analizador)
            analizador = std::make_unique<simdjson::dom::parser>();
        const bool leida = LectorRapido(filasLeidas).Lee(*analizador, cuerpo, resp);
        if (cuerpo.size() <= Conservado) {
            if (analizador->capacity() > Conservado)
                analizador.reset();
            if (cuerpo.capacity() > Conservado)
                std::string(cuerpo).swap(cuerpo);
        }
        return leida;
    }

    void Prepara(const TConexionBD& c) {
        const QUrl url(c.ServerUri);
        if (!url.isValid() || url.scheme() != "http" || url.host().isEmpty())
            throw ErrorBD(ErrorBD::Conexion, QStringLiteral("Dirección del servidor no válida"));
        host = url.host().toStdString();
        puerto = url.port(80);
        conexionMs = c.TiempoConexionMs > 0 ? c.TiempoConexionMs : 3000;
        respuestaMs = c.TiempoRespuestaMs > 0 ? c.TiempoRespuestaMs : 35000;
        usuario = c.UserName.toStdString();
        contrasena = c.Password.toStdString();
        ruta = url.path().toStdString();
        if (ruta.empty() || ruta.back() != '/')
            ruta += '/';
        NuevoCliente();
    }

    // A fresh socket and no stream: after an answer that never came, nothing that arrives late on the
    // old socket may be taken for the answer to the next request.
    void NuevoCliente() {
        cliente = std::make_unique<httplib::Client>(host, puerto);
        cliente->set_tcp_nodelay(true);
        cliente->set_keep_alive(true);
        cliente->set_connection_timeout(conexionMs / 1000, (conexionMs % 1000) * 1000);
        FijaEspera(*cliente, respuestaMs);
        cliente->set_basic_auth(usuario, contrasena);
        tieneBaton = false;
        baton.clear();
    }

    json Envia(const std::string& solicitudes, bool& enTransaccion);

    // One pipeline round trip; `solicitudes` is the JSON text of the requests array. Answers the
    // results array.
    json Pipeline(const std::string& solicitudes) {
        std::string texto = "{\"baton\":";
        texto += tieneBaton ? json(baton).dump() : std::string("null");
        texto += ",\"requests\":";
        texto += solicitudes;
        texto += '}';
        flujoExpirado = false;
        TCuentaSolicitud cuenta;
        httplib::Request solicitud;
        solicitud.method = "POST";
        solicitud.path = ruta + "v2/pipeline";
        solicitud.set_header("Content-Type", "application/json");
        solicitud.body = std::move(texto);
        // The answer goes into a buffer of its announced size, with room for the parser's padding: a
        // long result grown piece by piece was copied over and over, and copied once more for the parser.
        cuerpo.clear();
        solicitud.response_handler = [this](const httplib::Response& res) {
            std::uint64_t anunciado = 0;
            const std::string largo = res.get_header_value("Content-Length");
            std::from_chars(largo.data(), largo.data() + largo.size(), anunciado);
            cuerpo.reserve(std::size_t(std::min<std::uint64_t>(anunciado, MaxReservado)) +
                           simdjson::SIMDJSON_PADDING);
            return true;
        };
        solicitud.content_receiver = [this](const char* datos, std::size_t n, std::uint64_t, std::uint64_t) {
            cuerpo.append(datos, n);
            return true;
        };
        auto r = ConAviso([&] { return cliente->send(solicitud); });
        if (!r)
            throw ErrorBD(NadaEnviado(r.error()) ? ErrorBD::Conexion : ErrorBD::ResultadoDesconocido,
                          NadaEnviado(r.error()) ? kSinComunicacion : kResultadoDesconocido);
        if (r->status == 401)
            throw ErrorBD(ErrorBD::Autorizacion, QStringLiteral("Credenciales del servicio rechazadas"));
        if (r->status == 429)
            throw ErrorBD(ErrorBD::Autorizacion, kDemasiadosIntentos);
        json resp;
        filasLeidas.clear();
        bool leida = false;
        QString detalle;
        try {
            leida = LeeRapido(resp);
        } catch (const std::exception&) {
            leida = false;
        }
        if (!leida) {
            resp = json();
            filasLeidas.clear();
            try {
                LectorRespuesta lector(resp, filasLeidas);
                leida = json::sax_parse(cuerpo, &lector);
                detalle = lector.error_;
            } catch (const std::exception&) {
                leida = false;
            }
        }
        if (!leida) {
            filasLeidas.clear();
            throw ErrorBD(ErrorBD::Protocolo,
                          detalle.isEmpty()
                              ? QStringLiteral("Respuesta no válida del servidor (%1)").arg(r->status)
                              : detalle);
        }
        if (r->status != 200) {
            tieneBaton = false;
            flujoExpirado =
                r->status == 400 && resp.is_object() && resp.value("code", std::string()) == "STREAM_EXPIRED";
            std::string msg =
                resp.is_object() ? resp.value("message", resp.value("error", std::string())) : "";
            // The server did the work but the disk did not confirm it: whether it stays is unknown,
            // as with an answer that never came.
            const bool incierto = r->status == 500 && resp.is_object() &&
                                  resp.value("code", std::string()) == "SERVER_IO_ERROR";
            throw ErrorBD(incierto ? ErrorBD::ResultadoDesconocido : ErrorBD::Protocolo,
                          QStringLiteral("El servidor rechazó la solicitud (%1): %2")
                              .arg(r->status)
                              .arg(QString::fromStdString(msg)));
        }
        if (resp.contains("baton") && resp["baton"].is_string()) {
            baton = resp["baton"].get<std::string>();
            tieneBaton = true;
        } else {
            tieneBaton = false;
        }
        const auto resultados = resp.find("results");
        if (resultados == resp.end() || !resultados->is_array())
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta sin resultados"));
        // Moved out: a long result is most of the answer, and a copy of its tree took as long as
        // reading it.
        return std::move(*resultados);
    }
};

TConexionBD::TConexionBD(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

TConexionBD::~TConexionBD() {
    try {
        SetConnected(false);
    } catch (...) {
    }
}

QByteArray TConexionBD::ValorAJson(const QVariant& v) {
    std::string texto;
    EscribeValorHrana(texto, v);
    return QByteArray::fromStdString(texto);
}

void TConexionBD::SetConnected(bool valor) {
    if (!valor) {
        if (conectado_ && d->cliente && d->tieneBaton) {
            // Closing is a courtesy to the server (it expires idle streams anyway): a stalled server
            // must not hold the till for a statement's wait here.
            FijaEspera(*d->cliente, d->conexionMs);
            try {
                d->Pipeline(R"([{"type":"close"}])");
            } catch (...) {
            }
        }
        d->cliente.reset();
        d->tieneBaton = false;
        conectado_ = false;
        enTransaccion_ = false;
        return;
    }
    if (conectado_)
        return;
    d->Prepara(*this);
    // The check does no database work: its answer is due within the connection time.
    FijaEspera(*d->cliente, d->conexionMs);
    TCuentaSolicitud cuenta;
    auto r = ConAviso([&] { return d->cliente->Get((d->ruta + "v2").c_str()); });
    if (!r) {
        const bool sinRespuesta = !NadaEnviado(r.error());
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Conexion, kSinComunicacion, sinRespuesta);
    }
    FijaEspera(*d->cliente, d->respuestaMs);
    if (r->status == 401) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Autorizacion, QStringLiteral("Credenciales del servicio rechazadas"));
    }
    if (r->status == 429) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Autorizacion, kDemasiadosIntentos);
    }
    if (r->status < 200 || r->status >= 300) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Protocolo,
                      QStringLiteral("El servidor no ofrece el servicio (%1)").arg(r->status));
    }
    conectado_ = true;
}

namespace {

// A JSON string value of a UTF-8 text; the runs with nothing to escape are copied at once.
void EscribeTexto(std::string& salida, const std::string& texto) {
    static const char* const hex = "0123456789abcdef";
    salida += '"';
    std::size_t desde = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        salida.append(texto, desde, i - desde);
        desde = i + 1;
        if (c == '"' || c == '\\') {
            salida += '\\';
            salida += char(c);
        } else {
            salida += "\\u00";
            salida += hex[c >> 4];
            salida += hex[c & 0xF];
        }
    }
    salida.append(texto, desde, texto.size() - desde);
    salida += '"';
}

// A statement as the pipeline's JSON text, {"sql" | "sql_id", "want_rows", "args", "named_args"}, written
// straight: a batch of an import runs to thousands of values, and a tree of them cost more than the
// server's work. `idSql` >= 0 names a text stored earlier in the same request.
std::string SentenciaHrana(const QString& sql, const TParametrosBD& nombrados, int idSql = -1) {
    std::string t;
    t.reserve(64 + (idSql >= 0 ? 0 : sql.size() * 3 / 2) + 48 * nombrados.size());
    if (idSql >= 0) {
        t += "{\"sql_id\":";
        t += std::to_string(idSql);
    } else {
        t += "{\"sql\":";
        EscribeTexto(t, sql.toStdString());
    }
    t += ",\"want_rows\":true";
    // A parameter without a name is positional: the statement's ?1, ?2, ... in the order given. The
    // server binds those by number; a name it has to look up among the statement's parameters.
    bool primero = true;
    for (const auto& [nombre, valor] : nombrados) {
        if (!nombre.isEmpty())
            continue;
        t += primero ? ",\"args\":[" : ",";
        primero = false;
        EscribeValorHrana(t, valor);
    }
    if (!primero)
        t += ']';
    t += ",\"named_args\":[";
    primero = true;
    for (const auto& [nombre, valor] : nombrados) {
        if (nombre.isEmpty())
            continue;
        if (!primero)
            t += ',';
        primero = false;
        t += "{\"name\":\"";
        if (!nombre.startsWith(':'))
            t += ':';
        if (AnexaAsciiLlano(t, nombre)) {
            t += '"';
        } else {
            t.resize(t.rfind('"'));
            EscribeTexto(t, (nombre.startsWith(':') ? nombre : ":" + nombre).toStdString());
        }
        t += ",\"value\":";
        EscribeValorHrana(t, valor);
        t += '}';
    }
    t += "]}";
    return t;
}

// A StmtResult as the client's result; a malformed one raises ErrorBD.
TResultadoBD LeeResultado(const json& rs, std::vector<QVector<QVector<QVariant>>>& leidas) {
    TResultadoBD res;
    try {
        for (const auto& c : rs.at("cols"))
            res.Columnas << QString::fromStdString(c.value("name", std::string()));
        const json& filas = rs.at("rows");
        if (filas.is_number_unsigned()) {
            const auto k = filas.get<std::size_t>();
            if (k >= leidas.size())
                throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta no válida del servidor"));
            res.Filas = std::move(leidas[k]);
        }
        for (const auto& fila : filas.is_array() ? filas : json::array()) {
            QVector<QVariant> f;
            f.reserve(fila.size());
            for (const auto& v : fila)
                f << DesdeHrana(v);
            res.Filas << f;
        }
        res.FilasAfectadas = rs.value("affected_row_count", 0LL);
        if (rs.contains("last_insert_rowid") && !rs["last_insert_rowid"].is_null()) {
            const auto& li = rs["last_insert_rowid"];
            res.UltimoID = li.is_string()
                               ? QVariant(QString::fromStdString(li.get<std::string>()).toLongLong())
                               : QVariant(li.get<qlonglong>());
        }
    } catch (const ErrorBD&) {
        throw;
    } catch (const std::exception&) {
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta no válida del servidor"));
    }
    return res;
}

json CondicionHrana(const TCondicionLote& c, int desplazamiento) {
    switch (c.tipo()) {
    case TCondicionLote::Tipo::Correcto:
        return {{"type", "ok"}, {"step", c.paso() + desplazamiento}};
    case TCondicionLote::Tipo::Fallido:
        return {{"type", "error"}, {"step", c.paso() + desplazamiento}};
    case TCondicionLote::Tipo::No:
        return {{"type", "not"}, {"cond", CondicionHrana(c.partes().value(0), desplazamiento)}};
    case TCondicionLote::Tipo::Y:
    case TCondicionLote::Tipo::O: {
        json partes = json::array();
        for (const TCondicionLote& p : c.partes())
            partes.push_back(CondicionHrana(p, desplazamiento));
        return {{"type", c.tipo() == TCondicionLote::Tipo::Y ? "and" : "or"}, {"conds", partes}};
    }
    case TCondicionLote::Tipo::Siempre:
        break;
    }
    return nullptr;
}

} // namespace

int TLoteBD::Agrega(const QString& sql, const TParametrosBD& parametros) {
    pasos_.push_back({sql, parametros, TCondicionLote(), true});
    return pasos_.size() - 1;
}

int TLoteBD::AgregaSi(const TCondicionLote& condicion, const QString& sql, const TParametrosBD& parametros) {
    pasos_.push_back({sql, parametros, condicion, false});
    return pasos_.size() - 1;
}

int TResultadoLoteBD::PrimerFallo() const {
    for (int i = 0; i < Pasos.size(); ++i)
        if (Pasos[i].Fallido())
            return i;
    return -1;
}

json TConexionBD::Impl::Envia(const std::string& solicitudes, bool& enTransaccion) {
    const bool teniaBaton = tieneBaton;
    try {
        return Pipeline(solicitudes);
    } catch (const ErrorBD& e) {
        // A stream the server closed after a long idle time is opened anew, but only outside a
        // transaction: inside one, the work already sent is gone and the caller must know. The server
        // refused the whole request, so nothing of it ran. Any other refusal may come after the
        // statements ran (an answer the server could not build): sent again, they would run twice.
        if (e.tipo() == ErrorBD::Protocolo && flujoExpirado && teniaBaton && !enTransaccion) {
            tieneBaton = false;
            return Pipeline(solicitudes);
        }
        if (e.tipo() == ErrorBD::ResultadoDesconocido) {
            // The request may still run on the old stream: never touch it again.
            NuevoCliente();
            enTransaccion = false;
        } else if (e.tipo() != ErrorBD::Sentencia && enTransaccion) {
            // The transaction is over for the client; its statements must not land in it later.
            tieneBaton = false;
            enTransaccion = false;
        }
        throw;
    }
}

TResultadoBD TConexionBD::Ejecuta(const QString& sql, const TParametrosBD& nombrados) {
    return EjecutaVarias({{sql, nombrados}}).value(0);
}

QVector<TResultadoBD>
TConexionBD::EjecutaVarias(const QVector<std::pair<QString, TParametrosBD>>& sentencias) {
    if (!conectado_)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay conexión con la base de datos"));
    if (sentencias.isEmpty())
        return {};
    std::string solicitud = "[";
    for (const auto& [sql, nombrados] : sentencias) {
        if (solicitud.size() > 1)
            solicitud += ',';
        solicitud += "{\"type\":\"execute\",\"stmt\":" + SentenciaHrana(sql, nombrados) + "}";
    }
    solicitud += ']';
    const json resultados = d->Envia(solicitud, enTransaccion_);
    if (!resultados.is_array() || resultados.size() < size_t(sentencias.size()))
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta sin resultados"));
    QVector<TResultadoBD> res;
    res.reserve(sentencias.size());
    for (int i = 0; i < sentencias.size(); ++i) {
        const json& r = resultados[size_t(i)];
        if (r.value("type", "") == "error") {
            std::string msg = "error";
            if (r.contains("error") && r["error"].is_object())
                msg = r["error"].value("message", msg);
            throw ErrorBD(ErrorBD::Sentencia, QString::fromStdString(msg));
        }
        try {
            res.append(LeeResultado(r.at("response").at("result"), d->filasLeidas));
        } catch (const ErrorBD&) {
            throw;
        } catch (const std::exception&) {
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta no válida del servidor"));
        }
    }
    return res;
}

TResultadoLoteBD TConexionBD::EjecutaLote(const TLoteBD& lote) {
    if (!conectado_)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay conexión con la base de datos"));
    // Outside a transaction the batch brings its own: BEGIN IMMEDIATE is step 0 on the server, so the
    // caller's step numbers move up by one.
    const bool propia = !enTransaccion_;
    const int desplazamiento = propia ? 1 : 0;
    const int nPasos = lote.Tamano() + (propia ? 3 : 0);
    const int confirma = propia ? lote.Tamano() + 1 : -1;

    // A text the batch repeats (an import sends the same update for every row) is stored once for this
    // request and named by its id. Only for a batch that is its own transaction: should the server
    // refuse to store it, the steps that name it fail, nothing is committed, and the batch is sent
    // again with its texts in place.
    QHash<QString, int> idsSql;
    if (propia) {
        QHash<QString, int> veces;
        for (const TLoteBD::TPaso& p : lote.Pasos())
            if (p.Sql.size() >= 64)
                ++veces[p.Sql];
        qsizetype bytes = 0;
        for (auto it = veces.cbegin(); it != veces.cend() && idsSql.size() < 16; ++it)
            if (it.value() > 1 && (bytes += it.key().size()) < (1 << 20)) {
                if (d->siguienteIdSql >= std::numeric_limits<int>::max() - 16)
                    d->siguienteIdSql = 0;
                idsSql.insert(it.key(), ++d->siguienteIdSql);
            }
    }
    auto solicitud = [&](const QHash<QString, int>& ids) {
        std::string t = "[";
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            t += "{\"type\":\"store_sql\",\"sql_id\":" + std::to_string(it.value()) + ",\"sql\":";
            EscribeTexto(t, it.key().toStdString());
            t += "},";
        }
        t += "{\"type\":\"batch\",\"batch\":{\"steps\":[";
        std::string requeridos;   // the COMMIT's conditions
        int ultimoRequerido = -1; // server numbering
        if (propia) {
            t += "{\"stmt\":" + SentenciaHrana(QStringLiteral("BEGIN IMMEDIATE"), {}) + "}";
            ultimoRequerido = 0;
            requeridos = "{\"type\":\"ok\",\"step\":0}";
        }
        int numero = desplazamiento;
        for (const TLoteBD::TPaso& p : lote.Pasos()) {
            if (numero > 0)
                t += ',';
            t += "{\"stmt\":";
            t += SentenciaHrana(p.Sql, p.Parametros, ids.value(p.Sql, -1));
            if (p.Requerido) {
                // Each required step waits for the one before it, so by induction for all of them.
                if (ultimoRequerido >= 0)
                    t += ",\"condition\":{\"type\":\"ok\",\"step\":" + std::to_string(ultimoRequerido) + "}";
                ultimoRequerido = numero;
                if (!requeridos.empty())
                    requeridos += ',';
                requeridos += "{\"type\":\"ok\",\"step\":" + std::to_string(numero) + "}";
            } else if (p.Condicion.tipo() != TCondicionLote::Tipo::Siempre) {
                t += ",\"condition\":" + CondicionHrana(p.Condicion, desplazamiento).dump();
            }
            t += '}';
            ++numero;
        }
        if (propia) {
            t += ",{\"stmt\":" + SentenciaHrana(QStringLiteral("COMMIT"), {}) +
                 ",\"condition\":{\"type\":\"and\",\"conds\":[" + requeridos + "]}}";
            t += ",{\"stmt\":" + SentenciaHrana(QStringLiteral("ROLLBACK"), {}) +
                 ",\"condition\":{\"type\":\"and\",\"conds\":[{\"type\":\"ok\",\"step\":0},"
                 "{\"type\":\"not\",\"cond\":{\"type\":\"ok\",\"step\":" +
                 std::to_string(confirma) + "}}]}}";
        }
        t += "]}}";
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            t += ",{\"type\":\"close_sql\",\"sql_id\":" + std::to_string(it.value()) + "}";
        t += ']';
        return t;
    };
    json resultados = d->Envia(solicitud(idsSql), enTransaccion_);
    if (!idsSql.isEmpty() && resultados.is_array() && resultados.size() > size_t(idsSql.size())) {
        bool guardados = true;
        for (int i = 0; i < idsSql.size(); ++i)
            guardados = guardados && resultados[size_t(i)].value("type", "") == "ok";
        const json* lr = resultados[size_t(idsSql.size())].contains("response")
                             ? &resultados[size_t(idsSql.size())]["response"]
                             : nullptr;
        const bool confirmado = lr && lr->contains("result") && (*lr)["result"].contains("step_results") &&
                                (*lr)["result"]["step_results"].is_array() &&
                                (*lr)["result"]["step_results"].size() == size_t(nPasos) &&
                                !(*lr)["result"]["step_results"][size_t(confirma)].is_null();
        if (!guardados && !confirmado) {
            idsSql.clear();
            resultados = d->Envia(solicitud(idsSql), enTransaccion_);
        }
    }
    if (!resultados.is_array() || resultados.size() <= size_t(idsSql.size()))
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta sin resultados"));
    const json& r = resultados[size_t(idsSql.size())];
    if (r.value("type", "") == "error") {
        std::string msg = "error";
        if (r.contains("error") && r["error"].is_object())
            msg = r["error"].value("message", msg);
        throw ErrorBD(ErrorBD::Sentencia, QString::fromStdString(msg));
    }
    TResultadoLoteBD res;
    try {
        const json& lr = r.at("response").at("result");
        const json& resultadosPasos = lr.at("step_results");
        const json& errores = lr.at("step_errors");
        if (!resultadosPasos.is_array() || !errores.is_array() || resultadosPasos.size() != size_t(nPasos) ||
            errores.size() != size_t(nPasos))
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta no válida del servidor"));
        auto estado = [&](size_t i) {
            TResultadoPasoBD e;
            if (!resultadosPasos[i].is_null()) {
                e.estado = TResultadoPasoBD::Estado::Correcto;
                e.Resultado = LeeResultado(resultadosPasos[i], d->filasLeidas);
            } else if (!errores[i].is_null()) {
                e.estado = TResultadoPasoBD::Estado::Fallido;
                e.Error = QString::fromStdString(errores[i].value("message", std::string("error")));
                // SQLite's extended code comes apart from its primary one ("code") when it says more.
                e.Codigo = QString::fromStdString(
                    errores[i].value("extended_code", errores[i].value("code", std::string())));
            }
            return e;
        };
        for (int i = 0; i < lote.Tamano(); ++i)
            res.Pasos << estado(size_t(i + desplazamiento));
        bool completo = true;
        for (int i = 0; i < lote.Tamano(); ++i)
            if (lote.Pasos()[i].Requerido && !res.Pasos[i].Correcto())
                completo = false;
        if (propia) {
            const TResultadoPasoBD inicio = estado(0);
            const TResultadoPasoBD confirmado = estado(size_t(confirma));
            const TResultadoPasoBD deshecho = estado(size_t(confirma + 1));
            if (!inicio.Correcto() && !lote.Pasos().isEmpty() && lote.Pasos()[0].Requerido) {
                // The write lock never came: report it as the first step's failure.
                res.Pasos[0].estado = TResultadoPasoBD::Estado::Fallido;
                res.Pasos[0].Error = inicio.Error;
                res.Pasos[0].Codigo = inicio.Codigo;
            }
            completo = completo && inicio.Correcto() && confirmado.Correcto();
            // A transaction neither committed nor rolled back stays open on the server's stream; the
            // stream is left to expire there so that nothing sent later lands in it.
            if (inicio.Correcto() && !confirmado.Correcto() && !deshecho.Correcto())
                d->tieneBaton = false;
        }
        res.Completo = completo;
    } catch (const ErrorBD&) {
        throw;
    } catch (const std::exception&) {
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta no válida del servidor"));
    }
    return res;
}

void TConexionBD::IniciaTransaccion() {
    if (enTransaccion_)
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("Ya hay una transacción abierta"));
    Ejecuta(QStringLiteral("BEGIN IMMEDIATE"));
    enTransaccion_ = true;
    ++numeroTransaccion_;
}

void TConexionBD::Confirma() {
    // A transaction already given up has nothing left to commit on any stream.
    if (!enTransaccion_)
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("No hay una transacción abierta"));
    Ejecuta(QStringLiteral("COMMIT"));
    enTransaccion_ = false;
}

void TConexionBD::Deshace() {
    if (!enTransaccion_)
        return;
    enTransaccion_ = false;
    Ejecuta(QStringLiteral("ROLLBACK"));
}
