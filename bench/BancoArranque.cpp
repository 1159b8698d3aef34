// Client start: what app/main.cpp does (application, data module, login window, show), measured
// from the process start to the login window's first paint, and the resident memory at that point.
// Prints one line: start_ms=<from process start> main_ms=<from main()> rss_kb=<VmRSS>.

#include "core/data/TModuloDeDatos.h"
#include "shell/TQuorvandelF.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

const auto kInicioMain = std::chrono::steady_clock::now();

// Milliseconds since this process started: field 22 of /proc/self/stat is the start in clock ticks
// since boot (so the figure has the tick's resolution, 10 ms on most systems).
double MsDesdeInicioProceso() {
    std::ifstream archivo("/proc/self/stat");
    std::string texto((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
    // The command name in field 2 may hold spaces; the fields after it follow the last ')'.
    std::istringstream resto(texto.substr(texto.rfind(')') + 2));
    std::string campo;
    for (int i = 3; i < 22 && resto >> campo; ++i) {
    }
    unsigned long long inicioTicks = 0;
    resto >> inicioTicks;
    timespec ahora{};
    clock_gettime(CLOCK_BOOTTIME, &ahora);
    const double ahoraMs = ahora.tv_sec * 1e3 + ahora.tv_nsec / 1e6;
    return ahoraMs - inicioTicks * 1e3 / sysconf(_SC_CLK_TCK);
}

long VmRssKb() {
    std::ifstream archivo("/proc/self/status");
    std::string linea;
    while (std::getline(archivo, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::stol(linea.substr(6));
    return -1;
}

class PrimerPintado : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!hecho_ && (e->type() == QEvent::Paint || e->type() == QEvent::Expose)) {
            hecho_ = true;
            const double desdeMain =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kInicioMain)
                    .count();
            std::printf("start_ms=%.0f main_ms=%.1f rss_kb=%ld\n", MsDesdeInicioProceso(), desdeMain,
                        VmRssKb());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool hecho_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir carpeta;
    qputenv("VELANTRO_DOCUMENTS", carpeta.path().toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName("Velantro");
    QApplication::setOrganizationName("Velantro");

    ModuloDeDatos = new TModuloDeDatos(&app);
    auto* login = new TQuorvandelF(carpeta.filePath("Quorvandel.ini"));
    PrimerPintado filtro;
    login->installEventFilter(&filtro);
    login->showMaximized();
    // Never hang a bench run: a window that is never painted is a failure.
    QTimer::singleShot(30000, &app, [] {
        std::fprintf(stderr, "bench: the login window was not painted within 30 s\n");
        QCoreApplication::exit(1);
    });
    const int r = app.exec();
    delete login;
    return r;
}
