// The statistics: the six totals, the bars a user sees, and the drill-down's blocks over a small shop.
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "app/RegistroEstadisticas.h"
#include "core/session/TContextoSesion.h"
#include "reports/TEstadisticasF.h"
#include "reports/logic/Estadisticas.h"
#include "server/ServidorBD.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "shell/TRegistroPantallas.h"
#include "ui/TMensajes.h"
#include "ui/TVistaRegistro.h"

namespace {

const QString Hoy = QDate::currentDate().toString("yyyy-MM-dd");
const QString Ayer = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");

// Today's documents of company 1 by the administrator (1) and a cashier (2), and some that must not count.
void LlenaTienda(TEntornoPrueba& env) {
    env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, activo) values (92, 'LUIS', 'luis92', 1)");
    env.Sql("insert into Lineas (ID, empresaID, linea) values (91, 1, 'LACTEOS')");
    env.Sql("insert into Productos (id, empresaID, linea, clave, producto) values "
            "(91, 1, 91, 'P91', 'LECHE ENTERA'), (92, 1, 91, 'P92', 'QUESO FRESCO')");
    env.Sql("insert into Clientes (Id, empresaID, nombre) values (91, 1, 'JUAN PEREZ')");
    env.Sql("insert into FEMetodosPago (id, empresaID, descripcion) values (91, 1, 'EFECTIVO')");
    env.Sql("insert into Proveedores (id, empresaID, nombre) values (91, 1, 'LALA')");
    const QString r =
        "insert into Remision (empresaID, folio, fecha, cancelada, pagada, consolidada, totalRemision, "
        "costoRemision, usuarioID, feMetodoID, cliente) values ";
    // Two live paid notes whose exact sum is a half cent: 11.005 shows as $11.01.
    env.Sql(r + "(1, 1, :h, 0, 1, null, 1.005, 0.5, 1, 91, 91), (1, 2, :h, 0, 1, null, 10.00, 6, 1, 91, 91)",
            {{"h", Hoy + " 10:00:00"}});
    env.Sql(r + "(1, 3, :h, 0, 1, null, 50, 30, 92, 91, 91)", {{"h", Hoy + " 23:59:59"}});
    // On credit, consolidated, cancelled, yesterday, another company: none counts in Ventas.
    env.Sql(r + "(1, 4, :h, 0, 0, null, 700, 0, 1, 91, 91), (1, 5, :h, 0, 1, 1, 800, 0, 1, 91, 91),"
                "(1, 6, :h, 1, 1, null, 900, 0, 1, 91, 91), (1, 7, :a, 0, 1, null, 1000, 0, 1, 91, 91),"
                "(2, 1, :h, 0, 1, null, 1100, 0, 1, 91, 91)",
            {{"h", Hoy + " 12:00:00"}, {"a", Ayer + " 12:00:00"}});
    env.Sql("insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, pCompra) values "
            "(1, 1, 91, 1.005, 1, 0.5), (1, 2, 92, 10, 2, 3), (1, 2, 91, 0, 1, 0), (1, 3, 92, 50, 5, 6)");
    env.Sql("insert into RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) values "
            "(1, 1, 91, 2, 1.005), (1, 2, 91, 10, 10), (1, 3, 91, 50, 50)");
    env.Sql(
        "insert into Factura (empresaID, folio, fecha, cancelada, pagada, totalFactura, usuarioID) values "
        "(1, 1, :h, 0, 1, 20, 1), (1, 2, :h, 0, 0, 99, 1)",
        {{"h", Hoy + " 09:00:00"}});
    env.Sql(
        "insert into OrdenCompra (empresaID, folio, fecha, cancelada, pagada, totalOrdenCompra, usuarioID, "
        "feMetodoID, proveedor) values (1, 1, :h, 0, 1, 30, 1, 91, 91), (1, 2, :h, 0, 0, 99, 1, 91, 91)",
        {{"h", Hoy + " 09:00:00"}});
    env.Sql("insert into PagosRemision (empresaID, folio, fecha, importe, cancelada, usuarioID, feMetodoID, "
            "cliente) "
            "values (1, 1, :h, 15, 0, 1, 91, 91), (1, 2, :h, 5, 1, 1, 91, 91)",
            {{"h", Hoy + " 09:00:00"}});
    env.Sql(
        "insert into PagosOrdenCompra (empresaID, folio, fecha, importe, cancelada, usuarioID, feMetodoID, "
        "proveedor) values (1, 1, :h, 7, 0, 1, 91, 91)",
        {{"h", Hoy + " 09:00:00"}});
    env.Sql(
        "insert into Gastos (empresaID, folio, fecha, importe, cancelada, usuarioID, feMetodoID, proveedor, "
        "observaciones) values (1, 1, :h, 4, 0, 1, 91, 91, 'FLETE'), (1, 2, :h, 3, 0, 1, 91, 91, null)",
        {{"h", Hoy + " 09:00:00"}});
    env.Sql(
        "insert into FlujoEfectivo (tipoFlujo, usuarioID, empresaID, importe, comentarios, fechaOperacion) "
        "values (0, 1, 1, 10, 'FONDO', :h), (1, 1, 1, 25, 'GARRAFONES', :h)",
        {{"h", Hoy + " 09:00:00"}});
}

