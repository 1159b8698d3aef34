/*
 * Exercises the print settings through ImpresionesBD, without their screen. Carga fills a vector
 * with one value per row of Filas(), the tests change entries by position, and Guarda writes them
 * back: texts and switches to the company's ConfiguraImpresiones row, the paper width to the
 * session. The last test follows the saved values on into a sales-note ticket and reads them from
 * the PDF.
 */
#include <QPdfDocument>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "admin/logic/ImpresionesBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/session/TArchivoINI.h"
#include "core/session/TContextoSesion.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketRemision.h"

namespace {
// Positions in the vector that Carga fills. They depend on the order of ImpresionesBD::Filas(), so
// a row inserted there shifts those after it.
enum {
    LogoRemision = 5,
    AdicionalRemision = 7,
    PieRemision = 8,
    PieDM = 25,
    Ancho = 34,
    FuenteCabecera = 36
};

// Several documents get a footer or text of their own, so a test can change one and see that the
// others stay.
void SiembraImpresiones(TEntornoPrueba& env) {
    env.Sql(
        "Insert Into ConfiguraImpresiones (empresaID, imprimeLogotipoRemision, pieRemision, pieDM, pieOC, "
        "adicionalCotizacion) Values (1, 0, 'GRACIAS', 'DEVOLUCION', 'ORDEN', 'COT')");
}
} // namespace

// Print settings: the rows, their save rules, and a ticket written afterwards.
class TstImpresiones : public QObject {
    Q_OBJECT
private slots:
    void filas() {
        const QVector<TFilaImpresion>& f = ImpresionesBD::Filas();
        QCOMPARE(f.size(), 39);
        QCOMPARE(f[4].Clave, QString("imprimeQRCotizacion"));
        QCOMPARE(f[9].Clave, QString("imprimeQRRemision"));
        QCOMPARE(f[PieDM].Clave, QString("pieDM"));
        QCOMPARE(f[33].Clave, QString("pieCP"));
        QCOMPARE(f[38].Clave, QString("TamanoFuentePiePagina"));
        // Five fewer parameters than rows: 39 - 34 = 5, as many as the positions from Ancho (34)
        // to TamanoFuentePiePagina (38).
        QCOMPARE(ImpresionesBD::Parametros(QVector<TValorFila>(39)).size(), 34);
    }

    // A blank footer becomes NULL, other groups keep theirs, letter case stays and blanks are trimmed.
    void reglasDeGuardado() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        SiembraImpresiones(env);
        // The width comes from the session and not from the table, so it has to be set before
        // Carga for 57 to show up in the vector.
        Sesion()->AnchoImpresionMM = 57;
        ImpresionesBD bd(env.Conexion());
        QVector<TValorFila> v;
        QVERIFY(bd.Carga(1, *Sesion(), v));
        QCOMPARE(v[PieRemision].Texto, QString("GRACIAS"));
        QCOMPARE(v[Ancho].Texto, QString("57"));
        v[PieDM].Texto = "  ";
        v[PieRemision].Texto = "  vuelva pronto ";
        v[Ancho].Texto = "0";          // not a width: left out
        v[FuenteCabecera].Texto = "x"; // neither
        bd.Guarda(1, v, *Sesion());
        const TResultadoBD r = env.Sql("Select pieDM, pieRemision, pieOC, adicionalCotizacion From "
                                       "ConfiguraImpresiones Where empresaID = 1");
        // Two blanks were typed, yet the column holds NULL and not an empty text.
        QVERIFY(r.Filas[0][0].isNull());
        QCOMPARE(r.Filas[0][1].toString(), QString("vuelva pronto"));
        QCOMPARE(r.Filas[0][2].toString(), QString("ORDEN"));
        QCOMPARE(r.Filas[0][3].toString(), QString("COT"));
        // The rejected "0" leaves the earlier width of 57 in place.
        QCOMPARE(Sesion()->AnchoImpresionMM, 57);
        // Read through a fresh object on the same file; the default of -1 would show if the key
        // were missing.
        QCOMPARE(TArchivoINI(Sesion()->ArchivoINI->FileName())
                     .ReadInteger("AnchoImpresionMM", "QuorvandelVelantro", -1),
                 57);
    }

    // Without a row nothing is updated, but the device settings above 0 are still written.
    void sinFila() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        ImpresionesBD bd(env.Conexion());
        QVector<TValorFila> v;
        // Carga reports the missing row with false but still fills all 39 entries, so the vector
        // can be indexed and passed to Guarda.
        QVERIFY(!bd.Carga(1, *Sesion(), v));
        QCOMPARE(v.size(), 39);
        v[Ancho].Texto = "80";
        bd.Guarda(1, v, *Sesion());
        // Guarda does not create the row it could not find.
        QCOMPARE(env.Valor("Select count(*) From ConfiguraImpresiones").toInt(), 0);
        QCOMPARE(Sesion()->AnchoImpresionMM, 80);
    }

    // Saving width 80, the logo switch and a footer: the next sales-note ticket is 80 mm wide and
    // prints that footer.
    void ticketDespuesDelCambio() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        SiembraImpresiones(env);
        ImpresionesBD bd(env.Conexion());
        QVector<TValorFila> v;
        QVERIFY(bd.Carga(1, *Sesion(), v));
        v[Ancho].Texto = "80";
        v[LogoRemision].Marcado = true;
        v[PieRemision].Texto = "Vuelva pronto";
        v[AdicionalRemision].Texto = "Horario 9 a 21";
        bd.Guarda(1, v, *Sesion());

        // The settings are read back the way a ticket reads them, from the stored row, and
        // "Remision" picks the sales-note group out of it.
        TConsultaBD c(ModuloDeDatos->ConexionBD);
        c.SQL.append(TTicketImpresion::Sentencia());
        c.SetParam("EmpresaID", 1);
        c.Open();
        TTicketRemision r;
        r.Impresion = TTicketImpresion::Lee(c, "Remision");
        QVERIFY(r.Impresion.ImprimeLogotipo);
        r.Folio = "1";
        r.Lineas = {{1, "pza", "pan", "", 9}};
        r.Total = 9;
        r.Pagos = {{"EFECTIVO", 10}};
        r.ImportePagado = 10;
        // Taken after Guarda, so that it picks up the new width of 80.
        const TTicketEntorno e = TTicketEntorno::Actual();
        QCOMPARE(e.AnchoImpresionMM, 80);
        TTicketPDF::Escribe(r.Contenido(), e);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        // A PDF point is 1/72 inch: 80 mm / 25.4 x 72 = 226.8, which gives a page 227 points wide.
        QCOMPARE(pdf.pagePointSize(0).width(), 227.0);
        // simplified() turns line breaks and runs of blanks into single spaces, so a text wrapped
        // on the ticket is still found.
        const QString texto = pdf.getAllText(0).text().simplified();
        QVERIFY2(texto.contains("Vuelva pronto"), qPrintable(texto));
        QVERIFY2(texto.contains("Horario 9 a 21"), qPrintable(texto));
    }
};

QTEST_MAIN(TstImpresiones)
#include "tst_impresiones.moc"
