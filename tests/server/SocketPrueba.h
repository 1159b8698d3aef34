#pragma once

// Raw TCP for the tests that must send what no well-behaved client sends: headers a byte at a time,
// contradictory framing, several requests in one write.

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace prueba {

class SocketPrueba {
public:
    // `origen`: the loopback address the connection comes from (any of 127.0.0.0/8), so a test can
    // play several clients.
    explicit SocketPrueba(int puerto, const char* origen = nullptr) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ >= 0 && origen) {
            sockaddr_in o{};
            o.sin_family = AF_INET;
            inet_pton(AF_INET, origen, &o.sin_addr);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&o), sizeof o) != 0) {
                close(fd_);
                fd_ = -1;
            }
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(puerto));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd_);
            fd_ = -1;
        }
        const int uno = 1;
        if (fd_ >= 0)
            setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
    }
    ~SocketPrueba() {
        if (fd_ >= 0)
            close(fd_);
    }
    SocketPrueba(const SocketPrueba&) = delete;
    SocketPrueba& operator=(const SocketPrueba&) = delete;

    bool Conectado() const { return fd_ >= 0; }

    bool Envia(const std::string& datos) {
        size_t enviado = 0;
        while (enviado < datos.size()) {
            const ssize_t n = send(fd_, datos.data() + enviado, datos.size() - enviado, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            enviado += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything the server sends until it closes the connection or `espera` passes; `cerrado` tells
    // which of the two happened.
    std::string Lee(std::chrono::milliseconds espera, bool* cerrado = nullptr) {
        std::string datos;
        const auto fin = std::chrono::steady_clock::now() + espera;
        if (cerrado)
            *cerrado = false;
        for (;;) {
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
            if (resta.count() <= 0)
                return datos;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(resta.count())) <= 0)
                return datos;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                if (cerrado)
                    *cerrado = true;
                return datos;
            }
            datos.append(buf, static_cast<size_t>(n));
        }
    }

    // Reads until `cuantas` complete answers with Content-Length arrived (or `espera` passed).
    // At most `maximo` bytes, from one read that waits up to `espera` for them: the rest stays unread.
    std::string LeeUnaVez(size_t maximo, std::chrono::milliseconds espera) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(espera.count())) <= 0)
            return {};
        std::string datos(maximo, '\0');
        const ssize_t n = recv(fd_, datos.data(), maximo, 0);
        datos.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return datos;
    }

    std::string LeeRespuestas(int cuantas, std::chrono::milliseconds espera) {
        std::string datos;
        const auto fin = std::chrono::steady_clock::now() + espera;
        while (Completas(datos) < cuantas) {
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
            if (resta.count() <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(resta.count())) <= 0)
                break;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            datos.append(buf, static_cast<size_t>(n));
        }
        return datos;
    }

    // Answers in `datos` whose whole body is there.
    static int Completas(const std::string& datos) {
        int n = 0;
        size_t pos = 0;
        for (;;) {
            const size_t fin = datos.find("\r\n\r\n", pos);
            if (fin == std::string::npos)
                return n;
            const std::string cabeza = datos.substr(pos, fin - pos);
            size_t largo = 0;
            for (const char* clave : {"Content-Length: ", "content-length: "}) {
                const size_t k = cabeza.find(clave);
                if (k != std::string::npos)
                    largo = std::stoul(cabeza.substr(k + 16));
            }
            if (datos.size() < fin + 4 + largo)
                return n;
            ++n;
            pos = fin + 4 + largo;
        }
    }

    static int Cuenta(const std::string& texto, const std::string& parte) {
        int n = 0;
        for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1))
            ++n;
        return n;
    }

private:
    int fd_ = -1;
};

} // namespace prueba
