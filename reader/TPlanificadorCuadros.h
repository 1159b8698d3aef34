#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

// Decides which camera frames the barcode reader decodes and runs the decode in the background.
// Only every fourth frame counted while no decode runs goes to the decoder, and never two at once,
// so the live picture stays fluid. The decode works on its own copy of the picture; its result comes
// back on the thread that owns this object (the user-interface thread), and the next decode can only
// start after the result has been handled there.
class TPlanificadorCuadros : public QObject {
    Q_OBJECT
public:
    // Runs on the background thread; answers the text read (empty: no code) or throws.
    using FuncionDecodifica = std::function<QString(const QImage&)>;

    explicit TPlanificadorCuadros(FuncionDecodifica decodifica, QObject* parent = nullptr);
    // Waits for a running decode: whatever it uses must outlive it.
    ~TPlanificadorCuadros() override;

    // Called for every frame shown. Answers true when this frame was handed to the decoder.
    bool CuadroRecibido(const QImage& cuadro);
    // Blocks until no decode is running on the background thread.
    void Espera();

    bool fScanInProgress() const { return enCurso_; }
    int fFrameTake() const { return cuadros_; }

signals:
    // The text read from a decoded frame, empty when it held no code.
    void CodigoDecodificado(const QString& texto);
    // A decode failed. Raised once for a run of failing frames, not for each of them, so a camera
    // that keeps producing unreadable pictures does not sound an error several times a second.
    void ErrorDecodificacion(const QString& mensaje);

private:
    void Termina(bool fallo, const QString& texto);

    FuncionDecodifica decodifica_;
    QThreadPool hilo_;
    bool enCurso_ = false;
    int cuadros_ = 0;
    bool fallando_ = false;
};
