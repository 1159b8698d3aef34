/*
 * Walks the payables screen through one whole payment and then checks what reached the database.
 * It seeds one supplier with a single open document and calls the click handlers in the order a
 * user reaches them: supplier, document, pay, method, currency, amount, send. Page changes are
 * waited for before going on, since a later step works on what the earlier one opened. The stored
 * payment, the remaining balance and both list footers must agree at the end.
 */
#include <QtTest>

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "purchasing/TCxPF.h"
#include "ui/TEdicion.h"
#include "ui/TListaVista.h"

// The payables screen on the one account screen: a credit goods receipt in dollars paid off in pesos.
class TstCxP : public QObject {
    Q_OBJECT
private slots:
    void pagaRecepcionEnOtraMoneda() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The purchase rate is 20 and the sale rate 21, so a conversion at the wrong one shows:
        // 2,000 / 21 would settle 95.24 dollars instead of 100.
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
                "tipoCambioVenta, multiplica) Values (1, 1, 'PESO', 'MXN', 1, 1, 1), (2, 1, 'DOLAR', 'USD', "
                "20, 21, "
                "0)");
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (1, 1, 'EFECTIVO', "
                "'01')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre, codigoAlterno, limiteCredito) Values (9, 1, "
                "'DISTRIBUIDORA', '', 25000)");
        // 100 dollars owed at 20: the portfolio shows 2,000 pesos.
        env.Sql("Insert Into OrdenCompra (id, empresaID, folio, fecha, proveedor, cancelada, pagada, "
                "totalOrdenCompra, moneda, tipoCambio, saldoPendiente, plazoPago) Values (1, 1, 57, "
                "'2026-01-10 10:00:00', 9, 0, 0, 100, 2, 20, 100, 15)");
        // The payment takes its folio from this counter, so the stored row must carry 3.
        env.Sql("Update Configura Set folioPagosOC = 3");
        auto* f = new TCxPF();
        QTRY_COMPARE(f->ListaResumen->Cuenta(), 1);
        QCOMPARE(f->ListaResumen->Elemento(0).Insignia, QString("2,000.00"));
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $2,000.00"));
        QVERIFY(f->ListaResumen->OpcionesMas.isEmpty());
        f->ListaResumenItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        f->ListaDocumentosItemClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaDetalles);
        QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("CFDI 57"));
        f->BotonPagarClick();
        QCOMPARE(f->MetodoSeleccionado(), -1); // payables preset no method
        // The receipt's own currency first, its balance as it reads; pesos prefill the balance in pesos.
        QCOMPARE(f->MonedaSeleccionada(), 1);
        QCOMPARE(f->ImportePagar->text(), QString("100.00"));
        f->TablaMetodosPagoItemClick(0);
        // The argument is a row position, not a currency id: row 0 is pesos (id 1) and row 1,
        // selected until here, is dollars (id 2).
        f->TablaMonedasItemClick(0);
        QCOMPARE(f->ImportePagar->text(), QString("2000.00"));
        // 2,000 pesos settle 100 dollars at the purchase rate.
        f->ImportePagar->setText("2000");
        f->BotonEnviarPagoClick();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaParte);
        const TResultadoBD r =
            env.Sql("Select folio, importe, importeAplicado, factorAplicado, moneda, tipoCambio, "
                    "descripcion, proveedor From PagosOrdenCompra");
        // Checked first because the lines below index row 0; a payment stored twice would also
        // show here.
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][0].toInt(), 3);
        QCOMPARE(r.Filas[0][1].toDouble(), 2000.0);
        QCOMPARE(r.Filas[0][2].toDouble(), 100.0);
        // The factor turns the paid currency into the document's: 1 / 20 = 0.05, and 2,000 x 0.05
        // gives the 100 applied.
        QCOMPARE(r.Filas[0][3].toDouble(), 0.05);
        QCOMPARE(r.Filas[0][4].toInt(), 1);
        QCOMPARE(r.Filas[0][5].toDouble(), 1.0);
        QCOMPARE(r.Filas[0][6].toString(), QString("Pago a Orden de Compra57"));
        QCOMPARE(r.Filas[0][7].toInt(), 9);
        QCOMPARE(env.Valor("Select saldoPendiente From OrdenCompra").toDouble(), 0.0);
        QCOMPARE(f->ListaResumen->TextoPie(), QString("Total Cartera: $0.00"));
        QCOMPARE(f->ListaDocumentos->TextoPie(), QString("Total Adeudado: $0.00"));
        f->close();
    }
};

QTEST_MAIN(TstCxP)
#include "tst_cxp.moc"
