#pragma once
#include <QMainWindow>

#include "core/session/TContextoSesion.h"
#include "ui/TMensajes.h"
#include "ui/TTemporizador.h"

class TCuadroLogeo;
class QLabel;

// The login window: the application's main window and the holder of the signed-in context, which it
// installs as Sesion() when it is made. Only shell/ and app/ reach the window itself through QuorvandelF.
class TQuorvandelF : public QMainWindow, public TContextoSesion {
    Q_OBJECT
public:
    // rutaINI empty: "Quorvandel.ini" in the user's Documents folder.
    explicit TQuorvandelF(const QString& rutaINI = QString(), QWidget* parent = nullptr);
    ~TQuorvandelF() override;

    TCuadroLogeo* VentanaDeLogeo;
    TTemporizador* Conectar;
    TTemporizador* PosicionarCursorUsuario;
    TMensajes* Mensajes;
    QLabel* ImagenHuella;

    // Fixes the process-wide formats and sets every context field to its neutral value.
    void InicializacionVariables();
    // Dates as "dd/mm/yyyy", "." for decimals, "," between thousands, "$" before amounts, and the
    // calendars' month and day names in Spanish, whatever the machine's own locale.
    static void FijaFormatosProceso();
    // Reads the 27 start-up preferences and fills the server and port fields.
    void LeerPreferenciasUsuario();

    // The busy indicator around deferred work that may wait for the server (see TIndicadorOcupado).
    void CrearHiloProgreso(const QString& Mensaje) override;
    void TerminarHiloProgreso() override;

    void BotonIngresarClick();
    void EtiquetaTerminosYCondicionesClick();
    // Called by the main menu when the user signs out.
    void CierraSesion();

    // The service user name and password, settings of the installation (see TConfiguracionServicio).
    QString UsuarioServicio;
    QString ContrasenaServicio;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate(const QString& rutaINI);
    void ConectarTimer();
    void PosicionarCursorUsuarioTimer();
    bool formatosImagen_ = false; // the image-format plugins are loaded (after the first paint)
};

extern TQuorvandelF* QuorvandelF;