// Where a key could go astray when rows are summed by key: products and lines and payment methods sharing
// a name, a product without its line, a note whose customer or method is missing, a line without a
// product, a product sold only at zero, negative or null amounts (a line, never a product row), one sold
// only at an unreadable amount (a text, above any number: a product row of 0), amounts that are a text or a
// blob, null and negative amounts, sums that land on a half cent, another company's notes; notes with no
// payment, one and several, a method only a note without payments uses, a method whose only payment and
// note amount are null, a payment whose note's method has no row, and payments of a cancelled note and of
// a note on credit.
void LlenaCasosRaros(TEntornoPrueba& env) {
    env.Sql("insert into Lineas (ID, empresaID, linea) values (92, 1, 'LACTEOS'), (93, 1, 'ABARROTES')");
    env.Sql("insert into Productos (id, empresaID, linea, clave, producto) values (93, 1, 92, 'P93', "
            "'LECHE ENTERA'), (94, 1, 93, 'P94', 'ARROZ'), (95, 1, 99, 'P95', 'SIN LINEA'), "
            "(96, 2, 93, 'P96', 'OTRA EMPRESA'), (97, 1, 93, 'P97', 'SOLO DEVOLUCIONES'), (98, 1, 93, 'P98', "
            "'A GRANEL')");
    env.Sql("insert into Clientes (Id, empresaID, nombre) values (92, 1, 'JUAN PEREZ'), (93, 1, 'ANA')");
    env.Sql("insert into FEMetodosPago (id, empresaID, descripcion) values (92, 1, 'EFECTIVO'), "
            "(93, 1, 'TARJETA'), (94, 1, 'VALES'), (95, 1, 'CHEQUE')");
    const QString r =
        "insert into Remision (empresaID, folio, fecha, cancelada, pagada, consolidada, totalRemision, "
        "costoRemision, usuarioID, feMetodoID, cliente) values ";
    env.Sql(r + "(1, 11, :h, 0, 1, null, 0.125, 0.1, 1, 92, 92), (1, 12, :h, 0, 1, null, 7.335, 1, 92, "
                "93, 93),"
                "(1, 13, :h, 0, 1, null, null, null, 1, 77, 77), (1, 14, :h, 0, 1, null, -3.5, 0, 1, 93, "
                "null),"
                "(2, 11, :h, 0, 1, null, 40, 1, 1, 93, 93), (1, 15, :h, 0, 1, null, 6, 1, 1, 94, 93), "
                "(1, 16, :h, 0, 1, null, null, 1, 1, 95, 93), (1, 17, :h, 1, 1, null, 30, 1, 1, 92, 93), "
                "(1, 18, :h, 0, 0, null, 60, 1, 1, 93, 93)",
            {{"h", Hoy + " 08:00:00"}});
    env.Sql(
        "insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, pCompra) values "
        "(1, 11, 93, 0.125, 1, 0.1), (1, 11, 94, 0.0000005, 3, 0), (1, 12, 93, 7.335, 2, 1.25), "
        "(1, 12, 95, 5, 1, 1), (1, 12, null, 9, 1, 1), (1, 13, 94, null, 1, 1), (1, 13, 91, 2.5, null, "
        "1), "
        "(1, 14, 94, -3.5, 1, 1), (1, 14, 96, 8, 1, 1), (2, 11, 96, 40, 1, 1), (1, 11, 97, -2, 1, 1), "
        "(1, 12, 97, 0, 1, 1), (1, 13, 97, null, 1, 1), (1, 12, 98, 'N/D', 1, 1), (1, 11, 93, 'N/D', 1, 1), "
        "(1, 13, 92, x'00', 1, 1)");
    env.Sql("insert into RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) values "
            "(1, 11, 92, 1, 0.125), (1, 12, 93, 8, 7.335), (1, 12, 92, 1, null), (1, 13, 91, 1, 1), "
            "(1, 14, 93, 1, -3.5), (2, 11, 93, 40, 40), (1, 16, 95, 1, null), (1, 17, 92, 30, 30), "
            "(1, 18, 93, 60, 60), (1, 11, 91, 2, 2.5), (1, 11, 93, 1, 0.375)");
}

