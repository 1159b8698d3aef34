#pragma once

#include <string>

namespace velantro {

// Standard alphabet with padding: what Basic authorisation, blob values and the stored password
// hashes all use, so one coder serves the three.
std::string CodificaBase64(const std::string& datos);

// Accepts the standard alphabet with or without the trailing '='; anything else (blanks, the
// URL-safe alphabet, stray characters) is refused so that a malformed value never binds as garbage.
bool DecodificaBase64(const std::string& texto, std::string& datos);

} // namespace velantro
