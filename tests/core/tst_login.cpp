/*
 * Tests signing in, from the text typed in the login frame to the opened menu or the refusal
 * shown. Conecta enters the four values, presses the button and returns once the Conectar timer
 * has run, so a test can judge the outcome at once: MenuPrimarioF is set after a success, and
 * Ultimo gives the message after a refusal. Tests that need a server create a TEntornoPrueba
 * first, seed its tables with Sql and connect to its port. Two further tests cover the terms
 * window and the building of the service address, the latter without any server.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/THashContrasena.h"
#include "core/session/TInicioSesion.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "shell/TTerminosYCondicionesF.h"
#include "ui/TReproductorAudio.h"

namespace {
// Fills the frame, presses "Conectar" and waits for the sign-in step to run.
void Conecta(const QString& servidor, const QString& puerto, const QString& usuario,
             const QString& contrasena) {
    TCuadroLogeo* c = QuorvandelF->VentanaDeLogeo;
    c->ServidorUsuario->setText(servidor);
    c->ServidorPuerto->setText(puerto);
    c->NombreUsuario->setText(usuario);
    c->ContrasenaUsuario->setText(contrasena);
    QTest::mouseClick(c->AuthenticateRectBTN, Qt::LeftButton);
    // The click only arms the timer; the sign-in itself runs later from the event loop. Checking
    // that it is armed keeps the wait below from passing at once when the click did nothing.
    QVERIFY(QuorvandelF->Conectar->isActive());
    QTRY_VERIFY(!QuorvandelF->Conectar->isActive());
}
// Gives an empty text when nothing was shown, since last() must not be called on an empty list.
// The tests also print it as the reason when the menu did not open.
QString Ultimo() {
    return TMensajes::Historial.isEmpty() ? QString() : TMensajes::Historial.last();
}
} // namespace

class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    // Deleting null does nothing, so tests whose sign-in was refused need no special case.
    void cleanup() { delete MenuPrimarioF; }

    void camposVaciosEnOrdenSinContactarAlServidor() {
        TMensajes::Automatico = true;
        // Calls the helper at the end of the class, not a constructor. It fills dir_, which is
        // null until then and is dereferenced for the ini path below.
        TemporaryDir();
        ModuloDeDatos = new TModuloDeDatos();
        new TQuorvandelF(dir_->filePath("q.ini"));
        // All four fields are reported in one press, in the order of the frame. The port holds
        // three blanks and is still reported as missing.
        Conecta("", "   ", "", "");
        QCOMPARE(TMensajes::Historial, (QStringList{"Ingrese el Dominio ó IP", "Ingrese el Puerto",
                                                    "Ingrese Usuario", "Ingrese Contraseña"}));
        QVERIFY(!ModuloDeDatos->ConexionBD->Connected());
        // Incomplete input must not use up one of the permitted attempts.
        QCOMPARE(QuorvandelF->Intentos, 0);
        TMensajes::Historial.clear();
        Conecta("127.0.0.1", "8088", "admin", "");
        QCOMPARE(TMensajes::Historial, QStringList{"Ingrese Contraseña"});
        delete QuorvandelF;
        delete ModuloDeDatos;
    }

    void administradorEntraYVeSusEmpresas() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Each row probes one condition of the company list: 4 has a Configura row but is
        // inactive, 5 is active but has no Configura row, and neither may appear. Company 3 is
        // inserted before 2, yet the list expected below puts SEGUNDA first, so insertion order
        // does not decide.
        env.Sql("insert into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo) values "
                "(3, 'TERCERA', 'GOMA800101AB1', 0, 1), (2, 'SEGUNDA', 'XAXX010101000', null, 1), "
                "(4, 'INACTIVA', 'XAXX010101000', 1, 0), (5, 'SIN CONFIGURA', 'XAXX010101000', 1, 1)");
        env.Sql("insert into Configura (empresaID, controlRestaurantes) values (2, 1), (3, 0), (4, 0)");
        // Cleared so that the values checked after signing in can only come from the sign-in.
        QuorvandelF->EmpresaIDSeleccionada.clear();
        QuorvandelF->EsAdmin = 0;
        // Blanks around the server, user and password are tolerated; the server label checked
        // below shows the address without them.
        Conecta(" 127.0.0.1 ", QString::number(env.Puerto()), " admin ", " Secreta#123 ");
        QVERIFY2(MenuPrimarioF, qPrintable(Ultimo()));
        QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString("1"));
        QCOMPARE(QuorvandelF->EsAdmin, 1);
        QCOMPARE(QuorvandelF->UsuarioID, QString("1"));
        QCOMPARE(MenuPrimarioF->NombreEmpresa->text(), QString("MI TIENDA"));
        QCOMPARE(MenuPrimarioF->DireccionIPServidor->text(),
                 QString("Servidor: 127.0.0.1 [%1]").arg(env.Puerto()));
        QCOMPARE(ModuloDeDatos->DatosEmpresa->FieldByName("empresaID").AsInteger(), 1);
        QVERIFY(QuorvandelF->ReproductorAudio->Reproducidos.contains("Salir.mp3"));
        QTRY_VERIFY(QuorvandelF->isHidden());

        const auto filas = InicioSesion::BuscaEmpresas(*ModuloDeDatos, "admin", "Secreta#123");
        QStringList nombres, iconos;
        for (const auto& f : filas) {
            nombres << f.NombreEmpresa;
            iconos << InicioSesion::IconoEmpresa(f.Rfc, f.esHombre);
            // ID2 is 1 in an administrator's rows and 0 in those of an ordinary user, as the next
            // test checks.
            QCOMPARE(f.ID2, 1);
        }
        QCOMPARE(nombres, (QStringList{"MI TIENDA", "SEGUNDA", "TERCERA"}));
        // SEGUNDA has a null esHombre and still gets "Hombre"; TERCERA has 0 and gets "Mujer".
        QCOMPARE(iconos, (QStringList{"Empresa", "Hombre", "Mujer"}));
        QVERIFY(filas[1].controlRestaurantes);
    }

    void usuarioVeSoloSusEmpresasYApostrofeEnContrasena() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("insert into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo) values "
                "(2, 'SEGUNDA', 'XAXX010101000', 1, 1)");
        env.Sql("insert into Configura (empresaID) values (2)");
        env.Sql(
            "insert into Usuarios (usuarioID, nombre, nUsuario, Contrasena, esAdmin, activo, accesaMovil) "
            "values (7, 'O''NEIL', 'o''neil', :c, 0, 1, 1)",
            {{":c", HashContrasena::Genera("d'Artagnan 1", 1000)}});
        // The user is linked to company 2 only, so company 1 must neither be opened nor be listed.
        env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (7, 2)");
        // Both the name and the password carry an apostrophe, which would end a quoted SQL literal
        // early if the text were pasted into the statement as typed.
        Conecta("127.0.0.1", QString::number(env.Puerto()), "o'neil", "d'Artagnan 1");
        QVERIFY2(MenuPrimarioF, qPrintable(Ultimo()));
        QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString("2"));
        QCOMPARE(QuorvandelF->EsAdmin, 0);
        QCOMPARE(QuorvandelF->IDusuario, 7);
        QCOMPARE(QuorvandelF->NombreDeUsuario, QString("O'NEIL"));
        const auto filas = InicioSesion::BuscaEmpresas(*ModuloDeDatos, "o'neil", "d'Artagnan 1");
        // Guards the index in the next line: a failed comparison leaves the test before filas[0]
        // is read.
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].ID2, 0);
        // The stored hash is not a password: typing it is refused.
        const QString hash = env.Valor("select Contrasena from Usuarios where usuarioID = 7").toString();
        QVERIFY(InicioSesion::BuscaEmpresas(*ModuloDeDatos, "o'neil", hash).isEmpty());
        // Differs from the right password only in the case of one letter, and must be refused.
        QVERIFY(InicioSesion::BuscaEmpresas(*ModuloDeDatos, "o'neil", "d'artagnan 1").isEmpty());
    }

    // The name as typed finds the name as the editor stored it (upper case, no blanks); a right password
    // without any company to open is told so, not blamed on the password.
    void nombreComoSeEscribioYUsuarioSinEmpresa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql(
            "insert into Usuarios (usuarioID, nombre, nUsuario, Contrasena, esAdmin, activo, accesaMovil) "
            "values (8, 'CAJERO UNO', 'CAJA1', :c, 0, 1, 1)",
            {{":c", HashContrasena::Genera("Clave 1", 1000)}});
        const QString puerto = QString::number(env.Puerto());
        Conecta("127.0.0.1", puerto, "caja1", "Clave 1");
        // User 8 has no UsuariosEmpresa row yet, so the right password finds nothing to open.
        QVERIFY(!MenuPrimarioF);
        QCOMPARE(Ultimo(), QString::fromUtf8("El usuario no tiene acceso a ninguna empresa. Solicite al "
                                             "administrador que se lo otorgue."));
        Conecta("127.0.0.1", puerto, "caja1", "Clave 2");
        QCOMPARE(Ultimo(), QString::fromUtf8("Usuario y/o Contraseña erróneas"));
        env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (8, 1)");
        // The blank inside the name goes too: " caja 1 " has to reach the stored CAJA1.
        Conecta("127.0.0.1", puerto, " caja 1 ", "Clave 1");
        QVERIFY2(MenuPrimarioF, qPrintable(Ultimo()));
        QCOMPARE(QuorvandelF->IDusuario, 8);
    }

    void tresRechazosBloqueanYLaConexionFallidaNoCuenta() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        const QString puerto = QString::number(env.Puerto());
        // User 1 is the administrator; without accesaMovil even a right password is refused, and
        // that refusal counts as the first attempt.
        env.Sql("update Usuarios set accesaMovil = 0 where usuarioID = 1");
        Conecta("127.0.0.1", puerto, "admin", "Secreta#123"); // no access to this application
        QCOMPARE(Ultimo(), QString::fromUtf8("El usuario no tiene acceso a esta aplicación. Solicite al "
                                             "administrador que se lo otorgue."));
        env.Sql("update Usuarios set accesaMovil = 1 where usuarioID = 1");
        Conecta("127.0.0.1", "1", "admin", "Secreta#123"); // nobody listens there
        QCOMPARE(Ultimo(), QString("Error de conexión, verifique los datos introducidos."));
        // Still 1, from the refusal above: the failed connection added nothing. The wrong password
        // then makes 2 and the unknown user 3.
        QCOMPARE(QuorvandelF->Intentos, 1);
        // The port typed is saved even though the connection failed.
        QCOMPARE(QuorvandelF->ArchivoINI->ReadString("PuertoWEBService", "QuorvandelVelantro", ""),
                 QString("1"));
        Conecta("127.0.0.1", puerto, "admin", "mala");
        Conecta("127.0.0.1", puerto, "nadie", "Secreta#123");
        QCOMPARE(QuorvandelF->Intentos, 3);
        // Everything is right this time, but with Intentos at 3 the sign-in is turned down all the
        // same.
        Conecta("127.0.0.1", puerto, "admin", "Secreta#123");
        QCOMPARE(Ultimo(), QString("Rebasó intentos permitidos."));
        QVERIFY(!MenuPrimarioF);
    }

    void terminosDesdeElPie() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        QLabel* pie = QuorvandelF->VentanaDeLogeo->ExperienceText;
        QVERIFY(pie->text().startsWith("Términos y Condiciones\nVersión Velantro "));
        QTest::mouseClick(pie, Qt::LeftButton);
        QVERIFY(TerminosYCondicionesF);
        auto* texto = TerminosYCondicionesF->findChild<QPlainTextEdit*>("TerminosYCondiciones");
        // The null test comes first, so a box missing under that object name fails the check
        // instead of crashing.
        QVERIFY(texto && texto->isReadOnly());
        QVERIFY(texto->toPlainText().contains("1. Proemio"));
        QTest::mouseClick(TerminosYCondicionesF->BotonAnterior, Qt::LeftButton);
        // The window goes away later from the event loop, and its global becomes null with it.
        QTRY_VERIFY(!TerminosYCondicionesF);
        QVERIFY(QuorvandelF->ReproductorAudio->Reproducidos.contains("Regresar.mp3"));
    }

    void normalizaDireccion_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("IPv4") << "192.0.2.7"
                              << "8088"
                              << "http://192.0.2.7:8088/R/";
        QTest::newRow("puerto 80 se omite") << "tienda.example"
                                            << "80"
                                            << "http://tienda.example/R/";
        QTest::newRow("IPv6 entre corchetes") << "::1"
                                              << "8088"
                                              << "http://[::1]:8088/R/";
        QTest::newRow("IPv6 ya con corchetes") << "[fe80::1]"
                                               << "80"
                                               << "http://[fe80::1]/R/";
        // Names under .invalid are reserved never to resolve, so this row shows that a failed
        // lookup does not lead to brackets.
        QTest::newRow("nombre que no resuelve no es IPv6") << "no-existe.invalid"
                                                           << "9000"
                                                           << "http://no-existe.invalid:9000/R/";
    }
    void normalizaDireccion() {
        // QFETCH finds the columns by variable name, so these names and types must match those
        // declared in normalizaDireccion_data.
        QFETCH(QString, servidor);
        QFETCH(QString, puerto);
        QFETCH(QString, esperado);
        QCOMPARE(InicioSesion::NormalizaDireccion(servidor, puerto, "/R/"), esperado);
    }

private:
    void TemporaryDir() { dir_ = std::make_unique<QTemporaryDir>(); }
    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
