#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <utility>

#include "core/data/ErrorBD.h"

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

// Commits on Confirma(), rolls back when it goes out of scope without it. Made while a transaction is
// already open on the connection, it joins it: its Confirma leaves the commit to the outer guard, and
// leaving its scope unconfirmed rolls back the whole transaction, so a failing inner step (a stock move
// inside a document's store) never leaves half of the outer work to be committed.
class TTransaccionBD {
public:
    explicit TTransaccionBD(TConexionBD& c) : c_(c), unida_(c.EnTransaccion()) {
        if (!unida_)
            c_.IniciaTransaccion();
    }
    ~TTransaccionBD() {
        if (abierta_ && c_.EnTransaccion()) {
            try {
                c_.Deshace();
            } catch (...) {
            }
        }
    }
    void Confirma() {
        if (!unida_) {
            if (!c_.EnTransaccion())
                throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("La transacción ya fue deshecha"));
            c_.Confirma();
        }
        abierta_ = false;
    }
    // True when it joined a transaction a caller had opened.
    bool Unida() const { return unida_; }
    TTransaccionBD(const TTransaccionBD&) = delete;
    TTransaccionBD& operator=(const TTransaccionBD&) = delete;

private:
    TConexionBD& c_;
    bool unida_;
    bool abierta_ = true;
};
