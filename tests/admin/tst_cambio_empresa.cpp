// A change of company with a screen of each kind open: every screen of the company it leaves is asked
// its own question and goes, as at sign-out; one that keeps its work keeps the company as it was.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>

#include "../catalogue/Ayudas.h"
#include "FixturesAdmin.h"
#include "VentanaPrueba.h"
#include "admin/TEmpresaF.h"
#include "catalogue/TClientesF.h"
#include "catalogue/TKitsF.h"
#include "catalogue/TProductosEditaF.h"
#include "core/data/TModuloDeDatos.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "quotes/TCotizacionesF.h"
#include "quotes/TCxCF.h"
#include "restaurant/TComandasF.h"
#include "sales/TPuntoVentaF.h"
#include "sales/TVentasF.h"
#include "shell/TMenuLateral.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "shell/TRegistroPantallas.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

namespace {

enum class Pantalla {
    Venta,
    Kiosko,
    Cotizacion,
    Compra,
    Producto,
    Kits,
    SelectorVentas,
    Restaurante,
    Clientes,
    Empresa,
    CuentasPorCobrar
};

// Company 1 "MI TIENDA" with what its screens need: a currency, a unit, a line, the default customer,
// AGUA (barcode 7501, offered as a tile) and the kit KIT MUEBLE, a dining area with one table; company 2
// "SEGUNDA" with restaurant control.
void DosEmpresas(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    CreaTablasVecinas(e);
    e.Sql(
        "Update Empresa Set nombreEmpresaCorto = 'MI TIENDA', nombreEmpresaLargo = 'MI TIENDA', razonSocial "
        "= 'MI TIENDA SA', rfc = 'MTI010101AB1', FERegimenFiscal = '601', codigoPostal = '68000' Where "
        "empresaID = 1");
    e.Sql("Insert Into Empresa (empresaID, nombreEmpresaCorto, Rfc, esHombre, activo) Values (2, 'SEGUNDA', "
          "'XAXX010101000', 1, 1)");
    e.Sql("Insert Into Configura (empresaID) Select 1 Where Not Exists (Select 1 From Configura Where "
          "empresaID = 1)");
    e.Sql("Insert Into Configura (empresaID, controlRestaurantes) Values (2, 1)");
    e.Sql(
        "Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, tipoCambioVenta, "
        "multiplica) Values (1, 1, 'PESOS', 'MXN', 1, 1, 1)");
    e.Sql("Insert Into Unidades (id, empresaID, unidad, claveSAT) Values (1, 1, 'PZA', 'H87')");
    e.Sql("Insert Into Lineas (ID, empresaID, linea, padre) Values (1, 1, 'BEBIDAS', 0)");
    e.Sql("Insert Into Clientes (ID, empresaID, nombre, precioVenta) Values (1, 1, 'PUBLICO EN GENERAL', 1)");
    e.Sql(
        "Insert Into Productos (id, empresaID, linea, clave, producto, codigoBarra, unidad, moneda, activo, "
        "precio, pCompra, porcentajeImpuesto, Existencia, manejaInventarios, MostrarKioskoPV, esPaquete) "
        "Values (1, 1, 1, 'A1', 'AGUA', '7501', 1, 1, 1, 10, 5, 0, 10, 0, 1, 0), "
        "(10, 1, 1, 'K1', 'KIT MUEBLE', '7510', 1, 1, 1, 50, 25, 0, 10, 0, 0, 1)");
    e.Sql(
        "Update Configura Set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1, clienteDefaultRem = 1, "
        "desglosaCot = 1, monedaIDCot = 1, clienteDefaultCot = 1, monedaIDRM = 1, desglosaRM = 2, "
        "feMetodoIDRM = (Select Min(ID) From FEMetodosPago Where empresaID = 1), unidadIDProductos = 1, "
        "monedaIDProductos = 1, claveSATProductos = '01010101' Where empresaID = 1");
    e.Sql("Insert Into AreasComida (ID, empresaID, area) Values (1, 1, 'SALON')");
    e.Sql("Insert Into NodosComida (id, empresaID, area, clave, descripcion, tipo, activo) Values (1, 1, 1, "
          "'1', 'MESA 1', 0, 1)");
}

// The menu as sign-in leaves it for an administrator of both companies, the first one selected.
void AbreMenu() {
    QVector<TFilaEmpresaSesion> filas;
    for (const auto& [id, nombre, restaurante] :
         {std::tuple{1, "MI TIENDA", false}, std::tuple{2, "SEGUNDA", true}}) {
        TFilaEmpresaSesion f;
        f.empresaID = id;
        f.NombreEmpresa = QString::fromLatin1(nombre);
        f.controlRestaurantes = restaurante;
        f.Rfc = QStringLiteral("AAA010101AAA");
        filas.append(f);
    }
    QuorvandelF->EmpresaIDSeleccionada = QStringLiteral("1");
    ModuloDeDatos->DatosEmpresa->Close();
    ModuloDeDatos->DatosEmpresa->SetParam("empresaID", 1);
    ModuloDeDatos->DatosEmpresa->Open();
    MenuPrimarioF = new TMenuPrimarioF(filas, QStringLiteral("Servidor: 127.0.0.1 [80]"));
    MenuPrimarioF->Inicia();
    QTRY_VERIFY(!MenuPrimarioF->TemporizadorInicial->isActive());
}

// The company row tapped on the menu's company page, as the user taps it.
void EligeEmpresa(int fila) {
    MenuPrimarioF->PaginadorDatos->setCurrentWidget(MenuPrimarioF->TabuladorEmpresas);
    MenuPrimarioF->ListaEmpresas->setCurrentRow(fila);
    MenuPrimarioF->ListaEmpresasItemClick(MenuPrimarioF->ListaEmpresas->item(fila));
    QTRY_VERIFY(!MenuPrimarioF->SeleccionarEmpresa->isActive());
    Espera();
}

// Every screen window still there (a screen closed is freed at once).
QVector<TFormaBase*> Pantallas() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVector<TFormaBase*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFormaBase*>(w))
            r.append(f);
    return r;
}

