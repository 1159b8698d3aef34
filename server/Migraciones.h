#pragma once

#include <string>
#include <vector>

namespace velantro {

// One schema step, from a file migrations/NNN_name.sql; `numero` is NNN, the user_version the
// database holds once the step is applied.
struct Migracion {
    int numero = 0;
    std::string nombre;
    std::string sql;
};

// Every migrations/*.sql, embedded at build time (the build generates the definition).
const std::vector<Migracion>& MigracionesEmbebidas();

} // namespace velantro
