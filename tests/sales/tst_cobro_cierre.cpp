/*
 * Closes sales through CierraVenta against a test database and checks what ends up in its tables,
 * in the ticket PDF and at the printers. Prepara plays the checkout: it fills a cart, totals it,
 * types payments by row and gathers the result in the data that CierraVenta takes along with a
 * connection. The tests read the stored flag and the message apart, since a sale can be stored
 * while its ticket or its printing fails.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include <QFile>
#include <QPdfDocument>

#include "GuardaVentaPrueba.h"
#include "TImpresorasArchivo.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TAjustesVenta.h"
#include "tickets/TTicketPDF.h"

using namespace GuardaVentaPrueba;

// The finish step over the real server: the checkout's rows become a stored sale and then its ticket;
// a store that fails stores nothing, and a ticket that fails after the store only says so.
class TstCobroCierre : public QObject {
    Q_OBJECT

    struct Caja {
        // datos holds pointers to the three members above it, set in Prepara, so a Caja has to
        // stay where it was filled: a copy would still point into the first one.
        TMotorVenta motor;
        TCobroVenta cobro;
        TAjustesVenta ajustes;
        TDatosCierreVenta datos;
    };

    // Two lines of 100.00 in mode 4 (no VAT), customer 10, paying with card, cash and wallet rows.
    static void Prepara(Caja& c, int dias, const QString& pasos, int opcion) {
        c.motor.ManejoIVA = 4;
        c.motor.FijaMonedaDocumento({true, 1, true, 1});
        TRenglonDetalle puntos = Renglon(1, 1, 100, 1);
        puntos.bonificaPuntos = true;
        puntos.porcentajeBonificacion = 10;
        c.motor.Detalles().Agrega(puntos);
        c.motor.Detalles().Agrega(Renglon(2, 1, 100, 2));
        // Totals are taken after both lines are in: 100 + 100 = 200 with no VAT. The same t goes
        // to the payment rows and to datos, so what was paid against and what is stored agree.
        const TTotalesDocumento t = c.motor.TotalizaVentaActual();
        c.cobro.CargaFormasPago(
            {{1, "EFECTIVO", "01", 1}, {2, "TARJETA", "04", 1}, {3, "MONEDERO ELECTRONICO", "05", 1}}, 1);
        c.cobro.FijaTotales(t);
        TCobroVenta::Entrada e;
        e.Total = t.TotalDocumento;
        e.TopeMonedero = 50;
        c.cobro.Entra(e);
        c.cobro.CambiaPlazo(QString::number(dias));
        // pasos is a list of row=amount pairs: "10=20;11=80;12=150" types 20, 80 and 150 into rows
        // 10, 11 and 12. With the three methods loaded above these are wallet, card and cash, the
        // reverse of the loading order. Empty parts are skipped.
        for (const QString& p : pasos.split(';', Qt::SkipEmptyParts))
            c.cobro.TecleaImporte(p.section('=', 0, 0).toInt(), p.section('=', 1));
        c.ajustes.DecimalesCantKioskoPV = 2;
        c.datos.Cobro = &c.cobro;
        c.datos.Motor = &c.motor;
        c.datos.Ajustes = &c.ajustes;
        c.datos.Totales = t;
        c.datos.Cliente.ID = 10;
        c.datos.TipoCambio = "1";
        c.datos.VendedorID = 1;
        c.datos.Opcion = opcion;
        // The token is drawn once per prepared sale, so closing the same datos again repeats it;
        // fallas relies on this.
        c.datos.Token = TTokenDocumento::Genera();
        c.datos.EmpresaID = 1;
        c.datos.UsuarioID = 1;
    }

private slots:
    void contadoConTicket() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        Caja c;
        Prepara(c, 0, "10=20;11=80;12=150", 200);
        const TVentaPorGuardar v = ArmaVentaPorGuardar(c.datos);
        // The 250 typed exceeds the 200 owed by 50. Wallet 20 and card 80 count in full, so cash
        // is applied for 100 of its 150 and the other 50 is change.
        QCOMPARE(v.Pagos.size(), 3);
        QCOMPARE(v.Pagos[0].Aplicado, 20.0); // the wallet
        QCOMPARE(v.Pagos[2].Aplicado, 100.0);
        QCOMPARE(v.MetodoPagoDefault, 1);

        const TResultadoCierre r = CierraVenta(c.datos, env.Conexion());
        QVERIFY2(r.Almacenada && r.Mensaje.isEmpty(), qPrintable(r.Mensaje));
        QCOMPARE(r.Folio, QString("1"));
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
        // The 40 is the 50 that Prepara gives as the wallet's ceiling, less 20 spent, plus 10
        // earned: 10% of the first line's 100.
        QCOMPARE(env.Valor("Select Puntos From Clientes Where Id = 10").toDouble(), 40.0);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        // simplified() turns line breaks and runs of spaces into single spaces, so the phrases
        // below match however the ticket spaces them out.
        const QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t :
             {"Remisión: 1", "Cliente: Juan perez", "Monedero electrónico $20.00", "Tarjeta $80.00",
              "Efectivo $150.00", "Cambio: $50.00", "Puntos Obtenidos: $10.00", "Puntos Acumulados: $40.00"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
    }

    // Choice 202 writes no file; on credit the typed amounts are a down payment.
    void creditoSinTicket() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // A ticket left by an earlier test would make the check below fail though this sale wrote
        // nothing.
        QFile::remove(TTicketPDF::RutaArchivo());
        Caja c;
        Prepara(c, 15, "12=50", 202);
        const TResultadoCierre r = CierraVenta(c.datos, env.Conexion());
        QVERIFY2(r.Almacenada && r.Mensaje.isEmpty(), qPrintable(r.Mensaje));
        QVERIFY(!QFile::exists(TTicketPDF::RutaArchivo()));
        const TResultadoBD h = env.Sql("Select pagada, plazoPago, saldoPendiente From Remision");
        QCOMPARE(h.Filas.size(), 1);
        QCOMPARE(h.Filas[0][0].toInt(), 0);
        QCOMPARE(h.Filas[0][1].toInt(), 15);
        // 200 less the 50 put down leaves 150 owed, so the sale is stored as unpaid with its term
        // of 15 days.
        QCOMPARE(h.Filas[0][2].toDouble(), 150.0);
    }

    // "Almacenar y Enviar Impresión" prints the ticket as written on the checkout's printer, its copies
    // one after the other; the other choices, a device without printers and 0 copies print nothing.
    void impresion_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QStringList>("instaladas");
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<int>("copias");
        QTest::addColumn<QString>("imprimeEn"); // empty: nothing is printed
        QTest::addColumn<QString>("mensaje");
        const QStringList dos = {"Caja", "Barra"};
        QTest::newRow("200 en la elegida, 2 copias") << 200 << dos << "Barra" << 2 << "Barra"
                                                     << "";
        QTest::newRow("elegida ya no instalada") << 200 << dos << "Vieja" << 1 << "Caja"
                                                 << "";
        QTest::newRow("201 solo muestra") << 201 << dos << "Barra" << 1 << ""
                                          << "";
        QTest::newRow("202 solo guarda") << 202 << dos << "Barra" << 1 << ""
                                         << "";
        QTest::newRow("sin impresoras") << 200 << QStringList() << "" << 1 << ""
                                        << "";
        QTest::newRow("0 copias") << 200 << dos << "Caja" << 0 << ""
                                  << "";
        // With no choice saved the one installed printer is taken. Its job is expected to be
        // recorded although it fails, hence imprimeEn is filled here together with a message.
        QTest::newRow("falla la impresora")
            << 200 << QStringList{"Descompuesta"} << "" << 1 << "Descompuesta"
            << "La venta 1 quedó registrada, pero no se pudo imprimir su ticket: La impresora Descompuesta "
               "no responde";
    }
    void impresion() {
        QFETCH(int, opcion);
        QFETCH(QStringList, instaladas);
        QFETCH(QString, elegida);
        QFETCH(int, copias);
        QFETCH(QString, imprimeEn);
        QFETCH(QString, mensaje);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        QFile::remove(TTicketPDF::RutaArchivo());
        TImpresorasArchivo impresoras(env.Carpeta(), instaladas);
        Caja c;
        Prepara(c, 0, "12=200", opcion);
        c.cobro.FijaImpresoras(Impresoras::Nombres(), Impresoras::Elige(elegida));
        QCOMPARE(c.cobro.Fila(c.cobro.FilaImpresora()).Visible, !instaladas.isEmpty());
        c.cobro.FijaTagFloat(TCobroVenta::FilaCopias, copias);

        const TResultadoCierre r = CierraVenta(c.datos, env.Conexion());
        QVERIFY(r.Almacenada);
        QCOMPARE(r.Mensaje, mensaje);
        // The file depends on the choice alone: 200 and 201 write it even when nothing is printed
        // or the printer fails.
        QCOMPARE(QFile::exists(TTicketPDF::RutaArchivo()), opcion != 202);
        QCOMPARE(impresoras.trabajos.size(), imprimeEn.isEmpty() ? 0 : 1);
        if (imprimeEn.isEmpty())
            return;
        const auto& t = impresoras.trabajos.first();
        QCOMPARE(t.Impresora, imprimeEn);
        QCOMPARE(t.Nombre, QString("Remisión 1"));
        if (!mensaje.isEmpty())
            return;
        // The printed pages are the ticket's: as many as copies, each of the ticket's page size.
        QPdfDocument escrito, impreso;
        QCOMPARE(escrito.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(impreso.load(t.Salida), QPdfDocument::Error::None);
        // Holds for a ticket of a single page: 2 copies give 2 pages. A ticket that grew to two
        // pages would give 4 and break this check.
        QCOMPARE(impreso.pageCount(), copias);
        for (int i = 0; i < copias; ++i)
            QCOMPARE(impreso.pagePointSize(i).toSize(), escrito.pagePointSize(0).toSize());
    }

    void fallas() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        LlenaTienda(env);
        // A store refused midway stores nothing and asks to try again.
        env.Sql("Create Trigger FallaDePrueba Before Insert On RemisionDetalle Begin "
                "Select Raise(Abort, 'falla de prueba'); End");
        Caja c;
        Prepara(c, 0, "12=200", 200);
        TResultadoCierre r = CierraVenta(c.datos, env.Conexion());
        QVERIFY(!r.Almacenada);
        QCOMPARE(r.Mensaje, QString("Error al Registrar la transacción, Intente de nuevo"));
        // The trigger refuses detail rows, not the header in Remision, so a count of 0 shows that
        // no header is left behind without its lines.
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 0);
        env.Sql("Drop Trigger FallaDePrueba");

        // The ticket cannot be written (the Documents folder is a file): the sale stays stored, once,
        // and only the ticket is reported.
        const QByteArray documentos = qgetenv("VELANTRO_DOCUMENTS");
        QFile bloqueo(env.Carpeta() + "/no-es-carpeta");
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        qputenv("VELANTRO_DOCUMENTS", bloqueo.fileName().toUtf8());
        r = CierraVenta(c.datos, env.Conexion());
        // Put back before the checks, because a failing QVERIFY returns from the function at once
        // and would leave later tests with the blocked folder.
        qputenv("VELANTRO_DOCUMENTS", documentos);
        QVERIFY(r.Almacenada);
        // Still sale 1: the refused attempt above used up no number.
        QVERIFY2(r.Mensaje.startsWith("La venta 1 quedó registrada, pero no se pudo escribir su ticket"),
                 qPrintable(r.Mensaje));
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
        // The same sale again (its token) is not stored twice.
        r = CierraVenta(c.datos, env.Conexion());
        // A repeat counts as stored, so a caller that tries again sees success while the table
        // keeps one row.
        QVERIFY(r.Almacenada);
        QCOMPARE(env.Valor("Select Count(*) From Remision").toInt(), 1);
    }
};

QTEST_MAIN(TstCobroCierre)
#include "tst_cobro_cierre.moc"
