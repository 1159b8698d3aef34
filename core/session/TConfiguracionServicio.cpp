/*
 * Obtains the service credentials from the environment or, when no user name is set there, from a
 * file of key=value lines. Origen stays empty when that file cannot be opened, and the result then
 * has no user name.
 */
#include "core/session/TConfiguracionServicio.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

QString TConfiguracionServicio::RutaOmision() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    return base + "/velantro/service.conf";
}

TConfiguracionServicio TConfiguracionServicio::Lee() {
    TConfiguracionServicio c;
    c.Usuario = qEnvironmentVariable("VELANTRO_SERVICE_USER");
    c.Contrasena = qEnvironmentVariable("VELANTRO_SERVICE_PASSWORD");
    // The user name alone decides the source. A password set without it is kept until a "password"
    // line in the file replaces it.
    if (!c.Usuario.isEmpty()) {
        c.Origen = QStringLiteral("entorno");
        return c;
    }
    QString ruta = qEnvironmentVariable("VELANTRO_SERVICE_FILE");
    if (ruta.isEmpty())
        ruta = RutaOmision();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return c;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linea = in.readLine().trimmed();
        if (linea.isEmpty() || linea.startsWith('#'))
            continue;
        // Only the first "=" separates, so a value may contain more: "password=a=b" gives "a=b".
        const int eq = linea.indexOf('=');
        if (eq < 0)
            continue;
        const QString k = linea.left(eq).trimmed();
        const QString v = linea.mid(eq + 1).trimmed();
        if (k == "user")
            c.Usuario = v;
        else if (k == "password")
            c.Contrasena = v;
    }
    c.Origen = ruta;
    return c;
}
