#include <QtTest>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "core/rules/TSentenciasVisor.h"
#include "server/InicializaBD.h"

// The demo database holds today's documents of every kind the record viewer lists.
class TstDemoVisor : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;

    void Ejecuta(const char* sql) { QCOMPARE(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
    // The kinds returned by the category's statement for today, as the administrator sees them.
    QList<int> Tipos(int categoria) {
        const TSentenciaVisor s =
            TSentenciasVisor::Resultados(categoria, QDate::currentDate(), QDate::currentDate(), 1, 1, 1);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = s.Sql.toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {-1};
        for (const auto& p : s.Parametros) {
            const int i = sqlite3_bind_parameter_index(st, p.first.toUtf8().constData());
            const QByteArray v = p.second.toString().toUtf8();
            sqlite3_bind_text(st, i, v.constData(), -1, SQLITE_TRANSIENT);
        }
        QList<int> tipos;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (!tipos.contains(sqlite3_column_int(st, 3)))
                tipos << sqlite3_column_int(st, 3);
        sqlite3_finalize(st);
        return tipos;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        velantro::OpcionesInicializacion o;
        o.rutaBD = dir_.filePath("demo.db").toStdString();
        o.contrasenaAdmin = "Prueba#1234";
        o.demo = true;
        std::string generada, error;
        QVERIFY2(velantro::InicializaBD::Ejecuta(o, generada, error), error.c_str());
        QCOMPARE(sqlite3_open(o.rutaBD.c_str(), &db_), SQLITE_OK);
        // Until the currency catalogue is part of the schema, the documents' currency 1 is added here.
        Ejecuta("Create Table If Not Exists Monedas (ID INTEGER PRIMARY KEY, empresaID INTEGER, descripcion "
                "TEXT, "
                "AbreviacionPAC TEXT)");
        Ejecuta("Insert Into Monedas (ID, empresaID, descripcion, AbreviacionPAC) Select 1, 1, 'PESO', 'MXN' "
                "Where Not Exists (Select 1 From Monedas Where ID = 1)");
    }
    void cleanupTestCase() { sqlite3_close(db_); }

    void documentosDeHoy() {
        QCOMPARE(Tipos(0), QList<int>({0, 1, 4}));
        QCOMPARE(Tipos(1), QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(Tipos(2), QList<int>({0}));
        QCOMPARE(Tipos(3), QList<int>({0}));
    }

    // Every statement that prices a product joins its company's currency and unit: a product of either
    // demo company without them would vanish from carts, loaded orders and lists.
    void productosConSuMonedaYUnidad() {
        sqlite3_stmt* st = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(db_,
                               "Select count(*), sum(Not Exists (Select 1 From Monedas M Where M.empresaID = "
                               "P.empresaID And M.ID = P.moneda)), sum(Not Exists (Select 1 From Unidades U "
                               "Where U.empresaID = P.empresaID And U.id = P.unidad)), count(Distinct "
                               "P.empresaID) From Productos P Where P.id >= 9001",
                               -1, &st, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QVERIFY(sqlite3_column_int(st, 0) > 0);
        QCOMPARE(sqlite3_column_int(st, 1), 0);
        QCOMPARE(sqlite3_column_int(st, 2), 0);
        QCOMPARE(sqlite3_column_int(st, 3), 2);
        sqlite3_finalize(st);
        // A unit is looked up by its name (the Excel import): no company holds two of one name.
        QCOMPARE(sqlite3_prepare_v2(db_,
                                    "Select count(*) From (Select 1 From Unidades Group By empresaID, unidad "
                                    "Having count(*) > 1)",
                                    -1, &st, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
    }
};

QTEST_MAIN(TstDemoVisor)
#include "tst_demo_visor.moc"
