/*
 * Finds the documents folder, creating it when missing, and builds file paths inside it; the
 * environment variable wins when not empty.
 */
#include "core/session/Rutas.h"

#include <QDir>
#include <QStandardPaths>

QString CarpetaDocumentos() {
    QString d = qEnvironmentVariable("VELANTRO_DOCUMENTS");
    if (d.isEmpty())
        d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(d);
    return d;
}

QString RutaDocumento(const QString& nombre) {
    return QDir(CarpetaDocumentos()).filePath(nombre);
}
