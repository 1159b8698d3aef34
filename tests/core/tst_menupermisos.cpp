/*
 * Checks which side menu options a session shows, given the kind of user, the company setup and
 * the rows of rights. The main data-driven test turns a short text into rows, lets TPermisosMenu
 * set the permission flags of a TContextoSesion from them, and lets TVisibilidadMenu turn those
 * flags into a shown or hidden mark per option. The marks are read back as component names and
 * compared with the expected ones. Smaller tests pin the option table behind those names, the
 * access levels that grant a right, and what a repeated key does.
 */
#include <QtTest>

#include "core/session/TContextoSesion.h"
#include "core/session/TOpcionesMenuLateral.h"
#include "core/session/TPermisosMenu.h"
#include "core/session/TVisibilidadMenu.h"

namespace {

// "Clave=acceso;Clave=acceso" -> rows, as the profile's rights statement returns them.
QVector<TFilaPermiso> Filas(const QString& texto) {
    QVector<TFilaPermiso> filas;
    // Skipping empty parts makes an empty text give no rows at all; with one blank row instead,
    // the cases without rights would no longer test an empty result.
    for (const QString& par : texto.split(';', Qt::SkipEmptyParts)) {
        // Splitting at the last '=' leaves any earlier one in the key. Access text that is not a
        // number becomes 0.
        const int igual = par.lastIndexOf('=');
        filas.append({par.left(igual), par.mid(igual + 1).toInt()});
    }
    return filas;
}

QStringList Nombres(const TVisibilidadOpciones& v) {
    QStringList n;
    // Mark and name are read under the same index, so the names come out in index order, the order
    // in which visibilidad builds its expected list.
    for (int i = 0; i < OpcionMenu::Total; ++i)
        if (v[i])
            n << TOpcionesMenuLateral::Opcion(i).Componente;
    return n;
}

// Starts from the live table, so an option added there is expected for administrators at once
// unless a row leaves it out by name.
QStringList TodasMenos(const QStringList& fuera) {
    QStringList n;
    for (const TOpcionMenuLateral& o : TOpcionesMenuLateral::Lista())
        if (!fuera.contains(o.Componente))
            n << o.Componente;
    return n;
}

// What every signed-in user who is not an administrator keeps: the way out.
QStringList SoloSalida(const QStringList& mas = {}) {
    // The extra names go first, but their order has no effect: visibilidad puts the expected names
    // in table order before comparing.
    QStringList n = mas;
    n << "SesionSistema"
      << "BotonFinalizarSesion";
    return n;
}

} // namespace

class TstMenuPermisos : public QObject {
    Q_OBJECT
private slots:
    void tablaDeOpciones() {
        const auto& l = TOpcionesMenuLateral::Lista();
        QCOMPARE(l.size(), 32);
        // The OpcionMenu constants are used as positions in this list, as in the two title checks
        // below, so an option inserted without renumbering would make them point at a neighbour.
        for (int i = 0; i < l.size(); ++i)
            QCOMPARE(l[i].Indice, i);
        QCOMPARE(l[OpcionMenu::BotonAreasComida].Titulo, QString("Áreas de Comida"));
        QCOMPARE(l[OpcionMenu::BotonFinalizarSesion].Titulo, QString("Cerrar Sesión"));
        QStringList encabezados;
        for (const auto& o : l)
            if (o.Encabezado)
                encabezados << o.Titulo;
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // arguments of the macro. The comparison also fixes the order of the headings.
        QCOMPARE(encabezados,
                 (QStringList{"Catálogos", "Módulos Operativos", "Consultas", "Parámetros del Sistema",
                              "Seguridad del Sistema", "Utilerías", "Sesión del Sistema"}));
        // Keys and options do not pair one to one: BotonVentas, for example, needs the Ventas key
        // and also one of the sales operations.
        QCOMPARE(TPermisosMenu::Claves().size(), 34);
    }

