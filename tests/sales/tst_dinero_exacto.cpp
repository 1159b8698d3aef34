/*
 * Runs a table of sales through Qt Test: caso_data gives the cart, the payment steps and the
 * expected figures, and caso carries one row from pricing to the database. The totals from the
 * engine feed the checkout, and both of them then feed the data that CierraVenta writes. The order
 * matters, since a row refused by the final checks ends before the closing and only an accepted
 * one is read back. Each row builds its own environment, engine and checkout, so no row sees
 * another's notes or points.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "GuardaVentaPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TAjustesVenta.h"

using namespace GuardaVentaPrueba;

// Money to the cent from the cart to the stored note: each case is totalled by the engine, paid at the
// checkout, checked and stored over the real server, then read back. The checkout's rows are the
// wallet (row 10), the card (row 11) and the cash (row 12).
class TstDineroExacto : public QObject {
    Q_OBJECT

private slots:
    // Values are streamed in column order and Qt Test checks their type against the column, which
    // is why the double columns are given 0.0 and the int ones 0.
    void caso_data() {
        QTest::addColumn<QString>("precios"); // one line of quantity 1 per price
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("tasa"); // empty: pesos; otherwise dollars at that rate
        QTest::addColumn<double>("puntos");
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("aviso");   // of the last amount typed
        QTest::addColumn<QString>("rechazo"); // the finishing checks' message; nothing is stored then
        QTest::addColumn<QString>("pagos");   // stored payment rows "method:entered/applied"
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("pagada"); // fechaPago set
        QTest::addColumn<double>("puntosDespues");
        const QString tarjeta =
            "Sólo el efectivo da cambio: de TARJETA se toman $24.00, lo que falta por pagar";
        const QString monedero =
            "Sólo el efectivo da cambio: de MONEDERO ELECTRONICO se toman $10.00, lo que falta por pagar";

        // 1.005 + 10 = 11.005, and the half cent goes up: the total is 11.01, which the cash typed
        // in row 12 covers exactly.
        QTest::newRow("medio centavo en la suma")
            << "1.005;10" << 4 << "" << 0.0 << 0 << false << "12=11.01" << 11.01 << "Cambio= $0.00"
            << ""
            << ""
            << "1:11.01/11.01" << 0.0 << true << 0.0;
        // 5 by card leaves 5 for the cash. The 5.005 typed exceeds it by half a cent, shown as
        // $0.01 of change, while the stored row keeps 5.005 as entered and 5 as applied.
        QTest::newRow("cambio de un centavo")
            << "10" << 4 << "" << 0.0 << 0 << false << "11=5;12=5.005" << 10.0 << "Cambio= $0.01"
            << ""
            << ""
            << "2:5/5;1:5.005/5" << 0.0 << true << 0.0;
        // A note at 30 days with 100 paid down. The checkout still shows the missing cent, but the
        // note is stored with balance 0 and a payment date. The empty payments column is not
        // compared for credit rows.
        QTest::newRow("crédito que cierra en un centavo")
            << "100.01" << 4 << "" << 0.0 << 30 << false << "12=100" << 100.01 << "Falta= $0.01"
            << ""
            << ""
            << "" << 0.0 << true << 0.0;
        QTest::newRow("dólares con 40 puntos")
            << "40" << 4 << "17" << 40.0 << 0 << false << "10=40" << 40.0 << "Cambio= $0.00"
            << ""
            << ""
            << "3:40/40" << 0.0 << true << 0.0;
        // 170 points would be only 10 dollars if divided by the rate of 17; taken one to one they
        // cover the 100 and leave 70. The closing step 12=0 makes the cash the last amount typed,
        // so the wallet's notice is no longer the one expected.
        QTest::newRow("dólares: los puntos no se convierten")
            << "100" << 4 << "17" << 170.0 << 0 << false << "10=170;12=0" << 100.0 << "Cambio= $0.00"
            << ""
            << ""
            << "3:100/100" << 0.0 << true << 70.0;
        // 30 points typed against a total of 10: only 10 are taken, so 40 - 10 = 30 stay with the
        // customer and no change is given.
        QTest::newRow("monedero sobrante sin cambio")
            << "10" << 4 << "" << 40.0 << 0 << false << "10=30" << 10.0 << "Cambio= $0.00" << monedero << ""
            << "3:10/10" << 0.0 << true << 30.0;
        QTest::newRow("tarjeta de más sin cambio")
            << "24" << 4 << "" << 0.0 << 0 << false << "11=50" << 24.0 << "Cambio= $0.00" << tarjeta << ""
            << "2:24/24" << 0.0 << true << 0.0;
        // The credit block shows up in the final checks, not while typing. The columns after the
        // message only fill the row, because caso returns before comparing them.
        QTest::newRow("cliente bloqueado")
            << "10" << 4 << "" << 0.0 << 30 << true << "" << 10.0 << "Cambio= $0.00"
            << ""
            << "El cliente tiene el crédito bloqueado"
            << "" << 0.0 << false << 0.0;
    }
    void caso() {
        QFETCH(QString, precios);
        QFETCH(int, modo);
        QFETCH(QString, tasa);
        // The column is a double, but the variable is a money value from here on, so the
        // comparisons below are made in TDinero.
        QFETCH_DINERO(puntos);
        QFETCH(int, dias);
        QFETCH(bool, bloqueado);
        QFETCH(QString, pasos);
        QFETCH_DINERO(total);
        QFETCH(QString, etiqueta);
        QFETCH(QString, aviso);
        QFETCH(QString, rechazo);
        QFETCH(QString, pagos);
        QFETCH_DINERO(saldo);
        QFETCH(bool, pagada);
        QFETCH_DINERO(puntosDespues);

        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // Runs after LlenaTienda because an Update needs customer 10 to exist already. The limit
        // of 1000 leaves room for the credit row of 100.01.
        env.Sql("Update Clientes Set Puntos = :puntos, limiteCredito = 1000, bloquearCredito = :bloqueado "
                "Where Id = 10",
                {{":puntos", puntos.AVariant()}, {":bloqueado", bloqueado ? 1 : 0}});

        TMotorVenta motor;
        motor.ManejoIVA = modo;
        // No rate means currency 1 at 1; otherwise currency 2 at the given rate.
        const TMonedaDocumento moneda = tasa.isEmpty() ? TMonedaDocumento{true, 1, true, 1}
                                                       : TMonedaDocumento{true, 2, true, D(tasa.toDouble())};
        motor.FijaMonedaDocumento(moneda);
        int posicion = 0;
        for (const QString& p : precios.split(';')) {
            // Products 1 and 2 alternate, so two prices make two lines of different products.
            TRenglonDetalle r = Renglon(1 + posicion % 2, 1, p.toDouble(), posicion + 1);
            // The line is in the document's own currency, so its price is not converted: 40 stays
            // 40 at a rate of 17.
            r.Moneda = moneda.ID;
            motor.Detalles().Agrega(r);
            ++posicion;
        }
        const TTotalesDocumento t = motor.TotalizaVentaActual();
        QCOMPARE(t.TotalDocumento, total);

        TCobroVenta cobro;
        // The ids given here are what the stored rows carry, not the checkout's row numbers: cash
        // typed in row 12 is stored as method 1.
        cobro.CargaFormasPago(
            {{1, "EFECTIVO", "01", 1}, {2, "TARJETA", "04", 1}, {3, "MONEDERO ELECTRONICO", "05", 1}}, 1);
        cobro.FijaTotales(t);
        TCobroVenta::Entrada e;
        e.Total = t.TotalDocumento;
        e.TopeMonedero = puntos; // one point, one unit of the document's currency
        e.TipoCambio = moneda.TipoCambio;
        cobro.Entra(e);
        // The term goes in before the amounts, so what is typed on a 30-day note counts as its
        // down payment.
        QVERIFY(cobro.CambiaPlazo(QString::number(dias)));
        // Each step is "row=amount". Skipping empty parts lets a row with no steps type nothing;
        // otherwise it would yield one step for row 0.
        for (const QString& p : pasos.split(';', Qt::SkipEmptyParts))
            QVERIFY(cobro.TecleaImporte(p.section('=', 0, 0).toInt(), p.section('=', 1)));
        QCOMPARE(cobro.EtiquetaCambio(), etiqueta);
        QCOMPARE(cobro.AvisoImporte(), aviso);

        const QString textoTasa = tasa.isEmpty() ? QStringLiteral("1") : tasa;
        // The balance is passed as a function, so the query runs only if the checks call it.
        const QString m = cobro.RevisaFinal({10, true, textoTasa, QString::number(dias), 1000, {}},
                                            [&] { return LeeSaldoCliente(env.Conexion(), 1, 10); });
        QCOMPARE(m, rechazo);
        if (!m.isEmpty())
            return;

        TAjustesVenta ajustes;
        const TDatosCierreVenta d = Cierre(cobro, motor, ajustes, t, 10, textoTasa);
        const TResultadoCierre r = CierraVenta(d, env.Conexion());
        QVERIFY2(r.Almacenada, qPrintable(r.Mensaje));

        const TResultadoBD h = env.Sql("Select totalRemision, saldoPendiente, fechaPago Is Not Null, "
                                       "(Select Puntos From Clientes Where Id = 10) From Remision");
        // The query has no Where because this row's database should hold just this note. The count
        // also guards the indexing below, as QCOMPARE leaves the function when it fails.
        QCOMPARE(h.Filas.size(), 1);
        QCOMPARE(TDinero::DeVariant(h.Filas[0][0]), total);
        QCOMPARE(TDinero::DeVariant(h.Filas[0][1]), saldo);
        QCOMPARE(h.Filas[0][2].toInt() == 1, pagada);
        QCOMPARE(TDinero::DeVariant(h.Filas[0][3]), puntosDespues);
        // Payments of a cash sale are read from RemisionPagos, those of a credit note from
        // PagosRemision. Ordering by rowid gives the order of insertion, so card before cash reads
        // "2:5/5;1:5.005/5".
        if (dias < 1) {
            QStringList guardados;
            for (const auto& f :
                 env.Sql("Select feMetodoID, importe, utilizados From RemisionPagos Order By rowid").Filas)
                guardados << f[0].toString() + ':' + TDinero::DeVariant(f[1]).Literal() + '/' +
                                 TDinero::DeVariant(f[2]).Literal();
            QCOMPARE(guardados.join(';'), pagos);
        } else {
            // The down payment closed the note: 100.00 of 100.01 leaves a cent, which the balance rule
            // forgives.
            QCOMPARE(env.Valor("Select Sum(importe) From PagosRemision").toDouble(), 100.0);
        }
    }
};

// The class has Q_OBJECT inside a .cpp, so its .moc must be included here or the meta-object that
// lists the slots is missing.
QTEST_MAIN(TstDineroExacto)
#include "tst_dinero_exacto.moc"
