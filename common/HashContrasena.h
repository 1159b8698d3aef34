#pragma once

#include <string>

namespace velantro {

// Stored user passwords: "pbkdf2_sha256$<iterations>$<salt base64>$<hash base64>", PBKDF2-HMAC-SHA256
// over the UTF-8 bytes, 16 random salt bytes, 32-byte key. The desktop client checks the same text.
class HashContrasena {
public:
    static constexpr int kIteraciones = 120000;

    static std::string Genera(const std::string& contrasena, int iteraciones = kIteraciones);
    // False for a wrong password and for any text not in the format above.
    static bool Verifica(const std::string& contrasena, const std::string& hash);
    // Compares in time that depends on neither content nor length.
    static bool IgualesConstante(const std::string& a, const std::string& b);
};

} // namespace velantro
