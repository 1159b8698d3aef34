// A view of a reader's snapshot keeps reading exactly that snapshot once the reader let go of the log:
// while the rows it read are changed, deleted and written over, the log is copied, emptied and started
// over, and the database file is cut shorter. A view whose pages no longer fit answers an error, never
// part of its snapshot; what it kept is given back when it closes; and the process's locks on the
// database file outlive it.

#include "SQLitePrueba.h"
#include "server/ConexionSQLite.h"
#include "server/VfsWal.h"
#include "server/VistaInstantanea.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using prueba::Corre;

// The first column of the first row, as text; "error" when the statement failed.
std::string Texto(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string v = "error";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return v;
}

// What a reader sees of t: its rows, their lengths and a sum over every value's first character.
const char* const kHuella =
    "SELECT count(*) || '|' || total(length(v)) || '|' || total(id * unicode(v)) || '|' || "
    "(SELECT count(*) FROM u) FROM t";

// `n` rows of t, each a text of 600 characters.
std::string Filas(int n) {
    return "INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(n) + ") SELECT hex(randomblob(300)) FROM n";
}

// A checkpoint that leaves no frame behind: no reader holds the log.
bool LogVaciado(sqlite3* db, int modo) {
    int log = -1, copiados = -1;
    return sqlite3_wal_checkpoint_v2(db, nullptr, modo, &log, &copiados) == SQLITE_OK && log == copiados;
}

// Whether another process finds this one's shared lock on the database file, as SQLite's connections
// of another process look for it before they take themselves for the last one and delete the WAL.
// Closing any descriptor of the file anywhere in this process drops every lock the process holds on it.
bool OtroProcesoVeBloqueo(const std::string& ruta) {
    const pid_t hijo = fork();
    if (hijo == 0) {
        const int fd = open(ruta.c_str(), O_RDONLY);
        struct flock bloqueo {};
        bloqueo.l_type = F_WRLCK;
        bloqueo.l_whence = SEEK_SET;
        bloqueo.l_start = 0x40000002; // SQLite's shared range, past its pending and reserved bytes
        bloqueo.l_len = 510;
        _exit(fd >= 0 && fcntl(fd, F_GETLK, &bloqueo) == 0 && bloqueo.l_type != F_UNLCK ? 0 : 1);
    }
    int estado = 0;
    return hijo > 0 && waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

} // namespace

class TstVistaInstantanea : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(velantro::VfsWal() != nullptr); }

    void leeSuInstantaneaMientrasTodoCambia_data() {
        QTest::addColumn<bool>("enElLog");   // the snapshot reads frames of the log (else the file alone)
        QTest::addColumn<bool>("vacia");     // the writers end with a VACUUM: the file is cut shorter
        QTest::addColumn<long long>("tope"); // the bytes its pages may take
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("sana"); // it still answers its snapshot at the end
        const long long mucho = 1ll << 30;
        QTest::newRow("instantánea en el log") << true << false << mucho << true << true;
        QTest::newRow("instantánea sin log") << false << false << mucho << true << true;
        QTest::newRow("el archivo se acorta") << true << true << mucho << true << true;
        QTest::newRow("sin lugar para sus páginas del log") << true << false << 8192ll << false << false;
        QTest::newRow("sin lugar para lo que se escribe después")
            << false << false << 8192ll << true << false;
    }
    void leeSuInstantaneaMientrasTodoCambia() {
        QFETCH(bool, enElLog);
        QFETCH(bool, vacia);
        QFETCH(long long, tope);
        QFETCH(bool, abre);
        QFETCH(bool, sana);
        QTemporaryDir dir;
        const std::string ruta = dir.filePath("v.db").toStdString();
        std::string error;
        sqlite3* escritor = velantro::AbreConexionSQLite(ruta, true, error);
        sqlite3* lector = velantro::AbreConexionSQLite(ruta, false, error);
        QVERIFY(escritor && lector);
        QVERIFY(Corre(escritor,
                      "PRAGMA wal_autocheckpoint = 0; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); "
                      "CREATE TABLE u (x); INSERT INTO u VALUES (1), (2)"));
        QVERIFY(Corre(escritor, Filas(3000)));
        QVERIFY(LogVaciado(escritor, SQLITE_CHECKPOINT_TRUNCATE));
        if (enElLog)
            QVERIFY(Corre(escritor, "UPDATE t SET v = lower(v) WHERE id % 7 = 0; " + Filas(200)));

        QVERIFY(Corre(lector, "BEGIN"));
        const std::string antes = Texto(lector, kHuella);
        int ranura = -1;
        long long marco = -1;
        QVERIFY(velantro::LecturaDe(lector, ranura, marco));
        QCOMPARE(ranura > 0 && marco > 0, enElLog);
        long long reservado = 0, devuelto = 0;
        sqlite3* vista = velantro::AbreVistaInstantanea(
            lector,
            [&](long long bytes) {
                if (reservado + bytes > tope)
                    return false;
                reservado += bytes;
                return true;
            },
            [&](long long bytes) { devuelto += bytes; });
        QCOMPARE(vista != nullptr, abre);
        QVERIFY(Corre(lector, "ROLLBACK"));
        QVERIFY(!vista || velantro::EsVistaInstantanea(vista));
        QVERIFY(!velantro::EsVistaInstantanea(lector));
        if (vista) {
            QVERIFY(Corre(vista, "BEGIN"));
            QCOMPARE(Texto(vista, kHuella), antes);
        }

        if (vacia) {
            // Most of the file, untouched since the snapshot, cut off its end.
            QVERIFY(Corre(escritor, "DELETE FROM t WHERE id > 100; DELETE FROM u"));
            QVERIFY(Corre(escritor, "VACUUM"));
            QVERIFY(LogVaciado(escritor, SQLITE_CHECKPOINT_TRUNCATE));
        } else {
            // The rows it read changed and deleted, their pages reused, the log emptied and started over.
            QVERIFY(
                Corre(escritor, "UPDATE t SET v = 'z' || v; DELETE FROM t WHERE id % 3 = 0; DELETE FROM u"));
            QVERIFY(Corre(escritor, Filas(500)));
            QVERIFY(LogVaciado(escritor, SQLITE_CHECKPOINT_TRUNCATE));
            QVERIFY(Corre(escritor, "UPDATE t SET v = 'y' || v WHERE id % 2 = 0; " + Filas(300)));
            QVERIFY(LogVaciado(escritor, SQLITE_CHECKPOINT_RESTART));
        }
        QVERIFY(Texto(escritor, kHuella) != antes);

        if (vista) {
            // Its snapshot, or an error: never a part of it.
            QCOMPARE(Texto(vista, kHuella), sana ? antes : std::string("error"));
            QCOMPARE(Texto(vista, "PRAGMA integrity_check") == "ok", sana);
            // Read-only, as a stale snapshot is.
            QVERIFY(!Corre(vista, "INSERT INTO u VALUES (3)"));
            QCOMPARE(sqlite3_extended_errcode(vista) & 0xFF, SQLITE_READONLY);
            sqlite3_close_v2(vista);
        }
        QCOMPARE(devuelto, reservado);
        // The server's connections still hold the database file as theirs.
        QVERIFY(OtroProcesoVeBloqueo(ruta));
        QVERIFY(Texto(escritor, "PRAGMA integrity_check") == "ok");
        sqlite3_close_v2(lector);
        sqlite3_close_v2(escritor);
    }
};

QTEST_GUILESS_MAIN(TstVistaInstantanea)
#include "tst_VistaInstantanea.moc"
