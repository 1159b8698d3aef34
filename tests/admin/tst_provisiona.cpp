/*
 * Runs ProvisionaEmpresa on a fresh test database and inspects the rows it writes for company 2,
 * using company 1 as the source. One test checks a full source, another a source without the rows
 * that are looked up, and a data-driven one makes the setup fail at different points. The tables
 * must be created before company 1 is seeded, and both before Ejecuta runs. Besides the copied
 * rows, the tests check that references point to the new company's own records and that no
 * transaction stays open.
 */
#include <QtTest>

#include "FixturesAdmin.h"
#include "admin/logic/ProvisionaEmpresa.h"
#include "core/data/TModuloDeDatos.h"

namespace {

// The table name is joined into the text because SQL cannot bind an identifier; only the company
// is a parameter. The table must have an empresaID column.
int Cuenta(TEntornoPrueba& env, const QString& tabla, int empresa) {
    return env.Valor("Select count(*) From " + tabla + " Where empresaID = :e", {{"e", empresa}}).toInt();
}

// The long name has outer and inner spaces and mixed case to exercise the cleaning, and no state
// is given so that its column can be checked for null.
TDatosEmpresa Nueva() {
    TDatosEmpresa d;
    d.NombreEmpresaLargo = "  Abarrotes   Niño ";
    d.NombreEmpresaCorto = "ABARROTES";
    d.RazonSocial = "ABARROTES SA";
    d.Rfc = "XAXX010101000";
    d.FERegimenFiscal = "616";
    d.CodigoPostal = "00000";
    d.Email = "VENTAS@ÑANDU.MX";
    d.Pais = QString::fromUtf8("MÉXICO");
    return d;
}

// Tables searched for leftovers after a failed setup. One that is not listed here is not covered
// by that check.
const QStringList kTablas = {"Empresa",          "Unidades",      "Monedas",
                             "FEFormasPago",     "FEMetodosPago", "Lineas",
                             "Clientes",         "AreasComida",   "ConfiguraImpresiones",
                             "ReportesCarpetas", "Reportes",      "Configura"};

} // namespace

// Setting up a company: every table gets the new company's rows, and a failure leaves none.
class TstProvisiona : public QObject {
    Q_OBJECT
private slots:
    void creaTodo() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        env.Sql("Insert Into ReportesCarpetas (empresaID, nombre, nodoPadre) Values (1, 'VENTAS', 0), "
                "(1, 'COMPRAS', 0)");
        // Gives one report per folder, VENTAS DIARIO and COMPRAS DIARIO. The next insert adds a
        // third, in VENTAS only and without a date or template, so two folders hold three reports.
        env.Sql(
            "Insert Into Reportes (carpetaID, empresaID, nombre, tamano, tipoReporte, modificado, plantilla) "
            "Select carpetaID, 1, nombre || ' DIARIO', 10, 1, '2025-01-01', X'00' From ReportesCarpetas");
        env.Sql(
            "Insert Into Reportes (carpetaID, empresaID, nombre, tamano, tipoReporte) Select carpetaID, 1, "
            "'MENSUAL', 5, 2 From ReportesCarpetas Where nombre = 'VENTAS'");

        // Ejecuta returns the new company's identifier, which is 2 because only company 1 exists.
        const int nueva = ProvisionaEmpresa(env.Conexion()).Ejecuta(1, Nueva());
        QCOMPARE(nueva, 2);
        QVERIFY(!env.Conexion().EnTransaccion());

        const TResultadoBD e =
            env.Sql("Select nombreEmpresaLargo, email, activo, FERegimenFiscal, estado From "
                    "Empresa Where empresaID = 2");
        QCOMPARE(e.Filas[0][0].toString(), QString::fromUtf8("ABARROTES   NIÑO")); // cleaned, trimmed
        QCOMPARE(e.Filas[0][1].toString(), QString::fromUtf8("VENTAS@ÑANDU.MX"));  // e-mail as typed
        QCOMPARE(e.Filas[0][2].toInt(), 1);
        QCOMPARE(e.Filas[0][3].toString(), QString("616"));
        QVERIFY(e.Filas[0][4].isNull()); // no state picked

