#pragma once
#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TConexionBD;

// A loopback TCP relay in front of the test server that can hold traffic the way a stopped server
// process does: connections are still accepted and bytes still taken, but nothing goes on until it is
// let go. Held requests reach the server when they are released, even from a client that gave up.
class TRelevoRetenible {
public:
    explicit TRelevoRetenible(int puertoDestino);
    ~TRelevoRetenible();

    bool Listo() const { return escucha_ >= 0; }
    int Puerto() const { return puerto_; }
    // Sends a connection that already has the service credentials through this relay, with waits short
    // enough for a test; it reconnects.
    void Desvia(TConexionBD& conexion) const;

    // Client-to-server bytes wait in the relay: the server sees nothing, as if it were stopped.
    void RetieneSolicitudes(bool retiene) { retieneSolicitudes_ = retiene; }
    // Server-to-client bytes wait in the relay: the server did the work, its answer is lost on the way.
    void RetieneRespuestas(bool retiene) { retieneRespuestas_ = retiene; }
    // Every byte the clients have sent towards the server so far (delivered or held).
    QByteArray Enviado() const;
    void LimpiaEnviado();
    // Bytes the server has answered so far (delivered, held, or dropped for a client that left).
    qint64 Respondido() const { return respondido_; }

private:
    void Bucle();
    int escucha_ = -1;
    int puerto_ = 0;
    int destino_;
    std::atomic<bool> fin_{false};
    std::atomic<bool> retieneSolicitudes_{false};
    std::atomic<bool> retieneRespuestas_{false};
    std::atomic<qint64> respondido_{0};
    mutable std::mutex mutex_;
    QByteArray enviado_;
    std::thread hilo_;
};
