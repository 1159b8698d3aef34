#pragma once

#include <string>

namespace velantro {

// The service user name and password that every client request must carry as HTTP Basic
// authorisation. They come from the installation's settings, never from the program.
struct Credenciales {
    std::string usuario;
    std::string contrasena;

    // A file of lines "user=..." and "password=..." ('#' starts a comment). Refused when group or
    // others may read it: the password in it is in clear.
    static bool DeArchivo(const std::string& ruta, Credenciales& salida, std::string& error);
    // VELANTRO_SERVICE_USER and VELANTRO_SERVICE_PASSWORD; false unless both are set and non-empty.
    static bool DeEntorno(Credenciales& salida);

    // True when `encabezado` is "Basic <base64 of user:password>" for these credentials.
    bool AutorizaBasic(const std::string& encabezado) const;
};

} // namespace velantro
