/*
 * Drives the quote store, the quote loader and the ticket writer against a test database that each
 * test builds for itself, so folios start again at 1 and no row passes from one test to the next.
 * A test fills the shop, builds a quote by hand or from a sale engine, stores it, and then reads
 * the tables back with plain SQL instead of trusting the returned values alone. The round-trip
 * tests load the stored quote into an engine and store that engine's content again. The last two
 * write the ticket PDF and read it back, one as text and the other as an image whose code is fed
 * to a sale.
 */
#include <QPainter>
#include <QPdfDocument>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/rules/TTokenDocumento.h"
#include "quotes/logic/CargaCotizacion.h"
#include "quotes/logic/TGuardaCotizacion.h"
#include "quotes/logic/TicketCotizacionBD.h"
#include "reader/TDecodificadorCodigos.h"
#include "sales/logic/BusquedaProductos.h"
#include "sales/logic/FuenteProductosBD.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

// Lets the enum be held in a QVariant, which is how addColumn and QFETCH carry it in the data
// table of cargaYGuarda.
Q_DECLARE_METATYPE(CargaCotizacion::Modo)

namespace {

// Products 1 "MESA" (116, level 2 at 110, stock 10) and 2 "SILLA" (50), VAT 16 %, in pesos; customer 10
// at level 1; currencies 1 pesos and 2 dollars.
void LlenaTienda(TEntornoPrueba& env) {
    env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
            "Values (1, 1, 'PESO', 'MXN', 1, 1), (2, 1, 'DOLAR', 'USD', 18, 0)");
    // Both products point at this unit and at currency 1. Loading a quote leaves out lines whose
    // unit or currency row is missing, so these rows matter even where no test names them.
    env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PZA')");
    env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, unidad, moneda, precio, precio2, "
            "porcentajeImpuesto, ieps, Existencia, manejaInventarios, activo) Values "
            "(1, 1, 'P1', 'MESA', 1, 1, 116, 110, 16, 0, 10, 1, 1), "
            "(2, 1, 'P2', 'SILLA', 1, 1, 50, 45, 16, 0, 10, 1, 1)");
    env.Sql("Insert Into Clientes (Id, empresaID, nombre, precioVenta) Values (10, 1, 'JUAN PEREZ', 1)");
}

// The key is built from the product number and so matches the catalogue's P1 and P2. A number with
// no product, such as 99, still gives a well-formed line. The discount is a percentage: 10 on 200
// leaves 180.
TRenglonDetalle Renglon(int producto, double cantidad, double precio, double descuento, int posicion) {
    TRenglonDetalle r;
    r.ID = producto;
    r.clave = QStringLiteral("P%1").arg(producto);
    r.Cantidad = D(cantidad);
    r.Precio = D(precio);
    r.Descuento = D(descuento);
    r.porcentajeImpuesto = 16;
    r.PLista = 1;
    r.posicion = posicion;
    r.Nota = QStringLiteral("NOTA %1").arg(producto);
    return r;
}

// With manejoIVA 1 the line prices include VAT and are stored without it, 116 becoming 100. With 2
// they are stored as given, and the VAT is added on top when the ticket shows the amount.
TCotizacionPorGuardar Cotizacion(const QVector<TRenglonDetalle>& renglones, int manejoIVA = 1) {
    TCotizacionPorGuardar c;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.VendedorID = 1;
    c.ClienteID = 10;
    c.MonedaID = 1;
    c.Vigencia = 15;
    // The outer spaces are deliberate: nueva expects the stored text without them.
    c.Observaciones = QStringLiteral("  entrega en tienda ");
    c.ManejoIVA = manejoIVA;
    c.Renglones = renglones;
    // Fixed figures, not worked out from the lines. In nueva the lines come to 208.8 + 50 = 258.8
    // with VAT, yet 232 is expected in the header, which shows that the store writes the totals it
    // is handed.
    c.Totales.Subtotal = 200;
    c.Totales.Iva = 32;
    c.Totales.Total = 232;
    // Each call makes a new token, so two quotes built here count as separate documents even with
    // equal content. To repeat an attempt, the same object has to be stored twice.
    c.Token = TTokenDocumento::Genera();
    // A fixed moment, so that the stored dates can be compared as exact text.
    c.Fecha = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
    return c;
}