// Notes over the ten days up to today, on both sides of every boundary between parts of that range
// (Tramos of 4: three, three, two and two days) and just outside it, with a folio used twice, dates
// without a time or with a "T", none at all or unreadable, keys of other types than an integer.
void LlenaDiasDelRango(TEntornoPrueba& env) {
    const QDate hoy = QDate::currentDate();
    auto dia = [&](int antes, const char* hora) { return hoy.addDays(-antes).toString("yyyy-MM-dd") + hora; };
    const QString r =
        "insert into Remision (empresaID, folio, fecha, cancelada, pagada, consolidada, totalRemision, "
        "costoRemision, totalEnvio, totalPropina, usuarioID, feMetodoID, cliente) values ";
    env.Sql(r + "(1, 21, :a, 0, 1, null, 3.335, 1, 0.5, 1, 1, 91, 91), (1, 22, :b, 0, 1, null, 4.125, 2, 0, "
                "0.25, 92, 92, 93), (1, 23, :c, 0, 1, null, 7.5, 3, 1, 0, 1, 93, 92), (1, 24, :d, 0, 1, "
                "null, 2.005, 1, 0, 2, 92, 91, 'ANA'), (1, 25, :e, 0, 1, null, 100, 50, 0, 0, 1, 91, 91), "
                "(1, 26, :f, 0, 1, null, 200, 10, 0, 0, 1, 91, 91), (1, 21, :g, 0, 1, null, 9.995, 4, 0, 0, "
                "1, 92, 93), (1, 27, :h, 1, 1, null, 11, 1, 0, 0, 1, 91, 91), (1, 28, :i, 0, 1, null, 12, 1, "
                "0, 0, 1, 91, 91), (1, 29, null, 0, 1, null, 13, 1, 0, 0, 1, 91, 91), (1, 30, 'ayer', 0, 1, "
                "null, 14, 1, 0, 0, 1, 91, 91), (1, 31, :j, 0, 1, null, 15.5, 2, 0, 3, 92, 92, 92)",
            {{"a", dia(9, " 00:00:00")},
             {"b", dia(7, " 23:59:59")},
             {"c", dia(6, " 00:00:00")},
             {"d", dia(4, " 23:59:59")},
             {"e", dia(10, " 23:59:59")},
             {"f", hoy.addDays(1).toString("yyyy-MM-dd") + " 00:00:00"},
             {"g", dia(3, "")},
             {"h", dia(2, "T08:30:00")},
             {"i", dia(1, " 12:00:00")},
             {"j", dia(0, " 23:59:59")}});
    env.Sql("insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, pCompra) values "
            "(1, 21, 91, 1.115, 1, 0.5), (1, 21, 93, 2.22, 2, 0.25), (1, 22, 92, 4.125, 3, 1), (1, 23, 94, "
            "7.5, 1, 2), (1, 24, 'X91', 1, 1, 1), (1, 24, 91.5, 1.005, 1, 1), (1, 25, 91, 100, 1, 1), "
            "(1, 26, 91, 200, 1, 1), (1, 27, 92, 11, 1, 1), (1, 28, 93, 12, 1, 1), (1, 29, 91, 13, 1, 1), "
            "(1, 30, 91, 14, 1, 1), (1, 31, 95, 15.5, 1, 1), (1, 31, 92, -1, 1, 1)");
    env.Sql("insert into RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) values "
            "(1, 21, 91, 5, 3.335), (1, 22, 92, 5, 4.125), (1, 23, 93, 8, 7.5), (1, 24, 91, 3, 2.005), "
            "(1, 25, 91, 100, 100), (1, 28, 91, 12, 12), (1, 31, 92, 16, 15.5)");
}

TConsultaEstadistica Hoyes(int usuario, bool admin) {
    TConsultaEstadistica c;
    c.EmpresaID = 1;
    c.UsuarioID = usuario;
    c.EsAdmin = admin;
    c.Inicio = c.Fin = QDate::currentDate();
    return c;
}

QStringList Categorias(const QVector<TElementoDetalle>& l) {
    QStringList s;
    for (const TElementoDetalle& e : l)
        if (e.EsCategoria)
            s << e.Texto;
    return s;
}

QString Items(const QVector<TElementoDetalle>& l) {
    QStringList s;
    for (const TElementoDetalle& e : l)
        if (!e.EsCategoria)
            s << e.Texto;
    return s.join("\n");
}

} // namespace

