#pragma once

#include <cstddef>
#include <string>

namespace velantro {

struct ConfiguracionServidor {
    std::string rutaBD;
    std::string host = "127.0.0.1";
    int puerto = 8088; // 0: any free port (tests)
    std::string usuario, contrasena;
    size_t maxCuerpo = 16u << 20;
    // A stream idle this long outside a transaction is closed; the client opens a new one when it
    // finds its stream gone, so keeping idle ones long only lets a client hold the pool.
    int inactividadSegundos = 60;
    // A stream idle this long inside an open transaction is rolled back and closed: a till that
    // vanished mid-sale releases the write lock after this. A statement waits for the lock this
    // long plus five seconds, so a till queued behind it gets through.
    int expiraTransaccionSegundos = 15;
    // A stream that holds the write lock while its client doesn't read the answer it was given for
    // this long is rolled back and closed, and the connection cut: every other writer waits for it.
    int respuestaSinLeerSegundos = 2;
    // One statement may run this long, its wait for the lock included; it then ends with an error.
    int limiteSentenciaSegundos = 30;
    // Largest answer a pipeline request gets; past it the statement that goes over fails.
    size_t maxRespuesta = 64u << 20;
    size_t maxFlujos = 512;
    // Streams and connections one client address may hold at once (a till needs a handful; behind
    // a proxy every client has the proxy's address).
    size_t maxFlujosPorDireccion = 32;
    // Above any client's own pool (the stock libSQL client opens up to 20 connections at once).
    int maxConexionesPorDireccion = 64;
    // A request's body must have arrived this long after its headers, plus a second for each
    // `ritmoMinimoCuerpo` bytes it declares; past that the connection is closed.
    int esperaCuerpoSegundos = 10;
    size_t ritmoMinimoCuerpo = 64u << 10;
    // Requests in one pipeline, steps in one batch or cursor.
    size_t maxPeticiones = 1000;
    size_t maxPasos = 10000;
    // SQL texts one stream may keep with store_sql, and their total size.
    size_t maxTextosSql = 256;
    size_t maxBytesTextosSql = 4u << 20;
    // The most heap SQLite may take in the whole process (sqlite3_hard_heap_limit64); past it a
    // statement fails with SQLITE_NOMEM. Its caches are trimmed from half of it on.
    long long limiteMemoriaSQLite = 1ll << 30;
    // The memory answers being written, bodies being read (and the trees parsed from them) and stored
    // SQL texts may hold together in the whole server; past it a request waits a moment and is then
    // refused with SERVER_BUSY. Zero: a sixteenth of the machine's memory, from 64 to 256 MiB
    // (PresupuestoMemoria::LimitePorOmision).
    size_t maxMemoria = 0;
    // The longest a transaction, reading or writing, may stay open however busy its client keeps
    // it; then it is rolled back and its stream answers TRANSACTION_TIMEOUT.
    int vidaTransaccionSegundos = 60;
    // A transaction that holds the write lock (BEGIN IMMEDIATE, or after its first write) keeps every
    // other writer waiting: it is rolled back after this many seconds, far above the milliseconds a
    // document's store holds it and far below a minute of stopped tills. A transaction that only reads
    // keeps vidaTransaccionSegundos.
    int vidaEscrituraSegundos = 10;
    // Failed authorisations from one address before it is slowed down.
    int fallosAntesDeFrenar = 5;
    // The WAL is checkpointed (and cut back) when it grows past this, or when the server is idle.
    long long maxWal = 16ll << 20;
    // While readers of old snapshots keep the WAL from starting over it grows, and no writer waits
    // for them; past this many bytes (0: 64 times maxWal) the disk comes first, and writers are held
    // back while the readers are waited for, up to a second.
    long long maxWalDesborde = 0;
    // Client connections served at once (each has its own thread); past this a request gets 503.
    int maxConexiones = 512;
    // A connection must send its first request's headers within this time.
    int esperaEncabezadosSegundos = 10;
    // A keep-alive connection with no request for this long is closed.
    int inactividadConexionSegundos = 30;
    // SQLite's synchronous mode on the clients' streams. "FULL": a commit is on the disk before it is
    // answered. "NORMAL" (WAL synced only at checkpoints) is faster, but a power cut can lose the
    // last commits, never the file's soundness; these are a shop's sales, so FULL stays the default.
    // Anything else is refused at start.
    std::string sincronizacion = "FULL";
    // Documents stored by several clients at once are written together, in one transaction (see
    // EscrituraAgrupada); off, each takes the write lock for itself (the benches compare both).
    bool agrupaLotes = true;
    // Each stream's share of SQLite's heap is measured by an allocator under SQLite's, which is the
    // whole process's. A bench that runs SQLite alone beside the server, as the reference it is
    // measured against, turns it off so that the reference runs on SQLite's own allocator.
    bool mideMemoriaPorFlujo = true;
};

} // namespace velantro
