// The WAL file that writes a commit's frames together: what a commit wrote is in the file, and seen by
// a connection on the system's own VFS, the moment the commit returns; a rolled-back transaction's
// frames never land over another writer's; spilled pages, savepoints and rollbacks read back the same
// as without it; and a commit of many frames is one write.

#include "server/ConexionSQLite.h"
#include "server/VfsWal.h"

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

bool Corre(sqlite3* db, const char* sql) {
    char* mensaje = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &mensaje);
    if (rc != SQLITE_OK)
        qWarning("%s: %s", sql, mensaje ? mensaje : sqlite3_errstr(rc));
    sqlite3_free(mensaje);
    return rc == SQLITE_OK;
}

long long Escalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

} // namespace

class TestVfsWal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(velantro::VfsWal() != nullptr); }

    // Each commit, read at once by a bare connection: its rows, and the file intact.
    void cadaCommitSeVeAlMomento() {
        QTemporaryDir dir;
        const std::string ruta = dir.filePath("a.db").toStdString();
        sqlite3* db = DelServidor(ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); CREATE INDEX t_v ON t (v)"));
        sqlite3* otro = Bare(ruta);
        QVERIFY(otro);
        for (int i = 1; i <= 50; ++i) {
            // A transaction of a few dozen pages, another of one.
            QVERIFY(Corre(db,
                          "BEGIN IMMEDIATE; INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n WHERE i < 40) SELECT hex(randomblob(400)) FROM n; COMMIT"));
            QVERIFY(Corre(db, "UPDATE t SET v = 'x' WHERE id = 1"));
            QCOMPARE(Escalar(otro, "SELECT count(*) FROM t"), 40ll * i);
        }
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE v = 'x'"), 1ll);
        sqlite3_close(otro);
        sqlite3_close(db);
        sqlite3* bare = Bare(ruta);
        QCOMPARE(Escalar(bare, "SELECT count(*) FROM t"), 2000ll);
        QCOMPARE(Escalar(bare, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                 1ll);
        sqlite3_close(bare);
    }

    // A commit of many frames reaches the file in one write (up to 31 frames of 4 KiB pages); one of a
    // single frame in its two.
    void unCommitEsUnaEscritura() {
        QTemporaryDir dir;
        const std::string ruta = dir.filePath("b.db").toStdString();
        sqlite3* db = DelServidor(ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
        QVERIFY(Corre(db, "INSERT INTO t (v) VALUES ('a')"));
        uint64_t antes = velantro::EscriturasWal();
        QVERIFY(Corre(db, "INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 40) SELECT hex(randomblob(1000)) FROM n"));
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
        const std::string ruta = dir.filePath("c.db").toStdString();
        sqlite3* db = DelServidor(ruta);
        QVERIFY(db);
        QVERIFY(Corre(db, "PRAGMA cache_size = 20; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
        QVERIFY(Corre(db, "BEGIN IMMEDIATE; INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n WHERE i < 300) SELECT hex(randomblob(1000)) FROM n; SAVEPOINT "
                          "s; INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                          "n WHERE i < 300) SELECT 'fuera' FROM n; ROLLBACK TO s; RELEASE s; COMMIT"));
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t"), 300ll);
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t WHERE v = 'fuera'"), 0ll);
        // A value of a hundred overflow pages, each new and written once: the cache spills them into
        // the WAL one after another, and the transaction rolls back with the last of them held.
        QVERIFY(Corre(db, "PRAGMA cache_size = 10; BEGIN IMMEDIATE; "
                          "INSERT INTO t (v) VALUES (randomblob(400000)); ROLLBACK"));
        sqlite3* otro = Bare(ruta);
        QVERIFY(otro);
        QVERIFY(Corre(otro, "INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                            "n WHERE i < 1000) SELECT 'otro' || hex(randomblob(1000)) FROM n"));
        // The first connection again: a read, a commit, a checkpoint, a close.
        QCOMPARE(Escalar(db, "SELECT count(*) FROM t WHERE v LIKE 'otro%'"), 1000ll);
        QVERIFY(Corre(db, "INSERT INTO t (v) VALUES ('ultimo')"));
        QVERIFY(Corre(db, "PRAGMA wal_checkpoint(TRUNCATE)"));
        sqlite3_close(db);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE v LIKE 'otro%'"), 1000ll);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t WHERE v = 'deshecho'"), 0ll);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM t"), 1301ll);
        QCOMPARE(Escalar(otro, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
                 1ll);
        sqlite3_close(otro);
    }
};

QTEST_GUILESS_MAIN(TestVfsWal)
#include "tst_VfsWal.moc"