// The company as the whole session names it.
void EmpresaEs(int id, const QString& nombre) {
    QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString::number(id));
    QCOMPARE(MenuPrimarioF->EmpresaSeleccionadaID(), id);
    QCOMPARE(MenuPrimarioF->NombreEmpresa->text(), nombre);
    QCOMPARE(ModuloDeDatos->DatosEmpresa->FieldByName("empresaID").AsInteger(), id);
}

// Opens the screen as its menu item or picker opens it and, when asked, gives it work of its own that
// its back path asks about before it is lost.
QPointer<TFormaBase> Abre(Pantalla p, bool conTrabajo) {
    QPointer<TFormaBase> f;
    switch (p) {
    case Pantalla::Venta: {
        auto* v = new TPuntoVentaF(1);
        f = v;
        v->show();
        Espera();
        if (conTrabajo) {
            v->BuscarProducto->setText(QStringLiteral("7501"));
            QTest::keyClick(v->BuscarProducto, Qt::Key_Return);
            Espera();
            [&] { QTRY_COMPARE(v->Motor().Detalles().Renglones().size(), 1); }();
        }
        break;
    }
    case Pantalla::Kiosko: {
        auto* k = new TPuntoVentaKioskoF(1);
        f = k;
        k->show();
        Espera();
        if (conTrabajo) {
            k->ProductoElegido(1);
            [&] { QTRY_COMPARE(k->ProductosUsuario->Cuenta(), 1); }();
        }
        break;
    }
    case Pantalla::Cotizacion: {
        auto* c = new TCotizacionesF(1);
        f = c;
        c->show();
        Espera();
        if (conTrabajo) {
            c->ProductoElegido(1);
            [&] { QTRY_COMPARE(c->ProductosUsuario->Cuenta(), 1); }();
        }
        break;
    }
    case Pantalla::Compra: {
        auto* c = ComprasModulosDiversosF = new TComprasModulosDiversosF(0);
        f = c;
        c->show();
        Espera();
        if (conTrabajo) {
            c->BuscarProducto->setText(QStringLiteral("7501"));
            c->BuscarProductoEnter();
            Espera();
            [&] { QTRY_COMPARE(c->Motor().Detalles().Renglones().size(), 1); }();
        }
        break;
    }
    case Pantalla::Producto: {
        auto* e = ProductosEditaF = new TProductosEditaF(0, 1);
        f = e;
        e->show();
        Espera();
        if (conTrabajo) {
            EscribeFila(e, TProductosEditaF::FProducto, QStringLiteral("refresco"));
            [&] { QVERIFY(e->CambiosSinGuardar()); }();
        }
        break;
    }
    case Pantalla::Kits: {
        auto* k = KitsF = new TKitsF();
        f = k;
        k->show();
        [&] { QTRY_COMPARE(k->ListaKits->Cuenta(), 1); }();
        if (conTrabajo) {
            k->ListaKitsItemClick(0);
            [&] { QTRY_COMPARE(k->PaginadorDatos->currentWidget(), k->CarritoCompra); }();
            k->ProductoElegido(1);
            [&] { QTRY_COMPARE(k->ProductosUsuario->Cuenta(), 1); }();
        }
        break;
    }
    case Pantalla::SelectorVentas:
        f = VentasF = new TVentasF();
        f->show();
        Espera();
        break;
    case Pantalla::Restaurante: {
        TComandasF* c = TComandasF::Abre();
        f = c;
        Espera();
        if (conTrabajo) {
            c->AreasComidaItemClick(0);
            c->NumeroPersonas->setText(QStringLiteral("1"));
            c->BotSiguienteExecute();
            Espera();
            c->ProductoElegido(1);
            Espera();
            c->BotonAgregarCarritoCompraClick();
            [&] { QCOMPARE(c->Carrito().Lineas().size(), 1); }();
        }
        break;
    }
    case Pantalla::Clientes:
        f = ClientesF = new TClientesF();
        f->show();
        Espera();
        break;
    case Pantalla::Empresa: {
        auto* e = EmpresaF = new TEmpresaF();
        f = e;
        e->show();
        [&] { QTRY_COMPARE(e->Vista->Fila(6).TagString, QString("601")); }();
        if (conTrabajo) {
            EscribeFila(e, 2, QStringLiteral("9511234567"));
            [&] { QVERIFY(e->CambiosSinGuardar()); }();
        }
        break;
    }
    case Pantalla::CuentasPorCobrar:
        f = CxCF = new TCxCF();
        f->show();
        Espera();
        break;
    }
    return f;
}

} // namespace

