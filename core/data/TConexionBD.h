#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>

#include "core/data/ErrorBD.h"

struct TResultadoBD {
    QStringList Columnas;
    QVector<QVector<QVariant>> Filas;
    qint64 FilasAfectadas = 0;
    QVariant UltimoID; // last_insert_rowid of the stream, null when the server gave none
};

// A statement's values by name (":name"); one with an empty name is positional, bound to ?1, ?2, ...
// in the order the unnamed ones come. SQLite numbers a named parameter after the highest number seen
// before it in the text, so a statement that has both names its numbered ones first.
using TParametrosBD = QVector<std::pair<QString, QVariant>>;

// When a step of a batch runs: after which earlier steps succeeded or failed (steps are numbered from 0
// in the order they were added).
class TCondicionLote {
public:
    enum class Tipo { Siempre, Correcto, Fallido, No, Y, O };
    TCondicionLote() = default;
    static TCondicionLote Correcto(int paso) { return TCondicionLote(Tipo::Correcto, paso); }
    static TCondicionLote Fallido(int paso) { return TCondicionLote(Tipo::Fallido, paso); }
    static TCondicionLote No(const TCondicionLote& c) { return TCondicionLote(Tipo::No, -1, {c}); }
    static TCondicionLote Y(const QVector<TCondicionLote>& cs) { return TCondicionLote(Tipo::Y, -1, cs); }
    static TCondicionLote O(const QVector<TCondicionLote>& cs) { return TCondicionLote(Tipo::O, -1, cs); }

    Tipo tipo() const { return tipo_; }
    int paso() const { return paso_; }
    const QVector<TCondicionLote>& partes() const { return partes_; }

private:
    TCondicionLote(Tipo t, int paso, const QVector<TCondicionLote>& partes = {})
        : tipo_(t), paso_(paso), partes_(partes) {}
    Tipo tipo_ = Tipo::Siempre;
    int paso_ = -1;
    QVector<TCondicionLote> partes_;
};

// Statements sent to the server together in one request and run there one after another. A step added
// with Agrega is required: it runs only when every required step before it succeeded, so the first
// failure skips the rest of the chain. A step added with AgregaSi runs on its own condition and is
// not required (a read of what made a required step fail, for example).
class TLoteBD {
public:
    struct TPaso {
        QString Sql;
        TParametrosBD Parametros;
        TCondicionLote Condicion; // for a required step, filled in when the batch is sent
        bool Requerido = true;
    };
    int Agrega(const QString& sql, const TParametrosBD& parametros = {});
    int AgregaSi(const TCondicionLote& condicion, const QString& sql, const TParametrosBD& parametros = {});
    const QVector<TPaso>& Pasos() const { return pasos_; }
    int Tamano() const { return pasos_.size(); }

private:
    QVector<TPaso> pasos_;
};

// How one step of a batch ended.
struct TResultadoPasoBD {
    enum class Estado { Omitido, Correcto, Fallido };
    Estado estado = Estado::Omitido;
    TResultadoBD Resultado; // when Correcto
    QString Error;          // when Fallido: the server's message
    QString Codigo;         // and its code ("SQLITE_CONSTRAINT_PRIMARYKEY", ...)
    bool Correcto() const { return estado == Estado::Correcto; }
    bool Fallido() const { return estado == Estado::Fallido; }
};

struct TResultadoLoteBD {
    QVector<TResultadoPasoBD> Pasos; // one per step of the batch, in its numbering
    // Every required step succeeded (and, for a batch sent as its own transaction, it committed).
    bool Completo = false;
    // The first step that failed, -1 when none did.
    int PrimerFallo() const;
};

