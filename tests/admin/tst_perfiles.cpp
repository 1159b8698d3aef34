// Access profiles: the editor's switches stored in the rights tables and read back by the main menu.
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include "FixturesAdmin.h"
#include "TEntornoPrueba.h"
#include "admin/TPerfilesEditaF.h"
#include "admin/TPerfilesF.h"
#include "admin/logic/UsuariosBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TContratoPermisos.h"
#include "core/session/TInicioSesion.h"
#include "shell/TMenuPrimarioF.h"
#include "tests/catalogue/Ayudas.h"

namespace {

// Signs the user in as the login window does and answers the drawer items the menu then shows.
QStringList MenuDe(int usuarioID) {
    // With the administrator flag off, the menu is built for an ordinary user, so the result
    // depends on the rights stored for that user's profile. The identifier is set both as a number
    // and as text.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->IDusuario = usuarioID;
    QuorvandelF->UsuarioID = QString::number(usuarioID);
    TFilaEmpresaSesion f;
    f.empresaID = 1;
    f.NombreEmpresa = QStringLiteral("MI TIENDA");
    f.Rfc = QStringLiteral("AAA010101AAA");
    MenuPrimarioF = new TMenuPrimarioF({f}, QStringLiteral("Servidor: 127.0.0.1 [80]"));
    MenuPrimarioF->Inicia();
    QStringList n;
    // The wait keeps the event loop running so the menu's start timer can fire. On a timeout the
    // one-line list fails the caller's comparison with a readable text, since a QVERIFY cannot be
    // used in a function that returns a value.
    if (!QTest::qWaitFor([] { return !MenuPrimarioF->TemporizadorInicial->isActive(); }))
        return {QStringLiteral("menu did not start")};
    // Names are collected in index order, so callers compare the order of the drawer as well as
    // its contents.
    for (int i = 0; i < OpcionMenu::Total; ++i)
        if (MenuPrimarioF->OpcionVisible(i))
            n << TOpcionesMenuLateral::Opcion(i).Componente;
    delete MenuPrimarioF;
    // Leaves the session as administrator with user 1 for the steps that follow; the fixture's
    // forms are used under that user.
    QuorvandelF->EsAdmin = 1;
    QuorvandelF->IDusuario = 1;
    return n;
}

// Creates a user who holds the given profile. The result serves as the usuarioID, both to sign in
// through MenuDe and to address the row in SQL.
int Usuario(const QString& nUsuario, int perfilID) {
    TUsuarioDatos d;
    d.Nombre = nUsuario;
    d.NUsuario = nUsuario;
    d.Contrasena = QStringLiteral("clave");
    d.AccesaMovil = true;
    d.PerfilID = perfilID;
    return UsuariosBD(ModuloDeDatos->ConexionBD).Inserta(d, 1, 1);
}

} // namespace

// Each test creates its own TEntornoPrueba first, because the forms and PerfilesBD work on its
// database. Forms are reached through the globals PerfilesF and PerfilesEditaF, which is why
// cleanup can remove them whatever point the test reached.
class TstPerfiles : public QObject {
    Q_OBJECT
private slots:
    // The message history is static and outlives a test, so it is emptied before each one.
    void init() { TMensajes::Historial.clear(); }
    // Runs even when a failed check has returned early from the test. Deleting a null pointer does
    // nothing, so an editor that already closed needs no special case. The test's local
    // environment has been destroyed by this point.
    void cleanup() {
        delete PerfilesEditaF;
        delete PerfilesF;
    }

