#pragma once
#include <QString>
#include <stdexcept>

// Raised by the connection and the datasets for an unreachable server, refused credentials or a
// failing statement. The screen step that issued the statement catches it and reports it in its own words.
class ErrorBD : public std::runtime_error {
public:
    enum Tipo { Conexion, Autorizacion, Sentencia, Protocolo };
    ErrorBD(Tipo tipo, const QString& mensaje) : std::runtime_error(mensaje.toStdString()), tipo_(tipo) {}
    Tipo tipo() const { return tipo_; }
    QString mensaje() const { return QString::fromStdString(what()); }

private:
    Tipo tipo_;
};
