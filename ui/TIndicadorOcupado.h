#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The busy indicator behind CrearHiloProgreso/TerminarHiloProgreso: a veil over the window the user
// works in, with the text and a running bar, that takes every click and key meant for that window.
//
// Requests to the server are synchronous and block the event loop, so Muestra() paints the veil at once
// (repaint, not a pass of the event loop: a pass could run another screen's step timer in the middle of
// this one). Input the user gives while a request blocks is queued by the window system and would reach
// the screen afterwards; Oculta() therefore keeps the veil a moment longer so that queued input is
// delivered to it and dropped (only when a request ran while it was shown). A step that ends without Oculta()
// (an error path, a screen it opened) must not leave the window blocked: when the event loop has run for a
// while with no request to the server, the veil goes by itself.
class TIndicadorOcupado : public QWidget {
    Q_OBJECT
public:
    // Over `ventana` (the window that waits), else over the window the user works in.
    static void Muestra(const QString& texto, QWidget* ventana = nullptr);
    static void Oculta();
    // From now on the veil also shows, with "Esperando respuesta del servidor", whenever a request to
    // the server has gone a moment (TConexionBD::EsperaAvisoMs) without its answer, and goes with the
    // answer; a veil a screen showed itself keeps its text and stays the screen's to end.
    static void VigilaConexion();
    // Shown, and so taking the input of its window (also in the moment after Oculta()).
    static bool Visible();
    static QString Texto();
    static TIndicadorOcupado* Actual() { return actual_; }

    QLabel* Etiqueta;
    QProgressBar* Barra;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    explicit TIndicadorOcupado(QWidget* ventana);
    void Cubre(QWidget* ventana);
    void Vigila();
    void Retira();
    static QWidget* VentanaActiva();

    static QPointer<TIndicadorOcupado> actual_;
    QTimer* vigia_;
    bool retirando_ = false;
    int turno_ = 0; // each Muestra() starts a new turn; a pending removal of an older turn does nothing
    QPointer<QWidget> foco_; // where the keyboard was, given back when the veil goes
    quint64 solicitudesAlMostrar_ = 0;
    quint64 solicitudesVistas_ = 0;
    int vueltasSinSolicitud_ = 0;
};
