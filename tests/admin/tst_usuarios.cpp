// Users: the editor stores the password's hash, the user signs in with it as typed.
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include "FixturesAdmin.h"
#include "TEntornoPrueba.h"
#include "admin/TUsuariosEditaF.h"
#include "admin/TUsuariosF.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TInicioSesion.h"
#include "tests/catalogue/Ayudas.h"

namespace {

// Taps row 1 or 2 and types into the sign-in edit as a user would.
void EscribeClave(TUsuariosEditaF* e, int fila, const QString& texto) {
    // The sign-in name (row 1) and the password (row 2) share one edit, so the row has to be
    // tapped first to decide where the text goes. Return then hands it to that row.
    e->Vista->PulsaFila(fila);
    QVERIFY(e->UsuarioContrasena->isVisibleTo(e->Vista));
    e->UsuarioContrasena->setText(texto); // keyClicks takes ASCII only
    QTest::keyClick(e->UsuarioContrasena, Qt::Key_Return);
}

// An administrator (no profile needed) who signs in as LUIS.
TUsuarioDatos Luis() {
    TUsuarioDatos d;
    d.Nombre = QStringLiteral("LUIS");
    d.NUsuario = QStringLiteral("LUIS");
    d.Contrasena = QStringLiteral("Clave#2024");
    d.EsAdmin = true;
    return d;
}

// Signing in counts as possible when the credentials lead to at least one company. A correct
// password therefore still gives false for a user linked to none.
bool EntraCon(const QString& usuario, const QString& contrasena) {
    return !InicioSesion::BuscaEmpresas(*ModuloDeDatos, usuario, contrasena).isEmpty();
}

} // namespace

// The windows live in the globals UsuariosF and UsuariosEditaF, which the tests also read to learn
// whether the editor is open: it is null once the editor has closed. Tests that touch the database
// build their own TEntornoPrueba, so no users carry over.
class TstUsuarios : public QObject {
    Q_OBJECT
private slots:
    // The message history is shared by the whole program; clearing it keeps UltimoMensaje from
    // returning a text left by an earlier test.
    void init() { TMensajes::Historial.clear(); }
    // Runs after a failed test as well, so windows left open don't reach the next one. Windows
    // already closed need no check, as deleting a null pointer does nothing.
    void cleanup() {
        delete UsuariosEditaF;
        delete UsuariosF;
    }

    void elUsuarioCreadoEntraConLaContrasenaComoLaEscribio() {
        // Follows one user through the screens: creation with a refusal on the way, sign-in before
        // and after being linked to a company, and two later changes made from the list.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("insert into PerfilesUsuarios (perfilID, nombre) values (3, 'Cajero')");
        // With two companies the new user is linked to none: the company screen grants them.
        env.Sql("insert into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo) values "
                "(2, 'SEGUNDA', 'XAXX010101000', 1, 1)");
        env.Sql("insert into Configura (empresaID) values (2)");
        UsuariosF = new TUsuariosF();
        UsuariosF->show();
        Espera();
        QCOMPARE(UsuariosF->Vista->Cuenta(), 1);
        UsuariosF->BotonNuevoClick();
        Espera();
        TUsuariosEditaF* e = UsuariosEditaF;
        QVERIFY(e);
        QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Usuario"));
        QCOMPARE(e->Vista->Fila(6).Description, QStringLiteral("SÍ"));
        QCOMPARE(e->Vista->Fila(7).Description, QStringLiteral("MI TIENDA"));
        // Typed in mixed case with an accent; the name is stored as ANA LOPEZ, which the query on
        // the saved row checks below.
        e->Vista->PulsaFila(0);
        e->Descripcion->setText(QStringLiteral("Ana López"));
        QTest::keyClick(e->Descripcion, Qt::Key_Return);
        // Sign-in names are put in capitals and lose their spaces: "ana lopez" becomes ANALOPEZ.
        EscribeClave(e, 1, "ana lopez");
        QCOMPARE(e->Vista->Fila(1).Description, QStringLiteral("ANALOPEZ"));
        // Mixed case, accents, an apostrophe and an inner space: all of it must survive, unlike in
        // the names, which are simplified.
        const QString contrasena = QStringLiteral("Añejo d'Ávila");
        // The outer spaces are dropped. 16 characters are typed and the row shows 13, the length
        // of contrasena.
        EscribeClave(e, 2, "  " + contrasena + " ");
        QCOMPARE(e->Vista->Fila(2).Description.size(), contrasena.size()); // masked, never shown
        QVERIFY(!e->Vista->Fila(2).Description.contains("A"));
        e->Vista->PulsaFila(4); // ¿Accesa App?
        // The first try must fail and leave the editor open, since neither a profile nor
        // administrator rights have been given. What was typed stays, so choosing the profile is
        // enough for the second try.
        e->BotonSiguienteClick();
        Espera();
        QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó un Perfil de Acceso"));
        e->Vista->PulsaFila(5);
        // The first option is the profile Cajero inserted above, which is why perfilID is 3 in the
        // saved row.
        e->ListaPerfiles->PulsaOpcion(0);
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!UsuariosEditaF);

