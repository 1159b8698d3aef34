#pragma once
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

#include "ui/TMensajes.h"
#include "ui/TTemporizador.h"

class QFrame;
class TLiquidacionDocumento;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The frame every screen stands on: a 420 x 748 client area, the title bar `PanelTituloForma` with its
// caption `EtiquetaSubPanelTituloForma`, the back button `BotonAnterior` and an action button `BotonAccion`,
// the message dialog `Mensajes` and the start timer `TemporizadorInicial` (5 ms) started on creation.
// The screen frees itself when closed; the derived class clears its global in its destructor.
class TFormaBase : public QWidget {
    Q_OBJECT
public:
    explicit TFormaBase(const QString& nombre, const QString& titulo, QWidget* parent = nullptr);

    QFrame* PanelTituloForma;
    QLabel* EtiquetaSubPanelTituloForma;
    QToolButton* BotonAnterior;
    QToolButton* BotonAccion;
    TMensajes* Mensajes;
    TTemporizador* TemporizadorInicial;

    // Area below the title bar where the screen lays out its own controls.
    QWidget* Contenido() const { return contenido_; }
    QVBoxLayout* ContenidoLayout() const { return contenidoLayout_; }

    // Creates a one-shot step timer owned by the screen and named as the screen calls it.
    TTemporizador* NuevoTemporizador(const QString& nombre, int ms = 5);

    // Plays "Error.mp3" and shows the text in the screen's dialog.
    void MuestraError(const QString& texto);
    // Shows a text with the single "Aceptar" button.
    void MuestraMensaje(const QString& texto);

    // The busy indicator around a deferred step that may wait for the server (see TIndicadorOcupado),
    // over this screen's window: the one that waits.
    void CrearHiloProgreso(const QString& texto);
    static void TerminarHiloProgreso();
    // An administrator, or a user who holds the given right of the signed-in context.
    static bool TieneDerecho(bool permiso);
    // The same test when the action runs, not only when its button was offered: a screen may outlive a
    // sign-out or a change of profile. Refused, it plays "Error.mp3" and shows MensajeSinPermiso.
    bool PermiteAccion(bool permiso);
    static QString MensajeSinPermiso();
    static int EmpresaSeleccionada(); // EmpresaIDSeleccionada as an integer
    static int UsuarioActual();       // IDusuario

    // Leaving the whole screen at once (its window's close box, a sign-out): asks the question the back
    // path asks before the screen's work is lost, and does what the answer says (an emptied cart).
    // True when the screen may close now; false keeps it open as it was.
    virtual bool ConfirmaSalida() { return true; }
    // What the window's close box does: the screen closes as its back button closes it, once
    // LiquidaSalida() and ConfirmaSalida() agree; otherwise it stays with its work.
    void BotonCerrarVentanaClick();

    // Leaving the screen (back, close box, sign-out, a company switch) while a store of it got no answer
    // settles that store first: the server answers, and the screen says what was stored (or that it was
    // not); the server still does not answer, and the user is asked before the work is let go, naming
    // what is unknown. True when the screen may go on leaving. Every close passes here: a close() with
    // a store still unknown waits for it.
    bool LiquidaSalida();
    bool HayIncierto() const;

protected:
    // A store of this screen whose answer may get lost, watched by LiquidaSalida. `liquida` is the
    // screen's own settling (it looks the token up again and tells the user what was stored, as before a
    // retry); without one the answer's message is shown.
    void VigilaIncierto(TLiquidacionDocumento& documento, std::function<void()> liquida = {});

protected:
    virtual void TemporizadorInicialTimer() {}
    // The back button and the back key; by default plays "Regresar.mp3" and closes the screen.
    virtual void BotonAnteriorClick();
    virtual void BotonAccionClick() {}
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Within the screen's available area, frame included, moved as little as possible.
    void AjustaAPantalla();
    bool colocando_ = false;         // just shown: the window manager's placement is still to come
    QPointer<QWidget> abridor_;      // the window the user worked in when this one opened
    bool activadaAlMostrar_ = false; // became the active window since it was last shown
    QWidget* contenido_;
    QVBoxLayout* contenidoLayout_;
    bool preguntandoSalida_ = false;
    bool liquidandoSalida_ = false;
    struct TVigilado {
        TLiquidacionDocumento* Documento;
        std::function<void()> Liquida;
    };
    QVector<TVigilado> vigilados_;
    TMensajes* preguntaIncierta_ = nullptr;
};
