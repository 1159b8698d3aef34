#pragma once

#include "server/ConfiguracionServidor.h"
#include "server/DespachadorHrana.h"

#include <memory>
#include <string>

namespace velantro {

// The database-access server: the schema brought up to date, HTTP Basic authorisation, and the
// protocol endpoints DespachadorHrana serves, under "/ReglasNegocio/Quorvandel/" and "/".
class ServidorBD {
public:
    explicit ServidorBD(ConfiguracionServidor configuracion);
    ~ServidorBD();
    ServidorBD(const ServidorBD&) = delete;
    ServidorBD& operator=(const ServidorBD&) = delete;

    // Creates the database file if needed and applies the pending migrations; Inicia calls it.
    bool PreparaBase();
    // Prepares the base, binds (puerto 0 = ephemeral) and serves in a background thread; false if
    // it can't, with the reason in UltimoError().
    bool Inicia();
    int Puerto() const;
    void Detiene();
    const std::string& UltimoError() const;

    // The whole pipeline handling without a socket: returns HTTP status and fills the response body.
    int ProcesaPipeline(const std::string& cuerpo, std::string& respuesta);
    // Any endpoint of the protocol without a socket (authorisation is the HTTP layer's).
    RespuestaHttp Despacha(const std::string& metodo, const std::string& ruta, const std::string& cuerpo);

private:
    struct Implementacion;
    std::unique_ptr<Implementacion> d_;
};

} // namespace velantro
