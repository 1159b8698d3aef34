// How the server's connections wait for the write lock, and what a client's connection is set to.

#include "server/ConexionSQLite.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

using Reloj = std::chrono::steady_clock;

struct CierraBD {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using BD = std::unique_ptr<sqlite3, CierraBD>;

bool Ejecuta(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

double Ms(Reloj::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

Q_DECLARE_METATYPE(std::string)

class TstConexionSQLite : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::string ruta_;

    BD Abre() {
        std::string error;
        BD db(velantro::AbreConexionSQLite(ruta_, true, error));
        if (!db)
            qWarning("%s", error.c_str());
        return db;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ruta_ = dir_.filePath("conexion.db").toStdString();
        BD db = Abre();
        QVERIFY(db && Ejecuta(db.get(), "create table t (x)"));
    }

    // A writer waiting on the lock takes it within a few milliseconds of its release. SQLite's own
    // handler, 80 ms into the wait, sleeps until 103 ms: over 20 ms late on every try. The best of
    // three tries keeps a busy test machine from failing the case.
    void escritorEntraAlLiberarse() {
        double mejor = 1e9;
        for (int intento = 0; intento < 3; ++intento) {
            BD duena = Abre(), espera = Abre();
            QVERIFY(duena && espera);
            QVERIFY(Ejecuta(duena.get(), "BEGIN IMMEDIATE"));
            Reloj::time_point liberado;
            std::thread hilo([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                liberado = Reloj::now();
                Ejecuta(duena.get(), "ROLLBACK");
            });
            const bool entro = Ejecuta(espera.get(), "BEGIN IMMEDIATE");
            const auto dentro = Reloj::now();
            hilo.join();
            QVERIFY2(entro, sqlite3_errmsg(espera.get()));
            QVERIFY(Ejecuta(espera.get(), "ROLLBACK"));
            mejor = std::min(mejor, Ms(dentro - liberado));
        }
        QVERIFY2(mejor < 10, qPrintable(QString("took the lock %1 ms after its release").arg(mejor)));
    }

    // It gives up once the limit has passed, and a later statement gets the whole limit again.
    void esperaSeRindeAlLimite() {
        BD duena = Abre(), espera = Abre();
        QVERIFY(duena && espera);
        sqlite3_busy_handler(espera.get(), velantro::EsperaBloqueoSQLite,
                             reinterpret_cast<void*>(intptr_t(150)));
        QVERIFY(Ejecuta(duena.get(), "BEGIN IMMEDIATE"));
        for (int vez = 0; vez < 2; ++vez) {
            const auto inicio = Reloj::now();
            QVERIFY(!Ejecuta(espera.get(), "BEGIN IMMEDIATE"));
            const double ms = Ms(Reloj::now() - inicio);
            QCOMPARE(sqlite3_errcode(espera.get()), SQLITE_BUSY);
            QVERIFY2(ms >= 150 && ms < 1000, qPrintable(QString("gave up after %1 ms").arg(ms)));
        }
        QVERIFY(Ejecuta(duena.get(), "ROLLBACK"));
    }

    void sincronizacionDelCliente_data() {
        QTest::addColumn<std::string>("modo");
        QTest::addColumn<int>("pragma"); // -1: refused
        QTest::newRow("FULL") << std::string("FULL") << 2;
        QTest::newRow("NORMAL") << std::string("NORMAL") << 1;
        QTest::newRow("OFF") << std::string("OFF") << -1;
        QTest::newRow("minúsculas") << std::string("normal") << -1;
        QTest::newRow("vacío") << std::string() << -1;
        QTest::newRow("con SQL") << std::string("FULL; DROP TABLE t") << -1;
    }
    void sincronizacionDelCliente() {
        QFETCH(std::string, modo);
        QFETCH(int, pragma);
        BD db = Abre();
        QVERIFY(db);
        std::string error;
        QCOMPARE(velantro::PreparaConexionCliente(db.get(), modo, error), pragma >= 0);
        QCOMPARE(velantro::SincronizacionValida(modo), pragma >= 0);
        if (pragma < 0) {
            QVERIFY(!error.empty());
            return;
        }
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.get(), "PRAGMA synchronous", -1, &s, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(s, 0), pragma);
        sqlite3_finalize(s);
    }

    // What a client's connection refuses, each in SQLite's own words, leaving no file behind.
    void clienteSinArchivosAjenos_data() {
        QTest::addColumn<std::string>("sql");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QByteArray>("mensaje");
        const QString x = dir_.filePath("x.db"), y = dir_.filePath("y.db"), z = dir_.filePath("z");
        QTest::newRow("ATTACH") << ("ATTACH DATABASE '" + x + "' AS x").toStdString() << x << SQLITE_AUTH
                                << QByteArray("not authorized");
        QTest::newRow("VACUUM INTO") << ("VACUUM INTO '" + y + "'").toStdString() << y << SQLITE_AUTH
                                     << QByteArray("authorization denied");
        QTest::newRow("load_extension") << ("select load_extension('" + z + "')").toStdString() << QString()
                                        << SQLITE_ERROR << QByteArray("not authorized");
        QTest::newRow("DETACH") << std::string("DETACH DATABASE temp") << QString() << SQLITE_AUTH
                                << QByteArray("not authorized");
    }
    void clienteSinArchivosAjenos() {
        QFETCH(std::string, sql);
        QFETCH(QString, archivo);
        QFETCH(int, codigo);
        QFETCH(QByteArray, mensaje);
        BD db = Abre();
        QVERIFY(db);
        std::string error;
        QVERIFY(velantro::PreparaConexionCliente(db.get(), "FULL", error));
        QVERIFY(!Ejecuta(db.get(), sql.c_str()));
        QCOMPARE(sqlite3_errcode(db.get()), codigo);
        QVERIFY2(QByteArray(sqlite3_errmsg(db.get())).contains(mensaje), sqlite3_errmsg(db.get()));
        if (!archivo.isEmpty())
            QVERIFY(!QFile::exists(archivo));
        QVERIFY(Ejecuta(db.get(), "insert into t values (1)")); // the connection goes on working
    }
};

QTEST_GUILESS_MAIN(TstConexionSQLite)
#include "tst_ConexionSQLite.moc"
