/*
 * Checks how the configuration rows travel between the Configura table, the session with its INI
 * file, and the screen. CargaListas runs first, because CargaValores uses those lists to turn
 * stored ids into texts. It fills one TValorFila per row, Pulsa changes a row as a tap does, and
 * Guarda stores the result. Company settings reach the table at Guarda, whereas a device switch
 * reaches the INI file at the tap. Most tests work on ConfiguracionBD directly, and one opens
 * TConfiguracionF to check its pick lists and a tap.
 */
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "FixturesAdmin.h"
#include "admin/TConfiguracionF.h"
#include "admin/logic/ConfiguracionBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TArchivoINI.h"
#include "core/session/TContextoSesion.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"

namespace {

// Row numbers of the configuration table used below.
enum {
    // These are positions in ConfiguracionBD::Filas() and equally in the vector of TValorFila, so
    // a row inserted or moved there shifts the numbers here. The enum is unscoped so that its
    // names can index both vectors without a cast.
    Series = 0,
    Restaurantes = 2,
    Sonidos = 3,
    Biometricos = 4,
    ClaveSAT = 5,
    MonedaProductos = 6,
    UnidadProductos = 7,
    Municipio = 12,
    EstadoDefault = 13,
    DiasCredito = 14,
    ClienteCot = 16,
    IvaCot = 17,
    DecimalesCot = 19,
    IvaRem = 27,
    MetodoRem = 29,
    TipoPago = 34,
    DecimalesCompras = 45,
};

// Opens the session's INI file through a new object, so the answer comes from what has been
// written and not from a value the session holds in memory.
bool PreferenciaEnArchivo(const QString& clave, bool omision) {
    TArchivoINI archivo(Sesion()->ArchivoINI->FileName());
    return archivo.ReadBool(clave, "QuorvandelVelantro", omision);
}

} // namespace

