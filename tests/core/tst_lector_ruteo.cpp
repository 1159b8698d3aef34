/*
 * Checks the rules that turn a text read by the scanner into an action, using static calls to
 * TRuteoLector with no window or camera. EligeAbridor picks which opener gets the reading, and
 * Rutea then decides what is delivered, whether the reader closes and which code is remembered.
 * That remembered code is the only state between readings: the caller keeps UltimoCodigo and
 * passes it to the next call. EsCotizacion recognises a quotation's text and extracts its number.
 */
#include <QtTest>

#include "core/rules/TRuteoLector.h"

// QtTest needs these declarations to keep both enums in data columns and fetch them again.
Q_DECLARE_METATYPE(TAbridorLector)
Q_DECLARE_METATYPE(TAccionLector::TEntrega)

using A = TAbridorLector;
using E = TAccionLector;

class TstLectorRuteo : public QObject {
    Q_OBJECT
private slots:
    void elPrimerCampoAsignadoGana_data() {
        QTest::addColumn<QList<A>>("asignados");
        QTest::addColumn<A>("elegido");
        // This order is the priority being tested; moving an entry changes which opener is
        // expected to win.
        const QList<A> orden = {A::EdicionProducto,    A::Productos, A::PuntoVenta, A::KioskoVenta,
                                A::VerificadorPrecios, A::Compras,   A::Cotizacion, A::Kits};
        // Each field set alone, then each together with every field after it: the earlier one wins.
        for (int i = 0; i < orden.size(); ++i) {
            QTest::addRow("solo %d", i) << QList<A>{orden[i]} << orden[i];
            // mid(i) keeps entry i and all that follow. With i = 2 the set runs from PuntoVenta to
            // Kits and PuntoVenta must win; with i = 7 only Kits is left.
            QTest::addRow("desde %d", i) << orden.mid(i) << orden[i];
        }
        QTest::newRow("kits y edición") << QList<A>{A::Kits, A::EdicionProducto} << A::EdicionProducto;
        QTest::newRow("ninguno") << QList<A>{} << A::Ninguno;
    }
    void elPrimerCampoAsignadoGana() {
        QFETCH(QList<A>, asignados);
        QFETCH(A, elegido);
        // A QSet has no order of its own, so the winner has to come from the rule and not from how
        // the list was written.
        QCOMPARE(TRuteoLector::EligeAbridor(QSet<A>(asignados.begin(), asignados.end())), elegido);
    }

