// A stored sales note on paper: its own ticket as the till writes it, and its reprint from the record
// viewer, both read back from their PDFs. What they print is what was stored, and it adds up.
#include <QtTest>

#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "TEntornoPrueba.h"
#include "app/RegistroReimpresiones.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TDinero.h"
#include "sales/logic/VentaGuardada.h"
#include "tickets/TTicketPDF.h"
#include "ui/TVisorF.h"

namespace {

// The seeded notes and the down payment carry this date, and the viewer is searched for this
// single day, so both sides have to use the same constant.
const QDate Dia(2026, 3, 4);

// The amounts of the detail lines: those between the column header and the first totals row.
QVector<TDinero> ImportesDeLineas(const QString& texto) {
    // TextoPDF has squeezed line breaks into single spaces, so the header can be searched as one
    // phrase.
    const int desde = texto.indexOf(QStringLiteral("Cantidad / Producto Importe"));
    int hasta = texto.indexOf(QStringLiteral("Subtotal:"), desde);
    // A ticket without a Subtotal row ends its lines at the total. The search is case sensitive,
    // so "Total:" cannot match inside "Subtotal:".
    if (hasta < 0)
        hasta = texto.indexOf(QStringLiteral("Total:"), desde);
    QVector<TDinero> r;
    // A missing header or total gives an empty list, which no row of the table expects, so the
    // comparison of the lines fails.
    if (desde < 0 || hasta < 0)
        return r;
    // Only amounts with a dollar sign and two decimals count, so the quantity in "2.00 Pieza" is
    // passed over. Thousands commas are captured with the number and removed before conversion:
    // "1,234.50" becomes "1234.50".
    static const QRegularExpression importe(QStringLiteral("\\$([0-9,]+\\.[0-9]{2})"));
    auto i = importe.globalMatch(texto.mid(desde, hasta - desde));
    while (i.hasNext())
        r.append(TDinero::DeTexto(i.next().captured(1).remove(QLatin1Char(','))));
    return r;
}

// The amount right after a caption ("Total: $186.00" gives 186).
TDinero ImporteDe(const QString& texto, const QString& etiqueta) {
    // The caption is escaped so that it matches literally, and the pattern wants exactly one space
    // before the amount, as TextoPDF leaves it. The first match in the text is the one used.
    const QRegularExpression e(QRegularExpression::escape(etiqueta) +
                               QStringLiteral(" \\$([0-9,]+\\.[0-9]{2})"));
    const auto m = e.match(texto);
    // -1 marks a caption that was not found; the pattern takes no sign, so a printed amount cannot
    // give that value.
    return m.hasMatch() ? TDinero::DeTexto(m.captured(1).remove(QLatin1Char(','))) : TDinero(-1);
}

// Reads the first page only and collapses all whitespace, so an expected phrase matches even where
// the ticket breaks the line. If the file cannot be loaded, the marker text comes back instead and
// shows up in the message of the failed check.
QString TextoPDF() {
    QPdfDocument pdf;
    if (pdf.load(TTicketPDF::RutaArchivo()) != QPdfDocument::Error::None)
        return QStringLiteral("<no se pudo leer>");
    return pdf.getAllText(0).text().simplified();
}

} // namespace

// Lets the table below hold the expected line amounts as a column.
Q_DECLARE_METATYPE(QVector<TDinero>)

class TstReimpresion : public QObject {
    Q_OBJECT
    std::unique_ptr<TEntornoPrueba> env;