// A quote as the window would store it from its engine.
TCotizacionPorGuardar DelMotor(TMotorVenta& m, int folioEditado) {
    // Goes through Cotizacion to get a fresh token, without which storing a loaded quote again
    // could be taken for a retry of the first. The engine's own VAT mode is passed on so that its
    // prices are stored under the mode they were loaded with.
    TCotizacionPorGuardar c = Cotizacion(m.Detalles().Renglones(), m.ManejoIVA);
    c.Totales = TTotalesCotizacion::De(m.TotalizaVentaActual());
    // 0 stores a new quote with the next folio; any other value here is the folio of the quote to
    // replace.
    c.FolioEditado = folioEditado;
    return c;
}

int Cuenta(TEntornoPrueba& env, const QString& sql) {
    return env.Valor(sql).toInt();
}

} // namespace

// The quote store over the real server: what a new, cloned and edited quote write, that an edit is whole
// or nothing, what loading and storing again gives, and the stored quote's QR read back into a sale.
class TstGuardaCotizacion : public QObject {
    Q_OBJECT
private slots:
    void nueva() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TRenglonDetalle dolar = Renglon(2, 1, 50, 0, 2);
        dolar.Moneda = 2; // stored in the quote's currency all the same
        const TCotizacionPorGuardar c = Cotizacion({Renglon(1, 2, 116, 10, 1), dolar});
        // The request counter is shared by the whole class, so only the difference across the call
        // means anything. Any query placed between the two readings would be counted too.
        const quint64 antes = TConexionBD::Solicitudes();
        const TCotizacionGuardada g = TGuardaCotizacion::Guarda(env.Conexion(), c);
        // The header, lines, folio counter and audit row checked below all travel to the server in
        // a single request.
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
        QCOMPARE(g.Folio, qint64(1));
        QVERIFY(!g.YaEstaba);
        QCOMPARE(g.NombreCliente, QStringLiteral("JUAN PEREZ"));

        const TResultadoBD h = env.Sql("Select id, folio, fecha, fechaCaptura, vendedor, cliente, moneda, "
                                       "vigencia, observaciones, cancelada, remision, totalCotizacion From "
                                       "Cotizacion");
        QCOMPARE(h.Filas.size(), 1);
        const auto& f = h.Filas[0];
        QCOMPARE(f[0].toLongLong(), g.ID);
        QCOMPARE(f[1].toInt(), 1);
        QCOMPARE(f[2].toString(), QStringLiteral("2026-03-04 10:11:12"));
        QCOMPARE(f[3].toString(), f[2].toString());
        QCOMPARE(f[7].toInt(), 15);
        QCOMPARE(f[8].toString(), QStringLiteral("entrega en tienda"));
        QCOMPARE(f[9].toInt(), 0);
        // Null until a sale charges the quote; edicion fills this column to check that an edit
        // keeps it.
        QVERIFY(f[10].isNull());
        QCOMPARE(f[11].toDouble(), 232.0);

