/*
 * Builds server, data module and login window in that order, then connects, inserts the base rows
 * and fills in the signed-in user. A checked failure stops the constructor with error_ set and
 * listo_ still false. ModuloDeDatos and QuorvandelF are globals that each new environment
 * replaces, so only one can be in use at a time. OtroServidor and ConexionA add further servers
 * and connections on the same database file.
 */
#include "TEntornoPrueba.h"

#include <QApplication>
#include <QDir>

#include "core/data/TModuloDeDatos.h"
#include "core/session/THashContrasena.h"
#include "server/ServidorBD.h"
#include "shell/TQuorvandelF.h"
#include "ui/TMensajes.h"

TEntornoPrueba::TEntornoPrueba(const QString& contrasenaAdmin) {
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    // Set before the server, module and window are created, so that anything they read from the
    // environment is the test's.
    qputenv("VELANTRO_DOCUMENTS", QDir(dir_.path()).filePath("Documentos").toUtf8());
    qputenv("VELANTRO_SERVICE_USER", UsuarioServicio().toUtf8());
    qputenv("VELANTRO_SERVICE_PASSWORD", ContrasenaServicio().toUtf8());
    TMensajes::Automatico = true;
    TMensajes::RespuestaAutomatica = 100;

    rutaBD_ = QDir(dir_.path()).filePath("velantro.db");
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = rutaBD_.toStdString();
    // Port 0 lets the system pick a free port, so the address below can be built only after
    // Inicia.
    cfg.puerto = 0;
    cfg.usuario = UsuarioServicio().toStdString();
    cfg.contrasena = ContrasenaServicio().toStdString();
    servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
    if (!servidor_->Inicia()) {
        error_ = QString::fromStdString(servidor_->UltimoError());
        return;
    }

    // Removes what an earlier environment may have left; deleting a null pointer does nothing.
    delete QuorvandelF;
    delete ModuloDeDatos;
    ModuloDeDatos = new TModuloDeDatos();
    // The result is not assigned: the code below relies on the constructor to set QuorvandelF.
    new TQuorvandelF(QDir(dir_.path()).filePath("Quorvandel.ini"));

    TConexionBD& c = Conexion();
    c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(Puerto());
    c.UserName = UsuarioServicio();
    c.Password = ContrasenaServicio();
    try {
        c.SetConnected(true);
        // The company and the user go in before the rows that refer to their ids.
        Sql("Insert Into Empresa (empresaID, nombreEmpresaCorto, nombreEmpresa, Rfc, esHombre, activo) "
            "Values (1, 'MI TIENDA', 'MI TIENDA SA DE CV', 'MTI010101AB1', 1, 1)");
        Sql("Insert Into Configura (empresaID, controlRestaurantes) Values (1, 0)");
        Sql("Insert Into Usuarios (usuarioID, nombre, nUsuario, Contrasena, esAdmin, activo, accesaMovil) "
            "Values (1, 'ADMINISTRADOR', 'admin', :c, 1, 1, 1)",
            {{":c", HashContrasena::Genera(contrasenaAdmin, 1000)}});
        Sql("Insert Into UsuariosEmpresa (usuarioID, empresaID) Values (1, 1)");
    } catch (const ErrorBD& e) {
        error_ = e.mensaje();
        return;
    }
    // The session is filled in directly, without passing through the login, and its ids must match
    // the rows inserted above.
    QuorvandelF->IDusuario = 1;
    QuorvandelF->UsuarioID = "1";
    QuorvandelF->EsAdmin = 1;
    QuorvandelF->EmpresaIDSeleccionada = "1";
    QuorvandelF->NombreUsuario = "ADMINISTRADOR";
    QuorvandelF->NombreDeUsuario = "ADMINISTRADOR";
    QuorvandelF->UtilizarSonidos = true;
    listo_ = true;
}

// The client side goes first, while the server is still running. servidor_ is null if the
// constructor stopped before creating it.
TEntornoPrueba::~TEntornoPrueba() {
    delete QuorvandelF;
    delete ModuloDeDatos;
    if (servidor_)
        servidor_->Detiene();
}

int TEntornoPrueba::Puerto() const {
    return servidor_ ? servidor_->Puerto() : 0;
}

TConexionBD& TEntornoPrueba::Conexion() {
    return *ModuloDeDatos->ConexionBD;
}

TResultadoBD TEntornoPrueba::Sql(const QString& sql, const TParametrosBD& p) {
    return Conexion().Ejecuta(sql, p);
}

// A null in the database also gives a QVariant, so callers that must tell it from a missing row
// should use Sql.
QVariant TEntornoPrueba::Valor(const QString& sql, const TParametrosBD& p) {
    const TResultadoBD r = Sql(sql, p);
    if (r.Filas.isEmpty() || r.Filas.first().isEmpty())
        return QVariant();
    return r.Filas.first().first();
}

// Inicia is not called here, so the caller has to start the server. ajusta runs last and can
// override any setting, the port and credentials included.
std::unique_ptr<velantro::ServidorBD>
TEntornoPrueba::OtroServidor(const std::function<void(velantro::ConfiguracionServidor&)>& ajusta) const {
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = rutaBD_.toStdString();
    cfg.puerto = 0;
    cfg.usuario = UsuarioServicio().toStdString();
    cfg.contrasena = ContrasenaServicio().toStdString();
    if (ajusta)
        ajusta(cfg);
    return std::make_unique<velantro::ServidorBD>(cfg);
}

// The server must already be started, since its port is read here to build the address.
std::unique_ptr<TConexionBD> TEntornoPrueba::ConexionA(const velantro::ServidorBD& servidor) const {
    auto c = std::make_unique<TConexionBD>();
    c->ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor.Puerto());
    c->UserName = UsuarioServicio();
    c->Password = ContrasenaServicio();
    c->SetConnected(true);
    return c;
}