    // Folio 1: prices with VAT (tax mode 1), stored net of it as the store writes them, paid in cash
    // with change. Folio 2: a kiosk note in dollars of a product priced in pesos. Folio 3: a note in
    // dollars with a dollar product and a peso product. Folio 4: on credit with a down payment.
    void Llena() {
        env->Sql("Update Configura Set desglosarem = 1, DecimalesCantKioskoPV = 2 Where empresaID = 1");
        // A dollar is worth 20 pesos, so the product priced at 18 pesos comes to 18 / 20 = 0.90 in
        // a dollar note.
        env->Sql(
            "Insert Into Monedas (ID, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
            "Values (1, 1, 'PESO', 'MXN', 1, 1), (2, 1, 'DOLAR', 'USD', 20, 0)");
        env->Sql("Insert Into Clientes (Id, empresaID, nombre) Values (1, 1, 'JOSÉ MUÑOZ')");
        env->Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA'), (2, 1, 'KILOGRAMO')");
        env->Sql("Insert Into FEMetodosPago (id, empresaID, descripcion) Values (91, 1, 'EFECTIVO'), "
                 "(92, 1, 'TARJETA')");
        env->Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, moneda, precio, "
                 "porcentajeImpuesto) Values (1, 1, 'A1', 'REFRESCO DE COLA', 1, 1, 18, 16), "
                 "(2, 1, 'A2', 'QUESO OAXACA', 2, 1, 100, 0), (3, 1, 'A3', 'JALAPEÑO', 1, 1, 18, 0), "
                 "(4, 1, 'A4', 'LICENCIA', 1, 2, 5, 0)");
        const QString fecha = Dia.toString(Qt::ISODate) + QStringLiteral(" 10:15:00");
        // The totals agree with the detail: in folio 1, 31.034483 + 150 rounds to 181.03, the tax
        // on the first line rounds to 4.97, and together they make 186. Folio 4 still owes 180 of
        // 300, which leaves the 120 of its down payment.
        env->Sql("Insert Into Remision (id, empresaID, folio, fecha, cliente, moneda, tipoCambio, "
                 "subtotalRemision, descuento, ivaRemision, iepsRemision, totalRemision, pagada, plazoPago, "
                 "saldoPendiente, usuarioID) Values "
                 "(1, 1, 1, :f, 1, 1, 1, 181.03, 0, 4.97, 0, 186, 1, 0, 0, 1), "
                 "(2, 1, 2, :f, 1, 2, 20, 0.9, 0, 0, 0, 0.9, 1, 0, 0, 1), "
                 "(3, 1, 3, :f, 1, 2, 20, 5.9, 0, 0, 0, 5.9, 1, 0, 0, 1), "
                 "(4, 1, 4, :f, 1, 1, 1, 300, 0, 0, 0, 300, 0, 15, 180, 1)",
                 {{":f", fecha}});
        // In folio 1 the first line is stored as 31.034483, which with 16 % tax prints as 36.00.
        // In folios 2 and 3 the peso product is stored as 18 with moneda 2, while the note's total
        // counts it as 0.9; what sets it apart from the dollar product is the moneda in Productos.
        env->Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, precio, importe, "
                 "porcentajeImpuesto, clave, posicion, moneda) Values "
                 "(1, 1, 1, 1, 2, 15.517241, 31.034483, 16, 'A1', 1, 1), "
                 "(1, 1, 2, 1, 1.5, 100, 150, 0, 'A2', 2, 1), "
                 "(2, 2, 3, 1, 1, 18, 18, 0, 'A3', 1, 2), "
                 "(3, 3, 4, 1, 1, 5, 5, 0, 'A4', 1, 2), (3, 3, 3, 1, 1, 18, 18, 0, 'A3', 2, 2), "
                 "(4, 4, 2, 1, 3, 100, 300, 0, 'A2', 1, 1)");
        // importe is what was handed over and utilizados what the note took: 200 - 186 gives 14.00
        // of change in folio 1, and 1 - 0.9 gives 0.10 in folio 2. Folio 4 has no row here; its
        // payment goes to PagosRemision.
        env->Sql("Insert Into RemisionPagos (remision, empresaID, feMetodoID, importe, moneda, utilizados) "
                 "Values (1, 1, 91, 200, 1, 186), (2, 1, 91, 1, 2, 0.9), (3, 1, 92, 5.9, 2, 5.9)");
        env->Sql("Insert Into PagosRemision (empresaID, folio, importe, idRemision, folioRemision, "
                 "observaciones, cliente, feMetodoID, moneda, usuarioID, fecha) Values (1, 8, 120, 4, 4, "
                 "'Anticipo a Remisión: 4', 1, 92, 1, 1, :f)",
                 {{":f", fecha}});
    }

