#pragma once
#include <QString>

// The service user name and password of the database-access server: settings of the installation, the
// same for every user of the device, never typed by the user. Taken from the environment variables
// VELANTRO_SERVICE_USER and VELANTRO_SERVICE_PASSWORD, or else from the file named by
// VELANTRO_SERVICE_FILE (default ~/.config/velantro/service.conf) with lines "user=..." and "password=...".
struct TConfiguracionServicio {
    QString Usuario;
    QString Contrasena;
    QString Origen; // where they came from, for messages (never the values)

    static TConfiguracionServicio Lee();
    static QString RutaOmision();
};
