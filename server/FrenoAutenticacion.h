#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace velantro {

// Slows down an address that keeps sending wrong credentials: after `fallosPermitidos` failures in
// a row its requests are refused without looking at the credentials until a wait has passed, which
// doubles with every further failure (0.1 s, 0.2 s, ... up to 10 s). A success forgets its failures;
// so does ten minutes without one.
class FrenoAutenticacion {
public:
    using Reloj = std::chrono::steady_clock;

    explicit FrenoAutenticacion(int fallosPermitidos) : permitidos_(fallosPermitidos) {}

    // How long `direccion` must still wait before its credentials are looked at (zero: now).
    std::chrono::milliseconds Espera(const std::string& direccion, Reloj::time_point ahora);
    void Fallo(const std::string& direccion, Reloj::time_point ahora);
    void Acierto(const std::string& direccion);

private:
    struct Fallos {
        int seguidos = 0;
        Reloj::time_point ultimo;
        Reloj::time_point libre; // no check before this
    };
    void Olvida(Reloj::time_point ahora);

    int permitidos_;
    std::mutex candado_;
    std::map<std::string, Fallos> direcciones_;
};

} // namespace velantro
