#pragma once

#include "server/FlujoBD.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace velantro {

// The open streams, each reachable only through its current baton. A request takes its stream out
// of the registry and gives it back under a new baton when it is done, so a baton works exactly
// once and two requests never run on one connection at the same time.
class RegistroFlujos {
public:
    RegistroFlujos(std::string rutaBD, std::chrono::seconds inactividad, std::string sincronizacion = "FULL");

    // A new stream with its own connection, restricted as PreparaConexionCliente says; nullptr (and
    // `error`) when the database can't be opened.
    std::shared_ptr<FlujoBD> Abre(std::string& error);
    // The stream `baton` names, taken out of the registry; nullptr when the baton is unknown, was
    // already used, or its stream sat idle too long.
    std::shared_ptr<FlujoBD> Toma(const std::string& baton);
    // Puts the stream back and returns its new baton.
    std::string Devuelve(std::shared_ptr<FlujoBD> flujo);
    // Closes every stream idle longer than the limit.
    void CierraInactivos();
    size_t Cantidad() const;

    // 256 random bits from OpenSSL, in hex: nobody can guess another client's stream.
    static std::string NuevoBaton();

private:
    bool Expirado(const FlujoBD& flujo, std::chrono::steady_clock::time_point ahora) const;

    std::string rutaBD_;
    std::chrono::seconds inactividad_;
    std::string sincronizacion_;
    mutable std::mutex candado_;
    std::map<std::string, std::shared_ptr<FlujoBD>> flujos_;
};

} // namespace velantro
