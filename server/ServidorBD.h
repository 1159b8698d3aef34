#pragma once

#include "server/ConexionSQLite.h"
#include "server/ConfiguracionServidor.h"
#include "server/DespachadorHrana.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velantro {

// The database-access server: the schema brought up to date, HTTP Basic authorisation, and the
// protocol endpoints DespachadorHrana serves, under "/ReglasNegocio/Quorvandel/" and "/". Every
// connection has its own thread (libmicrohttpd), so a request waiting for the write lock or running
// a long statement never keeps another connection, the lock's holder among them, waiting.
class ServidorBD {
public:
    explicit ServidorBD(ConfiguracionServidor configuracion);
    ~ServidorBD();
    ServidorBD(const ServidorBD&) = delete;
    ServidorBD& operator=(const ServidorBD&) = delete;

    // Creates the database file if needed and applies the pending migrations; Inicia calls it.
    bool PreparaBase();
    // Prepares the base, binds (puerto 0 = ephemeral) and serves in background threads; false if
    // it can't, with the reason in UltimoError().
    bool Inicia();
    int Puerto() const;
    // Ends running statements, rolls back open transactions, closes every connection.
    void Detiene();
    const std::string& UltimoError() const;

    // One HTTP request after its framing was checked: method, path (no query), headers with their
    // names in lower case, body. Authorises and routes it; the socket layer only frames.
    RespuestaHttp Atiende(const std::string& metodo, const std::string& ruta,
                          const std::map<std::string, std::string>& encabezados, const std::string& cuerpo);

    // The whole pipeline handling without a socket: returns HTTP status and fills the response body.
    int ProcesaPipeline(const std::string& cuerpo, std::string& respuesta);
    // Any endpoint of the protocol without a socket and without authorisation (tests, fuzzer).
    RespuestaHttp Despacha(const std::string& metodo, const std::string& ruta, const std::string& cuerpo);

    // Streams and client connections open now (tests).
    size_t FlujosAbiertos() const;
    size_t ConexionesAbiertas() const;
    // Transactions that held batches of several requests, and the batches committed in them.
    uint64_t GruposEscritos() const;
    uint64_t LotesAgrupados() const;
    // Rounds of the server's own WAL checkpoint so far (for the benches).
    uint64_t PuntosDeControl() const;
    // Snapshots moved off the log to views of their own so far (tests and benches).
    uint64_t LecturasMudadas() const;
    // Syncs of the WAL made for the clients' commits so far (for the benches).
    uint64_t SincronizacionesWal() const;
    // The last of those syncs that the disk took over 50 ms (for the benches).
    std::vector<CommitsEnGrupo::SincronizacionLenta> SincronizacionesLentasWal() const;

private:
    struct Implementacion;
    std::unique_ptr<Implementacion> d_;
};

} // namespace velantro