    void tablaDeAbridores_data() {
        QTest::addColumn<A>("abridor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("continuo");
        QTest::addColumn<E::TEntrega>("entrega");
        QTest::addColumn<double>("tagFloat");
        QTest::addColumn<bool>("muestra");
        QTest::addColumn<bool>("cierra");

        const QString c = "7501055300075";
        // Product editing and the product list close the reader even in continuous mode and do not
        // show the code read.
        QTest::newRow("edición de producto")
            << A::EdicionProducto << c << true << E::CampoCodigoBarra << 1.0 << false << true;
        QTest::newRow("lista de productos")
            << A::Productos << c << true << E::BusquedaProductos << 1.0 << false << true;
        QTest::newRow("punto de venta")
            << A::PuntoVenta << c << false << E::CargaProducto << 0.0 << true << true;
        // Continuous mode changes two things for a sale: TagFloat goes from 0 to 1 and the reader
        // stays open. The kiosk, purchases, quotation and kits rows follow the same pattern.
        QTest::newRow("punto de venta continuo")
            << A::PuntoVenta << c << true << E::CargaProducto << 1.0 << true << false;
        QTest::newRow("kiosko") << A::KioskoVenta << c << false << E::CargaProducto << 0.0 << true << true;
        QTest::newRow("kiosko continuo")
            << A::KioskoVenta << c << true << E::CargaProducto << 1.0 << true << false;
        // The exception among the product loaders: TagFloat is 1 as in any continuous reading, yet
        // the reader closes.
        QTest::newRow("verificador cierra aun continuo")
            << A::VerificadorPrecios << c << true << E::CargaProducto << 1.0 << true << true;
        QTest::newRow("compras") << A::Compras << c << false << E::CargaProducto << 0.0 << true << true;
        QTest::newRow("compras continuo")
            << A::Compras << c << true << E::CargaProducto << 1.0 << true << false;
        QTest::newRow("cotización") << A::Cotizacion << c << false << E::CargaProducto << 0.0 << true << true;
        QTest::newRow("cotización continuo")
            << A::Cotizacion << c << true << E::CargaProducto << 1.0 << true << false;
        QTest::newRow("kits") << A::Kits << c << false << E::CargaProducto << 0.0 << true << true;
        QTest::newRow("kits continuo") << A::Kits << c << true << E::CargaProducto << 1.0 << true << false;
        // With no opener the reading is still not marked as ignored; it simply has no delivery,
        // and the reader remains open.
        QTest::newRow("sin abridor") << A::Ninguno << c << false << E::Ninguna << 0.0 << false << false;

        // A quotation's QR text empties the sale and loads the quotation, and always closes.
        const QString qr = "QVCotizacion@125";
        QTest::newRow("QR en punto de venta continuo")
            << A::PuntoVenta << qr << true << E::CargaCotizacion << 0.0 << true << true;
        QTest::newRow("QR en kiosko")
            << A::KioskoVenta << qr << false << E::CargaCotizacion << 0.0 << true << true;
        // Everywhere else it is a code like any other.
        QTest::newRow("QR en cotización continuo")
            << A::Cotizacion << qr << true << E::CargaProducto << 1.0 << true << false;
        QTest::newRow("QR en compras")
            << A::Compras << qr << false << E::CargaProducto << 0.0 << true << true;
        QTest::newRow("QR en verificador")
            << A::VerificadorPrecios << qr << false << E::CargaProducto << 0.0 << true << true;
    }
    void tablaDeAbridores() {
        QFETCH(A, abridor);
        QFETCH(QString, texto);
        QFETCH(bool, continuo);
        QFETCH(E::TEntrega, entrega);
        QFETCH(double, tagFloat);
        QFETCH(bool, muestra);
        QFETCH(bool, cierra);
        // "otro" differs from every text in the table, so no row is dropped as a repeated reading.
        const TAccionLector a = TRuteoLector::Rutea(abridor, texto, "otro", continuo);
        QVERIFY(!a.Ignorado);
        QCOMPARE(a.Codigo, texto);
        QCOMPARE(a.Entrega, entrega);
        // TagFloat is compared only when a product is loaded; in the other rows that column has no
        // effect on the result.
        if (entrega == E::CargaProducto)
            QCOMPARE(a.TagFloat, tagFloat);
        if (entrega == E::CargaCotizacion)
            QCOMPARE(a.Folio, 125);
        QCOMPARE(a.MuestraCodigoLeido, muestra);
        QCOMPARE(a.Cierra, cierra);
        // A closing action leaves the word Salir as the last code instead of the text read. The
        // same product can therefore be read again when that value is passed to the next call.
        QCOMPARE(a.UltimoCodigo, cierra ? QString("Salir") : texto);
    }

    void repeticionYTextoVacio_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<bool>("ignorado");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("mismo código") << "75010"
                                      << "75010" << true << "";
        // The text is trimmed before it is compared, so the spaces and the line break do not make
        // it a new code.
        QTest::newRow("mismo código con espacios") << "  75010\n"
                                                   << "75010" << true << "";
        QTest::newRow("otro código") << "75011"
                                     << "75010" << false << "75011";
        QTest::newRow("de vuelta al primero") << "75010"
                                              << "75011" << false << "75010";
        QTest::newRow("primero tras abrir") << "75010"
                                            << "" << false << "75010";
        QTest::newRow("vacío") << ""
                               << "" << true << "";
        // The last code is 75010 here, so the reading is ignored for being blank and not for being
        // a repetition.
        QTest::newRow("solo espacios") << "   \t"
                                       << "75010" << true << "";
        QTest::newRow("se recorta") << " 75012 "
                                    << "75010" << false << "75012";
    }
    void repeticionYTextoVacio() {
        QFETCH(QString, texto);
        QFETCH(QString, ultimo);
        QFETCH(bool, ignorado);
        QFETCH(QString, codigo);
        // Continuous mode at the point of sale keeps the reader open, so UltimoCodigo holds the
        // trimmed code and can be checked against it.
        const TAccionLector a = TRuteoLector::Rutea(A::PuntoVenta, texto, ultimo, true);
        QCOMPARE(a.Ignorado, ignorado);
        if (!ignorado) {
            QCOMPARE(a.Codigo, codigo);
            QCOMPARE(a.UltimoCodigo, codigo);
        }
    }