        QCOMPARE(Cuenta(env, "Unidades", 2), 2);
        // Currencies keep their identifiers; the SAT catalogues are the selected company's, not doubled
        // by the database's seeding of new companies.
        QCOMPARE(
            env.Valor("Select group_concat(id) From (Select id From Monedas Where empresaID = 2 Order By id)")
                .toString(),
            QString("1,2,3"));
        // Compared with the source's count instead of a fixed number, so the check holds whatever
        // the seeded catalogue contains.
        QCOMPARE(Cuenta(env, "FEFormasPago", 2), Cuenta(env, "FEFormasPago", 1));
        QCOMPARE(Cuenta(env, "FEMetodosPago", 2), Cuenta(env, "FEMetodosPago", 1));
        QCOMPARE(env.Valor("Select group_concat(linea) From Lineas Where empresaID = 2").toString(),
                 QString("PRODUCTOS,SERVICIOS"));
        QCOMPARE(env.Valor("Select nombre From Clientes Where empresaID = 2").toString(),
                 QString("VENTA AL PUBLICO EN GENERAL"));
        QCOMPARE(env.Valor("Select area From AreasComida Where empresaID = 2").toString(),
                 QString("PRINCIPAL"));
        // Adding the flags checks three columns at once. A null sum would also read as 0, so the
        // row count that follows is needed to prove the row exists.
        QCOMPARE(env.Valor("Select imprimeLogotipoRemision + imprimeQRCotizacion + imprimeEmailCP From "
                           "ConfiguraImpresiones Where empresaID = 2 and pieRemision Is Null")
                     .toInt(),
                 0);
        QCOMPARE(Cuenta(env, "ConfiguraImpresiones", 2), 1);
        QCOMPARE(Cuenta(env, "ReportesCarpetas", 2), 2);
        // Each report lands in the new company's folder of the same name.
        QCOMPARE(
            env.Valor("Select count(*) From Reportes R Join ReportesCarpetas B On B.carpetaID = R.carpetaID "
                      "Join ReportesCarpetas A On A.nombre = B.nombre and A.empresaID = 1 Join Reportes O On "
                      "O.carpetaID = A.carpetaID and O.nombre = R.nombre Where R.empresaID = 2 and "
                      "B.empresaID = 2")
                .toInt(),
            3);

