/*
 * Checks the two inputs of a printed ticket against a test database: the print settings chosen by
 * document suffix, and the surroundings gathered from the main window and the company row. Each
 * test builds its own TEntornoPrueba and confirms it is ready before using the global data module
 * or window. Settings are read by running TTicketImpresion's own statement for one company and
 * handing the open query to Lee with the suffix.
 */
#include <QtTest>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "shell/TQuorvandelF.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketImpresion.h"

// The print switches and the company block as the database holds them.
class TstTicketBD : public QObject {
    Q_OBJECT
private slots:
    void interruptoresPorSufijo_data() {
        QTest::addColumn<QString>("sufijo");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("adicional");
        QTest::addColumn<QString>("pie");
        QTest::addColumn<bool>("qr");
        QTest::newRow("Cotizacion") << "Cotizacion" << true << false << "adic cot"
                                    << "pie cot" << true;
        // The row stored below has the QR switch of Remision on, yet false is expected: of the
        // suffixes tested, only Cotizacion yields a QR.
        QTest::newRow("Remision") << "Remision" << false << true << "adic rem"
                                  << "pie rem" << false;
        // The insert gives no foot for OC, so the text must come back empty; RM likewise has no
        // additional text.
        QTest::newRow("OC") << "OC" << true << true << "adic oc" << QString() << false;
        QTest::newRow("RM") << "RM" << false << false << QString() << "pie rm" << false;
        // The insert sets no e-mail switch for DM and no logo switch for CC; a column left out
        // must read as off.
        QTest::newRow("DM") << "DM" << true << false << "adic dm"
                            << "pie dm" << false;
        QTest::newRow("CC") << "CC" << false << true << "adic cc"
                            << "pie cc" << false;
        // The stored row has many switches on, so this shows that an empty suffix matches none of
        // them.
        QTest::newRow("sin sufijo: todo apagado")
            << QString() << false << false << QString() << QString() << false;
    }
    void interruptoresPorSufijo() {
        QFETCH(QString, sufijo);
        QFETCH(bool, logo);
        QFETCH(bool, email);
        QFETCH(QString, adicional);
        QFETCH(QString, pie);
        QFETCH(bool, qr);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // One row carries different values per suffix, so a column taken from the wrong suffix
        // shows up as a mismatch. The CFDI and CP switches are on although no row of the table
        // asks for them; they must not leak into the others.
        env.Sql(
            "insert into ConfiguraImpresiones (empresaID, imprimeLogotipoCotizacion, imprimeEmailCotizacion, "
            "adicionalCotizacion, pieCotizacion, imprimeQRCotizacion, imprimeLogotipoRemision, "
            "imprimeEmailRemision, adicionalRemision, pieRemision, imprimeQRRemision, imprimeLogotipoOC, "
            "imprimeEmailOC, adicionalOC, imprimeLogotipoRM, imprimeEmailRM, pieRM, imprimeLogotipoDM, "
            "adicionalDM, pieDM, imprimeEmailCC, adicionalCC, pieCC, imprimeLogotipoCFDI, imprimeEmailCP) "
            "values (1, 1, 0, 'adic cot', 'pie cot', 1, 0, 1, 'adic rem', 'pie rem', 1, 1, 1, 'adic oc', 0, "
            "0, "
            "'pie rm', 1, 'adic dm', 'pie dm', 1, 'adic cc', 'pie cc', 1, 1)");
        // Another company's row is never read.
        env.Sql("insert into ConfiguraImpresiones (empresaID, imprimeLogotipoRemision, pieRemision) values "
                "(2, 1, 'x')");

        // The statement, its company parameter and Open must come in this order before Lee, which
        // reads from the open query.
        TConsultaBD c(ModuloDeDatos->ConexionBD);
        c.SQL.append(TTicketImpresion::Sentencia());
        c.SetParam("EmpresaID", 1);
        c.Open();
        const TTicketImpresion i = TTicketImpresion::Lee(c, sufijo);
        QCOMPARE(i.ImprimeLogotipo, logo);
        QCOMPARE(i.ImprimeEmail, email);
        QCOMPARE(i.Adicional, adicional);
        QCOMPARE(i.Pie, pie);
        QCOMPARE(i.ImprimeQR, qr);
    }

    // With no settings stored for the company the query returns no row, and Lee must still give a
    // usable result with switches off and texts empty.
    void empresaSinFila() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConsultaBD c(ModuloDeDatos->ConexionBD);
        c.SQL.append(TTicketImpresion::Sentencia());
        c.SetParam("EmpresaID", 1);
        c.Open();
        const TTicketImpresion i = TTicketImpresion::Lee(c, "Remision");
        QVERIFY(!i.ImprimeLogotipo && !i.ImprimeEmail && i.Adicional.isEmpty() && i.Pie.isEmpty());
    }

    void entornoDelContexto() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        // The logo is bound as a parameter because its bytes are not text: 0x89 followed by PNG,
        // four bytes in all.
        env.Sql(
            "update Empresa set nombreEmpresaLargo = 'Abarrotes La Esperanza', calleDomicilio = 'Hidalgo', "
            "numeroExterior = '12', municipio = 'Oaxaca', estado = 'Oax', telefono = '951', "
            "email = 'a@b.mx', Logotipo2 = :logo where empresaID = 1",
            {{"logo", QByteArray("\x89PNG", 4)}});
        QuorvandelF->AnchoImpresionMM = 80;
        QuorvandelF->TamanoFuenteCabecera = 9;
        QuorvandelF->NombreDeUsuario = "Administrador";
        // Closing the company data set after the update makes Actual work from a closed one, so
        // the new values below cannot come from rows loaded earlier.
        ModuloDeDatos->DatosEmpresa->Close();
        const TTicketEntorno e = TTicketEntorno::Actual();
        QCOMPARE(e.AnchoImpresionMM, 80);
        QCOMPARE(e.TamanoFuenteCabecera, 9);
        QCOMPARE(e.NombreDeUsuario, QString("Administrador"));
        // The test does not set this value; it comes from the environment's own session, unlike
        // the three set above.
        QCOMPARE(e.IDusuario, 1);
        QCOMPARE(e.NombreEmpresaLargo, QString("Abarrotes La Esperanza"));
        // Joining the fields checks six of them at once; an empty or swapped one changes the text.
        QCOMPARE(e.CalleDomicilio + e.NumeroExterior + e.Municipio + e.Estado + e.Telefono + e.Email,
                 QString("Hidalgo12OaxacaOax951a@b.mx"));
        QCOMPARE(e.Logotipo2, QByteArray("\x89PNG", 4));
    }
};

QTEST_MAIN(TstTicketBD)
#include "tst_ticket_bd.moc"
