/*
 * Checks the printed sales ticket at three depths: the text rows made from a sale, the boxes laid
 * out for a paper width, and the PDF read back from disk. The helpers build a fixed sale and fixed
 * settings, and each test changes only the fields it is about. Ticket(v).Contenido() turns the
 * sale into rows, TTicketDiseno places those rows with a font measurer, and TicketVenta::Escribe
 * is called for the full trip to the file. The quote ticket goes through the same layout for
 * comparison.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <cmath>

#include "sales/logic/TicketVenta.h"
#include "tickets/TTicketCotizacion.h"
#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketMedidorQt.h"
#include "tickets/TTicketPDF.h"

namespace {

// One fixed moment for the sale and the settings, so that expected due dates can be literal text:
// 7 March plus 3 days is 10/mar/2025, plus 30 days is 06/abr/2025, both at 14:05:09.
const QDateTime Ahora(QDate(2025, 3, 7), QTime(14, 5, 9));

// Sets no font sizes, so tests that care about the defaults can use it as it is and others
// override a single size.
TTicketEntorno Entorno(int mm) {
    TTicketEntorno e;
    e.AnchoImpresionMM = mm;
    e.NombreDeUsuario = "Administrador";
    e.IDusuario = 1;
    e.NombreEmpresaLargo = "Abarrotes La Esperanza";
    e.CalleDomicilio = "Av. Hidalgo";
    e.NumeroExterior = "12";
    e.Municipio = "Oaxaca";
    e.Estado = "Oaxaca";
    e.Fecha = Ahora;
    return e;
}

TRenglonDetalle Renglon(double cantidad, const QString& unidad, const QString& producto, TDinero importe) {
    TRenglonDetalle r;
    r.Cantidad = D(cantidad);
    r.Unidad = unidad;
    r.Producto = producto;
    r.Importe = importe;
    return r;
}

// The first two lines amount to 36 + 42.75 = 78.75 and the third takes the rest, so the lines add
// up to the total: 300 leaves 221.25. A total under 78.75 would give a negative third amount.
// Subtotal equals total, which means no tax until a test changes it.
TTicketVentaDatos Venta(TDinero total, int dias, QVector<TTicketVentaDatos::Pago> pagos) {
    TTicketVentaDatos v;
    v.Folio = "31";
    v.Cliente = "JUAN PÉREZ";
    v.Lineas = {Renglon(2, "PIEZA", "REFRESCO DE COLA 600 ML", 36),
                Renglon(1.5, "KILOGRAMO", "QUESO OAXACA", 42.75_d),
                Renglon(1, "PIEZA", "GALLETAS DE AVENA CON CHISPAS DE CHOCOLATE", total - 78.75_d)};
    v.Totales.ImporteDocumento = v.Totales.SubtotalDocumento = total;
    v.Totales.TotalDocumento = total;
    v.Dias = dias;
    v.Pagos = pagos;
    v.Fecha = Ahora;
    return v;
}

QStringList Posteriores(const TTicketVentaDatos& v) {
    return TicketVenta::Ticket(v).Contenido().FilasPosteriores;
}

// Two drawn boxes overlap when they share more than a hair of area.
bool Traslapan(const QRectF& a, const QRectF& b) {
    // Rectangles that do not meet intersect in an empty one, giving false. Both sides must exceed
    // 0.01, so boxes that only touch along an edge, or differ by rounding, do not count.
    const QRectF i = a.intersected(b);
    return i.width() > 0.01 && i.height() > 0.01;
}

} // namespace

// Lets QTest hold the payments vector as a data column. The macro has to stay at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(QVector<TTicketVentaDatos::Pago>)

class TstTicketVenta : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
private slots:
    // QTest runs this once before the other slots, so the variable is already set when a ticket is
    // written. The folder is a member and therefore lasts as long as the test object.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("VELANTRO_DOCUMENTS", dir_.path().toUtf8());
    }

    // In each payment the first number is what was handed over and the second what was applied to
    // the sale. Cash sales (0 days) print the first, credit sales the second, and a payment of 0
    // prints no row.
    void pagosYCredito_data() {
        using P = QVector<TTicketVentaDatos::Pago>;
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("dias");
        QTest::addColumn<P>("pagos");
        QTest::addColumn<QStringList>("filas");
        // Change is 100 - 87.50 = 12.50. The unused card payment must leave no trace.
        QTest::newRow("contado con cambio")
            << 87.5 << 0 << P{{"TARJETA", 0, 0}, {"EFECTIVO", 100, 87.5_d}}
            << QStringList{"Forma de Pago", "Efectivo $100.00", "Cambio: $12.50"};
        // Handed over and applied are equal, so there is no change row at all.
        QTest::newRow("contado exacto") << 87.5 << 0 << P{{"EFECTIVO", 87.5_d, 87.5_d}}
                                        << QStringList{"Forma de Pago", "Efectivo $87.50"};
        // The wallet's name already carries its amount; the expected row shows it once, not twice.
        QTest::newRow("contado con monedero")
            << 100.0 << 0 << P{{"MONEDERO ELECTRONICO $40.00", 40, 40}, {"EFECTIVO", 60, 60}}
            << QStringList{"Forma de Pago", "Monedero electrónico $40.00", "Efectivo $60.00"};
        // Days above 0 make it a credit sale, with a due date and a signature line. The zero
        // payment must not bring up the down payment caption.
        QTest::newRow("crédito sin anticipo") << 300.0 << 3 << P{{"EFECTIVO", 0, 0}}
                                              << QStringList{"Venta a Crédito", "Vence 10/mar/2025 14:05:09",
                                                             "----------------------------", "Firma"};
        // A down payment prints what it applied, under its own caption.
        QTest::newRow("crédito con anticipo")
            << 300.0 << 30 << P{{"TARJETA", 200, 200}, {"EFECTIVO", 150, 100}}
            << QStringList{"Venta a Crédito con Anticipo: $300.00",
                           "Vence 06/abr/2025 14:05:09",
                           "Tarjeta $200.00",
                           "Efectivo $100.00",
                           "----------------------------",
                           "Firma"};
    }
    void pagosYCredito() {
        QFETCH_DINERO(total);
        QFETCH(int, dias);
        QFETCH(QVector<TTicketVentaDatos::Pago>, pagos);
        QFETCH(QStringList, filas);
        // For the down payment row, the caption adds the applied amounts, 200 + 100 = 300; the 150
        // handed over in cash appears nowhere, nor does any change.
        QCOMPARE(Posteriores(Venta(total, dias, pagos)), filas);
    }

    void totalesPuntosYCabecera() {
        TTicketVentaDatos v = Venta(100, 0, {{"EFECTIVO", 100, 100}});
        TTicketDatos d = TicketVenta::Ticket(v).Contenido();
        // Without tax the subtotal would only repeat the total, so a single row is expected.
        QCOMPARE(d.Totales, QStringList{"Total: $100.00"});
        v.Totales.IvaDocumento = 13.79_d;
        v.Totales.SubtotalDocumento = 86.21_d;
        QCOMPARE(TicketVenta::Ticket(v).Contenido().Totales,
                 (QStringList{"Subtotal: $86.21", "Iva: $13.79", "Total: $100.00"}));

        v.PuntosObtenidos = 3.5_d;
        v.PuntosAcumulados = 13.5_d;
        QVERIFY(Posteriores(v).endsWith("Puntos Acumulados: $13.50"));
        QVERIFY(Posteriores(v).contains("Puntos Obtenidos: $3.50"));
        // Earning no points hides both rows, even though the accumulated 13.50 is still set.
        v.PuntosObtenidos = 0;
        // The rows are joined first because contains on a string list matches whole rows, while
        // this looks for a fragment.
        QVERIFY(!Posteriores(v).join('|').contains("Puntos"));

        // Fixed to the settings: sizes in 1/96 inch, "Cliente: " even without a name.
        v.Cliente.clear();
        TTicketEntorno e = Entorno(57);
        TTicketMedidorQt m;
        const TTicketDocumento doc = TTicketDiseno(e, m).Compone(TicketVenta::Ticket(v).Contenido());
        QVERIFY(doc.Textos().contains("Cliente: "));
        // Sizes become points at 72/96 and lose their fraction: 13 gives 9.75, printed as 9; 10
        // gives 7.5, printed as 7; 12 gives exactly 9.
        QCOMPARE(doc.DelBloque("Empresa").first().Estilo.Tamano, 9.0); // 13
        QCOMPARE(doc.DelBloque("Cierre").first().Estilo.Tamano, 7.0);  // 10
        QCOMPARE(doc.DelBloque("Detalle").first().Estilo.Tamano, 9.0); // 12
        // A size of 0 must still print at a readable 9 points.
        QCOMPARE(TTicketDiseno::TamanoImpreso(0, true), 9.0);
    }

    // Heads, descriptions and amounts never share ink, on either roll, at the default sizes and at a
    // large detail size, on the sales note and on the quote.
    void sinTraslapes_data() {
        QTest::addColumn<int>("mm");
        QTest::addColumn<int>("tamano");
        QTest::addColumn<bool>("cotizacion");
        for (int mm : {57, 80})
            for (int tamano : {12, 20})
                for (bool cot : {false, true})
                    QTest::addRow("%d mm, %d, %s", mm, tamano, cot ? "cotización" : "remisión")
                        << mm << tamano << cot;
    }
    void sinTraslapes() {
        QFETCH(int, mm);
        QFETCH(int, tamano);
        QFETCH(bool, cotizacion);
        TTicketEntorno e = Entorno(mm);
        e.TamanoFuenteDatosDetalle = tamano;
        // A large total makes the third amount wide, 12345.67 - 78.75 = 12266.92, which leaves
        // descriptions the least room.
        TTicketVentaDatos v = Venta(12345.67_d, 0, {{"EFECTIVO", 20000, 12345.67_d}});
        // One long word with no space to break at, the hard case for wrapping. It is added after
        // the total was shared out, so the lines no longer sum to it; only positions are checked
        // here.
        v.Lineas.append(Renglon(1, "PIEZA", "DESENGRASANTEINDUSTRIALCONCENTRADOMULTIUSOS", 9.5_d));
        TTicketDatos datos = TicketVenta::Ticket(v).Contenido();
        if (cotizacion) {
            // Same lines and total as the note, so both tickets face the same widths.
            TTicketCotizacion c;
            c.Folio = "42";
            for (const auto& l : v.Lineas)
                c.Lineas.append({l.Cantidad.ADouble(), l.Unidad, l.Producto, l.Importe});
            c.Total = 12345.67_d;
            datos = c.Contenido();
        }
        TTicketMedidorQt m;
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(datos);
        const auto cols = d.DelBloque("Columnas");
        // Must come before the indexing below: a failed QCOMPARE leaves the test, so cols[1] is
        // never read from a shorter list.
        QCOMPARE(cols.size(), 2);
        QVERIFY2(!Traslapan(cols[0].Rect, cols[1].Rect),
                 qPrintable(QString("heads %1 / %2").arg(cols[0].Rect.right()).arg(cols[1].Rect.left())));
        // The amount heading has to end at least 5 units inside the right edge; 0.01 absorbs
        // rounding.
        QVERIFY(cols[1].Rect.right() <= d.Ancho - 5 + 0.01);
        // Each description box against every amount, and nothing runs off the paper.
        const auto det = d.DelBloque("Detalle");
        for (const auto& a : det)
            for (const auto& b : det)
                if (a.Tipo == TTicketOperacion::OpTextoEnvuelto && b.Tipo == TTicketOperacion::OpTexto) {
                    // Measures the wrapped text again at the box's width and tests that size, not
                    // the box the layout reserved. A description taller than its reserved box
                    // would otherwise go unnoticed.
                    const QSizeF real = m.Envuelto(a.Estilo, a.Texto, a.Rect.width(), Qt::AlignLeft);
                    const QRectF tinta(a.Rect.topLeft(), real);
                    QVERIFY2(!Traslapan(tinta, b.Rect), qPrintable(a.Texto + " / " + b.Texto));
                }
        for (const auto& o : d.Operaciones)
            if (o.Tipo == TTicketOperacion::OpTexto)
                QVERIFY2(o.Rect.left() >= 0 && o.Rect.right() <= d.Ancho + 0.01, qPrintable(o.Texto));
    }

    // Written to the ticket file and read back: page width, texts, and a picture to look at.
    void escritoYLeido_data() {
        QTest::addColumn<int>("mm");
        QTest::addColumn<double>("ancho");
        // Page widths are the roll in points, rounded: 57 / 25.4 * 72 = 161.6 gives 162, and 80 mm
        // gives 226.8, so 227.
        QTest::newRow("57 mm") << 57 << 162.0;
        QTest::newRow("80 mm") << 80 << 227.0;
    }
    void escritoYLeido() {
        QFETCH(int, mm);
        QFETCH(double, ancho);
        TTicketVentaDatos v = Venta(300, 3, {{"TARJETA", 120, 120}});
        v.Observaciones = "ENTREGAR EN TIENDA";
        v.PuntosObtenidos = 3;
        v.PuntosAcumulados = 13;
        const TTicketDocumento d = TicketVenta::Escribe(v, Entorno(mm));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // The page height is the layout's height rounded up to a whole point, so the last row is
        // not cut.
        QCOMPARE(pdf.pagePointSize(0), QSizeF(ancho, std::ceil(d.Alto)));
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QString("Remisión 31"));
        // Collapses line breaks and runs of spaces into one space, so an expected text still
        // matches when the ticket wraps it over two lines.
        const QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t :
             {"Remisión: 31", "Cliente: Juan pérez", "Observaciones: Entregar en tienda",
              "Cantidad / Producto", "Importe", "2.00 Pieza Refresco de cola 600 ml", "$221.25",
              "Total: $300.00", "Venta a Crédito con Anticipo: $120.00", "Vence 10/mar/2025 14:05:09",
              "Tarjeta $120.00", "Firma", "Puntos Obtenidos: $3.00", "Puntos Acumulados: $13.00",
              "Emitido desde Quorvandel®"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
        // A credit sale uses its own caption in place of the cash one, even with a down payment.
        QVERIFY(!texto.contains("Forma de Pago"));

        // VELANTRO_TICKET_PNG=folder keeps a picture of each width to look at.
        if (qEnvironmentVariableIsSet("VELANTRO_TICKET_PNG")) {
            const QSizeF pt = pdf.pagePointSize(0);
            // Four pixels per point, or 288 dpi.
            const QSize px(qRound(pt.width() * 4), qRound(pt.height() * 4));
            QImage blanca(px, QImage::Format_RGB32);
            // The rendered page can have a transparent background; painting it over white keeps
            // the picture legible.
            blanca.fill(Qt::white);
            QPainter p(&blanca);
            p.drawImage(0, 0, pdf.render(0, px));
            p.end();
            blanca.save(qEnvironmentVariable("VELANTRO_TICKET_PNG") +
                        QStringLiteral("/remision-%1.png").arg(mm));
            TTicketCotizacion c;
            c.Folio = "42";
            for (const auto& l : v.Lineas)
                c.Lineas.append({l.Cantidad.ADouble(), l.Unidad, l.Producto, l.Importe});
            c.Total = 300;
            TTicketEntorno e = Entorno(mm);
            // Done only after the note has been checked and its picture saved, since both tickets
            // are read back through RutaArchivo.
            TTicketPDF::Escribe(c.Contenido(), e);
            QPdfDocument q;
            q.load(TTicketPDF::RutaArchivo());
            const QSizeF qt = q.pagePointSize(0);
            const QSize qpx(qRound(qt.width() * 4), qRound(qt.height() * 4));
            QImage qb(qpx, QImage::Format_RGB32);
            qb.fill(Qt::white);
            QPainter qp(&qb);
            qp.drawImage(0, 0, q.render(0, qpx));
            qp.end();
            qb.save(qEnvironmentVariable("VELANTRO_TICKET_PNG") +
                    QStringLiteral("/cotizacion-%1.png").arg(mm));
        }
    }
};

// Supplies main and the application object that font measuring needs. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstTicketVenta)
#include "tst_ticketventa.moc"