// The one remote connection. It speaks Hrana over HTTP (pipeline requests with a baton) to the
// database-access server; the baton keeps one server-side SQLite connection for this client, so
// "select last_insert_rowid()" and transactions belong to it. Requests are synchronous: a screen step
// runs to its end before the next timer fires, and no nested event loop can re-enter a screen.
//
// A request whose answer never came raises ErrorBD::ResultadoDesconocido and is never sent again. The
// stream it went on is abandoned (a transaction open there is left to the server's expiry), and the next
// statement starts a fresh stream on a fresh socket, so a late answer can never be read as another's.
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
    // Runs several statements one after another in one request, each on its own as Ejecuta runs it
    // (outside a transaction each sees the database as it is when it runs): a screen's reads at once
    // without a round trip each. The results in their order; the first statement refused raises
    // ErrorBD as Ejecuta does, and the ones after it still ran.
    QVector<TResultadoBD> EjecutaVarias(const QVector<std::pair<QString, TParametrosBD>>& sentencias);

    // Sends the batch in one request on this connection's stream. Outside a transaction the server runs
    // it as its own transaction (BEGIN IMMEDIATE first, COMMIT when every required step succeeded,
    // ROLLBACK otherwise, all in the same request), so the write lock is held only while the server runs
    // it, never while the network carries a round trip. Inside a transaction opened with
    // IniciaTransaccion the steps join it, and a failed required step leaves the rollback to its owner.
    // A refused statement is reported in the result, not raised; ErrorBD is raised as by Ejecuta for an
    // unreachable server, a refused request or an answer that never came.
    TResultadoLoteBD EjecutaLote(const TLoteBD& lote);

    // Transactions on the stream, so that a document and its lines are stored whole or not at all.
    void IniciaTransaccion();
    void Confirma();
    void Deshace();
    bool EnTransaccion() const { return enTransaccion_; }

    // Milliseconds to open the connection; also the wait for the answer of the connection check and of
    // closing the stream, which do no database work.
    int TiempoConexionMs = 3000;
    // Milliseconds a statement's answer may take: the server's statement time limit plus a margin.
    int TiempoRespuestaMs = 35000;
    // Requests this process has finished (answered or not), for the busy indicator's watch.
    static quint64 Solicitudes();

    // Whoever shows the user that the till is waiting: told true once a request has gone
    // EsperaAvisoMs without its answer, and false when that request ends. Every request of every
    // screen passes here, so none can forget the busy indicator. Without one, requests run as they are.
    using TAvisoEspera = std::function<void(bool esperando)>;
    static void FijaAvisoEspera(TAvisoEspera aviso);
    static TAvisoEspera AvisoEspera();
    static int EsperaAvisoMs;
    // Counts the transactions begun on this connection, so a guard knows whether the open one is its own.
    int NumeroTransaccion() const { return numeroTransaccion_; }

    // Runs `espera`, which waits for requests going on other threads, as one request would run: with
    // the busy indicator after EsperaAvisoMs. Requests made off the user interface's thread never tell
    // the indicator themselves (it paints widgets).
    static void EsperaConAviso(const std::function<void()>& espera);

    // A connection of its own (its own socket and stream) to the same server, with the same credentials
    // and time limits; not yet connected. For reading parts of one long result side by side.
    std::unique_ptr<TConexionBD> Hermana() const;

    // How a value travels on the wire and back (exposed for tests).
    static QByteArray ValorAJson(const QVariant& v);

private:
    class Impl;
    std::unique_ptr<Impl> d;
    bool conectado_ = false;
    bool enTransaccion_ = false;
    int numeroTransaccion_ = 0;
};

// Commits on Confirma(), rolls back when it goes out of scope without it. Made while a transaction is
// already open on the connection, it joins it: its Confirma leaves the commit to the outer guard, and
// leaving its scope unconfirmed rolls back the whole transaction, so a failing inner step (a stock move
// inside a document's store) never leaves half of the outer work to be committed. A transaction the
// connection already gave up (an answer that never came) is not rolled back: there is nothing to send
// it to, and a later transaction on the connection is not its own.
class TTransaccionBD {
public:
    explicit TTransaccionBD(TConexionBD& c) : c_(c), unida_(c.EnTransaccion()) {
        if (!unida_)
            c_.IniciaTransaccion();
        numero_ = c_.NumeroTransaccion();
    }
    ~TTransaccionBD() {
        if (abierta_ && c_.EnTransaccion() && c_.NumeroTransaccion() == numero_) {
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
    int numero_ = 0;
};