    // Follows one profile through its whole life: created in the editor, checked in the tables,
    // seen in a user's menu, then reopened, changed and seen in the menu again.
    void losDerechosGuardadosLlegaAlMenu() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        PerfilesF = new TPerfilesF();
        PerfilesF->show();
        Espera();
        PerfilesF->BotonNuevoClick();
        Espera();
        TPerfilesEditaF* e = PerfilesEditaF;
        QVERIFY(e);
        QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Perfil"));
        // Row 0 is the name and the rights start at row 1, so a row number used here is also the
        // index into TPerfilDatos::Derecho.
        QCOMPARE(e->Vista->Cuenta(), 52);
        // Mixed case and an apostrophe test two things at once: the name is recased to "Cajero
        // d'turno", and the quote must reach the database intact.
        EscribeFila(e, 0, "CAJERO d'Turno");
        QCOMPARE(e->Vista->Fila(0).Description, QStringLiteral("Cajero d'turno"));
        // Customers, sales notes, statistics, cancelling a sales note; the monitor row alone stores nothing.
        for (int fila : {1, 9, 14, 25, 13})
            e->Vista->PulsaFila(fila);
        QCOMPARE(e->Vista->Fila(9).Description, QStringLiteral("SÍ"));
        e->BotonSiguienteClick();
        Espera();
        // The global is null once the editor has closed, which is how the test knows the profile
        // was accepted.
        QVERIFY(!PerfilesEditaF);
        QCOMPARE(PerfilesF->Vista->Cuenta(), 1);
        // The list row carries the perfilID in its Tag; the queries below depend on it.
        const int perfil = PerfilesF->Vista->Elemento(0).Tag;
        QCOMPARE(
            env.Valor("select nombre from PerfilesUsuarios where perfilID = :p", {{":p", perfil}}).toString(),
            QStringLiteral("Cajero d'turno"));
        // The 25 menu keys get a row whether granted or not. A group adds its own row only when
        // something under it is granted, here Catálogos and Ventas, hence 27. A profile with
        // customers alone gives 26, as the delete test shows.
        QCOMPARE(
            env.Valor("select count(*) from PermisosSistema where perfilID = :p", {{":p", perfil}}).toInt(),
            25 + 2);
        // Of the 27 rows only these five hold 4: three granted keys and two group rows, each group
        // ahead of its first key. Cancelling a sales note is absent because it is stored in the
        // sales rights table.
        QCOMPARE(
            env.Valor("select group_concat(menú, '|') from PermisosSistema where perfilID = :p and acceso "
                      "= 4",
                      {{":p", perfil}})
                .toString()
                .split('|'),
            QStringList({"Catálogos (TabCatalogos)", "Clientes (BarManagerBar3)", "Ventas (TabVentas)",
                         "Remisión (BarManagerBar11)", "Graficas (BarManagerBar14)"}));
        // A sum of 1 shows that one of the two cancel flags is set and the other is not, so the
        // switch for sales notes does not also grant cancelling invoices.
        QCOMPARE(
            env.Valor(
                   "select cancelarRemision + cancelarCFDI from PerfilesUsuariosVentas where perfilID = :p",
                   {{":p", perfil}})
                .toInt(),
            1);
        QCOMPARE(
            env.Valor("select count(*) from AuditoriasSistema where moduloSistema = 'Seguridad del Sistema "
                      "-> Perfiles'")
                .toInt(),
            1);

        const int usuario = Usuario("CAJERO", perfil);
        // The session entries appear although no switch was set for them; the other buttons come
        // from the customers, sales notes and statistics rights.
        QCOMPARE(MenuDe(usuario),
                 QStringList({"Catalogos", "BotonClientes", "Modulos", "BotonVentas", "Consultas",
                              "BotonGraficas", "SesionSistema", "BotonFinalizarSesion"}));

