#pragma once
#include <QString>

// User passwords are kept as salted PBKDF2-HMAC-SHA256 hashes in the form
// "pbkdf2_sha256$<iterations>$<salt base64>$<hash base64>" and verified here, never compared in SQL.
namespace HashContrasena {

constexpr int Iteraciones = 120000;

QString Genera(const QString& contrasena, int iteraciones = Iteraciones);
// False for a malformed stored value (including a password stored in the clear).
bool Verifica(const QString& contrasena, const QString& almacenado);

} // namespace HashContrasena