        // Mode 1: the price without its VAT, the amount after the discount; every line points to the
        // header it was stored with.
        const TResultadoBD d = env.Sql("Select id, cotizacion, producto, precio, importe, descuento, moneda, "
                                       "posicion, nota From CotizacionDetalle Order By posicion");
        QCOMPARE(d.Filas.size(), 2);
        // 116 / 1.16 = 100 for the price, and 2 x 100 less 10 % = 180 for the amount. The line's
        // id column holds the ID of its header, not one of its own, while cotizacion holds the
        // folio.
        QCOMPARE(d.Filas[0], (QVector<QVariant>{g.ID, 1, 1, 100.0, 180.0, 10.0, 1, 1, "NOTA 1"}));
        QCOMPARE(d.Filas[1][0].toLongLong(), g.ID);
        // The line was handed over with currency 2, and the quote's currency 1 replaced it.
        QCOMPARE(d.Filas[1][6].toInt(), 1);
        // The counter holds the next folio to give out: folio 1 was used, so it now stands at 2.
        QCOMPARE(Cuenta(env, "Select FolioCot From Configura Where empresaID = 1"), 2);
        const TResultadoBD a =
            env.Sql("Select tipoAuditoria, datoNuevo, moduloSistema From AuditoriasSistema");
        QCOMPARE(a.Filas.size(), 1);
        QCOMPARE(a.Filas[0], (QVector<QVariant>{"Inserción", "1", "Ventas -> Cotización"}));
    }

    // The same token twice: the second attempt finds the first and writes nothing.
    void reintento() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // One object for both calls, and therefore one token. Calling Cotizacion a second time
        // would make a new token and store a second quote.
        const TCotizacionPorGuardar c = Cotizacion({Renglon(1, 1, 116, 0, 1)});
        const TCotizacionGuardada g1 = TGuardaCotizacion::Guarda(env.Conexion(), c);
        const TCotizacionGuardada g2 = TGuardaCotizacion::Guarda(env.Conexion(), c);
        QVERIFY(g2.YaEstaba);
        QCOMPARE(g2.Folio, g1.Folio);
        QCOMPARE(g2.ID, g1.ID);
        QCOMPARE(Cuenta(env, "Select Count(*) From Cotizacion"), 1);
        QCOMPARE(Cuenta(env, "Select Count(*) From CotizacionDetalle"), 1);
        // Moved once, by the first attempt; the retry uses up no folio.
        QCOMPARE(Cuenta(env, "Select FolioCot From Configura"), 2);
    }

    // An edit keeps its folio and the sale that charged it, replaces its lines, leaves the counter and
    // the other quotes alone, and is audited as an update with its new dates.
    void edicion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        const TCotizacionGuardada uno = TGuardaCotizacion::Guarda(
            env.Conexion(), Cotizacion({Renglon(1, 1, 116, 0, 1), Renglon(2, 1, 50, 0, 2)}));
        // A second quote that shares product 2 with the first. It would lose its line if the edit
        // removed lines by product or without regard to the folio.
        TGuardaCotizacion::Guarda(env.Conexion(), Cotizacion({Renglon(2, 3, 50, 0, 1)}));
        // Stands in for the sale that charges the quote.
        env.Sql("Update Cotizacion Set remision = 77 Where folio = 1");

        TCotizacionPorGuardar e = Cotizacion({Renglon(2, 5, 50, 0, 1)});
        e.FolioEditado = 1;
        e.Fecha = QDateTime(QDate(2026, 4, 1), QTime(9, 0, 0));
        const TCotizacionGuardada g = TGuardaCotizacion::Guarda(env.Conexion(), e);
        QCOMPARE(g.Folio, qint64(1));
        // An edit gives the header a new ID, so the folio is what identifies a quote over time; an
        // ID kept from before the edit no longer finds it.
        QVERIFY(g.ID != uno.ID);

        const TResultadoBD h =
            env.Sql("Select id, remision, fecha, fechaCaptura From Cotizacion Where folio = 1");
        QCOMPARE(h.Filas.size(), 1);
        QCOMPARE(h.Filas[0][0].toLongLong(), g.ID);
        QCOMPARE(h.Filas[0][1].toInt(), 77);
        QCOMPARE(h.Filas[0][2].toString(), QStringLiteral("2026-04-01 09:00:00"));
        QCOMPARE(h.Filas[0][3].toString(), h.Filas[0][2].toString());
        const TResultadoBD d =
            env.Sql("Select id, producto, cantidad From CotizacionDetalle Where cotizacion = 1");
        // Compares the whole result, so it also proves that both earlier lines are gone and that
        // the new one carries the new header's ID.
        QCOMPARE(d.Filas, (QVector<QVector<QVariant>>{{g.ID, 2, 5.0}}));
        QCOMPARE(Cuenta(env, "Select Count(*) From CotizacionDetalle Where cotizacion = 2"), 1);
        // Two new quotes took the counter from 1 to 3, and the edit did not move it.
        QCOMPARE(Cuenta(env, "Select FolioCot From Configura"), 3);
        QCOMPARE(
            env.Valor("Select tipoAuditoria From AuditoriasSistema Order By rowid Desc Limit 1").toString(),
            QStringLiteral("Actualización"));
    }

    // A line that fails midway through an edit: the stored quote stays exactly as it was.
    void edicionFallida() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        const TCotizacionGuardada uno = TGuardaCotizacion::Guarda(
            env.Conexion(), Cotizacion({Renglon(1, 1, 116, 0, 1), Renglon(2, 1, 50, 0, 2)}));
        // Makes the database itself refuse the line, so the error comes up while the store is
        // writing and not from a check made beforehand.
        env.Sql("Create Trigger falla Before Insert On CotizacionDetalle When New.producto = 99 Begin "
                "Select Raise(Abort, 'linea rechazada'); End");
        // The valid line goes ahead of the refused one, so the failure comes when part of the edit
        // has already been accepted.
        TCotizacionPorGuardar e = Cotizacion({Renglon(2, 5, 50, 0, 1), Renglon(99, 1, 1, 0, 2)});
        e.FolioEditado = 1;
        QVERIFY_THROWS_EXCEPTION(ErrorBD, TGuardaCotizacion::Guarda(env.Conexion(), e));
        // The old ID is still there. Since a successful edit changes it, this shows that the
        // header was not replaced.
        QCOMPARE(env.Valor("Select id From Cotizacion Where folio = 1").toLongLong(), uno.ID);
        QCOMPARE(Cuenta(env, "Select Count(*) From Cotizacion"), 1);
        QCOMPARE(
            Cuenta(env, QStringLiteral("Select Count(*) From CotizacionDetalle Where id = %1").arg(uno.ID)),
            2);
        QCOMPARE(Cuenta(env, "Select Count(*) From AuditoriasSistema"), 1);
        // The one token belongs to the first save. The failed edit leaves none behind, so trying
        // it again with the same token would not be mistaken for a document already stored.
        QCOMPARE(Cuenta(env, "Select Count(*) From TokensDocumentos"), 1);
    }

    // Load a stored quote into a fresh cart and store it again. Product 1 now costs 120.
    void cargaYGuarda_data() {
        QTest::addColumn<CargaCotizacion::Modo>("modo");
        // 0 takes the catalogue's current prices and 101 the quoted ones.
        QTest::addColumn<int>("eleccion");
        QTest::addColumn<int>("manejoIVA");
        // The folio expected after storing again: a clone takes the next one, 2, and an edit keeps
        // 1.
        QTest::addColumn<int>("folio");
        QTest::addColumn<double>("precio");    // product 1's stored price
        QTest::addColumn<double>("descuento"); // and its discount
        using M = CargaCotizacion::Modo;
        QTest::newRow("clonar a precios actuales") << M::Clonar << 0 << 2 << 2 << 120.0 << 0.0;
        // Keeps the quoted price of 116 but not the 10 % discount; in this table only the edits
        // keep the discount.
        QTest::newRow("clonar a precios cotizados") << M::Clonar << 101 << 2 << 2 << 116.0 << 0.0;
        QTest::newRow("editar sin cambios") << M::Editar << 101 << 2 << 1 << 116.0 << 10.0;
        // The stored price is before VAT; the cart of mode 1 holds it with VAT, and stores it back as it was.
        QTest::newRow("modo 1 a precios cotizados") << M::Editar << 101 << 1 << 1 << 100.0 << 10.0;
    }
    void cargaYGuarda() {
        QFETCH(CargaCotizacion::Modo, modo);
        QFETCH(int, eleccion);
        QFETCH(int, manejoIVA);
        QFETCH(int, folio);
        QFETCH(double, precio);
        QFETCH(double, descuento);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // The same product twice: one cart row with the summed quantity and the first line's price.
        TGuardaCotizacion::Guarda(
            env.Conexion(),
            Cotizacion({Renglon(1, 2, 116, 10, 1), Renglon(2, 1, 50, 0, 2), Renglon(1, 1, 116, 10, 3)},
                       manejoIVA));
        // Leaves out id and posicion on purpose: an edit changes the header ID, and merging two
        // lines can shift positions, so neither could be compared before and after.
        const QString lineas =
            QStringLiteral("Select producto, cantidad, precio, descuento, importe, moneda From "
                           "CotizacionDetalle Where cotizacion = %1 Order By posicion");
        const TResultadoBD antes = env.Sql(lineas.arg(1));
        // Changed only after the quote is stored, so that the current price, 120, and the quoted
        // one, 116, can be told apart in the result.
        env.Sql("Update Productos Set precio = 120 Where ID = 1");

        // Declared ahead of the engine because the engine is given its address; in this order it
        // is destroyed after the engine.
        FuenteProductosBD fuente(&env.Conexion(), 1);
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion), &fuente);
        // Set before loading, since the mode decides how a stored price enters the cart: in mode 1
        // a stored 100 is held as 116.
        m.ManejoIVA = manejoIVA;
        const TCotizacionCargada c = CargaCotizacion::Carga(&env.Conexion(), 1, m, modo, 1, eleccion);
        // Has to come before the customer is read: a failed comparison leaves the test, so
        // c.Cliente is not dereferenced after a load that failed.
        QCOMPARE(c.Estado, TEstadoCarga::Cargado);
        QCOMPARE(c.Vigencia, 15);
        QCOMPARE(c.Cliente->ID, 10);
        QCOMPARE(m.Detalles().RecordCount(), 2);
        // 2 + 1 units of product 1, merged into the first row.
        QCOMPARE(m.Detalles().Renglon(0).Cantidad, 3.0);
        const TCotizacionGuardada g = TGuardaCotizacion::Guarda(
            env.Conexion(), DelMotor(m, modo == CargaCotizacion::Modo::Editar ? c.Folio : 0));
        QCOMPARE(g.Folio, qint64(folio));
        const TResultadoBD d = env.Sql(lineas.arg(folio));
        QCOMPARE(d.Filas.size(), 2);
        QCOMPARE(d.Filas[0][2].toDouble(), precio);
        QCOMPARE(d.Filas[0][3].toDouble(), descuento);
        if (modo == CargaCotizacion::Modo::Editar) {
            // Stored as loaded, an edit changes nothing but the merged line.
            QCOMPARE(d.Filas[1], antes.Filas[1]);
            // The first stored line had 2 units and the merged one has 3 at the same price and
            // discount, so the amount grows by 3 / 2. In mode 1 that is 180 to 270.
            QCOMPARE(d.Filas[0][4].toDouble(), antes.Filas[0][4].toDouble() * 3 / 2);
        }
    }

    // A line whose product, unit or currency row is gone can't be read back: an edit, which stores every
    // line again, is refused naming it and the stored quote stays whole; a clone loads the others.
    void lineaSinProductoNoSePierde_data() {
        QTest::addColumn<QString>("borra");
        QTest::addColumn<QString>("faltan");
        QTest::newRow("producto") << "Delete From Productos Where ID = 2"
                                  << "P2";
        // No unit 9 exists, so the product is still there but its unit can't be found.
        QTest::newRow("unidad") << "Update Productos Set unidad = 9 Where ID = 1"
                                << "P1";
        // Both products are priced in currency 1, so both lines are lost and the clone is left
        // with none.
        QTest::newRow("moneda") << "Delete From Monedas Where id = 1"
                                << "P1, P2";
    }
    void lineaSinProductoNoSePierde() {
        QFETCH(QString, borra);
        QFETCH(QString, faltan);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TGuardaCotizacion::Guarda(env.Conexion(),
                                  Cotizacion({Renglon(1, 2, 116, 10, 1), Renglon(2, 1, 50, 0, 2)}, 2));
        // Folds the lines into one text of product, quantity and price, in order of position, so
        // that a single comparison shows whether the stored quote was touched.
        const QString lineas =
            QStringLiteral("Select group_concat(producto || ':' || cantidad || ':' || precio, ' ') "
                           "From (Select * From CotizacionDetalle Order By posicion)");
        const QString antes = env.Valor(lineas).toString();
        env.Sql(borra);
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion));
        const TCotizacionCargada c =
            CargaCotizacion::Carga(&env.Conexion(), 1, m, CargaCotizacion::Modo::Editar, 1, 101);
        QCOMPARE(c.Estado, TEstadoCarga::Fallo);
        QCOMPARE(c.Mensaje,
                 QStringLiteral("La cotización tiene productos que ya no existen en el catálogo (") + faltan +
                     QStringLiteral("), NO podrá modificarla."));
        // A refused edit leaves neither the line that could be read in the cart nor a folio to
        // save under, so a partial quote can't be stored over the whole one.
        QVERIFY(m.Detalles().IsEmpty());
        QCOMPARE(c.Folio, 0);
        QCOMPARE(env.Valor(lineas).toString(), antes);

        // A fresh engine, so that the row count below comes from the clone alone.
        TMotorVenta clon(TPerfilMotor::Para(TipoCarrito::Cotizacion));
        const TCotizacionCargada k =
            CargaCotizacion::Carga(&env.Conexion(), 1, clon, CargaCotizacion::Modo::Clonar, 1, 101);
        // The number of missing keys gives the expected rows: "P2" leaves 2 - 1 = 1, and "P1, P2"
        // leaves 0, which is reported as SinRenglones and not as a failure.
        QCOMPARE(clon.Detalles().RecordCount(), 2 - int(faltan.split(", ").size()));
        QCOMPARE(k.Estado, clon.Detalles().IsEmpty() ? TEstadoCarga::SinRenglones : TEstadoCarga::Cargado);
    }

    // A cancelled quote loads nothing and says nothing.
    void canceladaNoCarga() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        TGuardaCotizacion::Guarda(env.Conexion(), Cotizacion({Renglon(1, 1, 116, 0, 1)}));
        env.Sql("Update Cotizacion Set cancelada = 1");
        TMotorVenta m(TPerfilMotor::Para(TipoCarrito::Cotizacion));
        const TCotizacionCargada c =
            CargaCotizacion::Carga(&env.Conexion(), 1, m, CargaCotizacion::Modo::Editar, 1, 0);
        // The same state as a clone that finds no usable line; the empty message is what sets it
        // apart from the refused edit, which explains itself.
        QCOMPARE(c.Estado, TEstadoCarga::SinRenglones);
        QVERIFY(c.Mensaje.isEmpty());
        QCOMPARE(c.Folio, 0);
        QVERIFY(m.Detalles().IsEmpty());
    }

    // The stored quote's PDF read back: its heading in order, "Vigencia" right after the date, and the
    // customer's line also for a customer without a name.
    void cabeceraDelPdf_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("cliente");
        QTest::newRow("con nombre") << "JUAN PEREZ"
                                    << "Cliente: Juan perez";
        QTest::newRow("sin nombre") << ""
                                    << "Cliente:";
    }
    void cabeceraDelPdf() {
        QFETCH(QString, nombre);
        QFETCH(QString, cliente);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        env.Sql("Update Clientes Set nombre = :n", {{":n", nombre}});
        const TCotizacionGuardada g =
            TGuardaCotizacion::Guarda(env.Conexion(), Cotizacion({Renglon(2, 1, 50, 0, 1)}, 2));
        // Differs from the stored time, 10:11:12, so the expected heading shows that the ticket
        // prints this moment. The validity counts from it as well: 4 March plus 15 days is 19
        // March at 10:00:00.
        const QDateTime ahora(QDate(2026, 3, 4), QTime(10, 0, 0));
        const auto t =
            TicketCotizacionBD::Lee(&env.Conexion(), 1, int(g.Folio), 2, TTicketImpresion(), 2, ahora);
        QVERIFY(t);
        TTicketEntorno entorno;
        entorno.Fecha = ahora;
        entorno.NombreDeUsuario = QStringLiteral("ADMINISTRADOR");
        entorno.IDusuario = 1;
        TicketCotizacionBD::Escribe(*t, entorno);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        // Collapses line breaks and runs of spaces into single spaces, so the expected texts don't
        // depend on how the page breaks its lines.
        const QString texto = pdf.getAllText(0).text().simplified();
        int desde = 0;
        for (const QString& linea :
             {QStringLiteral("Fecha: 04/mar/2026 10:00:00"), QStringLiteral("Vigencia: 19/mar/2026 10:00:00"),
              QString::fromUtf8("Cotización: 1"), cliente, QString::fromUtf8("Atendió: ADMINISTRADOR (1)")}) {
            // Each search starts where the last match ended, so a heading that is present but out
            // of order fails like a missing one; indexOf then gives -1, which is below desde.
            const int en = texto.indexOf(linea, desde);
            QVERIFY2(en >= desde, qPrintable(linea + " en: " + texto));
            desde = en + linea.size();
        }
    }

    // The PDF of the stored quote: its QR decodes to the quotation text, which a sale loads.
    void qrDeLaCotizacionGuardada() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        const TCotizacionGuardada g = TGuardaCotizacion::Guarda(
            env.Conexion(), Cotizacion({Renglon(1, 2, 116, 10, 1), Renglon(2, 1, 50, 0, 2)}, 2));
        TTicketImpresion impresion;
        impresion.ImprimeQR = true;
        const auto t = TicketCotizacionBD::Lee(&env.Conexion(), 1, int(g.Folio), 2, impresion, 2);
        QVERIFY(t);
        QCOMPARE(t->Cliente, QStringLiteral("JUAN PEREZ"));
        QCOMPARE(t->Lineas.size(), 2);
        // 2 x 116 = 232, less 10 % = 208.8, and with 16 % VAT 242.208.
        QCOMPARE(t->Lineas[0].Importe, 242.208); // as the cart showed it: with its VAT
        QCOMPARE(t->Lineas[0].Nota, QStringLiteral("NOTA 1"));
        TicketCotizacionBD::Escribe(*t, TTicketEntorno());

        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        const QSizeF pt = pdf.pagePointSize(0);
        // Four pixels per point, or 288 dpi, so that the modules of the QR are several pixels wide
        // when the decoder looks for them.
        QImage pagina(QSize(qRound(pt.width() * 4), qRound(pt.height() * 4)), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and whatever the rendered page leaves transparent
        // shows this white, giving the code a light background.
        pagina.fill(Qt::white);
        QPainter p(&pagina);
        p.drawImage(0, 0, pdf.render(0, pagina.size()));
        // Finishes painting before the image is read by the decoder.
        p.end();
        const QString leido = TDecodificadorCodigos().Decodifica(pagina);
        QCOMPARE(leido, QStringLiteral("QVCotizacion@1"));

        const TPeticionBusqueda peticion = BusquedaProductos::Interpreta(leido);
        QCOMPARE(peticion.tipo, TPeticionBusqueda::Tipo::Cotizacion);
        TMotorVenta venta;
        // The same VAT mode the quote was stored with.
        venta.ManejoIVA = 2;
        // The folio comes from the decoded text and not from g, so the chain from the printed code
        // to the loaded sale is tested without a shortcut.
        const TResultadoCarga r =
            CargaDocumentoVenta(&env.Conexion(), 1).Carga(venta, {peticion.folio, QStringLiteral("1"), 0});
        QCOMPARE(r.Estado, TEstadoCarga::Cargado);
        QCOMPARE(r.CotizacionFolio, 1);
        QCOMPARE(venta.Detalles().RecordCount(), 2);
    }
};

// Supplies main with the application object and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstGuardaCotizacion)
#include "tst_guardacotizacion.moc"