        // Reopened, the switches are those stored; granting receivables later adds its group row too.
        PerfilesF->ItemClick(0);
        Espera();
        // Opening the profile creates a new editor, so e must be taken again; its old value points
        // to the one that closed.
        e = PerfilesEditaF;
        QVERIFY(e);
        QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Perfil"));
        // A fresh TPerfilDatos has no rights, so comparing whole sets also proves that nothing
        // extra came back. Row 13 was switched on earlier but is missing here, since it stores
        // nothing.
        TPerfilDatos esperado;
        esperado.Nombre = QStringLiteral("Cajero d'turno");
        for (int fila : {1, 9, 14, 25})
            esperado.Derecho[fila] = true;
        QCOMPARE(e->Datos().Derecho, esperado.Derecho);
        // A press toggles: row 1 was on and goes off, row 44 was off and goes on. The menu below
        // therefore loses Catalogos with BotonClientes and gains BotonCxC.
        for (int fila : {1, 44})
            e->Vista->PulsaFila(fila);
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!PerfilesEditaF);
        QCOMPARE(MenuDe(usuario), QStringList({"Modulos", "BotonVentas", "BotonCxC", "Consultas",
                                               "BotonGraficas", "SesionSistema", "BotonFinalizarSesion"}));
    }

    void perfilSinTablasDeDerechosCargaSusMenus() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Plain SQL bypasses PerfilesBD, leaving a profile with a name and three menu rows but
        // nothing in the sales, purchases or receivables rights tables.
        env.Sql("insert into PerfilesUsuarios (perfilID, nombre) values (5, 'Antiguo')");
        env.Sql("insert into PermisosSistema (perfilID, menú, acceso) values (5, 'CLIENTES "
                "(BARMANAGERBAR3)', 4), "
                "(5, 'Graficas (BarManagerBar14)', 3), (5, 'Monedas (BarManagerBar31)', 3)");
        PerfilesBD bd(ModuloDeDatos->ConexionBD);
        TPerfilDatos d;
        QVERIFY(bd.Carga(5, d));
        QCOMPARE(d.Nombre, QStringLiteral("Antiguo"));
        QVERIFY(d.Derecho[1]);   // key matched without regard to case
        QVERIFY(d.Derecho[14]);  // statistics: any level above 2
        QVERIFY(!d.Derecho[6]);  // other keys: only 4
        QVERIFY(!d.Derecho[16]); // no sales rights row: off
        // Saving this right needs a row in PerfilesUsuariosVentas that does not exist yet, so
        // Modifica has to create it; an update alone would change nothing.
        d.Derecho[16] = true;
        QVERIFY(bd.Modifica(5, d, 1, 1));
        QCOMPARE(env.Valor("select precio1 from PerfilesUsuariosVentas where perfilID = 5").toInt(), 1);
        // The three old rows, one of them in capitals, end up within the usual 27 instead of being
        // kept beside them.
        QCOMPARE(env.Valor("select count(*) from PermisosSistema where perfilID = 5").toInt(), 25 + 2);
        // An unknown profile is refused, and the refusal must leave no orphan rights behind.
        QVERIFY(!bd.Modifica(99, d, 1, 1));
        QCOMPARE(env.Valor("select count(*) from PermisosSistema where perfilID = 99").toInt(), 0);
    }

    // A stored right reads as sign-in reads it (the viewer keys above 2), and the editor confirmed with a
    // switch untouched stores the value it read; a switch the user changed stores 4 or 2.
    void accesoGuardadoSeConserva_data() {
        // The key is a number in ContratoPermisos, not an editor row: customers are key 2 here but
        // row 1 in the editor. FilaDeClave translates between them.
        QTest::addColumn<int>("clave");
        QTest::addColumn<int>("acceso");
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<QString>("muestra");
        QTest::addColumn<int>("guardado");
        QTest::newRow("visor de ventas 3") << 16 << 3 << false << QStringLiteral("SÍ") << 3;
        QTest::newRow("visor de compras 3") << 24 << 3 << false << QStringLiteral("SÍ") << 3;
        QTest::newRow("visor de cxc 3") << 27 << 3 << false << QStringLiteral("SÍ") << 3;
        QTest::newRow("visor de cxp 3") << 30 << 3 << false << QStringLiteral("SÍ") << 3;
        QTest::newRow("gráficas 3") << 15 << 3 << false << QStringLiteral("SÍ") << 3;
        QTest::newRow("visor 3 quitado") << 16 << 3 << true << QStringLiteral("SÍ") << 2;
        // A 3 on an ordinary key reads as not granted, yet confirming must not lower it to 2. Only
        // a real toggle writes a new level, as the next row shows with 4.
        QTest::newRow("monedas 3 sigue sin derecho") << 7 << 3 << false << QStringLiteral("NO") << 3;
        QTest::newRow("monedas 3 concedido") << 7 << 3 << true << QStringLiteral("NO") << 4;
        QTest::newRow("clientes 4") << 2 << 4 << false << QStringLiteral("SÍ") << 4;
    }
    void accesoGuardadoSeConserva() {
        QFETCH(int, clave);
        QFETCH(int, acceso);
        QFETCH(bool, cambia);
        QFETCH(QString, muestra);
        QFETCH(int, guardado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        const QString menu = ContratoPermisos::Clave(clave)->Clave;
        env.Sql("insert into PerfilesUsuarios (perfilID, nombre) values (5, 'Supervisor')");
        env.Sql("insert into PermisosSistema (perfilID, menú, acceso) values (5, :m, :a)",
                {{":m", menu}, {":a", acceso}});
        PerfilesF = new TPerfilesF();
        PerfilesF->show();
        Espera();
        PerfilesF->ItemClick(0);
        Espera();
        TPerfilesEditaF* e = PerfilesEditaF;
        QVERIFY(e);
        const int fila = DerechosPerfil::FilaDeClave(clave);
        // Checked before the toggle, so muestra is what the stored level looks like on opening.
        QCOMPARE(e->Vista->Fila(fila).Description, muestra);
        if (cambia)
            e->Vista->PulsaFila(fila);
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!PerfilesEditaF);
        // Joining the levels also catches duplicates: two rows would give "3,3", which converts to
        // 0 and matches no expected value.
        QCOMPARE(
            env.Valor("select group_concat(acceso) from PermisosSistema where perfilID = 5 and menú = :m",
                      {{":m", menu}})
                .toInt(),
            guardado);
    }

    // Every right is a switch drawn green when granted and red when not.
    void derechosEnSusColores() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Opened with 0, the editor starts with no rights granted, so one press is enough to have
        // both colours on screen.
        PerfilesEditaF = new TPerfilesEditaF(0);
        PerfilesEditaF->show();
        Espera();
        TPerfilesEditaF* e = PerfilesEditaF;
        e->Vista->PulsaFila(1);
        QCOMPARE(e->Vista->Fila(1).Description, QStringLiteral("SÍ"));
        const QColor verde("#008000"), rojo("#FF0000");
        QVERIFY(PintaEnFila(e, 1, verde));
        QVERIFY(!PintaEnFila(e, 1, rojo));
        // The first untouched right and the last one stand for the rest; checking that the other
        // colour is absent rules out a switch painted in both.
        for (int fila : {2, DerechosPerfil::Total}) {
            QVERIFY(PintaEnFila(e, fila, rojo));
            QVERIFY(!PintaEnFila(e, fila, verde));
        }
    }

    // Profile names keep their accents; the search box finds them however the accent is typed.
    void buscarPerfilConAcento() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql(QString::fromUtf8("insert into PerfilesUsuarios (perfilID, nombre) values (5, 'Almacén'), "
                                  "(6, 'Caja'), (7, 'Cajón de Ventas')"));
        PerfilesF = new TPerfilesF();
        PerfilesF->show();
        Espera();
        QCOMPARE(PerfilesF->Vista->Cuenta(), 3);
        // "caj" finds Caja and Cajón de Ventas, while "cajon" finds only the latter.
        const struct {
            const char* texto;
            int filas;
        } casos[] = {{"almacén", 1}, {"ALMACÉN", 1}, {"almacen", 1}, {"cajon", 1}, {"CAJÓN", 1}, {"caj", 2}};
        for (const auto& c : casos) {
            PerfilesF->BuscarTexto->setText(QString::fromUtf8(c.texto));
            PerfilesF->BuscarTextoClickFind();
            Espera();
            QCOMPARE(PerfilesF->Vista->TextoPie(), QStringLiteral("Registros Filtrados: %1").arg(c.filas));
            // The search is cleared between cases so that each one starts from the full list.
            PerfilesF->BuscarTextoClickClear();
            Espera();
        }
    }

    void borrarSeNiegaMientrasUnUsuarioLoTiene() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        PerfilesBD bd(ModuloDeDatos->ConexionBD);
        TPerfilDatos d;
        d.Nombre = QStringLiteral("Mostrador");
        d.Derecho[1] = true;
        const int perfil = bd.Inserta(d, 1, 1);
        const int usuario = Usuario("LUIS", perfil);
        PerfilesF = new TPerfilesF();
        PerfilesF->show();
        Espera();
        QCOMPARE(PerfilesF->Vista->Cuenta(), 1);
        PerfilesF->Vista->PulsaBorrar(0);
        Espera();
        QCOMPARE(UltimoMensaje(), QStringLiteral("No puede eliminar un Perfil con Usuarios asociados"));
        QCOMPARE(PerfilesF->Vista->Cuenta(), 1);
        // The refused delete must leave the rights whole: 25 keys plus the Catálogos group row.
        QCOMPARE(
            env.Valor("select count(*) from PermisosSistema where perfilID = :p", {{":p", perfil}}).toInt(),
            26);

        // Once nobody holds it, the delete goes at once, without a question a "Cancelar" could answer.
        env.Sql("update Usuarios set perfilID = null where usuarioID = :u", {{":u", usuario}});
        TMensajes::Historial.clear();
        // If a question were asked, this automatic answer would cancel it and the profile would
        // stay in the list. It is set back to 100 before the checks, because a failing check
        // returns at once and the setting is static.
        TMensajes::RespuestaAutomatica = 101;
        PerfilesF->Vista->PulsaBorrar(0);
        Espera();
        TMensajes::RespuestaAutomatica = 100;
        QCOMPARE(TMensajes::Historial, QStringList());
        QCOMPARE(Sonidos().last(), QStringLiteral("FinalizarComanda.mp3"));
        QCOMPARE(PerfilesF->Vista->Cuenta(), 0);
        QCOMPARE(PerfilesF->Vista->TextoPie(), QString());
        // Whole tables are counted, without a filter, because this test stored a single profile.
        for (const char* t : {"PerfilesUsuarios", "PermisosSistema", "PerfilesUsuariosVentas",
                              "PerfilesUsuariosCompras", "PerfilesUsuariosCxC"})
            QCOMPARE(env.Valor(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 0);
    }
};

QTEST_MAIN(TstPerfiles)
#include "tst_perfiles.moc"
