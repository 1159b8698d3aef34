#include <QtTest>

#include "ComparaDinero.h"

#include "FuenteFalsa.h"
#include "sales/logic/TOpcionesVerificador.h"
#include "sales/logic/TVerificadorPrecios.h"

// The price checker's running list and total on the engine's checker profile, without a database.
class TstVerificadorTotal : public QObject {
    Q_OBJECT
private slots:
    void total_data();
    void total();
    void lineasYBorrado();
    void totalFueraDeTope();
    void precios_data();
    void precios();
    void rotacion();
};

void TstVerificadorTotal::total_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("precio");
    QTest::addColumn<double>("iva");
    QTest::addColumn<QString>("rangos");
    QTest::addColumn<double>("tasa"); // the line's own currency rate
    QTest::addColumn<int>("altas");
    QTest::addColumn<QString>("insignia");
    QTest::addColumn<QString>("total");

    QTest::newRow("modo 1, el precio ya trae IVA") << 1 << 116.0 << 16.0 << "" << 1.0 << 1 << "$116.00"
                                                   << "Total= $116.00";
    QTest::newRow("modo 2, se agrega IVA") << 2 << 100.0 << 16.0 << "" << 1.0 << 1 << "$116.00"
                                           << "Total= $116.00";
    QTest::newRow("tres veces el mismo") << 4 << 10.0 << 0.0 << "" << 1.0 << 3 << "$30.00"
                                         << "Total= $30.00";
    QTest::newRow("rango desde 1") << 4 << 10.0 << 0.0 << "1:9" << 1.0 << 1 << "$9.00"
                                   << "Total= $9.00";
    QTest::newRow("quinta alta al rango de 5") << 4 << 10.0 << 0.0 << "5:8,1:9" << 1.0 << 5 << "$40.00"
                                               << "Total= $40.00";
    QTest::newRow("cuarta alta todavía al de 1") << 4 << 10.0 << 0.0 << "5:8,1:9" << 1.0 << 4 << "$36.00"
                                                 << "Total= $36.00";
    // No conversion: a product in dollars at 10.00 counts 10.00 whatever its rate.
    QTest::newRow("otra moneda sin conversión") << 4 << 10.0 << 0.0 << "" << 17.5 << 1 << "$10.00"
                                                << "Total= $10.00";
}

void TstVerificadorTotal::total() {
    QFETCH(int, modo);
    QFETCH(double, precio);
    QFETCH(double, iva);
    QFETCH(QString, rangos);
    QFETCH(double, tasa);
    QFETCH(int, altas);
    QFETCH(QString, insignia);
    QFETCH(QString, total);
    FuenteFalsa fuente;
    TProductoVenta p = Producto(7, precio, iva);
    p.Moneda = 2;
    p.tipoCambioVenta = TDinero::DeDouble(tasa);
    fuente.productos.insert(7, p);
    fuente.rangos.insert(7, Rangos(rangos));
    TVerificadorPrecios v(&fuente);
    v.FijaManejoIVA(modo);
    TAltaVerificador a;
    for (int i = 0; i < altas; ++i)
        a = v.AgregaPorId(7);
    QVERIFY(a.Encontrado);
    QCOMPARE(a.Nueva, altas == 1);
    QCOMPARE(a.Insignia, insignia);
    QCOMPARE(v.TextoTotal(), total);
    QCOMPARE(v.Carrito().size(), 1);
    QCOMPARE(v.Carrito()[0].CantidadAVender, double(altas));
    QCOMPARE(v.Totales().DescuentoDocumento, 0.0);
}

