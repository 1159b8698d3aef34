#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/data/TConexionBD.h"

namespace velantro {
class ServidorBD;
struct ConfiguracionServidor;
} // namespace velantro

// A whole client environment for a test: an in-process database server on an ephemeral loopback port
// with a fresh, migrated database file, the data module connected to it, a login window (offscreen) with
// its preferences in a temporary folder, company 1 and an administrator (usuarioID 1, "admin") signed in,
// and VELANTRO_DOCUMENTS pointing into the temporary folder.
class TEntornoPrueba {
public:
    explicit TEntornoPrueba(const QString& contrasenaAdmin = QStringLiteral("Secreta#123"));
    ~TEntornoPrueba();

    bool Listo() const { return listo_; }
    QString Error() const { return error_; }
    int Puerto() const;
    QString RutaBD() const { return rutaBD_; }
    QString Carpeta() const { return dir_.path(); }
    QString UsuarioServicio() const { return QStringLiteral("servicio"); }
    QString ContrasenaServicio() const { return QStringLiteral("clave-de-prueba"); }

    TConexionBD& Conexion();
    // Runs a statement on the data module's connection (raises ErrorBD).
    TResultadoBD Sql(const QString& sql, const TParametrosBD& p = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant Valor(const QString& sql, const TParametrosBD& p = {});

    // Another server on this database file, on its own ephemeral port with the same credentials, its
    // limits set by `ajusta`; started (ServidorBD::Inicia says whether it could be).
    std::unique_ptr<velantro::ServidorBD>
    OtroServidor(const std::function<void(velantro::ConfiguracionServidor&)>& ajusta) const;
    // A connection of its own to that server, connected (raises ErrorBD).
    std::unique_ptr<TConexionBD> ConexionA(const velantro::ServidorBD& servidor) const;

private:
    QTemporaryDir dir_;
    QString rutaBD_;
    std::unique_ptr<velantro::ServidorBD> servidor_;
    bool listo_ = false;
    QString error_;
};
