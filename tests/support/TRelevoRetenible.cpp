/*
 * Relays TCP traffic between loopback clients and one destination port, working from a single
 * background thread. The constructor binds the listener and starts the thread; Bucle then pairs
 * each accepted client with its own server connection, queues what either side sends and forwards
 * it from the queues. The hold switches stop the sending step only, so reading and recording go on
 * while traffic is held. Other threads reach the running loop through atomics and the
 * mutex-guarded enviado_, and the destructor stops it.
 */
#include "TRelevoRetenible.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "core/data/TConexionBD.h"

namespace {
// "Cerrado" means that reading from that side has ended, not that its descriptor is closed; both
// descriptors stay open until Bucle drops the pair. The two arrays hold bytes received and not yet
// forwarded.
struct TPar {
    int cliente = -1;
    int servidor = -1;
    QByteArray haciaServidor, haciaCliente;
    bool clienteCerrado = false, servidorCerrado = false, mitadCerrada = false;
};

// One thread serves all the pairs, so a read or write that blocked on one socket would stall the
// rest.
void NoBloqueante(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// Reads what is there; false at the end of the stream or on an error.
bool Lee(int fd, QByteArray& destino) {
    char buf[16384];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
        destino.append(buf, static_cast<int>(n));
        return true;
    }
    // An empty non-blocking socket is not an end: only a 0 from recv, or another error, makes the
    // caller mark the side as closed.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

// Removes just the bytes the kernel took; the rest, or everything after a failed send, waits for a
// later pass. MSG_NOSIGNAL keeps a write to a closed peer from killing the process with SIGPIPE.
void Escribe(int fd, QByteArray& origen) {
    const ssize_t n = ::send(fd, origen.constData(), static_cast<size_t>(origen.size()), MSG_NOSIGNAL);
    if (n > 0)
        origen.remove(0, static_cast<int>(n));
}
} // namespace

TRelevoRetenible::TRelevoRetenible(int puertoDestino) : destino_(puertoDestino) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int uno = 1;
    setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back into puerto_.
    a.sin_port = 0;
    socklen_t largo = sizeof a;
    if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0 ||
        ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        ::close(escucha_);
        escucha_ = -1;
        return;
    }
    puerto_ = ntohs(a.sin_port);
    NoBloqueante(escucha_);
    // Started last, since Bucle uses the listener at once. After a failed bind no thread exists,
    // which is why the destructor tests joinable().
    hilo_ = std::thread([this] { Bucle(); });
}

TRelevoRetenible::~TRelevoRetenible() {
    // The thread is joined before the listener is closed, because Bucle still polls it.
    fin_ = true;
    if (hilo_.joinable())
        hilo_.join();
    if (escucha_ >= 0)
        ::close(escucha_);
}

QByteArray TRelevoRetenible::Enviado() const {
    std::lock_guard<std::mutex> l(mutex_);
    return enviado_;
}

void TRelevoRetenible::LimpiaEnviado() {
    std::lock_guard<std::mutex> l(mutex_);
    enviado_.clear();
}

void TRelevoRetenible::Bucle() {
    std::vector<TPar> pares;
    while (!fin_) {
        // Rebuilt on each pass because pairs come and go, with the listener at index 0. The 10 ms
        // limit lets the loop notice fin_ and a released hold, which no descriptor signals.
        std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
        for (const TPar& p : pares) {
            fds.push_back({p.cliente, short(p.clienteCerrado ? 0 : POLLIN), 0});
            fds.push_back({p.servidor, short(p.servidorCerrado ? 0 : POLLIN), 0});
        }
        ::poll(fds.data(), fds.size(), 10);

        if (fds[0].revents & POLLIN) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c >= 0) {
                TPar p;
                p.cliente = c;
                p.servidor = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(destino_));
                // Connects while the socket is still blocking, so the result is known here; a
                // refused connection drops the client too.
                if (::connect(p.servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    NoBloqueante(p.cliente);
                    NoBloqueante(p.servidor);
                    pares.push_back(p);
                } else {
                    ::close(p.cliente);
                    ::close(p.servidor);
                }
            }
        }
        // Sockets are read without looking at their poll results: a pair accepted in this pass has
        // no entry in fds.
        for (TPar& p : pares) {
            if (!p.clienteCerrado) {
                const int antes = p.haciaServidor.size();
                if (!Lee(p.cliente, p.haciaServidor))
                    p.clienteCerrado = true;
                // Records only the new bytes: with 30 held and 20 just read, mid(30) adds those
                // 20.
                if (p.haciaServidor.size() > antes) {
                    std::lock_guard<std::mutex> l(mutex_);
                    enviado_.append(p.haciaServidor.mid(antes));
                }
            }
            if (!p.servidorCerrado) {
                const int antes = p.haciaCliente.size();
                if (!Lee(p.servidor, p.haciaCliente))
                    p.servidorCerrado = true;
                // Counted before the queue may be cleared below, so answers to a departed client
                // are included.
                respondido_ += p.haciaCliente.size() - antes;
            }
            if (!retieneSolicitudes_ && !p.haciaServidor.isEmpty() && !p.servidorCerrado)
                Escribe(p.servidor, p.haciaServidor);
            if (p.clienteCerrado) {
                p.haciaCliente.clear();
                // The client is gone: what it sent still reaches the server once released.
                if (p.haciaServidor.isEmpty() && !p.mitadCerrada) {
                    ::shutdown(p.servidor, SHUT_WR);
                    // The end of the stream is passed on once, and only after the last queued
                    // request byte has been sent.
                    p.mitadCerrada = true;
                }
            } else if (!retieneRespuestas_ && !p.haciaCliente.isEmpty()) {
                Escribe(p.cliente, p.haciaCliente);
            }
        }
        for (auto it = pares.begin(); it != pares.end();) {
            // A server that has finished keeps its pair alive while an answer is still queued for
            // a connected client.
            const bool terminado = (it->clienteCerrado && it->servidorCerrado) ||
                                   (it->servidorCerrado && it->haciaCliente.isEmpty());
            if (terminado) {
                ::close(it->cliente);
                ::close(it->servidor);
                it = pares.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TPar& p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
}

void TRelevoRetenible::Desvia(TConexionBD& c) const {
    // The address and waits are changed between disconnecting and reconnecting, so the new
    // connection is made with them.
    c.SetConnected(false);
    c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(puerto_);
    c.TiempoConexionMs = 1000;
    c.TiempoRespuestaMs = 1000;
    c.SetConnected(true);
}