class TstCambioEmpresa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TMenuLateral::DuracionMs = 20;
        // Some screens the menu opens by item, the others are opened from pickers: both kinds must go.
        RegistroPantallas::Registra<TKitsF>(OpcionMenu::BotonKits, KitsF);
        RegistroPantallas::Registra<TClientesF>(OpcionMenu::BotonClientes, ClientesF);
        RegistroPantallas::Registra<TVentasF>(OpcionMenu::BotonVentas, VentasF);
        RegistroPantallas::Registra<TCxCF>(OpcionMenu::BotonCxC, CxCF);
        RegistroPantallas::Registra<TEmpresaF>(OpcionMenu::BotonEmpresa, EmpresaF);
        // The sales picker offers the restaurant rows by the company selected in the menu.
        TPuntoVentaF::ControlRestaurantes = [] {
            return MenuPrimarioF && MenuPrimarioF->RestauranteSeleccionado();
        };
    }
    void init() { RespuestasAutomaticas(); }
    void cleanup() {
        TMensajes::RespuestaAutomatica = 100;
        for (TFormaBase* f : Pantallas())
            delete f;
        delete MenuPrimarioF;
    }

    void cambioConCadaPantalla_data() {
        QTest::addColumn<int>("pantalla");
        QTest::addColumn<bool>("conTrabajo");
        QTest::addColumn<QString>("pregunta"); // what its back path asks before the work is lost
        const QString salir = QStringLiteral("¿Aún así desea salir?");
        const struct {
            const char* nombre;
            Pantalla pantalla;
            QString pregunta; // empty: a screen with nothing of its own to lose
        } casos[] = {
            {"ventana de venta", Pantalla::Venta, salir},
            {"kiosko", Pantalla::Kiosko, salir},
            {"cotización", Pantalla::Cotizacion, QStringLiteral(" Aún así desea salir?")},
            {"compra", Pantalla::Compra, salir},
            {"editor de producto", Pantalla::Producto, salir},
            {"kits", Pantalla::Kits, QStringLiteral(" Aún así desea salir?")},
            {"restaurante", Pantalla::Restaurante, salir},
            {"editor de la empresa", Pantalla::Empresa, salir},
            {"selector de ventas", Pantalla::SelectorVentas, QString()},
            {"lista de clientes", Pantalla::Clientes, QString()},
            {"cuentas por cobrar", Pantalla::CuentasPorCobrar, QString()},
        };
        for (const auto& c : casos) {
            QTest::addRow("%s, sin trabajo", c.nombre) << int(c.pantalla) << false << QString();
            if (!c.pregunta.isEmpty())
                QTest::addRow("%s, con trabajo", c.nombre) << int(c.pantalla) << true << c.pregunta;
        }
    }
    // The screen is asked while the old company is still the selected one; "Cancelar" keeps the screen
    // with its work and the company as it was, "Aceptar" ends the screen and the change goes through.
    void cambioConCadaPantalla() {
        QFETCH(int, pantalla);
        QFETCH(bool, conTrabajo);
        QFETCH(QString, pregunta);
        TEntornoPrueba env;
        DosEmpresas(env);
        AbreMenu();
        QPointer<TFormaBase> f = Abre(Pantalla(pantalla), conTrabajo);
        QVERIFY(f && f->isVisible());
        // The screen is asked while the company it works for is still the selected one.
        QStringList empresaAlPreguntar;
        for (TMensajes* m : f->findChildren<TMensajes*>())
            connect(m, &TMensajes::DialogButtonClick, this,
                    [&] { empresaAlPreguntar << QuorvandelF->EmpresaIDSeleccionada; });

        if (!pregunta.isEmpty()) {
            TMensajes::RespuestaAutomatica = 101;
            TMensajes::Historial.clear();
            EligeEmpresa(1);
            QVERIFY2(TMensajes::Historial.contains(pregunta), qPrintable(TMensajes::Historial.join(" | ")));
            QVERIFY(f && f->isVisible());
            QCOMPARE(empresaAlPreguntar, QStringList{"1"});
            EmpresaEs(1, QStringLiteral("MI TIENDA"));
            QVERIFY(!MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));
            // The work is still there: leaving asks again.
            TMensajes::Historial.clear();
            QVERIFY(!f->ConfirmaSalida());
            QVERIFY(TMensajes::Historial.contains(pregunta));
            empresaAlPreguntar.clear();
            TMensajes::RespuestaAutomatica = 100;
        }

        TMensajes::Historial.clear();
        EligeEmpresa(1);
        QCOMPARE(TMensajes::Historial.contains(pregunta), !pregunta.isEmpty());
        QCOMPARE(empresaAlPreguntar, pregunta.isEmpty() ? QStringList() : QStringList{"1"});
        QVERIFY(!f);
        QVERIFY(Pantallas().isEmpty());
        EmpresaEs(2, QStringLiteral("SEGUNDA"));
        QCOMPARE(MenuPrimarioF->PaginadorDatos->currentWidget(), MenuPrimarioF->TabuladorPrincipal);
        QVERIFY(MenuPrimarioF->OpcionVisible(OpcionMenu::BotonAreasComida));
    }

    // Every open screen goes at once, the ones the menu opened and the ones opened from them; choosing
    // the company that is already selected is no change and leaves them open.
    void todasLasPantallasYLaMismaEmpresa() {
        TEntornoPrueba env;
        DosEmpresas(env);
        AbreMenu();
        QVector<QPointer<TFormaBase>> abiertas;
        for (Pantalla p :
             {Pantalla::Venta, Pantalla::Kiosko, Pantalla::Cotizacion, Pantalla::Compra, Pantalla::Producto,
              Pantalla::Kits, Pantalla::SelectorVentas, Pantalla::Restaurante, Pantalla::Clientes,
              Pantalla::Empresa, Pantalla::CuentasPorCobrar})
            abiertas.append(Abre(p, p == Pantalla::Venta));
        QCOMPARE(Pantallas().size(), abiertas.size());

        TMensajes::Historial.clear();
        EligeEmpresa(0);
        QVERIFY(TMensajes::Historial.isEmpty());
        QCOMPARE(Pantallas().size(), abiertas.size());
        EmpresaEs(1, QStringLiteral("MI TIENDA"));

        EligeEmpresa(1);
        QCOMPARE(TMensajes::Historial, QStringList{QStringLiteral("¿Aún así desea salir?")});
        for (const QPointer<TFormaBase>& f : abiertas)
            QVERIFY(!f);
        QVERIFY(Pantallas().isEmpty());
        EmpresaEs(2, QStringLiteral("SEGUNDA"));
    }

    // The sales picker opened again after the change offers what the new company has: its restaurant rows.
    void selectorDeVentasDeLaEmpresaNueva() {
        TEntornoPrueba env;
        DosEmpresas(env);
        AbreMenu();
        MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonVentas);
        QTRY_VERIFY(VentasF);
        Espera();
        QPointer<TVentasF> anterior = VentasF;
        const int filasSinRestaurante = VentasF->TablaTipoOperacion->Cuenta();

        EligeEmpresa(1);
        QVERIFY(!anterior);
        MenuPrimarioF->ListaOpcionesMenuLateralItemClick(OpcionMenu::BotonVentas);
        QTRY_VERIFY(VentasF);
        Espera();
        QVERIFY(VentasF->TablaTipoOperacion->Cuenta() > filasSinRestaurante);
    }
};

QTEST_MAIN(TstCambioEmpresa)
#include "tst_cambio_empresa.moc"
