#include <QApplication>
#include <QFontDatabase>

#include "app/RegistroAdmin.h"
#include "app/RegistroCatalogo.h"
#include "app/RegistroEmpresa.h"
#include "app/RegistroNucleo.h"
#include "app/RegistroRestaurante.h"
#include "app/RegistroUsuarios.h"
#include "app/RegistroVentas.h"
#include "core/data/TModuloDeDatos.h"
#include "shell/TQuorvandelF.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velantro");
    QApplication::setOrganizationName("Velantro");
    QApplication::setApplicationVersion(QStringLiteral(VELANTRO_VERSION));

    // Screens of every subsystem are opened by the main menu through its registry.
    RegistraPantallasNucleo();
    RegistraPantallasCatalogo();
    RegistraPantallasVentas();
    RegistraPantallasRestaurante();
    RegistraPantallasAdmin();
    RegistraPantallasEmpresa();
    RegistraPantallasUsuarios();

    ModuloDeDatos = new TModuloDeDatos(&app);
    auto* login = new TQuorvandelF();
    login->showMaximized();
    const int r = app.exec();
    delete login;
    return r;
}
