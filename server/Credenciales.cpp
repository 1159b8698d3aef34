#include "server/Credenciales.h"

#include "server/Base64.h"
#include "server/HashContrasena.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace velantro {

namespace {

bool Valida(const Credenciales& c, std::string& error) {
    if (c.usuario.empty() || c.contrasena.empty()) {
        error = "faltan el usuario o la contraseña del servicio";
        return false;
    }
    // Basic authorisation splits at the first ':', so a user name can't hold one.
    if (c.usuario.find(':') != std::string::npos) {
        error = "el usuario del servicio no puede contener ':'";
        return false;
    }
    return true;
}

} // namespace

bool Credenciales::DeArchivo(const std::string& ruta, Credenciales& salida, std::string& error) {
    struct stat info {};
    if (stat(ruta.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "no se encontró el archivo de credenciales " + ruta;
        return false;
    }
    if (info.st_mode & 077) {
        error = "el archivo de credenciales " + ruta + " es legible por otros usuarios (use chmod 600)";
        return false;
    }
    std::ifstream archivo(ruta);
    if (!archivo) {
        error = "no se pudo leer el archivo de credenciales " + ruta;
        return false;
    }
    Credenciales leidas;
    std::string linea;
    while (std::getline(archivo, linea)) {
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (linea.empty() || linea[0] == '#')
            continue;
        const size_t igual = linea.find('=');
        const std::string clave = linea.substr(0, igual);
        if (igual == std::string::npos || (clave != "user" && clave != "password")) {
            error = "línea no reconocida en el archivo de credenciales";
            return false;
        }
        (clave == "user" ? leidas.usuario : leidas.contrasena) = linea.substr(igual + 1);
    }
    if (!Valida(leidas, error))
        return false;
    salida = leidas;
    return true;
}

bool Credenciales::DeEntorno(Credenciales& salida) {
    const char* usuario = std::getenv("VELANTRO_SERVICE_USER");
    const char* contrasena = std::getenv("VELANTRO_SERVICE_PASSWORD");
    Credenciales leidas{usuario ? usuario : "", contrasena ? contrasena : ""};
    std::string error;
    if (!Valida(leidas, error))
        return false;
    salida = leidas;
    return true;
}

bool Credenciales::AutorizaBasic(const std::string& encabezado) const {
    static const std::string kPrefijo = "Basic ";
    std::string texto;
    if (encabezado.size() <= kPrefijo.size())
        return false;
    for (size_t i = 0; i < kPrefijo.size(); ++i) // the scheme name is case-insensitive
        if (std::tolower(static_cast<unsigned char>(encabezado[i])) != std::tolower(kPrefijo[i]))
            return false;
    if (!DecodificaBase64(encabezado.substr(kPrefijo.size()), texto))
        return false;
    const size_t dosPuntos = texto.find(':');
    if (dosPuntos == std::string::npos)
        return false;
    // Both halves are always compared, so the time doesn't tell which one was wrong.
    const bool usuarioBien = HashContrasena::IgualesConstante(texto.substr(0, dosPuntos), usuario);
    const bool contrasenaBien = HashContrasena::IgualesConstante(texto.substr(dosPuntos + 1), contrasena);
    return usuarioBien & contrasenaBien;
}

} // namespace velantro
