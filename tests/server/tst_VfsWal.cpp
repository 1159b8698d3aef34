// The WAL file that writes a commit's frames together: what a commit wrote is in the file, and seen by
// a connection on the system's own VFS, the moment the commit returns; a rolled-back transaction's
// frames never land over another writer's; spilled pages, savepoints and rollbacks read back the same
// as without it; and a commit of many frames is one write.

#include "SQLitePrueba.h"
#include "server/ConexionSQLite.h"
#include "server/VfsWal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <string>

namespace {

// A connection as the server opens it (on the WAL VFS), on `ruta`.
sqlite3* DelServidor(const std::string& ruta) {
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(ruta, true, error);
    if (db)
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// A connection on the system's own VFS, as another process (or a bare tool) would read the file.
sqlite3* Bare(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

using prueba::Corre;

// `n` rows of value `valor` (an SQL expression) into t.
std::string Filas(int n, const char* valor) {
    return "INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(n) + ") SELECT " + valor + " FROM n";
}

long long Escalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

bool Integra(sqlite3* db) {
    return Escalar(db, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'") == 1;
}

// A new file in `dir` with table t, and the server's connection to it (nullptr when it can't).
sqlite3* Nueva(const QTemporaryDir& dir, std::string& ruta) {
    ruta = dir.filePath("v.db").toStdString();
    sqlite3* db = DelServidor(ruta);
    if (db && !Corre(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

long long Tamano(const std::string& ruta) {
    QFileInfo info(QString::fromStdString(ruta));
    return info.exists() ? info.size() : -1;
}

// The database and its WAL as they are on the disk now, copied to `dir` as a power cut would leave
// them (no connection closed, nothing checkpointed): the path of the copy.
std::string CopiaComoTrasUnCorte(const std::string& ruta, const QTemporaryDir& dir) {
    const QString destino = dir.filePath("corte.db");
    QFile::copy(QString::fromStdString(ruta), destino);
    QFile::copy(QString::fromStdString(ruta + "-wal"), destino + "-wal");
    return destino.toStdString();
}

} // namespace

class TestVfsWal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(velantro::VfsWal() != nullptr); }

    // Each commit, read at once by a bare connection: its rows, and the file intact.
    void cadaCommitSeVeAlMomento() {
        QTemporaryDir dir;
        std::string ruta;
        sqlite3* db = Nueva(dir, ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "CREATE INDEX t_v ON t (v)"));
        sqlite3* otro = Bare(ruta);
        QVERIFY(otro);
        for (int i = 1; i <= 50; ++i) {
            // A transaction of a few dozen pages, another of one.
            QVERIFY(Corre(db, "BEGIN IMMEDIATE; " + Filas(40, "hex(randomblob(400))") + "; COMMIT"));
            QVERIFY(Corre(db, "UPDATE t SET v = 'x' WHERE id = 1"));
            QCOMPARE(Escalar(otro, "SELECT count(*) FROM t"), 40ll * i);
        }
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE v = 'x'"), 1ll);
        sqlite3_close(otro);
        sqlite3_close(db);
        sqlite3* bare = Bare(ruta);
        QCOMPARE(Escalar(bare, "SELECT count(*) FROM t"), 2000ll);
        QVERIFY(Integra(bare));
        sqlite3_close(bare);
    }

    // A commit of many frames reaches the file in one write (up to 31 frames of 4 KiB pages); one of a
    // single frame in its two.
    void unCommitEsUnaEscritura() {
        QTemporaryDir dir;
        std::string ruta;
        sqlite3* db = Nueva(dir, ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "INSERT INTO t (v) VALUES ('a')"));
        uint64_t antes = velantro::EscriturasWal();
        QVERIFY(Corre(db, Filas(40, "hex(randomblob(1000))")));
        QCOMPARE(velantro::EscriturasWal() - antes, uint64_t(1)); // some 20 frames
        antes = velantro::EscriturasWal();
        QVERIFY(Corre(db, "UPDATE t SET v = 'b' WHERE id = 1"));
        QCOMPARE(velantro::EscriturasWal() - antes, uint64_t(2));
        sqlite3_close(db);
    }

    // A transaction larger than the page cache spills frames to the WAL and reads them back; the
    // savepoint rolled back and the transaction rolled back leave nothing; the one committed after
    // holds exactly its rows. Then a second writer on a bare connection writes where the rolled-back
    // frames were, and its rows stay: nothing held lands over them later.
    void derrameYDeshacer() {
        QTemporaryDir dir;
        std::string ruta;
        sqlite3* db = Nueva(dir, ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "PRAGMA cache_size = 20; BEGIN IMMEDIATE; " + Filas(300, "hex(randomblob(1000))") +
                              "; SAVEPOINT s; " + Filas(300, "'fuera'") +
                              "; ROLLBACK TO s; RELEASE s; COMMIT"));
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t"), 300ll);
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t WHERE v = 'fuera'"), 0ll);
        // A value of a hundred overflow pages, each new and written once: the cache spills them into
        // the WAL one after another, and the transaction rolls back with the last of them held.
        QVERIFY(Corre(db, "PRAGMA cache_size = 10; BEGIN IMMEDIATE; INSERT INTO t (v) VALUES "
                          "(randomblob(400000)); ROLLBACK"));
        sqlite3* otro = Bare(ruta);
        QVERIFY(otro);
        QVERIFY(Corre(otro, Filas(1000, "'otro' || hex(randomblob(1000))")));
        // The first connection again: a read, a commit, a checkpoint, a close.
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t WHERE v LIKE 'otro%'"), 1000ll);
        QVERIFY(Corre(db, "INSERT INTO t (v) VALUES ('ultimo')"));
        QVERIFY(Corre(db, "PRAGMA wal_checkpoint(TRUNCATE)"));
        sqlite3_close(db);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE v LIKE 'otro%'"), 1000ll);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE length(v) = 400000"), 0ll);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t"), 1301ll);
        QVERIFY(Integra(otro));
        sqlite3_close(otro);
    }

    // A growing WAL file is written with zeros a megabyte ahead of its last frame, so the commits
    // after write over its own blocks; SQLite reads the log up to its last frame all the same, from
    // the file as a power cut leaves it too.
    void creceConCerosAdelante() {
        QTemporaryDir dir, corte;
        std::string ruta;
        sqlite3* db = Nueva(dir, ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "PRAGMA wal_autocheckpoint = 0"));
        for (int i = 0; i < 30; ++i) {
            QVERIFY(Corre(db, Filas(20, "hex(randomblob(1000))")));
            const long long tamano = Tamano(ruta + "-wal");
            QVERIFY2(tamano % (1 << 20) == 0, qPrintable(QString::number(tamano)));
        }
        QVERIFY(Tamano(ruta + "-wal") > (1 << 20));
        sqlite3* copia = Bare(CopiaComoTrasUnCorte(ruta, corte));
        QVERIFY(copia);
        QCOMPARE(Escalar(copia, "SELECT count(*) FROM t"), 600ll);
        QVERIFY(Integra(copia));
        sqlite3_close(copia);
        sqlite3_close(db);
    }

    // The long cut SQLite asks for in the first commit after the log starts over is left for
    // EncogeWal: the file keeps its length until then, and EncogeWal cuts it back to the limit, or
    // just past the live log when commits made it longer meanwhile, whoever wrote them (a connection
    // on the system's VFS too). The log's every frame stays, the file read as a power cut leaves it.
    void corteLargoFueraDelCommit_data() {
        QTest::addColumn<bool>("vaciado");     // emptied by a TRUNCATE checkpoint, not started over
        QTest::addColumn<int>("filasDespues"); // rows of 2,000 bytes written after that
        QTest::addColumn<bool>("ajeno");       // by a connection on the system's VFS
        QTest::newRow("log corto") << false << 0 << false;
        QTest::newRow("log más largo que el límite") << false << 1500 << false;
        QTest::newRow("log más largo, escritor ajeno") << false << 1500 << true;
        QTest::newRow("vaciado") << true << 0 << false;
        QTest::newRow("vaciado, escritor después") << true << 1500 << false;
        QTest::newRow("vaciado, escritor ajeno después") << true << 1500 << true;
    }
    void corteLargoFueraDelCommit() {
        QFETCH(bool, vaciado);
        QFETCH(int, filasDespues);
        QFETCH(bool, ajeno);
        QTemporaryDir dir, corte;
        std::string ruta;
        sqlite3* db = Nueva(dir, ruta);
        QVERIFY(db);
        const std::string wal = ruta + "-wal";
        constexpr long long kLimite = 1 << 20;
        QVERIFY(Corre(db, "PRAGMA wal_autocheckpoint = 0; PRAGMA journal_size_limit = " +
                              std::to_string(kLimite)));
        QVERIFY(Corre(db, Filas(6000, "hex(randomblob(1000))"))); // some 13 MB of frames
        const long long largo = Tamano(wal);
        QVERIFY2(largo > 10 * kLimite, qPrintable(QString::number(largo)));
        std::string error;
        sqlite3* vigia = velantro::AbreConexionSQLite(ruta, false, error);
        QVERIFY(vigia);
        int enLog = 0, copiadas = 0;
        if (vaciado) {
            QVERIFY(Corre(db, Filas(20, "hex(randomblob(1000))")));
            QCOMPARE(sqlite3_wal_checkpoint_v2(vigia, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &enLog, &copiadas),
                     SQLITE_OK);
        } else {
            QCOMPARE(sqlite3_wal_checkpoint_v2(vigia, nullptr, SQLITE_CHECKPOINT_PASSIVE, &enLog, &copiadas),
                     SQLITE_OK);
            QCOMPARE(copiadas, enLog);
            // The next commit starts the log over and asks for the cut.
            QVERIFY(Corre(db, Filas(20, "hex(randomblob(1000))")));
        }
        // The file keeps its length.
        QVERIFY2(Tamano(wal) >= largo, qPrintable(QString::number(Tamano(wal))));
        sqlite3* otro = ajeno ? Bare(ruta) : nullptr;
        if (filasDespues > 0)
            QVERIFY(Corre(ajeno ? otro : db, Filas(filasDespues, "hex(randomblob(1000))")));
        // A call of one step cuts a step's worth and leaves the rest for the next.
        const long long antes = Tamano(wal);
        QVERIFY(velantro::EncogeWal(vigia, 1));
        const long long unPaso = Tamano(wal);
        QVERIFY2(unPaso < antes && unPaso >= antes - (2 << 20), qPrintable(QString::number(unPaso)));
        QVERIFY(!velantro::EncogeWal(vigia));
        const long long encogido = Tamano(wal);
        if (filasDespues == 0)
            QCOMPARE(encogido, vaciado ? 0 : kLimite);
        else
            QVERIFY2(encogido > kLimite && encogido < largo, qPrintable(QString::number(encogido)));
        const long long esperadas = 6000 + 20 + filasDespues;
        sqlite3* copia = Bare(CopiaComoTrasUnCorte(ruta, corte));
        QVERIFY(copia);
        QCOMPARE(Escalar(copia, "SELECT count(*) FROM t"), esperadas);
        QVERIFY(Integra(copia));
        sqlite3_close(copia);
        // Nothing pending: a second call cuts nothing, and the writers go on over the file.
        velantro::EncogeWal(vigia);
        QCOMPARE(Tamano(wal), encogido);
        QVERIFY(Corre(db, Filas(50, "hex(randomblob(1000))")));
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t"), esperadas + 50);
        sqlite3_close(otro);
        sqlite3_close(vigia);
        sqlite3_close(db);
    }
};

QTEST_GUILESS_MAIN(TestVfsWal)
#include "tst_VfsWal.moc"