class TstEstadisticas : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }

    void fechasYBarras() {
        QCOMPARE(Estadisticas::ErrorFechas(QDate(2025, 3, 8), QDate(2025, 3, 7)),
                 QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        QVERIFY(Estadisticas::ErrorFechas(QDate(2025, 3, 7), QDate(2025, 3, 7)).isEmpty());
        QCOMPARE(Estadisticas::Subtitulo(QDate(2025, 3, 1), QDate(2025, 3, 7)),
                 QStringLiteral("Del 01/03/2025 al 07/03/2025"));

        TTotalesEstadistica t;
        t.Ventas = TDinero(100);
        t.Compras = TDinero(30);
        t.Gastos = TDinero(20);
        t.Efectivo = TDinero(-5);
        // A user without "Compras" loses the Compras and Gastos bars, never their weight in the balance.
        TBarrasVisibles v;
        v.Compras = false;
        QStringList etiquetas;
        for (const TBarraEstadistica& b : Estadisticas::Barras(t, false, v))
            etiquetas << b.Etiqueta;
        QCOMPARE(etiquetas, (QStringList{"Ventas", "CxC", "CxP", "Efectivo"}));
        QCOMPARE(Estadisticas::Barras(t, true, v).size(), 6);
        QCOMPARE(Estadisticas::Barras(t, true, v)[4].Color, 0xFFFFA500u);
        QCOMPARE(Estadisticas::Titulo(t), QStringLiteral("(Entradas - Salidas) = $45.00"));
        t = TTotalesEstadistica();
        t.Compras = TDinero(1);
        QCOMPARE(Estadisticas::Titulo(t), QStringLiteral("(Entradas - Salidas) = -$1.00"));
        QVERIFY(TTotalesEstadistica().TodoCero());
        QCOMPARE(Estadisticas::IndiceBarra("Gastos"), 4);
        QCOMPARE(Estadisticas::IndiceBarra("Otro"), -1);
    }

    // Every block of every bar runs on a fresh database, with and without restaurant control.
    void bloquesCorrenEnBaseNueva() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        EstadisticasBD bd(&env.Conexion());
        for (bool admin : {true, false}) {
            for (bool restaurante : {true, false}) {
                TConsultaEstadistica c = Hoyes(1, admin);
                c.Restaurante = restaurante;
                QVERIFY(bd.Totales(c).TodoCero());
                for (int barra = 0; barra < 6; ++barra)
                    QVERIFY(!bd.Detalle(c, barra).isEmpty()); // the headings always come back
            }
        }
        QCOMPARE(Estadisticas::Bloques(0, true, true).size(), 18);
        QCOMPARE(Estadisticas::Bloques(0, true, false).size(), 14);
        QCOMPARE(Estadisticas::Bloques(1, true, false).size(), 11);
        QCOMPARE(Estadisticas::Bloques(2, true, false).size(), 8);
        QCOMPARE(Estadisticas::Bloques(3, true, false).size(), 6);
        QCOMPARE(Estadisticas::Bloques(4, true, false).size(), 6);
        QCOMPARE(Estadisticas::Bloques(5, true, false).size(), 6);
    }

    void totalesDeLaTienda() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        EstadisticasBD bd(&env.Conexion());
        const TTotalesEstadistica a = bd.Totales(Hoyes(1, true));
        QCOMPARE(a.Ventas, TDinero::DeTexto("81.005")); // 1.005 + 10 + 50 notes, 20 invoice
        QCOMPARE(a.Compras, TDinero(30));
        QCOMPARE(a.CxC, TDinero(15));
        QCOMPARE(a.CxP, TDinero(7));
        QCOMPARE(a.Gastos, TDinero(7));
        QCOMPARE(a.Efectivo, TDinero(-15));
        QCOMPARE(Estadisticas::Titulo(a), QStringLiteral("(Entradas - Salidas) = $37.01"));
        // The cashier sees only what he registered.
        const TTotalesEstadistica u = bd.Totales(Hoyes(92, false));
        QCOMPARE(u.Ventas, TDinero(50));
        QVERIFY(u.Compras.EsCero() && u.CxC.EsCero() && u.Efectivo.EsCero());
    }

    // The sales blocks summed by key first write exactly the rows the blocks joined row by row write, over
    // the cases where a key could go astray: products and lines and payment methods sharing a name, a
    // product without its line, a note whose customer or method is missing, a line without a product, null
    // and negative amounts, sums that land on a half cent, another user's and another company's notes.
    void sumarPorClaveDaLasMismasFilas() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        LlenaCasosRaros(env);
        TConexionBD& bd = env.Conexion();
        auto filas = [&](const QStringList& bloques, const TConsultaEstadistica& c) {
            bd.Ejecuta(QStringLiteral("Delete From ResultadosGraficasTemporales"));
            for (const QString& s : bloques)
                bd.Ejecuta(s, Estadisticas::Parametros(s, c));
            return bd
                .Ejecuta(QStringLiteral(
                    "Select TipoColumna, Descripcion, ValorDinero, ValorPorcentaje, Registros, "
                    "usuarioID from ResultadosGraficasTemporales Order By rowid"))
                .Filas;
        };
        // As the one request runs them: in one batch, on one connection, the temporary tables of its
        // passes left empty at its end.
        auto filasEnLote = [&](const QStringList& sentencias, const TConsultaEstadistica& c) {
            TLoteBD lote;
            lote.Agrega(QStringLiteral("Delete From ResultadosGraficasTemporales"));
            for (const QString& s : sentencias)
                lote.Agrega(s, Estadisticas::Parametros(s, c));
            const int restantes = lote.Agrega(
                sentencias.join(' ').contains(QStringLiteral("temp."))
                    ? QStringLiteral(
                          "Select (Select Count(*) From temp.LineasPorProducto) + (Select Count(*) "
                          "From temp.NotasPorClienteYVendedor) + (Select Count(*) From temp.PagosPorMetodo)")
                    : QStringLiteral("Select 0"));
            const TResultadoLoteBD r = bd.EjecutaLote(lote);
            const int f = r.PrimerFallo();
            if (!r.Completo || f >= 0)
                qWarning() << (f >= 0 ? r.Pasos[f].Error : QStringLiteral("incompleto"));
            QVector<QVector<QVariant>> filas;
            if (r.Completo && r.Pasos[restantes].Resultado.Filas.value(0).value(0).toInt() == 0)
                filas = bd.Ejecuta(QStringLiteral("Select TipoColumna, Descripcion, ValorDinero, "
                                                  "ValorPorcentaje, Registros, usuarioID from "
                                                  "ResultadosGraficasTemporales Order By rowid"))
                            .Filas;
            return filas;
        };
        // User 93 registered nothing: every sum is null and every count 0.
        for (const auto& [usuario, admin] :
             {std::pair{1, true}, std::pair{92, false}, std::pair{1, false}, std::pair{93, false}}) {
            for (bool restaurante : {false, true}) {
                const TConsultaEstadistica c = Hoyes(usuario, admin);
                for (int barra = 0; barra < 6; ++barra) {
                    const auto porClave = filas(Estadisticas::Bloques(barra, admin, restaurante), c);
                    const auto unaPorUna = filas(Estadisticas::Bloques(barra, admin, restaurante, false), c);
                    QVERIFY(!porClave.isEmpty());
                    QCOMPARE(porClave, unaPorUna);
                    const QStringList detalle = Estadisticas::SentenciasDetalle(barra, admin, restaurante);
                    QCOMPARE(filasEnLote(detalle, c), unaPorUna);
                    // Twice on the same connection: the scratch table of the first leaves nothing behind.
                    QCOMPARE(filasEnLote(detalle, c), unaPorUna);
                    if (barra != 0)
                        QCOMPARE(detalle, Estadisticas::Bloques(barra, admin, restaurante));
                }
            }
        }
        // The product sold only at zero, negative or null amounts has its line in the lines block and no
        // row among the products; the one sold only at an unreadable amount has a product row of 0.
        const auto ventas = filasEnLote(Estadisticas::SentenciasDetalle(0, true, false), Hoyes(1, true));
        int abarrotes = 0, devoluciones = 0, granel = 0;
        for (const QVector<QVariant>& f : ventas) {
            abarrotes += f.value(1).toString() == QStringLiteral("ABARROTES");
            devoluciones += f.value(1).toString() == QStringLiteral("SOLO DEVOLUCIONES");
            granel += f.value(1).toString() == QStringLiteral("A GRANEL") && f.value(2).toDouble() == 0;
        }
        QCOMPARE(abarrotes, 1);
        QCOMPARE(devoluciones, 0);
        QCOMPARE(granel, 1);
        // A method only a note without payments uses has no row; one whose payment joined has its row,
        // even when all it sums is null.
        int vales = 0, cheque = 0;
        for (const QVector<QVariant>& f : ventas) {
            vales += f.value(1).toString() == QStringLiteral("VALES");
            cheque += f.value(1).toString() == QStringLiteral("CHEQUE") && f.value(2).isNull();
        }
        QCOMPARE(vales, 0);
        QCOMPARE(cheque, 1);
        // Both forms are different texts for the grouped sales blocks only.
        const QStringList porClave = Estadisticas::Bloques(0, true, true);
        const QStringList unaPorUna = Estadisticas::Bloques(0, true, true, false);
        int distintos = 0;
        for (int i = 0; i < porClave.size(); ++i)
            distintos += porClave[i] != unaPorUna[i];
        QCOMPARE(distintos, 4);
    }

    // A sum past the integer range of millionths stops the drill-down, as the blocks joined row by row
    // stop (Sum() raises "integer overflow"), and is never written rounded as a total.
    void sumaFueraDeRangoFalla_data() {
        QTest::addColumn<QString>("filas");
        QTest::newRow("lines of one product") << QStringLiteral(
            "insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, pCompra) values "
            "(1, 40, 91, 5000000000000, 1, 0), (1, 40, 91, 5000000000000, 1, 0)");
        QTest::newRow("payments of one method") << QStringLiteral(
            "insert into RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) values "
            "(1, 40, 91, 1, 5000000000000), (1, 40, 91, 1, 5000000000000)");
        QTest::newRow("below the range") << QStringLiteral(
            "insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, pCompra) values "
            "(1, 40, 92, -5000000000000, 1, 0), (1, 40, 92, -5000000000000, 1, 0)");
    }
    void sumaFueraDeRangoFalla() {
        QFETCH(QString, filas);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql(
            "insert into Remision (empresaID, folio, fecha, cancelada, pagada, consolidada, totalRemision, "
            "costoRemision, usuarioID, feMetodoID, cliente) values (1, 40, :h, 0, 1, null, 1, 0, 1, 91, 91)",
            {{"h", Hoy + " 11:00:00"}});
        env.Sql(filas);
        TConexionBD& bd = env.Conexion();
        const TConsultaEstadistica c = Hoyes(1, true);
        bool fallaUnaPorUna = false;
        try {
            for (const QString& s : Estadisticas::Bloques(0, true, false, false))
                bd.Ejecuta(s, Estadisticas::Parametros(s, c));
        } catch (const ErrorBD&) {
            fallaUnaPorUna = true;
        }
        QVERIFY(fallaUnaPorUna);
        bd.Ejecuta(QStringLiteral("Delete From ResultadosGraficasTemporales"));
        bool falla = false;
        try {
            EstadisticasBD(&bd).Detalle(c, 0);
        } catch (const ErrorBD&) {
            falla = true;
        }
        QVERIFY(falla);
        // The request's transaction was undone: no scratch row is left of it.
        QCOMPARE(bd.Ejecuta(QStringLiteral("Select Count(*) From ResultadosGraficasTemporales"))
                     .Filas.value(0)
                     .value(0)
                     .toInt(),
                 0);
    }

    // Read side by side, each part's sums fit and only their total leaves the integers: it fails as the one
    // request does, for the lines and for the payments, and the sums that fit still add up exactly.
    void sumaFueraDeRangoEnPartesFalla_data() {
        QTest::addColumn<QString>("filas");
        QTest::addColumn<bool>("falla");
        const QString lineas =
            "insert into RemisionDetalle (empresaID, remision, producto, importe, cantidad, "
            "pCompra) values (1, 40, 91, %1, 1, 0), (1, 41, 91, %1, 1, 0)";
        const QString pagos =
            "insert into RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) "
            "values (1, 40, 91, 1, %1), (1, 41, 91, 1, %1)";
        QTest::newRow("lines") << lineas.arg("5000000000000") << true;
        QTest::newRow("payments") << pagos.arg("5000000000000") << true;
        QTest::newRow("lines below the range") << lineas.arg("-5000000000000") << true;
        QTest::newRow("lines that fit") << lineas.arg("4000000000000") << false;
    }
    void sumaFueraDeRangoEnPartesFalla() {
        QFETCH(QString, filas);
        QFETCH(bool, falla);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql(
            "insert into Remision (empresaID, folio, fecha, cancelada, pagada, consolidada, totalRemision, "
            "costoRemision, usuarioID, feMetodoID, cliente) values (1, 40, :h, 0, 1, null, 1, 0, 1, 91, 91), "
            "(1, 41, :a, 0, 1, null, 1, 0, 1, 91, 91)",
            {{"h", Hoy + " 11:00:00"},
             {"a", QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + " 11:00:00"}});
        env.Sql(filas);
        TConexionBD& bd = env.Conexion();
        TConsultaEstadistica c = Hoyes(1, true);
        c.Inicio = c.Fin.addDays(-1);
        EstadisticasBD ladoALado(&bd);
        ladoALado.Flujos = 2;
        ladoALado.DiasPorTramo = 1;
        QString error, enUna;
        QVector<TRenglonEstadistica> enPartes, unaSola;
        try {
            enPartes = ladoALado.Detalle(c, 0);
        } catch (const ErrorBD& e) {
            error = e.mensaje();
        }
        try {
            unaSola = EstadisticasBD(&bd).Detalle(c, 0);
        } catch (const ErrorBD& e) {
            enUna = e.mensaje();
        }
        QCOMPARE(error, enUna);
        QCOMPARE(!error.isEmpty(), falla);
        if (falla) {
            QVERIFY2(error.contains("integer overflow"), qPrintable(error));
            return;
        }
        QCOMPARE(enPartes.size(), unaSola.size());
        for (int i = 0; i < enPartes.size(); ++i) {
            QCOMPARE(enPartes[i].Descripcion, unaSola[i].Descripcion);
            QCOMPARE(enPartes[i].Dinero.Millonesimas(), unaSola[i].Dinero.Millonesimas());
            QCOMPARE(enPartes[i].Porcentaje.Millonesimas(), unaSola[i].Porcentaje.Millonesimas());
        }
    }

    // A range's days in parts: consecutive, without gaps or overlaps, the longer parts first, across month,
    // year and leap-day boundaries; never more parts than days.
    void tramosDeDias_data() {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("partes");
        QTest::addColumn<QString>("tramos");
        QTest::newRow("one day, four parts") << QDate(2025, 3, 7) << QDate(2025, 3, 7) << 4 << "07/03-07/03";
        QTest::newRow("ten days in three")
            << QDate(2025, 3, 1) << QDate(2025, 3, 10) << 3 << "01/03-04/03 05/03-07/03 08/03-10/03";
        QTest::newRow("year's end") << QDate(2024, 12, 30) << QDate(2025, 1, 2) << 2
                                    << "30/12-31/12 01/01-02/01";
        QTest::newRow("leap day") << QDate(2024, 2, 27) << QDate(2024, 3, 1) << 4
                                  << "27/02-27/02 28/02-28/02 29/02-29/02 01/03-01/03";
        QTest::newRow("three days, five parts")
            << QDate(2025, 5, 30) << QDate(2025, 6, 1) << 5 << "30/05-30/05 31/05-31/05 01/06-01/06";
        QTest::newRow("no parts asked") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 0 << "01/01-31/12";
        QTest::newRow("end before start") << QDate(2025, 3, 8) << QDate(2025, 3, 7) << 2 << "";
    }
    void tramosDeDias() {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fin);
        QFETCH(int, partes);
        QFETCH(QString, tramos);
        QStringList t;
        for (const auto& [desde, hasta] : Estadisticas::Tramos(inicio, fin, partes))
            t << desde.toString("dd/MM") + "-" + hasta.toString("dd/MM");
        QCOMPARE(t.join(' '), tramos);
    }

    // A long range's passes by key read in parts of its days side by side write exactly the scratch rows
    // the one request writes: every bar, as administrator and cashier, with and without restaurant control,
    // over notes on both sides of each part's boundary. Whatever the server lets the extra streams do, the
    // caller's stream reads what they could not; inside a transaction everything stays on it. The extra
    // streams are closed when the drill-down ends.
    void ladoALadoDaLasMismasFilas_data() {
        QTest::addColumn<int>("flujosPorDireccion");
        QTest::addColumn<int>("conexionesPorDireccion");
        QTest::newRow("streams of their own") << 32 << 16;
        QTest::newRow("one stream per address") << 1 << 16;
        QTest::newRow("one connection per address") << 32 << 1;
    }
    void ladoALadoDaLasMismasFilas() {
        QFETCH(int, flujosPorDireccion);
        QFETCH(int, conexionesPorDireccion);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        LlenaCasosRaros(env);
        LlenaDiasDelRango(env);
        const auto servidor = env.OtroServidor([&](velantro::ConfiguracionServidor& cfg) {
            cfg.maxFlujosPorDireccion = std::size_t(flujosPorDireccion);
            cfg.maxConexionesPorDireccion = conexionesPorDireccion;
        });
        QVERIFY2(servidor->Inicia(), servidor->UltimoError().c_str());
        const std::unique_ptr<TConexionBD> propia = env.ConexionA(*servidor);
        TConexionBD& conexion = *propia;

        EstadisticasBD ladoALado(&conexion);
        ladoALado.Flujos = 4;
        ladoALado.DiasPorTramo = 1;
        EstadisticasBD unFlujo(&conexion);
        unFlujo.Flujos = 1;
        auto filas = [&](EstadisticasBD& bd, const TConsultaEstadistica& c, int barra) {
            bd.Detalle(c, barra);
            return conexion
                .Ejecuta(
                    QStringLiteral("Select TipoColumna, Descripcion, ValorDinero, ValorPorcentaje, "
                                   "Registros, usuarioID from ResultadosGraficasTemporales Order By rowid"))
                .Filas;
        };
        int escritas = 0;
        for (const auto& [usuario, admin] : {std::pair{1, true}, std::pair{92, false}}) {
            for (bool restaurante : {false, true}) {
                TConsultaEstadistica c = Hoyes(usuario, admin);
                c.Restaurante = restaurante;
                c.Inicio = c.Fin.addDays(-9);
                for (int barra = 0; barra < 6; ++barra) {
                    const auto enPartes = filas(ladoALado, c, barra);
                    const auto enUna = filas(unFlujo, c, barra);
                    QCOMPARE(enPartes, enUna);
                    escritas += enPartes.size();
                }
                TTransaccionBD t(conexion);
                QCOMPARE(filas(ladoALado, c, 0), filas(unFlujo, c, 0));
            }
        }
        QVERIFY(escritas > 100);
        QCOMPARE(servidor->FlujosAbiertos(), std::size_t(1));
    }

    void desgloseDeVentasYGastos() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        EstadisticasBD bd(&env.Conexion());
        const QVector<TElementoDetalle> admin = Estadisticas::Lista(bd.Detalle(Hoyes(1, true), 0), true);
        QCOMPARE(Categorias(admin),
                 (QStringList{"REMISIONES EMITIDAS", "REMISIONES CANCELADAS", "CFDI EMITIDOS",
                              "CFDI CANCELADOS", "MÉTODOS DE PAGO REMISIONADOS", "LÍNEAS REMISIONADAS",
                              "TOTAL x CLIENTES", "TOTAL x VENDEDORES", "PRODUCTOS REMISIONADOS"}));
        const QString items = Items(admin);
        // Profit of the notes: 61.005 - 36.5; of each product: importe - cantidad * pCompra.
        QVERIFY2(items.contains("<b>Total: $61.01<br><font color=\"#1E90FF\">Número de Operaciones: 3</font>"
                                "<br><font color=\"#009900\">Utilidad: $24.51</font></b>"),
                 qPrintable(items));
        QVERIFY(items.contains("<b>Queso fresco<br><font color=\"#1E90FF\">Total: $60.00</font><br>"
                               "<font color=\"#009900\">Utilidad: $24.00</font></b>"));
        // A line of 0 counts for its line but is no product row.
        QVERIFY(items.contains("<b>Lacteos<br><font color=\"#1E90FF\">Total: $61.01</font></b>"));
        QCOMPARE(items.count("Leche entera"), 1);
        QVERIFY(items.contains(
            "<b>Total: $900.00<br><font color=\"#1E90FF\">Número de Operaciones: 1</font></b>"));

        // The cashier: no profit anywhere, and only himself among the sellers.
        const QString cajero = Items(Estadisticas::Lista(bd.Detalle(Hoyes(92, false), 0), false));
        QVERIFY(!cajero.contains("Utilidad"));
        QVERIFY(cajero.contains("<b>Luis<br>"));
        QVERIFY(!cajero.contains("Administrador", Qt::CaseInsensitive));

        // An expense without observations has no name: it is dropped, not listed blank.
        const QString gastos = Items(Estadisticas::Lista(bd.Detalle(Hoyes(1, true), 4), true));
        QVERIFY(gastos.contains("<b>Lala flete<br><font color=\"#1E90FF\">Total: $4.00</font></b>"));
        QCOMPARE(gastos.count("Lala"), 1);
        // Only this user's scratch rows are kept, and they are those of the last bar asked for.
        QCOMPARE(
            env.Valor("select count(*) from ResultadosGraficasTemporales where Descripcion is null").toInt(),
            0);
        QCOMPARE(env.Valor("select count(*) from ResultadosGraficasTemporales where usuarioID = 1 and "
                           "Descripcion = 'GASTOS'")
                     .toInt(),
                 1);
    }

    void fechaElegidaVuelveALasFilas_data() {
        QTest::addColumn<int>("fila");
        QTest::newRow("inicio") << 0;
        QTest::newRow("fin") << 1;
    }

    // A date picked in its calendar shows in its row and brings the rows back, so that the other date
    // and the query can be reached without leaving the screen.
    void fechaElegidaVuelveALasFilas() {
        QFETCH(int, fila);
        auto* f = new TEstadisticasF();
        f->show();
        f->TablaFechas->PulsaFila(fila);
        QVERIFY(f->TablaFechas->EnDetalle());
        (fila == 0 ? f->FechaInicio : f->FechaFin)->setDate(QDate(2024, 3, 5));
        QVERIFY(!f->TablaFechas->EnDetalle());
        QCOMPARE(f->TablaFechas->Fila(fila).Description, QStringLiteral("05/03/2024"));
        QCOMPARE(f->TablaFechas->Fila(1 - fila).Description, QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(f->PaginadorDatos->currentWidget(), f->Consulta);
        delete f;
    }

    void pantallaDibujaYDesglosa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        auto* f = new TEstadisticasF();
        f->resize(420, 748);
        f->show();
        f->FechaInicio->setDate(QDate::currentDate().addDays(1));
        f->TablaFechasItemClick(2);
        QCOMPARE(TMensajes::Historial.last(),
                 QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
        f->FechaInicio->setDate(QDate::currentDate());
        f->TablaFechasItemClick(2);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ResultadoGrafica);
        QCOMPARE(f->BarrasMostradas().size(), 6);
        QCOMPARE(f->TituloGrafica(), QStringLiteral("(Entradas - Salidas) = $37.01"));
        QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Estadísticas"));
        const QImage imagen = f->Grafica->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VELANTRO_CAPTURAS"))
            imagen.save(qEnvironmentVariable("VELANTRO_CAPTURAS") + "/estadisticas.png");
        // The Ventas bar is drawn in its green.
        bool verde = false;
        for (int y = 0; y < imagen.height() && !verde; y += 2)
            for (int x = 0; x < imagen.width() && !verde; x += 2)
                verde = imagen.pixelColor(x, y) == QColor(0x00, 0x80, 0x00);
        QVERIFY(verde);

        f->GraficaClickSeries(4); // Gastos
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ResultadoDetalle);
        QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Detalle de: Gastos"));
        const int todos = f->CuentaElementosFiltrados();
        QVERIFY(todos > 1);
        f->BuscarTexto->setText("flete");
        f->BuscarTextoClickFind();
        QTRY_COMPARE(f->CuentaElementosFiltrados(), 1);
        f->BuscarTextoClickClear();
        QTRY_COMPARE(f->CuentaElementosFiltrados(), todos);
        f->BuscarTexto->setText("   ");
        f->BuscarTextoClickFind();
        QTest::qWait(20);
        QCOMPARE(f->CuentaElementosFiltrados(), todos);

        f->Atras->Tag = 0;
        f->BotonAnterior->click();
        QCOMPARE(f->PaginadorDatos->currentWidget(), f->ResultadoGrafica);
        QVERIFY(f->ElementosDetalle().isEmpty());
        delete f;
    }

    // The restaurant blocks follow the selected company each time the open screen is brought up again,
    // not only when it was first made.
    void restauranteTrasCambiarDeEmpresa() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        QVector<TFilaEmpresaSesion> empresas(2);
        empresas[0].empresaID = 1;
        empresas[0].NombreEmpresa = QStringLiteral("MI TIENDA");
        empresas[1].empresaID = 2;
        empresas[1].NombreEmpresa = QStringLiteral("RESTAURANTE");
        empresas[1].controlRestaurantes = true;
        MenuPrimarioF = new TMenuPrimarioF(empresas, QStringLiteral("Servidor: 127.0.0.1 [80]"));
        MenuPrimarioF->Inicia();
        QTRY_VERIFY(!MenuPrimarioF->TemporizadorInicial->isActive());
        MenuPrimarioF->ListaEmpresas->setCurrentRow(0);
        RegistraPantallasEstadisticas();
        const RegistroPantallas::Entrada* e = RegistroPantallas::Busca(17);
        QVERIFY(e);
        auto* f = static_cast<TEstadisticasF*>(e->Abre());
        f->show();
        auto bloques = [f] {
            f->TablaFechasItemClick(2);
            if (!QTest::qWaitFor([f] { return f->PaginadorDatos->currentWidget() == f->ResultadoGrafica; }))
                return QStringLiteral("<sin gráfica>");
            f->GraficaClickSeries(0); // Ventas
            if (!QTest::qWaitFor([f] { return f->PaginadorDatos->currentWidget() == f->ResultadoDetalle; }))
                return QStringLiteral("<sin desglose>");
            QStringList textos;
            for (const TElementoDetalle& d : f->ElementosDetalle())
                textos << d.Texto;
            f->PaginadorDatos->setCurrentWidget(f->Consulta);
            return textos.join('\n');
        };
        const QString sinRestaurante = bloques();
        QVERIFY2(!sinRestaurante.startsWith(QLatin1Char('<')), qPrintable(sinRestaurante));
        QVERIFY(!sinRestaurante.contains("Propinas Recibidas", Qt::CaseInsensitive));
        // The company changes in the main menu; the open screen is brought up again through it.
        MenuPrimarioF->ListaEmpresas->setCurrentRow(1);
        QVERIFY(MenuPrimarioF->RestauranteSeleccionado());
        QCOMPARE(e->Actual(), static_cast<QWidget*>(f));
        const QString conRestaurante = bloques();
        QVERIFY2(conRestaurante.contains("Propinas Recibidas", Qt::CaseInsensitive),
                 qPrintable(conRestaurante));
        QVERIFY(conRestaurante.contains("PROPINAS x MESEROS", Qt::CaseInsensitive));
        delete f;
        delete MenuPrimarioF;
    }
};

QTEST_MAIN(TstEstadisticas)
#include "tst_estadisticas.moc"