    void codigoSostenidoEnModoContinuo() {
        // The same barcode held in front of the camera goes in once; after another product, again.
        QString ultimo;
        QStringList entregados;
        for (const char* leido : {"A1", "A1", "A1", "B2", "B2", "A1", "A1"}) {
            const TAccionLector a = TRuteoLector::Rutea(A::Kits, leido, ultimo, true);
            // Ignored readings must leave ultimo alone. Of the seven readings, the second, third,
            // fifth and seventh repeat the one before and are skipped, which leaves A1, B2, A1.
            if (a.Ignorado)
                continue;
            entregados << a.Codigo;
            // Only the latest accepted code is remembered, so A1 counts as new again once B2 has
            // been accepted.
            ultimo = a.UltimoCodigo;
        }
        QCOMPARE(entregados, QStringList({"A1", "B2", "A1"}));
    }

    void textoDeCotizacion_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esCotizacion");
        QTest::addColumn<int>("folio");
        QTest::newRow("folio") << "QVCotizacion@125" << true << 125;
        QTest::newRow("folio con ceros") << "QVCotizacion@007" << true << 7;
        // The prefix alone is not enough: at least one digit has to follow, and the next rows show
        // that a letter, sign, decimal point or space spoils the number.
        QTest::newRow("sin folio") << "QVCotizacion@" << false << 0;
        QTest::newRow("folio con letras") << "QVCotizacion@12a" << false << 0;
        QTest::newRow("folio negativo") << "QVCotizacion@-5" << false << 0;
        QTest::newRow("folio decimal") << "QVCotizacion@5.5" << false << 0;
        QTest::newRow("folio con espacio") << "QVCotizacion@ 5" << false << 0;
        QTest::newRow("dos arrobas") << "QVCotizacion@5@6" << false << 0;
        // The number is all digits but exceeds 2147483647, the largest 32-bit int, so the text is
        // refused instead of giving a wrapped value.
        QTest::newRow("folio desbordado") << "QVCotizacion@99999999999" << false << 0;
        // The prefix may start later in the text, as long as there is a single at sign. The next
        // row has two and is refused, just like 5@6.
        QTest::newRow("prefijo en medio") << "xQVCotizacion@5" << true << 5;
        QTest::newRow("arroba antes del prefijo") << "a@QVCotizacion@5" << false << 0;
        // The prefix is case sensitive.
        QTest::newRow("otras mayúsculas") << "qvcotizacion@5" << false << 0;
    }
    void textoDeCotizacion() {
        QFETCH(QString, texto);
        QFETCH(bool, esCotizacion);
        QFETCH(int, folio);
        int leido = 0;
        QCOMPARE(TRuteoLector::EsCotizacion(texto, &leido), esCotizacion);
        // The number is only meaningful after a true result, so it is not compared for refused
        // texts.
        if (esCotizacion)
            QCOMPARE(leido, folio);
        // From the point of sale, anything that is not a quotation is looked up as a product code.
        const TAccionLector a = TRuteoLector::Rutea(A::PuntoVenta, texto, "", true);
        QCOMPARE(a.Entrega, esCotizacion ? E::CargaCotizacion : E::CargaProducto);
        // Continuous mode is on, so a product code leaves the reader open and only a quotation
        // closes it.
        QCOMPARE(a.Cierra, esCotizacion);
    }
};

QTEST_MAIN(TstLectorRuteo)
#include "tst_lector_ruteo.moc"
