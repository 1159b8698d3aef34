/*
 * Tests the main menu after sign-in: which items each user sees, how screens open and come back,
 * how the session ends and how the company is changed. AbreMenu builds the menu directly from a
 * list of companies, without the login step, and returns after the menu's start timer has run;
 * SeSienta, when used, must come before it because the rights are loaded for the user held in
 * QuorvandelF. Visibles then reads the drawer items and Elige picks one and waits for the drawer
 * and its timer. Every test creates its TEntornoPrueba first, and cleanup removes the menu, the
 * test screen and its registration.
 */
#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TMenuLateral.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "shell/TRegistroPantallas.h"
#include "ui/TFormaBase.h"
#include "ui/TReproductorAudio.h"

// A screen of a later subsystem, as it registers itself with the menu.
class TPantallaPruebaF : public TFormaBase {
public:
    TPantallaPruebaF() : TFormaBase("PantallaPruebaF", "Prueba") {}
    ~TPantallaPruebaF() override;
};
// The variable itself is handed to the registry while still null; after the item is chosen the
// tests find the opened screen in it.
TPantallaPruebaF* PantallaPruebaF = nullptr;
TPantallaPruebaF::~TPantallaPruebaF() {
    // Cleared only by the instance it points to, so the end of another instance would not lose the
    // one in use.
    if (PantallaPruebaF == this)
        PantallaPruebaF = nullptr;
}

// A screen with work of its own that its user may keep when asked.
class TPantallaConTrabajoF : public TFormaBase {
public:
    TPantallaConTrabajoF() : TFormaBase("PantallaConTrabajoF", "Trabajo") {}
    // True lets the screen close, false keeps it and with it the session. The work is dropped only
    // when leaving is allowed, and every call is counted so that tests can prove how often the
    // screen was asked.
    bool ConfirmaSalida() override {
        ++preguntas;
        if (!conserva)
            trabajo.clear();
        return !conserva;
    }
    // Refuses by default; a test sets it to false to let the session end.
    bool conserva = true;
    int preguntas = 0;
    QString trabajo = QStringLiteral("un carrito");
};

namespace {

struct Empresa {
    int id;
    QString nombre;
    bool restaurante;
};

// The menu as sign-in leaves it, once its start step has run.
void AbreMenu(const QVector<Empresa>& empresas) {
    QVector<TFilaEmpresaSesion> filas;
    for (const Empresa& e : empresas) {
        TFilaEmpresaSesion f;
        f.empresaID = e.id;
        f.NombreEmpresa = e.nombre;
        f.controlRestaurantes = e.restaurante;
        f.Rfc = QStringLiteral("AAA010101AAA"); // a company's: the "Empresa" icon
        filas.append(f);
    }
    QuorvandelF->EmpresaIDSeleccionada = QString::number(empresas.first().id);
    // Wired as the login window wires it.
    MenuPrimarioF = new TMenuPrimarioF(filas, QStringLiteral("Servidor: 127.0.0.1 [80]"));
    // The menu only announces that it was shown or that the session ended; hiding the login window
    // and closing the session are done by QuorvandelF, so both connections must stand before
    // Inicia.
    QObject::connect(MenuPrimarioF, &TMenuPrimarioF::Mostrado, QuorvandelF, &QWidget::hide);
    QObject::connect(MenuPrimarioF, &TMenuPrimarioF::SesionTerminada, QuorvandelF,
                     &TQuorvandelF::CierraSesion);
    // The labels are already filled by the constructor, before the start step runs.
    QCOMPARE(MenuPrimarioF->NombreEmpresa->text(), empresas.first().nombre);
    QCOMPARE(MenuPrimarioF->DireccionIPServidor->text(), QStringLiteral("Servidor: 127.0.0.1 [80]"));
    MenuPrimarioF->Inicia();
    // The items and messages are settled once this timer has stopped, so callers may check them
    // right after AbreMenu.
    QTRY_VERIFY(!MenuPrimarioF->TemporizadorInicial->isActive());
}

// Puts an ordinary user in place without the login window. The number is held twice, as an integer
// and as text, and both must agree.
void SeSienta(int usuarioID) {
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->IDusuario = usuarioID;
    QuorvandelF->UsuarioID = QString::number(usuarioID);
}

// Walks the items by index, so the names come in menu order and can be compared with a fixed list.
QStringList Visibles() {
    QStringList n;
    for (int i = 0; i < OpcionMenu::Total; ++i)
        if (MenuPrimarioF->OpcionVisible(i))
            n << TOpcionesMenuLateral::Opcion(i).Componente;
    return n;
}

void Elige(int indice) {
    // Calls the click handler directly, so it also works with the drawer already closed. Both
    // conditions are needed: a screen opens only after the drawer has closed, when the
    // SeleccionMenuPrincipal timer has done its step.
    MenuPrimarioF->ListaOpcionesMenuLateralItemClick(indice);
    QTRY_VERIFY(MenuPrimarioF->MenuLateral->EstadoActual() == TMenuLateral::Cerrado &&
                !MenuPrimarioF->SeleccionMenuPrincipal->isActive());
}

QByteArray Png(Qt::GlobalColor color) {
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray b;
    // The buffer writes straight into b, which holds the complete picture once save returns.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// What is left for a user without any right: the session header and the item to sign out.
const QStringList SoloSesion = {"SesionSistema", "BotonFinalizarSesion"};

} // namespace

class TstMenu : public QObject {
    Q_OBJECT
private slots:
    // The duration is static, so setting it once shortens the drawer's movement for every test
    // here.
    void initTestCase() { TMenuLateral::DuracionMs = 20; }
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        delete MenuPrimarioF;
        delete PantallaPruebaF;
        // The registration is shared by the whole process and would otherwise give the next test a
        // screen behind this item.
        RegistroPantallas::Quita(OpcionMenu::BotonBitacoras);
    }

