/*
 * Runs six actions twice each, once with the right kept and once with it withdrawn while the
 * screen is open. A switch prepares the database and the screen for one action and fills three
 * closures: one withdraws the right, one acts, one reads back what was stored. The shared tail
 * then calls them in that order and compares the result with the value the data row expects. The
 * screen is held in a QPointer, so the tail can also tell whether it closed itself. Session flags
 * and the menu are globals, which is why state is reset around each row.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

#include "../catalogue/Ayudas.h"
#include "FixturesAdmin.h"
#include "admin/TConfiguracionF.h"
#include "admin/TEmpresaF.h"
#include "admin/TImpresionesF.h"
#include "core/session/TInicioSesion.h"
#include "shell/TMenuLateral.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "shell/TRegistroPantallas.h"
#include "ui/TVisorF.h"

// Rights are tested when the action runs, not only when its button is offered: the right is taken away
// while the screen is open (another user signed in on it, or the profile changed), then the action is
// taken. Refused, the screen stays with the message and nothing is stored; with the right kept, the
// same steps store, which shows the refusal comes from the right alone.
namespace {
// Travels through the data table as an int and is cast back in the switch, so a new value needs
// both a table row and a case.
enum class Accion { CambiaEmpresa, NuevaEmpresa, Configuracion, Impresiones, Menu, Cancelacion };

// Compared by exact text: the refused rows need it as the last message, the others need it absent
// from the history.
const QString SinPermiso = QStringLiteral("No tiene permiso para realizar esta operación.");

// The customers' screen as the menu opens it: how often it was made, and the last one.
int pantallasCreadas = 0;
// A QPointer goes null when the widget is destroyed elsewhere, so cleanup() can delete it without
// a double delete.
QPointer<QWidget> pantallaCreada;

void PreparaEmpresa(TEntornoPrueba& env) {
    CreaTablasVecinas(env);
    SiembraEmpresaUno(env);
    env.Sql("Update Empresa Set nombreEmpresaLargo = 'MI TIENDA', razonSocial = 'MI TIENDA SA', rfc = "
            "'MTI010101AB1', FERegimenFiscal = '601', codigoPostal = '68000', email = 'a@b.mx' Where "
            "empresaID = 1");
}

// The wait sits in a lambda because QTRY_COMPARE returns without a value on failure, which a
// function returning a pointer cannot do. Row 6 showing 601, the regime seeded above, is the sign
// that the record has loaded.
TEmpresaF* AbreEmpresa() {
    auto* f = EmpresaF = new TEmpresaF();
    [&] { QTRY_COMPARE(f->Vista->Fila(6).TagString, QString("601")); }();
    return f;
}

void AbreMenu() {
    TFilaEmpresaSesion f;
    f.empresaID = 1;
    f.NombreEmpresa = QStringLiteral("MI TIENDA");
    QuorvandelF->EmpresaIDSeleccionada = QStringLiteral("1");
    MenuPrimarioF = new TMenuPrimarioF({f}, QStringLiteral("Servidor: 127.0.0.1 [80]"));
    MenuPrimarioF->Inicia();
    QTRY_VERIFY(!MenuPrimarioF->TemporizadorInicial->isActive());
}

// A sales note of today and a cashier whose profile may cancel it, in the viewer's detail.
TVisorF* AbreVisor(TEntornoPrueba& env) {
    env.Sql("Create Table If Not Exists Monedas (ID INTEGER PRIMARY KEY, empresaID INTEGER, descripcion "
            "TEXT, AbreviacionPAC TEXT)");
    env.Sql("Insert Into Monedas (ID, empresaID, descripcion, AbreviacionPAC) Values (1, 1, 'PESO', 'MXN')");
    env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA')");
    env.Sql("Insert Into Clientes (Id, empresaID, nombre) Values (1, 1, 'JUAN PEREZ')");
    env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, precio, Existencia, "
            "manejaInventarios) Values (1, 1, 'A1', 'REFRESCO', 1, 1, 18, 10, 1)");
    // Dated now, in local time, so that the viewer's search from today to today finds it. The
    // total of 36 is the 2 x 18 of the single detail row below.
    env.Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, moneda, totalRemision, pagada, "
            "usuarioID) Values (1, 1, 1, datetime('now', 'localtime'), 1, 1, 36, 1, 1)");
    env.Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
            "clave, posicion, moneda) Values (1, 1, 1, 1, 2, 18, 36, 'A1', 1, 1)");
    // User 1 gets profile 7, whose cancelarRemision flag is the one right the cancellation case
    // later sets to 0.
    env.Sql("Update Usuarios Set perfilID = 7 Where usuarioID = 1");
    env.Sql("Insert Into PerfilesUsuariosVentas (perfilID, cancelarRemision) Values (7, 1)");
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoVisorVentas = true;
    auto* v = new TVisorF();
    // Each step depends on the page the one before it brings up: start-up done, category and dates
    // set, query run, first result chosen, detail shown. The lambda again gives the test macros a
    // void scope to return from.
    [&] {
        QTRY_VERIFY(!v->TemporizadorInicial->Habilitado());
        v->EligeCategoria(0);
        v->EstableceFechas(QDate::currentDate(), QDate::currentDate());
        v->BotonConsultaClick();
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaResultado);
        QVERIFY(v->EligeResultado(0));
        QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
        QVERIFY(!v->GrupoCancelar->isHidden()); // offered: the profile holds the right
    }();
    return v;
}
} // namespace

class TstDerechosAccion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }
    void init() {
        TMensajes::Historial.clear();
        // The counter outlives a data row. Without this reset the menu row with the right would
        // leave 1, and the refused row after it would read 1 where it expects 0.
        pantallasCreadas = 0;
    }
    void cleanup() {
        // cleanup() also runs after a failed check, so the menu and the stub screen do not leak
        // into the next row. In rows that made neither, the deletes act on null.
        delete MenuPrimarioF;
        delete pantallaCreada;
        RegistroPantallas::Quita(OpcionMenu::BotonClientes);
    }

    void accionConElDerechoDeAhora_data() {
        QTest::addColumn<int>("accion");
        QTest::addColumn<bool>("conservaDerecho");
        QTest::addColumn<QVariant>("guardado"); // what the action stores
        QTest::addColumn<QVariant>("intacto");  // what is there when it is refused
        // guardado and intacto must differ in each case, or a refusal could not be told from a
        // save.
        const struct {
            const char* nombre;
            Accion accion;
            QVariant guardado, intacto;
        } casos[] = {
            {"cambio de empresa", Accion::CambiaEmpresa, "a@b.mx", "centinela@b.mx"},
            {"empresa nueva", Accion::NuevaEmpresa, 1, 0},
            {"configuración", Accion::Configuracion, 2, 5},
            {"impresiones", Accion::Impresiones, "GRACIAS", "CENTINELA"},
            {"pantalla del menú", Accion::Menu, 1, 0},
            {"cancelación en el visor", Accion::Cancelacion, 1, 0},
        };
        // Six cases give twelve rows. Where the right is kept, intacto just repeats guardado and
        // is not used in the comparison.
        for (const auto& c : casos) {
            QTest::addRow("%s, con el derecho", c.nombre)
                << int(c.accion) << true << c.guardado << c.guardado;
            QTest::addRow("%s, derecho retirado", c.nombre)
                << int(c.accion) << false << c.guardado << c.intacto;
        }
    }
    void accionConElDerechoDeAhora() {
        QFETCH(int, accion);
        QFETCH(bool, conservaDerecho);
        QFETCH(QVariant, guardado);
        QFETCH(QVariant, intacto);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        QPointer<QWidget> pantalla;
        // The default suits the four administration screens, opened as administrator. The menu and
        // the viewer start without that status and replace this with the loss of one particular
        // right.
        std::function<void()> quitaDerecho = [] { QuorvandelF->EsAdmin = 0; };
        std::function<void()> actua;
        std::function<QVariant()> resultado;
        // The four administration screens close after a successful save; the menu and the viewer
        // stay open and set this to false.
        bool cierraAlGuardar = true;

        switch (Accion(accion)) {
        case Accion::CambiaEmpresa: {
            PreparaEmpresa(env);
            TEmpresaF* f = AbreEmpresa();
            pantalla = f;
            // Changed under the open screen: a save writes the screen's value back over it.
            env.Sql("Update Empresa Set email = 'centinela@b.mx' Where empresaID = 1");
            actua = [f] { f->BotonSiguienteClick(); };
            resultado = [&env] { return env.Valor("Select email From Empresa Where empresaID = 1"); };
            break;
        }
        case Accion::NuevaEmpresa: {
            PreparaEmpresa(env);
            TEmpresaF* f = AbreEmpresa();
            pantalla = f;
            f->Vista->PulsaFila(19); // "Crear Nueva Empresa"
            EscribeFila(f, 0, "la nueva sucursal");
            EscribeFila(f, 1, "sucursal");
            EscribeFila(f, 4, "sucursal sa");
            actua = [f] { f->BotonSiguienteClick(); };
            // Company 1 is already there, so the new one is expected under id 2: the count is 1
            // after a save and 0 after a refusal.
            resultado = [&env] { return env.Valor("Select count(*) From Empresa Where empresaID = 2"); };
            break;
        }
        case Accion::Configuracion: {
            CreaTablasVecinas(env);
            // The screen loads 2, then the stored value becomes 5 behind its back. A save puts 2
            // back; a refusal leaves 5.
            env.Sql("Update Configura Set DecimalesCantKioskoPV = 2 Where empresaID = 1");
            auto* f = ConfiguracionF = new TConfiguracionF();
            pantalla = f;
            QTRY_VERIFY(!f->TemporizadorInicial->isActive());
            env.Sql("Update Configura Set DecimalesCantKioskoPV = 5 Where empresaID = 1");
            actua = [f] { f->BotonSiguienteClick(); };
            resultado = [&env] {
                return env.Valor("Select DecimalesCantKioskoPV From Configura Where empresaID = 1");
            };
            break;
        }
        case Accion::Impresiones: {
            // Any earlier row is removed first, so the screen loads exactly the footer inserted
            // next.
            env.Sql("Delete From ConfiguraImpresiones Where empresaID = 1");
            env.Sql("Insert Into ConfiguraImpresiones (empresaID, pieRemision) Values (1, 'GRACIAS')");
            auto* f = ImpresionesF = new TImpresionesF();
            pantalla = f;
            QTRY_VERIFY(!f->TemporizadorInicial->isActive());
            env.Sql("Update ConfiguraImpresiones Set pieRemision = 'CENTINELA' Where empresaID = 1");
            actua = [f] { f->BotonSiguienteClick(); };
            resultado = [&env] {
                return env.Valor("Select pieRemision From ConfiguraImpresiones Where empresaID = 1");
            };
            break;
        }
        case Accion::Menu: {
            // A plain widget stands for the customers' screen, so the case needs no customer data
            // and only counts how often the menu creates it.
            RegistroPantallas::Registra(OpcionMenu::BotonClientes,
                                        RegistroPantallas::Entrada{[]() -> QWidget* {
                                                                       ++pantallasCreadas;
                                                                       return pantallaCreada = new QWidget;
                                                                   },
                                                                   nullptr});
            AbreMenu();
            // A cashier who may see the customers, until the right is taken away.
            QuorvandelF->EsAdmin = 0;
            QuorvandelF->PermisoCatalogos = QuorvandelF->PermisoClientes = true;
            pantalla = MenuPrimarioF;
            // PermisoCatalogos stays true, so the refused row shows that the catalogue right alone
            // does not open the customers' screen.
            quitaDerecho = [] { QuorvandelF->PermisoClientes = false; };
            actua = [] { MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonClientes); };
            resultado = [] { return pantallasCreadas; };
            cierraAlGuardar = false;
            break;
        }
        case Accion::Cancelacion: {
            TVisorF* v = AbreVisor(env);
            QVERIFY(v);
            pantalla = v;
            // The right is withdrawn in the database and no session flag changes, so the refusal
            // depends on the profile being read again when the cancellation runs.
            quitaDerecho = [&env] { env.Sql("Update PerfilesUsuariosVentas Set cancelarRemision = 0"); };
            actua = [v] {
                // The reason is filled in for both rows, which leaves the right as the only
                // difference between them.
                v->MotivoCancelacion->setText("error de captura");
                v->CancelaDocumentoDialogButtonClick(100);
            };
            resultado = [&env] { return env.Valor("Select cancelada From Remision Where folio = 1"); };
            cierraAlGuardar = false;
            break;
        }
        }
        // The screen must be alive here, because a null pointer after the action is taken to mean
        // that it closed.
        QVERIFY(pantalla);
        if (!conservaDerecho)
            quitaDerecho();
        // Opening the screen may have left messages; from here on the history holds only what the
        // action says.
        TMensajes::Historial.clear();
        actua();
        Espera();
        // Compared as text, so a number read from the database matches the int of the data row
        // whatever numeric type it arrives in.
        QCOMPARE(resultado().toString(), (conservaDerecho ? guardado : intacto).toString());
        if (conservaDerecho) {
            QVERIFY2(!TMensajes::Historial.contains(SinPermiso),
                     qPrintable(TMensajes::Historial.join(" / ")));
            QCOMPARE(pantalla.isNull(), cierraAlGuardar);
        } else {
            QCOMPARE(UltimoMensaje(), SinPermiso);
            QVERIFY(pantalla);
            QVERIFY(Sonidos().contains("Error.mp3"));
        }
        QuorvandelF->EsAdmin = 1;
        // The menu is excluded because cleanup() deletes it; the other screens, when still open,
        // have to go before env does.
        if (pantalla && pantalla != MenuPrimarioF)
            delete pantalla;
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstDerechosAccion)
#include "tst_derechos_accion.moc"