void TstVerificadorTotal::lineasYBorrado() {
    FuenteFalsa fuente;
    fuente.productos.insert(1, Producto(1, 10));
    fuente.productos.insert(2, Producto(2, 20));
    fuente.productos.insert(3, Producto(3, 30));
    TVerificadorPrecios v(&fuente);
    v.FijaManejoIVA(4);
    // A code read by the camera is a barcode (here the fake's code); an unknown one adds nothing.
    QVERIFY(!v.AgregaPorCodigo("NOEXISTE").Encontrado);
    const auto primera = v.AgregaPorCodigo(" C1 ");
    QVERIFY(primera.Nueva);
    QCOMPARE(primera.Texto, QString("PRODUCTO 1<br><font color=\"#1E90FF\">1 PZA</font>"));
    v.AgregaPorId(2);
    v.AgregaPorId(3);
    const auto otra = v.AgregaPorId(1);
    QVERIFY(!otra.Nueva);
    QCOMPARE(otra.Indice, 0);
    QCOMPARE(otra.Texto, QString("PRODUCTO 1 <br><font color=\"#1E90FF\">2 PZA</font>"));
    QCOMPARE(v.TextoTotal(), QString("Total= $70.00"));

    // Removing the middle line renumbers the rest 1..n; the records follow the rows.
    QVERIFY(v.BorraEn(1));
    QVERIFY(!v.BorraEn(5));
    const auto& filas = v.Motor().Detalles().Renglones();
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas[0].posicion, 1);
    QCOMPARE(filas[1].posicion, 2);
    QCOMPARE(filas[1].ID, 3);
    QCOMPARE(v.Carrito()[1].IDProducto, 3);
    QCOMPARE(v.TextoTotal(), QString("Total= $50.00"));

    v.Limpia();
    QVERIFY(v.Carrito().isEmpty());
    QCOMPARE(v.TextoTotal(), TVerificadorPrecios::TextoTotalVacio());
}

// Two lines that pass the document bound between them show the refusal, never a total of zero.
void TstVerificadorTotal::totalFueraDeTope() {
    FuenteFalsa fuente;
    fuente.productos.insert(1, Producto(1, 60000000000.0));
    TVerificadorPrecios v(&fuente);
    v.FijaManejoIVA(4);
    v.AgregaPorId(1);
    QCOMPARE(v.TextoTotal(), QString("Total= $60,000,000,000.00"));
    v.AgregaPorId(1);
    QCOMPARE(v.TextoTotal(), MensajeTopeTotal());
}

void TstVerificadorTotal::precios_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("precio");
    QTest::addColumn<QString>("insignia");
    QTest::addColumn<bool>("rechazado"); // a pick from the results, checked on what it shows

    QTest::newRow("modo 2 con IVA") << 2 << 100.0 << "116.00" << false;
    QTest::newRow("modo 1 como está") << 1 << 100.0 << "100.00" << false;
    QTest::newRow("precio 0") << 4 << 0.0 << "0.00" << true;
    QTest::newRow("modo desconocido no muestra precio") << 0 << 100.0 << "" << true;
}

void TstVerificadorTotal::precios() {
    QFETCH(int, modo);
    QFETCH(double, precio);
    QFETCH(QString, insignia);
    QFETCH(bool, rechazado);
    TVerificadorPrecios v;
    v.FijaManejoIVA(modo);
    TProductoVerificador p;
    p.ID = 5;
    p.Clave = "A<1";
    p.producto = "PAN & SAL";
    p.unidad = "PZA";
    p.Existencia = 2.5;
    p.Precio[0] = TDinero::DeDouble(precio);
    p.porcentajeImpuesto = 16;
    QCOMPARE(v.InsigniaResultado(p), insignia);
    QCOMPARE(!TVerificadorPrecios::RevisaPrecio(TDinero::DeNumero(v.InsigniaResultado(p))).isEmpty(),
             rechazado);
    // Catalogue values are shown as text, never read as markup.
    QCOMPARE(v.TextoResultado(p, true, true),
             QString("<b>A&lt;1 PAN &amp; SAL<br><font color=\"#008000\">2.5 PZA</b>"));
    QCOMPARE(v.TextoResultado(p, false, false), QString("PAN &amp; SAL 2.5 PZA"));
}

void TstVerificadorTotal::rotacion() {
    TDisenoKiosko d;
    QStringList lados;
    for (int i = 0; i < 4; ++i) {
        d = TOpcionesVerificador::Rota(d, 800);
        lados << QStringLiteral("%1:%2x%3").arg(d.Posicion).arg(d.Ancho).arg(d.Alto);
    }
    QCOMPARE(lados, (QStringList{"1:800x210", "2:210x210", "3:800x210", "0:210x210"}));
    d.Posicion = 7; // a side outside the four counts as the right
    QCOMPARE(TOpcionesVerificador::Rota(d, 500).Posicion, 1);
}

QTEST_MAIN(TstVerificadorTotal)
#include "tst_verificador_total.moc"