    void filaEmpresaEscapaNombre() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        AbreMenu({{1, "<i>PEREZ & HIJOS</i>", false}});
        // The row is shown as rich text, so the markup characters in the name must be escaped, or
        // "<i>" would turn into italics. The name stands in the row twice, and both are escaped;
        // RolNombre keeps it as it was given.
        QCOMPARE(MenuPrimarioF->ListaEmpresas->item(0)->text(),
                 QStringLiteral("<b>&lt;i&gt;PEREZ &amp; HIJOS&lt;/i&gt;<br><font color=\"#1E90FF\">"
                                "&lt;i&gt;PEREZ &amp; HIJOS&lt;/i&gt;</font></b>"));
        QCOMPARE(MenuPrimarioF->ListaEmpresas->item(0)->data(TMenuPrimarioF::RolNombre).toString(),
                 QStringLiteral("<i>PEREZ & HIJOS</i>"));
    }

    void inicioDelAdministrador() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // Shown first, so that finding it hidden below proves the menu's signal did it.
        QuorvandelF->show();
        AbreMenu({{1, "MI TIENDA", false}});
        QVERIFY(MenuPrimarioF->isVisible());
        QVERIFY(QuorvandelF->isHidden());
        QCOMPARE(MenuPrimarioF->windowTitle(), QString("Menu Principal"));
        QCOMPARE(MenuPrimarioF->EtiquetaUsuario->text(),
                 "Usuario: Administrador\nVersión Velantro: " + QuorvandelF->VersionAplicacion);
        QCOMPARE(MenuPrimarioF->ListaEmpresas->item(0)->text(),
                 QString("<b>MI TIENDA<br><font color=\"#1E90FF\">MI TIENDA</font></b>"));
        QCOMPARE(MenuPrimarioF->EmpresaSeleccionadaID(), 1);
        QVERIFY(MenuPrimarioF->LogotipoVacio());
        // With one company there is nothing to select. The food areas stay away even for an
        // administrator because this company is passed with its restaurant flag off.
        QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonSelectorEmpresas));
        QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));
        QVERIFY(MenuPrimarioF->OpcionVisible(OpcionMenu::BotonPerfiles));
        // Tapping the name does nothing with a single company.
        MenuPrimarioF->NombreEmpresaClick();
        QCOMPARE(MenuPrimarioF->PaginadorDatos->currentWidget(), MenuPrimarioF->TabuladorPrincipal);
    }

    void sinPermisosOConsultaFallidaSoloQuedaSalir() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("insert into PerfilesUsuarios (perfilID, nombre) values (3, 'CAJERO')");
        env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, esAdmin, activo, accesaMovil, perfilID) "
                "values (7, 'ANA', 'ana', 0, 1, 1, 3)");
        // The right belongs to profile 4 while the user has profile 3, so the query succeeds but
        // finds nothing for this user. That is a different case from the failing query tested
        // further down.
        env.Sql("insert into PermisosSistema (perfilID, menú, acceso) values (4, 'Clientes "
                "(BarManagerBar3)', 4)");
        SeSienta(7);
        AbreMenu({{1, "MI TIENDA", false}});
        QCOMPARE(TMensajes::Historial,
                 QStringList{"No tiene permisos asignados para operar esta aplicación."});
        QCOMPARE(Visibles(), SoloSesion);
        // AbreMenu would overwrite the pointer, so the first menu is deleted here.
        delete MenuPrimarioF;

        TMensajes::Historial.clear();
        // Without the table the query for the rights fails, which must leave the user with no more
        // than an empty result does.
        env.Sql("drop table PermisosSistema");
        // Set beforehand to show that a failed load also clears a right that was on.
        QuorvandelF->PermisoClientes = true;
        AbreMenu({{1, "MI TIENDA", false}, {2, "SEGUNDA", false}});
        QCOMPARE(TMensajes::Historial.size(), 1);
        QVERIFY(QuorvandelF->ReproductorAudio->Reproducidos.contains("Error.mp3"));
        // The company selector depends on the number of companies, two here, and not on the
        // rights.
        QCOMPARE(Visibles(), QStringList({"SesionSistema", "BotonSelectorEmpresas", "BotonFinalizarSesion"}));
        QVERIFY(!QuorvandelF->PermisoClientes);
    }

    void derechoDeUnaSesionAnteriorNoSeConserva() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("insert into PerfilesUsuarios (perfilID, nombre) values (3, 'VENTAS'), (4, 'MOSTRADOR')");
        env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, esAdmin, activo, accesaMovil, perfilID) "
                "values (7, 'ANA', 'ana', 0, 1, 1, 3), (8, 'LUIS', 'luis', 0, 1, 1, 4)");
        // Both profiles hold Catálogos, only 3 holds Clientes and only 4 holds Monedas, so the two
        // users' menus differ in exactly one item and a leftover right would show up.
        env.Sql("insert into PermisosSistema (perfilID, menú, acceso) values "
                "(3, 'Catálogos (TabCatalogos)', 4), (3, 'Clientes (BarManagerBar3)', 4), "
                "(4, 'Catálogos (TabCatalogos)', 4), (4, 'Monedas (BarManagerBar31)', 4)");
        SeSienta(7);
        AbreMenu({{1, "MI TIENDA", false}});
        QVERIFY(QuorvandelF->PermisoClientes);
        QCOMPARE(Visibles(),
                 QStringList({"Catalogos", "BotonClientes", "SesionSistema", "BotonFinalizarSesion"}));
        // Ends the session as the user would, unlike a plain delete, because the test is about
        // what survives into the next session.
        MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonFinalizarSesion);
        QTRY_VERIFY(!MenuPrimarioF);

        QuorvandelF->PermisoCancelarRemision = true; // a finer right some screen set for Ana
        SeSienta(8);
        AbreMenu({{1, "MI TIENDA", false}});
        QVERIFY(!QuorvandelF->PermisoClientes);
        // This right came from neither profile's rows, so it is cleared only if the start resets
        // more than the rights it reads.
        QVERIFY(!QuorvandelF->PermisoCancelarRemision);
        QVERIFY(QuorvandelF->PermisoMonedas);
        QCOMPARE(Visibles(),
                 QStringList({"Catalogos", "BotonMonedas", "SesionSistema", "BotonFinalizarSesion"}));
    }

    void laMismaPantallaVuelveAlFrenteYSeCierraAlSalir() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        RegistroPantallas::Registra(OpcionMenu::BotonBitacoras, PantallaPruebaF);
        AbreMenu({{1, "MI TIENDA", false}});
        // Points at the live list, so sounds added later are seen through it and clear() empties
        // the real one.
        auto* sonidos = &QuorvandelF->ReproductorAudio->Reproducidos;

        // An item without a registered screen only closes the drawer.
        Elige(OpcionMenu::BotonVentas);
        QVERIFY(!PantallaPruebaF);
        // Headers cannot be chosen.
        sonidos->clear();
        MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::Consultas);
        // Checked at once, without a wait: the handler drops a header before it even plays the
        // click.
        QVERIFY(sonidos->isEmpty());

        // Through the drawer, as the user does it: the screen opens once the drawer has closed.
        MenuPrimarioF->MenuLateral->ShowMaster();
        // ShowMaster only starts the movement, so the state has to reach Abierto before an item is
        // picked; otherwise the test would not exercise closing an open drawer.
        QTRY_COMPARE(MenuPrimarioF->MenuLateral->EstadoActual(), TMenuLateral::Abierto);
        QVERIFY(sonidos->contains("Deslizar.mp3"));
        Elige(OpcionMenu::BotonBitacoras);
        QVERIFY(sonidos->contains("Click.mp3"));
        QVERIFY(PantallaPruebaF);
        QVERIFY(PantallaPruebaF->isVisible());
        TPantallaPruebaF* primera = PantallaPruebaF;
        // A mark left on the screen. Comparing pointers alone could be fooled by a new screen at
        // the same address; the text shows that the first one really came back.
        primera->EtiquetaSubPanelTituloForma->setText("estado propio");

        Elige(OpcionMenu::BotonBitacoras);
        QCOMPARE(PantallaPruebaF, primera);
        QVERIFY(primera->isVisible());
        QCOMPARE(primera->EtiquetaSubPanelTituloForma->text(), QString("estado propio"));

        // Sign-out: the screen goes with the user, the login window comes back empty.
        QuorvandelF->VentanaDeLogeo->NombreUsuario->setText("admin");
        QuorvandelF->VentanaDeLogeo->ContrasenaUsuario->setText("x");
        sonidos->clear();
        // Not done through Elige, which keeps reading MenuPrimarioF while it waits and would do so
        // after the menu is gone.
        MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonFinalizarSesion);
        // The only sound is the one for leaving: this item plays no click.
        QCOMPARE(*sonidos, QStringList{"Salir.mp3"});
        QVERIFY(!PantallaPruebaF);
        QVERIFY(QuorvandelF->isVisible());
        QVERIFY(QuorvandelF->VentanaDeLogeo->NombreUsuario->text().isEmpty());
        QVERIFY(QuorvandelF->VentanaDeLogeo->ContrasenaUsuario->text().isEmpty());
        QCOMPARE(QuorvandelF->EsAdmin, 0);
        // The screen is gone as soon as the call returns, but the menu goes later from the event
        // loop, since its own method was the one running.
        QTRY_VERIFY(!MenuPrimarioF);
    }

    // Signing out asks every open screen first; one that keeps its work keeps the session, whether the
    // drawer's "Cerrar Sesión" or the window's close box started it.
    void cierreDeSesionConPantallaQueSeNiega_data() {
        QTest::addColumn<bool>("cajaCerrar");
        QTest::newRow("Cerrar Sesión") << false;
        QTest::newRow("caja de cierre del menú") << true;
    }
    void cierreDeSesionConPantallaQueSeNiega() {
        QFETCH(bool, cajaCerrar);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        AbreMenu({{1, "MI TIENDA", false}});
        // Never registered with the menu, yet it has to be asked: being an open screen is enough.
        // The QPointer shows whether the screen was deleted.
        QPointer<TPantallaConTrabajoF> p = new TPantallaConTrabajoF();
        p->show();
        QSignalSpy terminada(MenuPrimarioF, &TMenuPrimarioF::SesionTerminada);
        QSignalSpy aplicacion(MenuPrimarioF, &TMenuPrimarioF::AplicacionTerminada);
        // One action for both data rows: the close box or the drawer item. It reads the global at
        // each call and can be repeated.
        auto cierra = [&] {
            if (cajaCerrar)
                MenuPrimarioF->BotonCerrarVentanaClick();
            else
                MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonFinalizarSesion);
        };

        if (cajaCerrar) {
            // "Cancelar" to the menu's own question asks no screen at all.
            TMensajes::RespuestaAutomatica = 101;
            cierra();
            QCOMPARE(TMensajes::Historial.last(),
                     QString("¿Desea cerrar la sesión y salir de la aplicación?"));
            QCOMPARE(MenuPrimarioF->PreguntaSalir->Instruccion, QString("Cerrar Sesión"));
            QCOMPARE(p->preguntas, 0);
            TMensajes::RespuestaAutomatica = 100;
        }
        cierra();
        // Exactly one question in both rows; the cancelled try of the close box added none.
        QCOMPARE(p->preguntas, 1);
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->trabajo, QString("un carrito"));
        QCOMPARE(terminada.count(), 0);
        QCOMPARE(aplicacion.count(), 0);
        QVERIFY(MenuPrimarioF && MenuPrimarioF->isVisible());
        QVERIFY(!QuorvandelF->isVisible());

        // Once the screen lets its work go, the session ends (and so does the program, from the close box).
        p->conserva = false;
        // The screen now clears its work and agrees, and it is deleted before the call returns, so
        // the next check needs no wait.
        cierra();
        QVERIFY(!p);
        QCOMPARE(terminada.count(), 1);
        // Both ways end the session, but only the close box also ends the program: 0 for "Cerrar
        // Sesión", 1 for the close box.
        QCOMPARE(aplicacion.count(), cajaCerrar ? 1 : 0);
        QTRY_VERIFY(!MenuPrimarioF);
        TMensajes::RespuestaAutomatica = 100;
    }

    void cambioDeEmpresa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The picture is bound as a parameter because it is binary data. Company 1 gets no logo
        // here, which matters when the test switches back to it.
        env.Sql("insert into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo, Logotipo1) "
                "values (2, 'SEGUNDA', 'XAXX010101000', 1, 1, :logo)",
                {{":logo", Png(Qt::red)}});
        env.Sql("insert into Configura (empresaID, controlRestaurantes) values (2, 1)");
        AbreMenu({{1, "MI TIENDA", false}, {2, "SEGUNDA", true}});
        QVERIFY(MenuPrimarioF->OpcionVisible(OpcionMenu::BotonSelectorEmpresas));
        // Company 1 is selected and its flag is off; the flag of company 2 must not count yet.
        QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));

        Elige(OpcionMenu::BotonSelectorEmpresas);
        QCOMPARE(MenuPrimarioF->PaginadorDatos->currentWidget(), MenuPrimarioF->TabuladorEmpresas);
        // Setting the row by code is no click, so the handler is called as well. The change itself
        // happens when the SeleccionarEmpresa timer fires, hence the wait.
        auto elegir = [](int fila) {
            MenuPrimarioF->ListaEmpresas->setCurrentRow(fila);
            MenuPrimarioF->ListaEmpresasItemClick(MenuPrimarioF->ListaEmpresas->item(fila));
            QTRY_VERIFY(!MenuPrimarioF->SeleccionarEmpresa->isActive());
        };
        elegir(1);
        QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString("2"));
        QCOMPARE(MenuPrimarioF->NombreEmpresa->text(), QString("SEGUNDA"));
        QVERIFY(!MenuPrimarioF->LogotipoVacio());
        // The stored picture is only 12 by 12, so a red pixel at (100, 100) also proves that it
        // was scaled up for the label.
        QCOMPARE(MenuPrimarioF->Logotipo->pixmap().toImage().pixelColor(100, 100), QColor(Qt::red));
        QCOMPARE(ModuloDeDatos->DatosEmpresa->FieldByName("empresaID").AsInteger(), 2);
        QVERIFY(MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));
        QVERIFY(MenuPrimarioF->RestauranteSeleccionado());
        QCOMPARE(MenuPrimarioF->PaginadorDatos->currentWidget(), MenuPrimarioF->TabuladorPrincipal);

        MenuPrimarioF->NombreEmpresaClick(); // more than one company: the name opens the company page
        QCOMPARE(MenuPrimarioF->PaginadorDatos->currentWidget(), MenuPrimarioF->TabuladorEmpresas);
        // Going back must undo each effect: the red logo may not stay behind for a company that
        // has none, and the food areas disappear again.
        elegir(0);
        QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString("1"));
        QCOMPARE(MenuPrimarioF->NombreEmpresa->text(), QString("MI TIENDA"));
        QVERIFY(MenuPrimarioF->LogotipoVacio());
        QCOMPARE(ModuloDeDatos->DatosEmpresa->FieldByName("nombreEmpresaCorto").AsString(),
                 QString("MI TIENDA"));
        QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));

        // Food areas are an administrator's item, whatever the company.
        QuorvandelF->EsAdmin = 0;
        // The item is decided anew at each change of company: company 2 has its flag on and showed
        // the item before, but with EsAdmin now 0 it stays hidden.
        elegir(1);
        QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));
    }
};

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