        // The unit, payment method and customer are looked up within company 2, because its
        // configuration must refer to its own copies and not to company 1's rows.
        const int pieza =
            env.Valor("Select id From Unidades Where empresaID = 2 and unidad = 'PIEZA'").toInt();
        const int efectivo =
            env.Valor("Select id From FEMetodosPago Where empresaID = 2 and descripcion = 'EFECTIVO'")
                .toInt();
        const int cliente = env.Valor("Select id From Clientes Where empresaID = 2").toInt();
        // A failed lookup is stored as 0 in Configura and would also read as 0 here, so without
        // this guard the comparisons below could pass on 0 equal to 0.
        QVERIFY(pieza > 0 && efectivo > 0 && cliente > 0);
        const TResultadoBD c = env.Sql("Select ID, unidadIDProductos, monedaIDProductos, monedaIDRem, "
                                       "monedaIDNom, femetodoidrem, FEmetodoIDRM, "
                                       "feMetodoIDCxCRem, clienteDefaultRem, ClienteDefaultCot, desglosaRem, "
                                       "CapInvInicial, claveSATProductos, "
                                       "folioRecepcionGarantia, ivaFact, reiniciaKioskoPV, estadoDefault "
                                       "From Configura Where empresaID = 2");
        // Positions in f follow the order of the select list, so adding a column in the middle
        // shifts the checks after it.
        const QVector<QVariant> f = c.Filas[0];
        QCOMPARE(f[0].toInt(), 2);
        QCOMPARE(f[1].toInt(), pieza);
        // The currency can be a plain 1, unlike the looked-up identifiers, because currencies keep
        // their numbers when copied.
        QCOMPARE(f[2].toInt(), 1);
        QCOMPARE(f[3].toInt(), 1);
        QCOMPARE(f[4].toInt(), 1);
        QCOMPARE(f[5].toInt(), efectivo);
        QCOMPARE(f[6].toInt(), efectivo);
        QCOMPARE(f[7].toInt(), efectivo);
        QCOMPARE(f[8].toInt(), cliente);
        QCOMPARE(f[9].toInt(), cliente);
        QCOMPARE(f[10].toInt(), 4);
        QCOMPARE(f[11].toInt(), 1);
        QCOMPARE(f[12].toString(), QString("01010101"));
        QCOMPARE(f[13].toInt(), 1);
        QCOMPARE(f[14].toDouble(), 16.0);
        QCOMPARE(f[15].toInt(), 1);
        QVERIFY(f[16].isNull()); // not written at creation
        // Fixes the number of configuration values, so adding or dropping one has to be matched
        // here.
        QCOMPARE(ProvisionaEmpresa::ValoresConfigura(2, 0, 0, 0, 0).size(), 82);
        // The company the new one was copied from is untouched.
        QCOMPARE(Cuenta(env, "Unidades", 1), 2);
        QCOMPARE(Cuenta(env, "Reportes", 1), 3);
    }

    // A company without "PIEZA", "MXN" or report folders still gets set up; the lookups give 0.
    void sinPiezaNiCarpetas() {
        // The tables are created but company 1 is not seeded, so the copies and lookups find
        // nothing to work from.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        QCOMPARE(ProvisionaEmpresa(env.Conexion()).Ejecuta(1, Nueva()), 2);
        // Stored as 0, not left empty (a concatenation with an empty value gives none).
        QCOMPARE(env.Valor("Select unidadIDProductos || '|' || monedaIDRem || '|' || DecimalesCantKioskoPV "
                           "From Configura Where empresaID = 2")
                     .toString(),
                 QString("0|0|0"));
        QCOMPARE(Cuenta(env, "ReportesCarpetas", 2), 0);
        // The general customer exists even so, while the folders, which are copied, come out
        // empty.
        QCOMPARE(Cuenta(env, "Clientes", 2), 1);
    }

    void fallaNoDejaNada_data() {
        // The column holds an SQL statement run just before the setup to make it fail at a chosen
        // point.
        QTest::addColumn<QString>("estorbo");
        // Early, in the middle and at the very last statement.
        QTest::newRow("monedas") << "Drop Table Monedas";
        QTest::newRow("areas de comida") << "Drop Table AreasComida";
        QTest::newRow("reportes") << "Drop Table Reportes";
        // Company 2's configuration row is already taken, so everything before it succeeds and
        // must still be undone.
        QTest::newRow("configura ocupado") << "Insert Into Configura (empresaID) Values (2)";
    }
    void fallaNoDejaNada() {
        QFETCH(QString, estorbo);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        env.Sql("Insert Into ReportesCarpetas (empresaID, nombre, nodoPadre) Values (1, 'VENTAS', 0)");
        env.Sql(estorbo);
        // In this case the test itself planted a row for company 2, which must survive the
        // rollback; the expected count for Configura is then 1 instead of 0.
        const bool ocupado = estorbo.startsWith("Insert");
        bool fallo = false;
        try {
            ProvisionaEmpresa(env.Conexion()).Ejecuta(1, Nueva());
        } catch (const ErrorBD&) {
            // Only ErrorBD counts as the expected failure; another exception would leave the test
            // function and be reported as an error.
            fallo = true;
        }
        QVERIFY(fallo);
        QVERIFY(!env.Conexion().EnTransaccion());
        for (const QString& t : kTablas) {
            // A dropped table cannot be counted without a database error, so sqlite_master is
            // asked first.
            if (!env.Valor("Select count(*) From sqlite_master Where name = :n", {{"n", t}}).toInt())
                continue;
            QCOMPARE(Cuenta(env, t, 2), t == "Configura" && ocupado ? 1 : 0);
        }
        // The connection is usable afterwards.
        QCOMPARE(env.Valor("Select count(*) From Empresa").toInt(), 1);
    }
};

QTEST_MAIN(TstProvisiona)
#include "tst_provisiona.moc"
