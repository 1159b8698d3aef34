#pragma once
#include <QString>
#include <stdexcept>

// Raised by the connection and the datasets for an unreachable server, refused credentials or a
// failing statement. The screen step that issued the statement catches it and reports it in its own words.
//
// ResultadoDesconocido: the request left the till but its answer never came (the wait ran out or the
// connection dropped). The server may or may not have done the work, so it is never a plain failure to
// retry blindly: a document store looks its token up (TTokenDocumento) before anything else. Inside a
// transaction the transaction is over for the client.
class ErrorBD : public std::runtime_error {
public:
    enum Tipo { Conexion, Autorizacion, Sentencia, Protocolo, ResultadoDesconocido };
    ErrorBD(Tipo tipo, const QString& mensaje, bool sinRespuesta = false)
        : std::runtime_error(mensaje.toStdString()), tipo_(tipo), sinRespuesta_(sinRespuesta) {}
    Tipo tipo() const { return tipo_; }
    QString mensaje() const { return QString::fromStdString(what()); }
    bool ResultadoIncierto() const { return tipo_ == ResultadoDesconocido; }
    // The server took the connection but never answered (a stopped or stalled server), as opposed to a
    // server that refused it or an address where none listens.
    bool SinRespuesta() const { return tipo_ == ResultadoDesconocido || sinRespuesta_; }

private:
    Tipo tipo_;
    bool sinRespuesta_;
};
