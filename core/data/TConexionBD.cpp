#include "core/data/TConexionBD.h"

#include <QDateTime>
#include <QUrl>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "common/ErrorPeticion.h"
#include "common/ValoresHrana.h"

using json = nlohmann::json;

namespace {

using velantro::ValoresHrana;
using velantro::ValorHrana;

// A bound value in the protocol's one encoding; dates and times travel as the text the tables store.
json ValorAHrana(const QVariant& v) {
    ValorHrana h;
    if (!v.isValid() || v.isNull())
        return ValoresHrana::Codifica(h);
    switch (v.typeId()) {
    case QMetaType::Bool:
        h.tipo = ValorHrana::Tipo::Entero;
        h.entero = v.toBool() ? 1 : 0;
        break;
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
        h.tipo = ValorHrana::Tipo::Entero;
        h.entero = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        h.tipo = ValorHrana::Tipo::Real;
        h.real = v.toDouble();
        break;
    case QMetaType::QByteArray:
        h.tipo = ValorHrana::Tipo::Blob;
        h.bytes = v.toByteArray().toStdString();
        break;
    case QMetaType::QDateTime:
        h.tipo = ValorHrana::Tipo::Texto;
        h.bytes = v.toDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString();
        break;
    case QMetaType::QDate:
        h.tipo = ValorHrana::Tipo::Texto;
        h.bytes = v.toDate().toString("yyyy-MM-dd").toStdString();
        break;
    case QMetaType::QTime:
        h.tipo = ValorHrana::Tipo::Texto;
        h.bytes = v.toTime().toString("hh:mm:ss").toStdString();
        break;
    default:
        h.tipo = ValorHrana::Tipo::Texto;
        h.bytes = v.toString().toStdString();
        break;
    }
    return ValoresHrana::Codifica(h);
}

// A result cell as a QVariant; a malformed value from the server raises ErrorBD.
QVariant DesdeHrana(const json& j) {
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

} // namespace

class TConexionBD::Impl {
public:
    std::unique_ptr<httplib::Client> cliente;
    std::string ruta; // "/ReglasNegocio/Quorvandel/"
    std::string baton;
    bool tieneBaton = false;

    void Prepara(const TConexionBD& c) {
        const QUrl url(c.ServerUri);
        if (!url.isValid() || url.scheme() != "http" || url.host().isEmpty())
            throw ErrorBD(ErrorBD::Conexion, QStringLiteral("Dirección del servidor no válida"));
        cliente = std::make_unique<httplib::Client>(url.host().toStdString(), url.port(80));
        cliente->set_tcp_nodelay(true);
        cliente->set_keep_alive(true);
        const int ms = c.TiempoEsperaMs;
        cliente->set_connection_timeout(ms / 1000, (ms % 1000) * 1000);
        cliente->set_read_timeout(ms / 1000, (ms % 1000) * 1000);
        cliente->set_write_timeout(ms / 1000, (ms % 1000) * 1000);
        cliente->set_basic_auth(c.UserName.toStdString(), c.Password.toStdString());
        ruta = url.path().toStdString();
        if (ruta.empty() || ruta.back() != '/')
            ruta += '/';
        tieneBaton = false;
        baton.clear();
    }

    // One pipeline round trip; answers the results array.
    json Pipeline(const json& solicitudes) {
        json cuerpo;
        cuerpo["baton"] = tieneBaton ? json(baton) : json(nullptr);
        cuerpo["requests"] = solicitudes;
        auto r = cliente->Post((ruta + "v2/pipeline").c_str(), cuerpo.dump(), "application/json");
        if (!r)
            throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay comunicación con el servidor"));
        if (r->status == 401)
            throw ErrorBD(ErrorBD::Autorizacion, QStringLiteral("Credenciales del servicio rechazadas"));
        json resp;
        try {
            resp = json::parse(r->body);
        } catch (const std::exception&) {
            throw ErrorBD(ErrorBD::Protocolo,
                          QStringLiteral("Respuesta no válida del servidor (%1)").arg(r->status));
        }
        if (r->status != 200) {
            tieneBaton = false;
            std::string msg =
                resp.is_object() ? resp.value("message", resp.value("error", std::string())) : "";
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("El servidor rechazó la solicitud (%1): %2")
                                                  .arg(r->status)
                                                  .arg(QString::fromStdString(msg)));
        }
        if (resp.contains("baton") && resp["baton"].is_string()) {
            baton = resp["baton"].get<std::string>();
            tieneBaton = true;
        } else {
            tieneBaton = false;
        }
        if (!resp.contains("results") || !resp["results"].is_array())
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta sin resultados"));
        return resp["results"];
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
    return QByteArray::fromStdString(ValorAHrana(v).dump());
}

void TConexionBD::SetConnected(bool valor) {
    if (!valor) {
        if (conectado_ && d->cliente && d->tieneBaton) {
            try {
                d->Pipeline(json::array({{{"type", "close"}}}));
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
    auto r = d->cliente->Get((d->ruta + "v2").c_str());
    if (!r) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay comunicación con el servidor"));
    }
    if (r->status == 401) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Autorizacion, QStringLiteral("Credenciales del servicio rechazadas"));
    }
    if (r->status < 200 || r->status >= 300) {
        d->cliente.reset();
        throw ErrorBD(ErrorBD::Protocolo,
                      QStringLiteral("El servidor no ofrece el servicio (%1)").arg(r->status));
    }
    conectado_ = true;
}

TResultadoBD TConexionBD::Ejecuta(const QString& sql, const TParametrosBD& nombrados) {
    if (!conectado_)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("No hay conexión con la base de datos"));
    json stmt;
    stmt["sql"] = sql.toStdString();
    stmt["want_rows"] = true;
    json args = json::array();
    for (const auto& [nombre, valor] : nombrados) {
        QString n = nombre.startsWith(':') ? nombre : ":" + nombre;
        args.push_back({{"name", n.toStdString()}, {"value", ValorAHrana(valor)}});
    }
    stmt["named_args"] = args;
    json solicitud = {{"type", "execute"}, {"stmt", stmt}};
    const bool teniaBaton = d->tieneBaton;
    json resultados;
    try {
        resultados = d->Pipeline(json::array({solicitud}));
    } catch (const ErrorBD& e) {
        // A stream the server closed after a long idle time is opened anew, but only outside a
        // transaction: inside one, the work already sent is gone and the caller must know.
        if (e.tipo() == ErrorBD::Protocolo && teniaBaton && !enTransaccion_) {
            d->tieneBaton = false;
            resultados = d->Pipeline(json::array({solicitud}));
        } else {
            if (e.tipo() != ErrorBD::Sentencia)
                enTransaccion_ = false;
            throw;
        }
    }
    if (resultados.empty())
        throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("Respuesta sin resultados"));
    const json& r = resultados[0];
    if (r.value("type", "") == "error") {
        std::string msg = "error";
        if (r.contains("error") && r["error"].is_object())
            msg = r["error"].value("message", msg);
        throw ErrorBD(ErrorBD::Sentencia, QString::fromStdString(msg));
    }
    TResultadoBD res;
    try {
        const json& rs = r.at("response").at("result");
        for (const auto& c : rs.at("cols"))
            res.Columnas << QString::fromStdString(c.value("name", std::string()));
        for (const auto& fila : rs.at("rows")) {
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
}

void TConexionBD::Confirma() {
    Ejecuta(QStringLiteral("COMMIT"));
    enTransaccion_ = false;
}

void TConexionBD::Deshace() {
    enTransaccion_ = false;
    Ejecuta(QStringLiteral("ROLLBACK"));
}
