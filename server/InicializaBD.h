#pragma once

#include <string>

namespace velantro {

struct OpcionesInicializacion {
    std::string rutaBD;
    std::string contrasenaAdmin; // empty: one is generated
    std::string nombreEmpresa = "MI EMPRESA";
    bool demo = false;
};

// Sets up a new database: the schema, company 1 with its configuration, and the active
// administrator "admin" linked to it. Refuses a database that already holds users or companies.
class InicializaBD {
public:
    // `contrasenaGenerada` receives the administrator's password when it was generated here.
    static bool Ejecuta(const OpcionesInicializacion& opciones, std::string& contrasenaGenerada,
                        std::string& error);
    // Random password of `largo` characters from letters and digits that can't be mistaken for one another.
    static std::string GeneraContrasena(size_t largo = 16);
};

} // namespace velantro
