#pragma once

#include <string>

namespace velantro {

// The name of an extended result code as clients of the protocol know it ("SQLITE_CONSTRAINT_UNIQUE",
// "SQLITE_BUSY_SNAPSHOT"); a primary code, or an extended one this table doesn't know, gets the
// primary name ("SQLITE_CONSTRAINT").
std::string NombreCodigoExtendido(int codigo);

} // namespace velantro