    void visibilidad_data() {
        QTest::addColumn<int>("esAdmin");
        QTest::addColumn<bool>("variasEmpresas");
        QTest::addColumn<bool>("restaurante");
        QTest::addColumn<QString>("filas");
        QTest::addColumn<QStringList>("visibles");

        const QStringList siete = {"BotonClientes", "BotonProductosYServicios", "BotonProveedores",
                                   "BotonUnidades", "BotonFormasPago",          "BotonMonedas",
                                   "BotonEstados"};

        // An administrator sees the whole table less what the setup rules out: BotonAreasComida
        // needs a restaurant and BotonSelectorEmpresas more than one company. The four rows cover
        // each combination of the two.
        QTest::newRow("admin, una empresa, sin restaurante")
            << 1 << false << false << "" << TodasMenos({"BotonAreasComida", "BotonSelectorEmpresas"});
        QTest::newRow("admin, una empresa, restaurante")
            << 1 << false << true << "" << TodasMenos({"BotonSelectorEmpresas"});
        QTest::newRow("admin, varias empresas, restaurante") << 1 << true << true << "" << TodasMenos({});
        // Clientes at 2 would hide the option from an ordinary user; here it must stay visible, as
        // the administrator's branch takes no rows.
        QTest::newRow("admin, varias empresas, sin restaurante")
            << 1 << true << false << "Clientes (BarManagerBar3)=2" << TodasMenos({"BotonAreasComida"});

        QTest::newRow("catálogos completos")
            << 0 << false << true
            << "Catálogos (TabCatalogos)=4;Clientes (BarManagerBar3)=4;Productos (BarManagerBar1)=4;"
               "Proveedores (BarManagerBar19)=4;Unidades (BarManagerBar4)=4;Formas de Pago (BotonFE1)=4;"
               "Monedas (BarManagerBar31)=4;Estados (BarManagerBar49)=4"
            << SoloSalida(QStringList{"Catalogos"} + siete);
        // A heading needs a visible option beneath it: its own key has 4, but with Clientes at 2
        // nothing is left to head, so it is hidden too.
        QTest::newRow("encabezado de catálogos sin catálogo")
            << 0 << false << false << "Catálogos (TabCatalogos)=4;Clientes (BarManagerBar3)=2"
            << SoloSalida();
        // The other way round the button stands alone: the catalogue's right does not bring up a
        // heading whose own key was not granted.
        QTest::newRow("catálogo sin encabezado")
            << 0 << false << false << "Monedas (BarManagerBar31)=4" << SoloSalida({"BotonMonedas"});

        // BotonVentas needs two rights, the Ventas key and at least one sales operation. This row
        // and the next give one half each, and both must show nothing.
        QTest::newRow("ventas sin operación de venta")
            << 0 << false << false << "Ventas (TabVentas)=4;Cotización (BarManagerBar27)=2" << SoloSalida();
        QTest::newRow("operación de venta sin ventas")
            << 0 << false << false << "Punto Venta (BarManagerBar41)=4" << SoloSalida();
        QTest::newRow("ventas con comandero")
            << 0 << false << false << "Ventas (TabVentas)=4;Comandero (BarManagerBar54)=4"
            << SoloSalida({"Modulos", "BotonVentas"});
        QTest::newRow("cotización en 3 no cuenta")
            << 0 << false << false << "Ventas (TabVentas)=4;Cotización (BarManagerBar27)=3" << SoloSalida();
        QTest::newRow("compras sin operación de compra")
            << 0 << false << false << "Compras (TabCompras)=4;Orden Compra (BarManagerBar40)=2"
            << SoloSalida();
        QTest::newRow("compras con gastos")
            << 0 << false << false << "Compras (TabCompras)=4;Gastos (BarManagerBar53)=4"
            << SoloSalida({"Modulos", "BotonCompras"});

        QTest::newRow("cxc sin cartera")
            << 0 << false << false << "CxC (TabCxC)=4;Cartera (BarManagerBar16)=2" << SoloSalida();
        // Both portfolio keys begin with "Cartera", so only the name in parentheses tells them
        // apart. BarManagerBar25 belongs to CxP and must not open CxC.
        QTest::newRow("cxc con la cartera de cxp")
            << 0 << false << false << "CxC (TabCxC)=4;Cartera (BarManagerBar25)=4" << SoloSalida();
        QTest::newRow("cxc y cxp con sus carteras")
            << 0 << false << false
            << "CxC (TabCxC)=4;Cartera (BarManagerBar16)=4;CxP (TabCxP)=4;Cartera (BarManagerBar25)=4"
            << SoloSalida({"Modulos", "BotonCxC", "BotonCxP"});

        // Viewers and charts open at 3, where catalogues and operations need 4. The Consultas
        // heading has no row of its own here and follows from the visible viewer.
        QTest::newRow("visor en 3") << 0 << false << false << "Visor (BarManagerBar13)=3"
                                    << SoloSalida({"Consultas", "BotonVisor"});
        QTest::newRow("visores en 2") << 0 << false << false
                                      << "Visor (BarManagerBar21)=2;Visor (BarManagerBar15)=2;"
                                         "Visor (BarManagerBar24)=2;Graficas (BarManagerBar14)=2"
                                      << SoloSalida();
        QTest::newRow("gráficas en 3") << 0 << false << false << "Graficas (BarManagerBar14)=3"
                                       << SoloSalida({"Consultas", "BotonGraficas"});

        // Keys match without regard to case, accented letters included: "CATÁLOGOS" must find
        // "Catálogos".
        QTest::newRow("claves en otra caja, con acentos")
            << 0 << false << false
            << "CATÁLOGOS (TABCATALOGOS)=4;clientes (barmanagerbar3)=4;VENTAS (TABVENTAS)=4;"
               "remisión (barmanagerbar11)=4"
            << SoloSalida({"Catalogos", "BotonClientes", "Modulos", "BotonVentas"});
        // Restaurant and several companies are both on, yet only the company selector is added:
        // BotonAreasComida stays hidden from an ordinary user, and Configuración at 4 opens
        // nothing.
        QTest::newRow("todo concedido no abre lo del administrador")
            << 0 << true << true
            << "Catálogos (TabCatalogos)=4;Clientes (BarManagerBar3)=4;Ventas (TabVentas)=4;"
               "Remisión (BarManagerBar11)=4;Configuración (BarManagerBar2)=4"
            << SoloSalida({"Catalogos", "BotonClientes", "Modulos", "BotonVentas", "BotonSelectorEmpresas"});
        QTest::newRow("solo claves sin elemento")
            << 0 << false << false << "Pagos (BarManagerBar23)=4" << SoloSalida();
        QTest::newRow("sin filas, varias empresas")
            << 0 << true << false << "" << SoloSalida({"BotonSelectorEmpresas"});
        QTest::newRow("solo claves ajenas")
            << 0 << false << false << "Reportes (BarManagerBar99)=4" << SoloSalida();
    }

