#include <QFontDatabase>

#include "app/RegistroTodas.h"
#include "core/data/TModuloDeDatos.h"
#include "shell/TAplicacion.h"
#include "shell/TQuorvandelF.h"
#include "ui/TDialogoAlFrente.h"
#include "ui/TImpresorasSistema.h"
#include "ui/TIndicadorOcupado.h"

int main(int argc, char* argv[]) {
    TAplicacion app(argc, argv);
    QApplication::setApplicationName("Velantro");
    QApplication::setOrganizationName("Velantro");
    QApplication::setApplicationVersion(QStringLiteral(VELANTRO_VERSION));

    // Screens of every subsystem are opened by the main menu through its registry.
    RegistraTodasLasPantallas();

    // Tickets and labels go to the platform's printers (CUPS here); without any, only their PDF is written.
    TImpresorasSistema impresoras;
    Impresoras::Instala(&impresoras);

    ModuloDeDatos = new TModuloDeDatos(&app);
    // Every request the user waits for shows the busy indicator after a moment, whatever screen sent it.
    TIndicadorOcupado::VigilaConexion();
    // A click on a window that a question blocks brings the question forward.
    TDialogoAlFrente::Instala();
    auto* login = new TQuorvandelF();
    login->showMaximized();
    const int r = app.exec();
    delete login;
    Impresoras::Instala(nullptr);
    return r;
}