        QCOMPARE(UsuariosF->Vista->Cuenta(), 2);
        const int id = env.Valor("select usuarioID from Usuarios where nUsuario = 'ANALOPEZ'").toInt();
        // A query that finds nothing gives 0 through toInt, so this also proves that the user was
        // stored under ANALOPEZ.
        QVERIFY(id > 1);
        const QString hash =
            env.Valor("select contrasena from Usuarios where usuarioID = :u", {{":u", id}}).toString();
        QVERIFY(hash.startsWith("pbkdf2_sha256$"));
        QVERIFY(!hash.contains(contrasena));
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = :u", {{":u", id}}).toInt(),
                 0);
        // The password is right, but the user has no company yet, so there is nothing to enter.
        // Adding the link is the one change before the next line, which must succeed.
        QVERIFY(!EntraCon("ANALOPEZ", contrasena));
        env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (:u, 1)", {{":u", id}});
        QVERIFY(EntraCon("ANALOPEZ", contrasena));
        // The same password in capitals and with fewer accents must fail: it is compared as typed,
        // without the simplifying done to names.
        QVERIFY(!EntraCon("ANALOPEZ", QStringLiteral("AÑEJO D'AVILA")));
        // The last three digits are activo, accesaMovil and esAdmin: 110 is an active user with
        // access to the app who isn't an administrator.
        QCOMPARE(env.Valor("select nombre || '/' || perfilID || '/' || activo || accesaMovil || esAdmin from "
                           "Usuarios where usuarioID = :u",
                           {{":u", id}})
                     .toString(),
                 QStringLiteral("ANA LOPEZ/3/110"));
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = :u and empresaID = 1",
                           {{":u", id}})
                     .toInt(),
                 1);

        // A change that leaves the password empty keeps it; the editor never loaded it.
        const int fila = UsuariosF->Vista->Elemento(0).Tag == id ? 0 : 1;
        // The row was found by the user's id in Tag, so the test doesn't depend on the order of
        // the list. With two users, if it isn't row 0 it is row 1.
        UsuariosF->ItemClick(fila);
        Espera();
        // The first editor is gone, so the pointer has to be taken again from the global before it
        // is used.
        e = UsuariosEditaF;
        QVERIFY(e);
        QCOMPARE(e->Vista->Fila(2).Description, QString());
        QCOMPARE(e->Vista->Fila(5).Description, QStringLiteral("Cajero"));
        QCOMPARE(e->Vista->Fila(7).Description, QStringLiteral("MI TIENDA"));
        e->Vista->PulsaFila(3); // administrator
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!UsuariosEditaF);
        // The stored hash must be the very same text, not a new hash made from the empty password.
        QCOMPARE(env.Valor("select contrasena from Usuarios where usuarioID = :u", {{":u", id}}).toString(),
                 hash);
        QCOMPARE(env.Valor("select esAdmin from Usuarios where usuarioID = :u", {{":u", id}}).toInt(), 1);
        QVERIFY(EntraCon("ANALOPEZ", contrasena));
        // The list row shows the badge as soon as the editor closes, and loses it the same way.
        QCOMPARE(UsuariosF->Vista->Elemento(fila).Insignia, QStringLiteral("Admin"));
        UsuariosF->ItemClick(fila);
        Espera();
        QVERIFY(UsuariosEditaF);
        // A second tap on the same row takes the right away again. The global is used here because
        // e still points to the editor that has just closed.
        UsuariosEditaF->Vista->PulsaFila(3);
        UsuariosEditaF->BotonSiguienteClick();
        Espera();
        QVERIFY(!UsuariosEditaF);
        QCOMPARE(UsuariosF->Vista->Elemento(fila).Insignia, QString());
    }

    // "¿Es Administrador?" and "¿Accesa App?" drawn green when granted and red when not.
    void interruptoresEnSusColores() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The id 0 opens the editor for a new user, without going through the list.
        UsuariosEditaF = new TUsuariosEditaF(0);
        UsuariosEditaF->show();
        Espera();
        TUsuariosEditaF* e = UsuariosEditaF;
        e->Vista->PulsaFila(3);
        QCOMPARE(e->Vista->Fila(3).Description, QStringLiteral("SÍ"));
        const QColor verde("#008000"), rojo("#FF0000");
        // Row 3 was tapped and row 4 was not, so one test sees both states. Looking for the other
        // colour as well catches a switch drawn in both.
        QVERIFY(PintaEnFila(e, 3, verde));
        QVERIFY(!PintaEnFila(e, 3, rojo));
        QVERIFY(PintaEnFila(e, 4, rojo));
        QVERIFY(!PintaEnFila(e, 4, verde));
    }

    // An empty mensaje means the data is accepted. Apart from the field under test, the rows carry
    // valid values, so the message can't come from another check.
    void verifica_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("perfil");
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QString>("mensaje");
        // A name made of spaces counts as missing.
        QTest::newRow("sin nombre") << " "
                                    << "ana"
                                    << "x" << false << 3 << true << "No especificó el Nombre";
        QTest::newRow("sin usuario") << "Ana"
                                     << ""
                                     << "x" << false << 3 << true << "No especificó el Usuario";
        // For a new user a blank password is refused, while the next row accepts an empty one on a
        // change, where it means that the stored password is kept.
        QTest::newRow("alta sin contraseña")
            << "Ana"
            << "ana"
            << "  " << false << 3 << true << "No especificó la Contraseña de Acceso";
        QTest::newRow("cambio sin contraseña") << "Ana"
                                               << "ana"
                                               << "" << false << 3 << false << "";
        // Profile 0 stands for none chosen. It is refused here and accepted in the last row, where
        // the user is an administrator.
        QTest::newRow("sin perfil") << "Ana"
                                    << "ana"
                                    << "x" << false << 0 << true << "No especificó un Perfil de Acceso";
        QTest::newRow("administrador sin perfil") << "Ana"
                                                  << "ana"
                                                  << "x" << true << 0 << true << "";
    }
    void verifica() {
        QFETCH(QString, nombre);
        QFETCH(QString, usuario);
        QFETCH(QString, contrasena);
        QFETCH(bool, admin);
        QFETCH(int, perfil);
        QFETCH(bool, nuevo);
        QFETCH(QString, mensaje);
        TUsuarioDatos d;
        d.Nombre = nombre;
        d.NUsuario = usuario;
        d.Contrasena = contrasena;
        d.EsAdmin = admin;
        d.PerfilID = perfil;
        // Verifica is static and works on the data alone, so this test needs no database.
        QCOMPARE(UsuariosBD::Verifica(d, nuevo), mensaje);
    }

    // A new user is linked to the selected company only while the database holds one company.
    void enlaceConLaEmpresa_data() {
        QTest::addColumn<int>("empresas");
        QTest::addColumn<int>("enlaces");
        QTest::newRow("una empresa") << 1 << 1;
        QTest::newRow("dos empresas") << 2 << 0;
    }
    void enlaceConLaEmpresa() {
        QFETCH(int, empresas);
        QFETCH(int, enlaces);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The environment starts with one company, so a row is added just for the case of two.
        if (empresas > 1)
            env.Sql("insert into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo) values "
                    "(2, 'SEGUNDA', 'XAXX010101000', 1, 1)");
        const int id = UsuariosBD(ModuloDeDatos->ConexionBD).Inserta(Luis(), 1, 1);
        QVERIFY(id > 1);
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = :u", {{":u", id}}).toInt(),
                 enlaces);
    }

    // A sign-in name another user has is refused as such, on a new user and on a change, with nothing stored.
    void nombreDeUsuarioOcupado() {
        // Goes through the logic class first and then through the editor, which must turn the same
        // refusal into a message.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        UsuariosBD bd(ModuloDeDatos->ConexionBD);
        TUsuarioDatos d = Luis();
        const int luis = bd.Inserta(d, 1, 1);
        QVERIFY(luis > 1);
        d.Nombre = QStringLiteral("OTRO LUIS");
        // Only the full name differs, so the sign-in name LUIS is still taken and Inserta answers
        // 0 instead of an id. With LUIS2 the same data goes in.
        QCOMPARE(bd.Inserta(d, 1, 1), 0);
        d.NUsuario = QStringLiteral("LUIS2");
        const int otro = bd.Inserta(d, 1, 1);
        QVERIFY(otro > luis);
        d.NUsuario = QStringLiteral("LUIS");
        QCOMPARE(bd.Modifica(otro, d, 1, 1), UsuariosBD::Cambio::NombreOcupado);
        // No user has the id otro + 1, and LUIS is taken too: the missing user is what must be
        // reported.
        QCOMPARE(bd.Modifica(otro + 1, d, 1, 1), UsuariosBD::Cambio::NoExiste);
        // Both full names contain LUIS, so the query lists the two users. LUIS2 shows that the
        // refused change left the sign-in name as it was.
        QCOMPARE(
            env.Valor("select group_concat(nUsuario) from Usuarios where nombre like '%LUIS%'").toString(),
            QStringLiteral("LUIS,LUIS2"));
        // The one audit row belongs to the insert that succeeded; the refused insert and the
        // refused changes added none.
        QCOMPARE(env.Valor("select count(*) from AuditoriasSistema where comentarios = 'OTRO LUIS'").toInt(),
                 1);

        // On screen the editor stays open and says why.
        UsuariosEditaF = new TUsuariosEditaF(0);
        UsuariosEditaF->show();
        Espera();
        TUsuariosEditaF* e = UsuariosEditaF;
        e->Vista->PulsaFila(0);
        e->Descripcion->setText(QStringLiteral("Luis Tercero"));
        QTest::keyClick(e->Descripcion, Qt::Key_Return);
        // Typed in small letters, it becomes LUIS and so meets the name already taken.
        EscribeClave(e, 1, "luis");
        EscribeClave(e, 2, "Clave#2025");
        e->Vista->PulsaFila(3); // administrator: no profile needed
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(UsuariosEditaF);
        QCOMPARE(UltimoMensaje(), UsuariosBD::MensajeNombreOcupado());
        // Names are stored in capitals, so TERCERO would match if the user had been saved despite
        // the message.
        QCOMPARE(env.Valor("select count(*) from Usuarios where nombre like '%TERCERO%'").toInt(), 0);
    }
};

QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