    void visibilidad() {
        QFETCH(int, esAdmin);
        QFETCH(bool, variasEmpresas);
        QFETCH(bool, restaurante);
        QFETCH(QString, filas);
        QFETCH(QStringList, visibles);

        TContextoSesion ctx;
        TVisibilidadOpciones v;
        // Aplica must run before Usuario, since it fills the flags in ctx that Usuario reads. When
        // it returns 0 the flags are not consulted and SoloSesion decides from the number of
        // companies alone.
        if (esAdmin)
            v = TVisibilidadMenu::Administrador(restaurante, variasEmpresas);
        else if (TPermisosMenu::Aplica(ctx, Filas(filas)) == 0)
            v = TVisibilidadMenu::SoloSesion(variasEmpresas);
        else
            v = TVisibilidadMenu::Usuario(ctx, variasEmpresas);

        // QCOMPARE on string lists minds the order, so the expected names are rebuilt in table
        // order and the data rows may list them in any order.
        QStringList esperado;
        for (const TOpcionMenuLateral& o : TOpcionesMenuLateral::Lista()) // list order
            if (visibles.contains(o.Componente))
                esperado << o.Componente;
        QCOMPARE(Nombres(v), esperado);
    }

    void reglasDeAcceso_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("acceso");
        QTest::addColumn<bool>("concedido");
        QTest::newRow("4 concede") << "Clientes (BarManagerBar3)" << 4 << true;
        // For a catalogue the level must be exactly 4, so 5 is refused just like 3. Viewers and
        // charts take 3 and 5 as well, and refuse 2.
        QTest::newRow("3 no concede catálogo") << "Clientes (BarManagerBar3)" << 3 << false;
        QTest::newRow("5 no concede catálogo") << "Clientes (BarManagerBar3)" << 5 << false;
        QTest::newRow("visor 3") << "Visor (BarManagerBar24)" << 3 << true;
        QTest::newRow("visor 2") << "Visor (BarManagerBar24)" << 2 << false;
        QTest::newRow("gráficas 5") << "Graficas (BarManagerBar14)" << 5 << true;
    }
    void reglasDeAcceso() {
        QFETCH(QString, clave);
        QFETCH(int, acceso);
        QFETCH(bool, concedido);
        TContextoSesion ctx;
        // The result is 1 even in the rows that grant nothing, so it counts rows whose key was
        // recognised, not rights given.
        QCOMPARE(TPermisosMenu::Aplica(ctx, {{clave, acceso}}), 1);
        // The flag is chosen by how the key begins, and whatever is neither Clientes nor Visor
        // falls through to the charts. A data row with another key needs its own branch here.
        const bool bandera = clave.startsWith("Clientes") ? ctx.PermisoClientes
                             : clave.startsWith("Visor")  ? ctx.PermisoVisorCxP
                                                          : ctx.PermisoGraficas;
        QCOMPARE(bandera, concedido);
    }

    // The two keys differ only in case and so count as the same one. The first row, at 2, must
    // win; if the later 4 replaced it, the flag would be set.
    void primeraFilaDeUnaClaveRepetidaManda() {
        TContextoSesion ctx;
        TPermisosMenu::Aplica(ctx, {{"Monedas (BarManagerBar31)", 2}, {"MONEDAS (BARMANAGERBAR31)", 4}});
        QVERIFY(!ctx.PermisoMonedas);
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it for the program to link.
QTEST_MAIN(TstMenuPermisos)
#include "tst_menupermisos.moc"
