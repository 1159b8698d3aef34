#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "server/ServidorBD.h"

class TConexionBD;

// A velantro-dbserver on an ephemeral loopback port with a fresh, migrated database in a temporary
// folder on the same disk a real installation would use, and the client connections that reach it.
// `sincronizacion` is the server's synchronous mode ("FULL", as installed, or "NORMAL"); `agrupa`, whether
// documents stored at once are written together (as installed; VELANTRO_BANCO_SIN_AGRUPAR=1 turns it off).
class ServidorBanco {
public:
    explicit ServidorBanco(const std::string& sincronizacion = "FULL", bool agrupa = true);
    ~ServidorBanco();

    bool Listo() const { return listo_; }
    const std::string& Error() const { return error_; }
    int Puerto() const;
    // The database file the server serves (the in-process reference opens it too).
    std::string RutaBD() const;
    velantro::ServidorBD& Servidor() { return *servidor_; }

    static const char* Usuario() { return "servicio"; }
    static const char* Contrasena() { return "clave-de-banco"; }

    // A connected TConexionBD of its own, i.e. its own stream (raises ErrorBD).
    std::unique_ptr<TConexionBD> NuevaConexion() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<velantro::ServidorBD> servidor_;
    bool listo_ = false;
    std::string error_;
};
