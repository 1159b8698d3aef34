/*
 * Checks the layout of receipts as plain numbers, without drawing anything. A test fills a record
 * (sales note, quote, payment or viewer reprint), turns it into neutral content with Contenido()
 * and hands that to TTicketDiseno::Compone, together with an environment and a measurer. What
 * comes back is a page size plus a list of drawing operations, which the tests pick out by block
 * name or by the start of their text. The measurer defined here works by arithmetic instead of
 * real fonts, so expected positions can be worked out by hand. The last test stops at Contenido()
 * and compares rows of text only.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "core/rules/Redondeo.h"
#include "core/rules/TDocumentosVisor.h"
#include "tickets/TTicketCotizacion.h"
#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketMedidor.h"
#include "tickets/TTicketPago.h"
#include "tickets/TTicketRemision.h"
#include "tickets/TTicketVisor.h"

// Fixed metrics: every character is half the font size wide, a line is 1.25 × the size high, and
// wrapping breaks greedily at blanks. Heights and positions become plain arithmetic.
class TMedidorFijo : public TTicketMedidor {
public:
    static double AnchoCaracter(double tamano) { return tamano / 2; }
    static double AltoLinea(double tamano) { return tamano * 1.25; }
    // Only the style's size is read. "Total: " at size 10 measures 7 × 5 = 35 wide and 12.5 high.
    QSizeF Linea(const TTicketEstilo& e, const QString& t) override {
        return QSizeF(t.size() * AnchoCaracter(e.Tamano), AltoLinea(e.Tamano));
    }
    // Returns the width of the widest line filled, not the width offered, and ignores the
    // alignment. At size 10 and width 40, "pan dulce rico" goes like this: pan takes 15, adding
    // dulce would make 45, so it opens a second line at 25; rico would make 50, so it opens a
    // third. The result is 25 × 37.5.
    QSizeF Envuelto(const TTicketEstilo& e, const QString& t, double ancho, Qt::Alignment) override {
        const double c = AnchoCaracter(e.Tamano);
        int lineas = 1;
        double actual = 0, mayor = 0;
        // An empty text still splits into one empty word, so it measures zero wide and one line
        // high.
        for (const QString& p : t.split(' ')) {
            const double w = p.size() * c;
            // A zero here means that nothing stands on the line yet, so no blank is counted before
            // the word.
            const double conBlanco = actual > 0 ? actual + c + w : w;
            // Without the first condition, a word wider than the column would leave an empty line
            // above it. As it is, such a word stays whole and sticks out of its line.
            if (actual > 0 && conBlanco > ancho) {
                ++lineas;
                actual = w;
            } else {
                actual = conBlanco;
            }
            mayor = std::max(mayor, actual);
        }
        return QSizeF(mayor, lineas * AltoLinea(e.Tamano));
    }
};

namespace {

// The email has outer blanks and mixed case because interruptores expects it trimmed and in lower
// case. No logo bytes are set, which logotipoSinImagen relies on, and the date is fixed so that
// heading rows can be compared as whole texts.
TTicketEntorno Entorno(int mm = 57) {
    TTicketEntorno e;
    e.AnchoImpresionMM = mm;
    e.NombreDeUsuario = "Administrador";
    e.IDusuario = 1;
    e.NombreEmpresaLargo = "Abarrotes La Esperanza";
    e.CalleDomicilio = "Hidalgo";
    e.NumeroExterior = "12";
    e.Municipio = "Oaxaca";
    e.Estado = "Oaxaca";
    e.Telefono = "951 000 0000";
    e.Email = "  Ventas@Esperanza.MX ";
    e.Fecha = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
    return e;
}

// The line amounts add up to the total, 36 + 1234.50 + 9 = 1279.50, and 1300 is paid, so this note
// ends with a change row of 20.50. The names come in mixed case because the tests look for them
// with just the first letter in upper case.
TTicketRemision Remision() {
    TTicketRemision r;
    r.Folio = "15";
    r.Cliente = "pÚBLICO EN GENERAL";
    r.Lineas = {{2, "pza", "REFRESCO", "", 36}, {1, "kg", "azucar", "", 1234.5_d}, {3, "pza", "pan", "", 9}};
    r.Total = 1279.5_d;
    r.Pagos = {{"EFECTIVO", 1300}};
    r.ImportePagado = 1300;
    return r;
}

// Gives the first operation, in list order, whose text begins with the prefix, so "Total: " does
// not pick up a "Subtotal: " row. The pointer leads into d.Operaciones: the document must outlive
// it, and a caller has to check it for null before reading through it.
const TTicketOperacion* Busca(const TTicketDocumento& d, const QString& inicio) {
    for (const auto& o : d.Operaciones)
        if (o.Texto.startsWith(inicio))
            return &o;
    return nullptr;
}

} // namespace

class TstTicketDiseno : public QObject {
    Q_OBJECT
private slots:
    // A reprint from the record viewer prints its lines at the size the document's own ticket prints
    // them: the sales note and the restaurant order read the sizes in 1/96 inch, the others in points.
    void reimpresionConLosTamanosDelOriginal_data() {
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("en96");
        QTest::newRow("remisión") << 0 << 1 << true;
        QTest::newRow("comanda") << 0 << 4 << true;
        QTest::newRow("cotización") << 0 << 0 << false;
        QTest::newRow("recepción de mercancía") << 1 << 1 << false;
        QTest::newRow("pago de remisión") << 2 << 0 << false;
    }
    void reimpresionConLosTamanosDelOriginal() {
        QFETCH(int, categoria);
        QFETCH(int, tipo);
        QFETCH(bool, en96);
        TTicketEntorno e = Entorno();
        // A size of 16 in 1/96 inch prints at 16 × 72 / 96 = 12 points; read as points it stays
        // 16.
        e.TamanoFuenteDatosDetalle = 16;
        const TDocumentoVisor& doc = TDocumentosVisor::Documento(categoria, tipo);
        // The flag is checked on its own first, because the ticket below copies it from this same
        // entry.
        QCOMPARE(doc.TamanosEn96, en96);
        TTicketVisor t;
        t.NombreDocumento = doc.NombreReimpresion;
        t.Folio = "15";
        t.Lineas = {{2, "REFRESCO", 36}};
        t.Total = 36;
        t.TamanosEn96 = doc.TamanosEn96;
        TMedidorFijo m;
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(t.Contenido());
        // The quantity prints with three decimals, followed by the name with its first letter in
        // upper case.
        const TTicketOperacion* linea = Busca(d, "2.000 Refresco");
        QVERIFY(linea);
        QCOMPARE(linea->Estilo.Tamano, en96 ? 12.0 : 16.0);
        if (categoria == 0 && tipo == 1) {
            // The same size as the sales note's own ticket.
            const TTicketDocumento r = TTicketDiseno(e, m).Compone(Remision().Contenido());
            const TTicketOperacion* original = nullptr;
            // Searched by content because the note's own line need not begin like the viewer's.
            // Only one line of Remision() holds this word, so the loop can run to the end.
            for (const auto& o : r.Operaciones)
                if (o.Texto.contains("Refresco"))
                    original = &o;
            QVERIFY(original);
            QCOMPARE(linea->Estilo.Tamano, original->Estilo.Tamano);
        }
    }

    void anchoPagina_data() {
        QTest::addColumn<int>("mm");
        QTest::addColumn<double>("puntos");
        // Points are mm × 72 / 25.4: 57 gives 161.5748 and 80 gives 226.7717, written here to two
        // decimals.
        QTest::newRow("57 mm") << 57 << 161.57;
        QTest::newRow("80 mm") << 80 << 226.77;
    }
    void anchoPagina() {
        QFETCH(int, mm);
        QFETCH(double, puntos);
        TMedidorFijo m;
        const TTicketEntorno e = Entorno(mm);
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(Remision().Contenido());
        // The page width keeps its full fraction. It is rounded before the comparison because
        // QCOMPARE on doubles forgives only a tiny relative difference.
        QCOMPARE(qRound(d.Ancho * 100) / 100.0, puntos);
        // Separators run from 2 to W - 2, amounts end at W - 5.
        const auto sep = d.DelBloque("Separador");
        QVERIFY(!sep.isEmpty());
        QCOMPARE(sep.first().Trazo.x2(), d.Ancho - 2);
        const TTicketOperacion* total = Busca(d, "Total: ");
        QVERIFY(total);
        QCOMPARE(total->Rect.right(), d.Ancho - 5);
    }

    // The sales note starts at the paper's top edge, and its date line right at the rule under the
    // company block, on both rolls; a credit sale's due date stands 4 points above the next row, the
    // other rows 2.
    void remisionDesdeElBorde_data() {
        QTest::addColumn<int>("mm");
        QTest::newRow("57 mm") << 57;
        QTest::newRow("80 mm") << 80;
    }
    void remisionDesdeElBorde() {
        QFETCH(int, mm);
        TMedidorFijo m;
        TTicketRemision r = Remision();
        const TTicketDocumento d = TTicketDiseno(Entorno(mm), m).Compone(r.Contenido());
        const auto empresa = d.DelBloque("Empresa");
        QVERIFY(!empresa.isEmpty());
        // The tolerance of QCOMPARE is relative to the values, which leaves none at zero: the
        // first row must sit at exactly 0.
        QCOMPARE(empresa.first().Rect.top(), 0.0);
        // The first separator is the rule that closes the company block. It lies 2 points under
        // the block's last row, and the date row then starts on it without a gap.
        const double raya = d.DelBloque("Separador").first().Trazo.y1();
        QCOMPARE(raya, empresa.last().Rect.bottom() + 2);
        const TTicketOperacion* fecha = Busca(d, "Fecha: ");
        QVERIFY(fecha);
        QCOMPARE(fecha->Rect.top(), raya);

        // The same note becomes a credit sale, which puts the credit row and the due date ahead of
        // the payments.
        r.Credito = true;
        r.Vence = "07/04/2025";
        const TTicketDocumento c = TTicketDiseno(Entorno(mm), m).Compone(r.Contenido());
        const TTicketOperacion* credito = Busca(c, QString::fromUtf8("Venta a Crédito"));
        const TTicketOperacion* vence = Busca(c, "Vence ");
        const TTicketOperacion* pago = Busca(c, "Efectivo ");
        QVERIFY(credito && vence && pago);
        // Row height at the printed size: the true asks for the conversion from 1/96 inch that the
        // sales note uses. The unconverted size would give rows that are too high.
        const double alto =
            TMedidorFijo::AltoLinea(TTicketDiseno::TamanoImpreso(Entorno().TamanoFuenteDatosDetalle, true));
        // A row starts at the top of the one before it, plus the row height, plus the gap, so a
        // change in either gap shows up in one comparison alone.
        QCOMPARE(vence->Rect.top(), credito->Rect.top() + alto + 2);
        QCOMPARE(pago->Rect.top(), vence->Rect.top() + alto + 4);
    }

    // The page ends 26 points below what is printed last: the quote and the sales note count their 26
    // from the last row (the blank line and the rule come out of them), the payment receipt from the
    // closing line itself.
    void altoTrasLaUltimaLinea() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        TTicketCotizacion c;
        c.Folio = "3";
        c.Lineas = {{1, "pza", "Mesa", 100, {}}};
        c.Total = 100;
        const TTicketDocumento dc = TTicketDiseno(e, m).Compone(c.Contenido());
        const TTicketOperacion* total = Busca(dc, "Total: ");
        QVERIFY(total);
        const auto cierre = dc.DelBloque("Cierre");
        QCOMPARE(cierre.size(), 1);
        // The 2 is the step past the total row; the 26 and the closing line's own height follow.
        // The check after this one asks just that the closing line ends above the page's edge,
        // since the exact distance depends on the blank line and the rule.
        QCOMPARE(dc.Alto, total->Rect.bottom() + 2 + 26 + cierre.first().Rect.height());
        QVERIFY(cierre.first().Rect.bottom() < dc.Alto);

        const TTicketDocumento dr = TTicketDiseno(e, m).Compone(Remision().Contenido());
        // This is the last row because 1300 was paid on 1279.50. With exact payment there would be
        // no change row to find.
        const TTicketOperacion* ultima = Busca(dr, "Cambio: ");
        QVERIFY(ultima);
        const double tras = ultima->Rect.bottom() + 2; // cursor after the last row
        // The sales note's sizes are in 1/96 inch: the closing line's 10 prints at 7 points.
        QCOMPARE(dr.Alto, tras + 26 + TMedidorFijo::AltoLinea(7));
        QVERIFY(dr.FinDibujo <= dr.Alto);

        TTicketPago p;
        p.Folio = "5";
        p.Cliente = "ana lopez";
        p.Lineas = {{"3", 25}};
        p.TotalPago = 25;
        p.FormasPago = {{"EFECTIVO", 25}};
        // With or without a footer, the distance from the closing line to the page's end must stay
        // the same.
        for (const QString& pie : {QString(), QString("gracias por su pago")}) {
            p.Impresion.Pie = pie;
            const TTicketDocumento dp = TTicketDiseno(e, m).Compone(p.Contenido());
            const auto fin = dp.DelBloque("Cierre");
            QCOMPARE(fin.size(), 1);
            QCOMPARE(fin.first().Rect.bottom() + 26, dp.Alto);
        }
    }

    // The quote's heading: the date, its validity, the folio, the customer (also without a name) and
    // who attended, in that order.
    void cabeceraDeCotizacion() {
        TMedidorFijo m;
        TTicketCotizacion c;
        c.Folio = "8";
        c.Vigencia = "22/mar/2025 14:05:09";
        const TTicketDocumento d = TTicketDiseno(Entorno(), m).Compone(c.Contenido());
        QStringList textos;
        for (const auto& o : d.DelBloque("Cabecera"))
            textos << o.Texto;
        // Comparing the whole list catches a row that is missing, added or out of place, which a
        // search by prefix would miss. The number after the user's name is the user id.
        QCOMPARE(textos, (QStringList{"Fecha: 07/mar/2025 14:05:09", "Vigencia: 22/mar/2025 14:05:09",
                                      QString::fromUtf8("Cotización: 8"),
                                      "Cliente: ", QString::fromUtf8("Atendió: Administrador (1)")}));
    }

    // A payment receipt's heading: the customer line also without a name, and the observations after
    // their leading blank.
    void cabeceraDePago() {
        TMedidorFijo m;
        TTicketPago p;
        p.Folio = "5";
        p.Observaciones = "  abono en caja ";
        p.Lineas = {{"3", 25}};
        const TTicketDocumento d = TTicketDiseno(Entorno(), m).Compone(p.Contenido());
        QStringList textos;
        for (const auto& o : d.DelBloque("Cabecera"))
            textos << o.Texto;
        // Only the presence of the row is checked, not its place; on failure the message shows the
        // whole heading.
        QVERIFY2(textos.contains("Cliente: "), qPrintable(textos.join('|')));
        // The outer blanks of the input are dropped and its first letter is raised. The blank in
        // front belongs to the label.
        QVERIFY2(textos.contains(" Observaciones: Abono en caja"), qPrintable(textos.join('|')));
    }

    void interruptores_data() {
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("email");
        QTest::addColumn<QString>("adicional");
        QTest::addColumn<QString>("pie");
        QTest::newRow("todo apagado") << false << false << QString() << QString();
        QTest::newRow("solo logotipo") << true << false << QString() << QString();
        QTest::newRow("solo email") << false << true << QString() << QString();
        // Texts made of blanks alone must count as absent, so this case expects the same rows as
        // everything switched off.
        QTest::newRow("textos en blanco") << false << false << QString("   ") << QString(" ");
        QTest::newRow("todo encendido")
            << true << true << QString(" gracias POR su compra ") << QString("vUELVA pronto");
    }
    void interruptores() {
        QFETCH(bool, logo);
        QFETCH(bool, email);
        QFETCH(QString, adicional);
        QFETCH(QString, pie);
        TMedidorFijo m;
        TTicketEntorno e = Entorno();
        // These three bytes are no PNG image: the layout is expected to place a logo operation
        // because something is stored.
        e.Logotipo2 = QByteArray("png");
        TTicketRemision r = Remision();
        // Filled in member order. The two flags come first and then the two texts, and swapping
        // either pair would still compile.
        r.Impresion = {logo, email, adicional, pie, false};
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(r.Contenido());

        QCOMPARE(d.DelBloque("Logotipo").size(), logo ? 1 : 0);
        QCOMPARE(d.Textos().contains("ventas@esperanza.mx"), email);
        const QStringList empresa = [&] {
            QStringList t;
            for (const auto& o : d.DelBloque("Empresa"))
                t << o.Texto;
            return t;
        }();
        const bool conAdicional = !adicional.trimmed().isEmpty();
        // Four company rows come from Entorno() with everything off; the email and the additional
        // text add one each, so the last case expects 6. The additional text closes the block.
        QCOMPARE(empresa.size(), 4 + (email ? 1 : 0) + (conAdicional ? 1 : 0));
        if (conAdicional)
            QCOMPARE(empresa.last(), QString("Gracias por su compra"));
        const auto pies = d.DelBloque("Pie");
        QCOMPARE(pies.size(), pie.trimmed().isEmpty() ? 0 : 1);
        if (!pies.isEmpty())
            QCOMPARE(pies.first().Texto, QString("Vuelva pronto"));
        // The header starts under the logo band only when a logo is drawn.
        const TTicketOperacion* fecha = Busca(d, "Fecha: ");
        QVERIFY(fecha);
        QCOMPARE(fecha->Texto, QString("Fecha: 07/mar/2025 14:05:09"));
        // The logo band is 100 points high, so the date row falls on one side or the other of that
        // mark.
        QVERIFY(logo ? fecha->Rect.top() > 100 : fecha->Rect.top() < 100);
    }

    // Without a stored logo the sales note's switch still reserves the band in the measured height, but
    // nothing is drawn and the content moves up: a blank band of 100 points stays at the bottom. The
    // payment receipt leaves no band at all.
    void logotipoSinImagen() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        TTicketRemision r = Remision();
        r.Impresion.ImprimeLogotipo = true;
        // Two compositions of one note that differ in the switch alone, so a difference between
        // their measures can come from nothing else. Alto is the page's height and FinDibujo the
        // point where drawing ends; comparing both tells reserved space from used space.
        const TTicketDocumento con = TTicketDiseno(e, m).Compone(r.Contenido());
        r.Impresion.ImprimeLogotipo = false;
        const TTicketDocumento sin = TTicketDiseno(e, m).Compone(r.Contenido());
        QVERIFY(con.DelBloque("Logotipo").isEmpty());
        QCOMPARE(con.Alto, sin.Alto + 100);
        QCOMPARE(con.FinDibujo, sin.FinDibujo);
        QCOMPARE(con.DelBloque("Empresa").first().Rect.top(), 0.0);

        TTicketPago p;
        p.Folio = "5";
        p.Lineas = {{"3", 25}};
        p.Impresion.ImprimeLogotipo = true;
        const TTicketDocumento pagoCon = TTicketDiseno(e, m).Compone(p.Contenido());
        p.Impresion.ImprimeLogotipo = false;
        const TTicketDocumento pagoSin = TTicketDiseno(e, m).Compone(p.Contenido());
        QVERIFY(pagoCon.DelBloque("Logotipo").isEmpty());
        QCOMPARE(pagoCon.Alto, pagoSin.Alto);
        QCOMPARE(pagoCon.DelBloque("Empresa").first().Rect.top(), 0.0);
    }

    void coloresAlternos() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(Remision().Contenido());
        const QColor cafe(0xA5, 0x2A, 0x2A);
        QVector<QColor> descripciones, importes;
        // The block's wrapped texts are the descriptions and the rest are amounts, so the
        // operation type is enough to split them.
        for (const auto& o : d.DelBloque("Detalle"))
            (o.Tipo == TTicketOperacion::OpTextoEnvuelto ? descripciones : importes) << o.Color;
        // The first line is brown and the colour changes with each line. Comparing the lists also
        // proves that there is one amount per description.
        QCOMPARE(descripciones, (QVector<QColor>{cafe, Qt::black, cafe}));
        QCOMPARE(importes, descripciones);
        for (const auto& o : d.DelBloque("Totales"))
            QCOMPARE(o.Color, QColor(Qt::black));
    }

    // The amount column is measured on the grouped currency text the line prints; a long
    // description wraps inside W - A - 25 and its amount stays on its first text line.
    void descripcionLargaEnvuelve() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        TTicketRemision r = Remision();
        // The first line has both the long description and the widest amount; the short second one
        // shows where the following line starts.
        r.Lineas = {{1, "pza", "galletas de avena con chispas de chocolate y nuez", "", 1234.5_d},
                    {1, "pza", "sal", "", 5}};
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(r.Contenido());
        const double c =
            TMedidorFijo::AnchoCaracter(TTicketDiseno::TamanoImpreso(e.TamanoFuenteDatosDetalle, true));
        // "$1,234.50" has 9 characters, so the column is 9 × c + 5. Measured without the comma it
        // would be one character too narrow.
        QCOMPARE(d.AnchoImporte, QString("$1,234.50").size() * c + 5);
        const double D = d.Ancho - d.AnchoImporte - 25;
        const auto det = d.DelBloque("Detalle");
        // A line yields two operations, its description and then its amount: 0 and 1 belong to the
        // long line, and 2 opens the short one.
        QCOMPARE(det.size(), 4);
        const TTicketOperacion& larga = det[0];
        QCOMPARE(larga.Rect.left(), 5.0);
        QCOMPARE(larga.Rect.width(), D);
        const double alto = TMedidorFijo::AltoLinea(e.TamanoFuenteDatosDetalle);
        QVERIFY(larga.Rect.height() >= 2 * alto);
        QCOMPARE(det[1].Texto, QString("$1,234.50"));
        QCOMPARE(det[1].Rect.top(), larga.Rect.top());
        QCOMPARE(det[1].Rect.right(), d.Ancho - 5);
        // The next line starts 1 point under the whole wrapped description, not under the amount
        // beside its first text line.
        QCOMPARE(det[2].Rect.top(), larga.Rect.bottom() + 1);
    }

    void sinLineas() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        TTicketRemision r = Remision();
        r.Lineas.clear();
        r.Impresion.Pie = "gracias";
        const TTicketDocumento d = TTicketDiseno(e, m).Compone(r.Contenido());
        // With no amount to measure, only the column's fixed 5 points remain.
        QCOMPARE(d.AnchoImporte, 5.0);
        QVERIFY(d.Textos().contains("Cantidad / Producto"));
        QVERIFY(d.Textos().contains("Importe"));
        // The total is the record's own field, not a sum of lines, so it prints even when there
        // are none.
        QVERIFY(d.Textos().contains("Total: $1,279.50"));
        QVERIFY(d.Textos().contains("Gracias"));
        QVERIFY(d.Textos().contains("Emitido desde Quorvandel®"));
        QVERIFY(d.FinDibujo <= d.Alto);
    }

    void qrSoloCuandoSePide() {
        TMedidorFijo m;
        const TTicketEntorno e = Entorno();
        TTicketCotizacion c;
        c.Folio = "21";
        const TTicketDocumento sin = TTicketDiseno(e, m).Compone(c.Contenido());
        QVERIFY(sin.DelBloque("QR").isEmpty());
        // The quote's closing text ends in a blank where the sales note's has the ® sign.
        QVERIFY(sin.Textos().contains("Emitido desde Quorvandel "));
        c.Impresion.ImprimeQR = true;
        const TTicketDocumento con = TTicketDiseno(e, m).Compone(c.Contenido());
        const auto qr = con.DelBloque("QR");
        QCOMPARE(qr.size(), 1);
        // The code holds the document's prefix and its folio, joined by an @.
        QCOMPARE(qr.first().Texto, QString("QVCotizacion@21"));
        // The QR band is 50 mm high, which adds 50 × 72 / 25.4 = 141.73 points. The checks that
        // follow put the code under the closing line and inside the page.
        QCOMPARE(con.Alto, sin.Alto + 50 * 72 / 25.4);
        QVERIFY(qr.first().Rect.top() >= con.DelBloque("Cierre").first().Rect.bottom());
        QVERIFY(qr.first().Rect.bottom() <= con.Alto);
        QVERIFY(qr.first().Rect.right() <= con.Ancho);
    }

    void totalesYPagosDeRemision_data() {
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("iva");
        QTest::addColumn<bool>("credito");
        QTest::addColumn<double>("pagado");
        QTest::addColumn<QStringList>("filas");
        const QString t = "Total: $100.00";
        // The payments add up to 105, yet there is no change row: change is the amount paid less
        // the total, here 100 - 100. Without tax or discount the subtotal row is left out too.
        QTest::newRow("contado exacto")
            << 0.0 << 0.0 << false << 100.0
            << QStringList{t, "Forma de Pago", "Efectivo $100.00", "Monedero electrónico $5.00"};
        // Paying 120 on a total of 100 gives the change of 20, with the same two payments as
        // before.
        QTest::newRow("con iva y cambio")
            << 0.0 << 16.0 << false << 120.0
            << QStringList{"Subtotal: $84.00", "Iva: $16.00",      t,
                           "Forma de Pago",    "Efectivo $100.00", "Monedero electrónico $5.00",
                           "Cambio: $20.00"};
        // Amounts print as given and are not recalculated: 84 - 10 is not 100. A credit sale has
        // no payment heading, adds the down payment, the due date and a signature line, and prints
        // the second payment's name without the accent that the cash sale gives it.
        QTest::newRow("credito") << 10.0 << 0.0 << true << 0.0
                                 << QStringList{"Subtotal: $84.00",
                                                "Descuento: $10.00",
                                                t,
                                                "Venta a Crédito con Anticipo: $30.00",
                                                "Vence 07/04/2025",
                                                "Efectivo $100.00",
                                                "Monedero electronico $5.00",
                                                "----------------------------",
                                                "Firma"};
    }
    void totalesYPagosDeRemision() {
        QFETCH(double, descuento);
        QFETCH(double, iva);
        QFETCH(bool, credito);
        QFETCH(double, pagado);
        QFETCH(QStringList, filas);
        TTicketRemision r;
        r.Subtotal = 84;
        r.Descuento = D(descuento);
        r.Iva = D(iva);
        r.Total = 100;
        r.Credito = credito;
        // The down payment and the due date are set in every case, so the cash sales also prove
        // that both stay hidden without credit.
        r.Anticipo = 30;
        r.Vence = "07/04/2025";
        r.Pagos = {{"EFECTIVO", 100}, {"Monedero Electronico", 5}};
        r.ImportePagado = D(pagado);
        const TTicketDatos d = r.Contenido();
        // Nothing is measured here: the rows are compared as the record hands them over, totals
        // first.
        QCOMPARE(d.Totales + d.FilasPosteriores, filas);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here at its end;
// without it the class's meta-object would be undefined when linking.
QTEST_MAIN(TstTicketDiseno)
#include "tst_ticket_diseno.moc"