private slots:
    // The environment comes first because Llena writes through it, and a failed QVERIFY2 returns
    // before any insert. The viewer's reprints are registered once for all rows.
    void initTestCase() {
        env = std::make_unique<TEntornoPrueba>();
        QVERIFY2(env->Listo(), qPrintable(env->Error()));
        Llena();
        RegistraReimpresionesVisor();
    }
    // The last viewer is deleted while the environment it worked in still exists.
    void cleanupTestCase() {
        delete VisorF;
        env.reset();
    }

    // The phrases in textos must all be on the ticket and those in ausentes must not; lineas gives
    // the amounts in printed order.
    void sumaLoGuardado_data() {
        QTest::addColumn<bool>("visor"); // the record viewer's reprint, else the till's own ticket
        QTest::addColumn<int>("folio");
        QTest::addColumn<QVector<TDinero>>("lineas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QStringList>("ausentes");
        const QStringList fecha{"Fecha: 04/mar/2026 10:15:00"};
        QTest::newRow("reimpresión con IVA en el precio")
            << true << 1 << QVector<TDinero>{36, 150} << "Total: $186.00"
            << (fecha + QStringList{"Remisión: 1", "Reimpreso por:", "Cliente: José muñoz",
                                    "2.00 Pieza Refresco de cola", "1.50 Kilogramo Queso oaxaca",
                                    "Subtotal: $181.03", "Iva: $4.97", "Forma de Pago", "Efectivo $200.00",
                                    "Cambio: $14.00"})
            << QStringList{"Moneda:", "Atendió:"};
        // "$18.00" among the absent texts catches a peso price printed without conversion.
        QTest::newRow("ticket en dólares")
            << false << 2 << QVector<TDinero>{TDinero::DeTexto("0.90")} << "Total: $0.90"
            << QStringList{"1.00 Pieza Jalapeño", "Moneda: USD", "Cambio: $0.10"} << QStringList{"$18.00"};
        QTest::newRow("reimpresión en dólares")
            << true << 2 << QVector<TDinero>{TDinero::DeTexto("0.90")} << "Total: $0.90"
            << (fecha + QStringList{"Moneda: USD", "Reimpreso por:"}) << QStringList{"$18.00"};
        QTest::newRow("dólares con líneas de dos monedas")
            << true << 3 << QVector<TDinero>{5, TDinero::DeTexto("0.90")} << "Total: $5.90"
            << QStringList{"Licencia", "Jalapeño", "Moneda: USD", "Tarjeta $5.90"} << QStringList{"$18.00"};
        // The due date is the note's day plus its plazoPago: March 4 and 15 days give March 19.
        QTest::newRow("reimpresión a crédito")
            << true << 4 << QVector<TDinero>{300} << "Total: $300.00"
            << (fecha + QStringList{"Venta a Crédito con Anticipo: $120.00", "Vence 19/mar/2026 10:15:00",
                                    "Tarjeta $120.00", "Firma"})
            << QStringList{"Forma de Pago", "Moneda:"};
    }
    // Produces the PDF by one of the two routes, then applies the same checks to its text.
    void sumaLoGuardado() {
        QFETCH(bool, visor);
        QFETCH(int, folio);
        QFETCH(QVector<TDinero>, lineas);
        QFETCH(QString, total);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, ausentes);
        // The same path serves all the rows. Without this removal, the wait for the file further
        // down would be met by the ticket of the previous row.
        QFile::remove(TTicketPDF::RutaArchivo());
        if (visor) {
            delete VisorF;
            auto* v = new TVisorF();
            // The viewer starts up on a timer, so the test runs the event loop until that timer is
            // off before it touches the controls.
            QTRY_VERIFY(!v->TemporizadorInicial->Habilitado());
            v->EligeCategoria(0);
            v->EstableceFechas(Dia, Dia);
            v->BotonConsultaClick();
            // The result page may come up only after later events, so the wait has to precede any
            // look at the list.
            QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaResultado);
            int fila = -1;
            // The folio alone does not settle it: the row must also have Tipo 1. fila stays at -1
            // when nothing matches, and the check after the loop stops the run before it is used
            // as an index.
            for (int i = 0; i < v->Lista().Filas.size(); ++i)
                if (v->Lista().Filas[i].Folio == folio && v->Lista().Filas[i].Tipo.toInt() == 1)
                    fila = i;
            QVERIFY(fila >= 0);
            QVERIFY(v->EligeResultado(fila));
            QTRY_COMPARE(v->PaginadorDatos->currentWidget(), v->PaginaDetallesResultados);
            v->GrupoImprimir->click();
            QTRY_VERIFY(QFile::exists(TTicketPDF::RutaArchivo()));
        } else {
            // This route needs no viewer and no wait: the file is read as soon as the call
            // returns.
            QCOMPARE(
                VentaGuardada::EscribeTicket(*ModuloDeDatos->ConexionBD, 1, folio, 2, TTicketImpresion()),
                QString());
        }
        const QString texto = TextoPDF();
        QVERIFY2(texto.contains(total), qPrintable(texto));
        for (const QString& t : textos)
            QVERIFY2(texto.contains(t), qPrintable(t + " en: " + texto));
        for (const QString& t : ausentes)
            QVERIFY2(!texto.contains(t), qPrintable(t + " en: " + texto));
        // The lines are the note's, in its currency, and add up to its total with the rows under them.
        const QVector<TDinero> leidas = ImportesDeLineas(texto);
        // Compares number, order and value, so a line that is dropped, repeated or left in pesos
        // fails here.
        QCOMPARE(leidas, lineas);
        TDinero suma;
        for (TDinero l : leidas)
            suma += l;
        const TDinero totalLeido = ImporteDe(texto, QStringLiteral("Total:"));
        QCOMPARE(suma, totalLeido);
        // For folio 1, 181.03 + 4.97 must give 186.00. If the Iva row were missing, ImporteDe
        // would return -1 and the sum would miss the total.
        if (texto.contains(QStringLiteral("Subtotal:")))
            QCOMPARE(ImporteDe(texto, QStringLiteral("Subtotal:")) + ImporteDe(texto, QStringLiteral("Iva:")),
                     totalLeido);
    }
};

QTEST_MAIN(TstReimpresion)
#include "tst_reimpresion.moc"