// The configuration row and the device switches: what is loaded, what a tap does, what saving stores.
class TstConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void filas() {
        // Pins the size of the table, so that adding or removing a row fails here before the
        // shifted row numbers confuse the tests below.
        QCOMPARE(ConfiguracionBD::Filas().size(), 52);
        QCOMPARE(ConfiguracionBD::Filas()[Restaurantes].Clave, QString("controlRestaurantes"));
        QCOMPARE(ConfiguracionBD::Filas()[51].Clave, QString("CxCProrrateo"));
        // 32 company columns are saved.
        QCOMPARE(ConfiguracionBD::Parametros(QVector<TValorFila>(52)).size(), 32);
    }

    void ciclosDeIVA_data() {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<int>("cuatroToques");
        // The tax modes run 1, 2, 3, 4 and back to 1. From 1 the first tap gives 2, "Agregar", and
        // four taps come round to 1 again.
        QTest::newRow("desglosar") << 1 << "Agregar" << 1;
        QTest::newRow("ninguno vuelve a desglosar") << 4 << "Desglosar" << 4;
        // A code outside 1 to 4 has an empty text and is left alone by a tap, rather than being
        // pulled into the cycle.
        QTest::newRow("código 0 no cambia") << 0 << "" << 0;
        QTest::newRow("código 7 no cambia") << 7 << "" << 7;
    }
    void ciclosDeIVA() {
        QFETCH(int, inicial);
        QFETCH(QString, primera);
        QFETCH(int, cuatroToques);
        TContextoSesion ctx;
        TValorFila v;
        v.Numero = inicial;
        // The text is set as loading would set it, so that a tap which changes nothing is compared
        // with the right text.
        v.Texto = ConfiguracionBD::TextoModoIVA(inicial);
        ConfiguracionBD::Pulsa(IvaCot, v, ctx);
        QCOMPARE(v.Texto, primera);
        // With the tap above these three make four, one full turn of the cycle.
        for (int i = 0; i < 3; ++i)
            ConfiguracionBD::Pulsa(IvaCot, v, ctx);
        // Numero can hold a fraction, as the credit days further down do, hence the cast before
        // comparing.
        QCOMPARE(int(v.Numero), cuatroToques);
    }

    // Load, change company and device rows, save, load again.
    void idaYVuelta() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        // The ids are looked up by description because the test does not fix them when it seeds
        // the tables.
        const int pieza = env.Valor("Select id From Unidades Where unidad = 'PIEZA'").toInt();
        const int efectivo = env.Valor("Select id From FEMetodosPago Where empresaID = 1 and descripcion = "
                                       "'EFECTIVO'")
                                 .toInt();
        const int cliente = env.Valor("Select id From Clientes Where empresaID = 1").toInt();
        env.Sql(
            "Update Configura Set series = 0, claveSATProductos = '01010101', monedaIDProductos = 2, "
            "unidadIDProductos = :u, estadoDefault = 20, diasCreditoCliente = 15, ClienteDefaultCot = :c, "
            "desglosaCot = 1, desglosaRem = 2, femetodoidrem = :e, tipoPagoRemision = 1 Where empresaID = 1",
            {{"u", pieza}, {"c", cliente}, {"e", efectivo}});
        // Decimals and sounds belong to the session and not to the Configura row; CargaValores
        // gets them through its session argument.
        Sesion()->NumeroDecimalesCotizacion = 3;
        Sesion()->UtilizarSonidos = true;

        ConfiguracionBD bd(env.Conexion());
        const TListasConfiguracion listas = bd.CargaListas(1);
        QCOMPARE(listas.Unidades.size(), 2);
        QCOMPARE(listas.Monedas.size(), 3);
        QCOMPARE(listas.Clientes.first().Caption, QString("ANA LOPEZ HIDALGO 12"));
        QCOMPARE(listas.Clientes.first().Icono, QString("Mujer"));
        QVector<TValorFila> v;
        QVERIFY(bd.CargaValores(1, *Sesion(), listas, v));
        QCOMPARE(v[MonedaProductos].Texto, QString("DOLARES"));
        QCOMPARE(v[UnidadProductos].Texto, QString("PIEZA"));
        QCOMPARE(v[EstadoDefault].Texto, QString("OAXACA"));
        // The row shows the name alone, while the same customer's caption in the pick list adds
        // the address.
        QCOMPARE(v[ClienteCot].Texto, QString("ANA LOPEZ"));
        QCOMPARE(v[IvaRem].Texto, QString("Agregar"));
        QCOMPARE(v[MetodoRem].Texto, QString("EFECTIVO"));
        QCOMPARE(v[TipoPago].Texto, QString("Contado"));
        QCOMPARE(v[DecimalesCot].Texto, QString("3"));
        QCOMPARE(v[Sonidos].Texto, QString::fromUtf8("SÍ"));

        // A device switch is in the file at the tap, before any save.
        QVERIFY(ConfiguracionBD::Pulsa(Sonidos, v[Sonidos], *Sesion()));
        QCOMPARE(Sesion()->UtilizarSonidos, false);
        // The default passed is the opposite of the expected value, so a key missing from the file
        // would fail the check.
        QCOMPARE(PreferenciaEnArchivo("UtilizarSonidos", true), false);
        // Biometrics keep the user name and never a password.
        ConfiguracionBD::Pulsa(Biometricos, v[Biometricos], *Sesion(), "admin");
        QVERIFY(Sesion()->UtilizarBiometricos);
        QCOMPARE(TArchivoINI(Sesion()->ArchivoINI->FileName())
                     .ReadString("UltimoUsuarioBiometricos", "QuorvandelVelantro", ""),
                 QString("admin"));
        QFile ini(Sesion()->ArchivoINI->FileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("Secreta#123"));

        // Each tap moves a value away from what was loaded: series 0 to 1, the tax mode 1 to 2,
        // the payment type 1 to 0. The select after Guarda looks for exactly these numbers.
        ConfiguracionBD::Pulsa(Series, v[Series], *Sesion());
        ConfiguracionBD::Pulsa(Restaurantes, v[Restaurantes], *Sesion());
        ConfiguracionBD::Pulsa(IvaCot, v[IvaCot], *Sesion());
        ConfiguracionBD::Pulsa(TipoPago, v[TipoPago], *Sesion());
        // The trailing space must be gone from the stored key.
        v[ClaveSAT].Texto = "50202301 ";
        v[Municipio].Texto = "   "; // blank: stored as NULL
        // Credit days are cut to a whole number, not rounded: 2.9 is stored as 2.
        v[DiasCredito] = {"2.9", false, 2.9, QString()};
        // Only Numero changes and Texto still says "3", so the 4 found after saving shows that
        // decimals are saved from the number.
        v[DecimalesCot].Numero = 4;
        v[DecimalesCompras].Numero = 1;
        bd.Guarda(1, v, *Sesion());

        QCOMPARE(Sesion()->NumeroDecimalesCotizacion, 4);
        QCOMPARE(Sesion()->NumeroDecimalesCompras, 1);
        // The default of -1 cannot be mistaken for the saved 1, so this proves the key was written
        // to the file.
        QCOMPARE(TArchivoINI(Sesion()->ArchivoINI->FileName())
                     .ReadInteger("NumeroDecimalesCompras", "QuorvandelVelantro", -1),
                 1);
        const TResultadoBD r =
            env.Sql("Select series, controlRestaurantes, desglosaCot, tipoPagoRemision, "
                    "claveSATProductos, municipioDefault, diasCreditoCliente, unidadIDProductos "
                    "From Configura Where empresaID = 1");
        QCOMPARE(r.Filas[0][0].toInt(), 1);
        QCOMPARE(r.Filas[0][1].toInt(), 1);
        QCOMPARE(r.Filas[0][2].toInt(), 2);
        QCOMPARE(r.Filas[0][3].toInt(), 0);
        QCOMPARE(r.Filas[0][4].toString(), QString("50202301"));
        QVERIFY(r.Filas[0][5].isNull());
        QCOMPARE(r.Filas[0][6].toInt(), 2);
        // The unit was never tapped and must come through the save unchanged.
        QCOMPARE(r.Filas[0][7].toInt(), pieza);

        // A new vector and newly loaded lists make these texts come from what was stored, not from
        // the edited rows.
        QVector<TValorFila> otra;
        QVERIFY(bd.CargaValores(1, *Sesion(), bd.CargaListas(1), otra));
        QCOMPARE(otra[IvaCot].Texto, QString("Agregar"));
        QCOMPARE(otra[TipoPago].Texto, QString::fromUtf8("Crédito"));
        QCOMPARE(otra[Restaurantes].Texto, QString::fromUtf8("SÍ"));
        QCOMPARE(otra[Sonidos].Texto, QString("NO"));
    }

    // Saving untouched rows writes back what was loaded, except a list id no longer listed (NULL) and a
    // tax mode outside 1-4 (0).
    void guardarSinTocar() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        // Currency 99 is in no list and tax mode 9 is out of range, so both are replaced on
        // saving. Currency 3 exists and must survive, as must the switch and the decimals.
        env.Sql(
            "Update Configura Set monedaIDRem = 99, desglosaRM = 9, monedaIDCot = 3, remSinExistencia = 1, "
            "DecimalesCantKioskoPV = 2 Where empresaID = 1");
        ConfiguracionBD bd(env.Conexion());
        QVector<TValorFila> v;
        QVERIFY(bd.CargaValores(1, *Sesion(), bd.CargaListas(1), v));
        bd.Guarda(1, v, *Sesion());
        const TResultadoBD r = env.Sql("Select monedaIDRem, desglosaRM, monedaIDCot, remSinExistencia, "
                                       "DecimalesCantKioskoPV From Configura Where empresaID = 1");
        QVERIFY(r.Filas[0][0].isNull());
        QCOMPARE(r.Filas[0][1].toInt(), 0);
        QCOMPARE(r.Filas[0][2].toInt(), 3);
        QCOMPARE(r.Filas[0][3].toInt(), 1);
        QCOMPARE(r.Filas[0][4].toInt(), 2);
    }

    // The screen's pick lists: each unit with its SAT key beside it, each customer with the picture of
    // its kind, no heading and the count under them.
    void listasDeLaPantalla() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        // Both new customers have esHombre 1, yet ABARROTES SA is expected with the company
        // picture. Its RFC has the 12 characters of a legal entity; a person's has 13.
        env.Sql("Insert Into Clientes (empresaID, nombre, telefono, rfc, esHombre) Values "
                "(1, 'ABARROTES SA', '', 'ABA800101AB1', 1), (1, 'LUIS', '555', '', 1)");
        auto* f = new TConfiguracionF();
        f->show();
        // The lists fill some time after show(), so this waits for the seeded customer and the two
        // added above.
        QTRY_COMPARE(f->ListaClientes->Cuenta(), 3);
        QCOMPARE(f->ListaUnidades->Cuenta(), 2);
        QStringList unidades;
        for (int i = 0; i < f->ListaUnidades->Cuenta(); ++i)
            unidades << f->ListaUnidades->Opcion(i).Caption + ":" + f->ListaUnidades->Opcion(i).Insignia;
        QCOMPARE(unidades, QStringList({"KILO:KGM", "PIEZA:H87"}));
        // Widgets released with deleteLater are still children until this event is handled;
        // without it findChildren could count labels that are already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList insignias;
        for (const QLabel* l : f->ListaUnidades->findChildren<QLabel*>("Insignia"))
            insignias << l->text();
        // The order in which findChildren returns labels is not the order on screen, so the badges
        // are sorted before comparing.
        insignias.sort();
        QCOMPARE(insignias, QStringList({"H87", "KGM"}));
        auto* vista = f->ListaClientes->findChild<QListWidget*>();
        const QStringList iconos{"Empresa", "Mujer", "Hombre"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f->ListaClientes->Opcion(i).Icono, iconos[i]);
            // Equal cache keys mean both icons share the same data, so this checks the picture
            // really drawn and not just its name.
            QCOMPARE(vista->item(i)->icon().cacheKey(), IconoRecurso(iconos[i]).cacheKey());
        }
        QVERIFY(!f->ListaClientes->CategoriaVisible());
        QVERIFY(f->ListaUnidades->CategoriaVisible());
        QCOMPARE(f->ListaClientes->TextoPie(), QString("Número de Registros: 3"));
        QVERIFY2(IconosFaltantes().isEmpty(), qPrintable(IconosFaltantes().join(", ")));
        // The biometric switch records the name typed to sign in, not the user's full name.
        Sesion()->NombreUsuario = QStringLiteral("ANA LÓPEZ");
        Sesion()->NombreInicio = QStringLiteral("ana");
        // Switched off first, so that the tap turns biometrics on and records the name.
        Sesion()->UtilizarBiometricos = false;
        f->ItemClick(Biometricos);
        QVERIFY(Sesion()->UtilizarBiometricos);
        QCOMPARE(TArchivoINI(Sesion()->ArchivoINI->FileName())
                     .ReadString("UltimoUsuarioBiometricos", "QuorvandelVelantro", ""),
                 QString("ana"));
        // The form goes before env leaves scope, so it does not outlive the test database.
        delete f;
    }

    // Without a Configura row: nothing loads, saving changes no row but sets both decimals to 0.
    void sinFilaDeConfiguracion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        env.Sql("Delete From Configura");
        // A value other than 0, so that the reset made by Guarda can be seen below.
        Sesion()->NumeroDecimalesCotizacion = 3;
        ConfiguracionBD bd(env.Conexion());
        const TListasConfiguracion l = bd.CargaListas(1);
        // Units and customers were seeded, but their lists come back empty without the company's
        // Configura row; the states do not depend on it.
        QVERIFY(l.Unidades.isEmpty() && l.Clientes.isEmpty() && !l.Estados.isEmpty());
        // Sized by hand because CargaValores loads nothing here and Guarda still needs an entry
        // for each row. The default entries hold 0, which is what the decimals become.
        QVector<TValorFila> v(ConfiguracionBD::Filas().size());
        QVERIFY(!bd.CargaValores(1, *Sesion(), l, v));
        bd.Guarda(1, v, *Sesion());
        // Saving only updates an existing row; it does not insert the missing one.
        QCOMPARE(env.Valor("Select count(*) From Configura").toInt(), 0);
        QCOMPARE(Sesion()->NumeroDecimalesCotizacion, 0);
    }
};

QTEST_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
