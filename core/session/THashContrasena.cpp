#include "core/session/THashContrasena.h"

#include <stdexcept>

#include "common/HashContrasena.h"

// The hash itself lives once in common/, shared with the server; this is its Qt face.
namespace HashContrasena {

QString Genera(const QString& contrasena, int iteraciones) {
    return QString::fromStdString(velantro::HashContrasena::Genera(contrasena.toStdString(), iteraciones));
}

bool Verifica(const QString& contrasena, const QString& almacenado) {
    try {
        return velantro::HashContrasena::Verifica(contrasena.toStdString(), almacenado.toStdString());
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace HashContrasena
