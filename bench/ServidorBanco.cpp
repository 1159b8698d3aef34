#include "ServidorBanco.h"

#include "core/data/TConexionBD.h"

ServidorBanco::ServidorBanco(const std::string& sincronizacion, bool agrupa) {
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = dir_.filePath("banco.db").toStdString();
    cfg.puerto = 0;
    cfg.usuario = Usuario();
    cfg.contrasena = Contrasena();
    cfg.sincronizacion = sincronizacion;
    // Every till of the bench comes from loopback: one address for all of them.
    cfg.maxConexionesPorDireccion = 1000;
    cfg.maxFlujosPorDireccion = 1000;
    // SQLite alone runs in this process as the reference: on its own allocator, not the server's meter.
    cfg.mideMemoriaPorFlujo = false;
    cfg.agrupaLotes = agrupa && qEnvironmentVariableIsEmpty("VELANTRO_BANCO_SIN_AGRUPAR");
    servidor_ = std::make_unique<velantro::ServidorBD>(cfg);
    listo_ = servidor_->Inicia();
    if (!listo_)
        error_ = servidor_->UltimoError();
}

ServidorBanco::~ServidorBanco() {
    if (servidor_)
        servidor_->Detiene();
}

std::string ServidorBanco::RutaBD() const {
    return dir_.filePath("banco.db").toStdString();
}

int ServidorBanco::Puerto() const {
    return servidor_ ? servidor_->Puerto() : -1;
}

std::unique_ptr<TConexionBD> ServidorBanco::NuevaConexion() const {
    auto c = std::make_unique<TConexionBD>();
    c->ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(Puerto());
    c->UserName = QString::fromLatin1(Usuario());
    c->Password = QString::fromLatin1(Contrasena());
    c->SetConnected(true);
    return c;
}
