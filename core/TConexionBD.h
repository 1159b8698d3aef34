#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <utility>

#include "core/ErrorBD.h"

struct TResultadoBD {
    QStringList Columnas;
    QVector<QVector<QVariant>> Filas;
    qint64 FilasAfectadas = 0;
    QVariant UltimoID; // last_insert_rowid of the stream, null when the server gave none
};

using TParametrosBD = QVector<std::pair<QString, QVariant>>;

// The one remote connection. It speaks Hrana over HTTP (pipeline requests with a baton) to the
// database-access server; the baton keeps one server-side SQLite connection for this client, so
// "select last_insert_rowid()" and transactions belong to it. Requests are synchronous: a screen step
// runs to its end before the next timer fires, and no nested event loop can re-enter a screen.
class TConexionBD : public QObject {
    Q_OBJECT
public:
    explicit TConexionBD(QObject* parent = nullptr);
    ~TConexionBD() override;

    QString ServerUri; // "http://host:port/ReglasNegocio/Quorvandel/"
    QString UserName;  // service user name, a setting of the installation
    QString Password;  // service password; never shown, logged or written to the preferences file

    bool Connected() const { return conectado_; }
    // true: checks that the server answers and accepts the credentials (raises ErrorBD otherwise).
    // false: closes the stream.
    void SetConnected(bool valor);

    // Runs one statement on this connection's stream. Values are bound by name (":name" or "name").
    TResultadoBD Ejecuta(const QString& sql, const TParametrosBD& nombrados = {});

    // Transactions on the stream, so that a document and its lines are stored whole or not at all.
    void IniciaTransaccion();
    void Confirma();
    void Deshace();
    bool EnTransaccion() const { return enTransaccion_; }

    // Milliseconds the client waits for the server before it gives up on a request.
    int TiempoEsperaMs = 30000;

    // How a value travels on the wire and back (exposed for tests).
    static QByteArray ValorAJson(const QVariant& v);

private:
    class Impl;
    std::unique_ptr<Impl> d;
    bool conectado_ = false;
    bool enTransaccion_ = false;
};

// Commits on Confirma(), rolls back when it goes out of scope without it.
class TTransaccionBD {
public:
    explicit TTransaccionBD(TConexionBD& c) : c_(c) { c_.IniciaTransaccion(); }
    ~TTransaccionBD() {
        if (abierta_) {
            try {
                c_.Deshace();
            } catch (...) {
            }
        }
    }
    void Confirma() {
        c_.Confirma();
        abierta_ = false;
    }
    TTransaccionBD(const TTransaccionBD&) = delete;
    TTransaccionBD& operator=(const TTransaccionBD&) = delete;

private:
    TConexionBD& c_;
    bool abierta_ = true;
};
