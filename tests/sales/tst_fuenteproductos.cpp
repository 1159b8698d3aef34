/*
 * Checks the product source the sale reads from, FuenteProductosBD, against rows written into a
 * test database. Each test builds its own environment and has Prepara fill it before it makes a
 * source over the shared ModuloDeDatos connection. A source is bound to one company, and the
 * seeded ids and barcodes overlap between companies 1 and 2 so that a query without the company
 * filter gives a wrong row or count.
 */
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "sales/logic/FuenteProductosBD.h"

namespace {
// Two currencies; product 1 with two photos (positions 2 and 1) and ranges, product 2 whose barcode is
// "0", product 3 in dollars, an inactive product 4 and a product of company 2 that shares a barcode.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    // Currency id 1 exists in both companies, so matching on the id alone would find two rows for
    // a product in pesos.
    e.Sql(
        "insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, tipoCambioVenta,"
        " multiplica) values (1, 1, 'Peso', 'MXN', 1, 1, 1), (2, 1, 'Dolar', 'USD', 17.1, 17.5, 1),"
        " (1, 2, 'Peso', 'MXN', 1, 1, 1)");
    e.Sql("insert into Configura (empresaID) values (2)");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA'), (2, 2, 'PZA')");
    // Product 2 leaves its stock, flags and cost null. Product 3 is priced in currency 2, whose
    // buying rate (17.1) and selling rate (17.5) differ so a mix-up shows.
    e.Sql(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, precio,"
        " precio2, precio3, precio4, precio5, porcentajeImpuesto, IEPS, Existencia, manejaInventarios,"
        " utilizaBascula, pCompra) values"
        " (1, 1, 'A1', 'agua', '7501', 1, 1, 1, 10, 9, 8, 7, 6, 16, 8, 5, 1, 1, 4),"
        " (2, 1, 'B2', 'pan', '0', 1, 1, 1, 20, 0, 0, 0, 0, 0, 0, null, null, null, null),"
        " (3, 1, 'C3', 'cable', '7503', 1, 2, 1, 2, 0, 0, 0, 0, 16, 0, 0, 0, 0, 1),"
        " (4, 1, 'D4', 'baja', '7504', 1, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),"
        " (5, 2, 'E5', 'ajena', '7501', 2, 1, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)");
    // Position 2 goes in first, so insertion order cannot pass for position order.
    e.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (1, 2, x'02'), (1, 1, x'01')");
    e.Sql("insert into ProductosRangosPrecios (empresaID, productoID, rango, precioVenta) values"
          " (1, 1, 1, 9.5), (1, 1, 10, 8), (2, 1, 3, 1)");
}
} // namespace

class TstFuenteProductos : public QObject {
    Q_OBJECT
private slots:
    void detalle() {
        TEntornoPrueba env;
        // A refused statement becomes a failure with the database's message instead of an
        // exception leaving the test.
        try {
            Prepara(env);
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable(e.mensaje()));
        }
        FuenteProductosBD f(ModuloDeDatos->ConexionBD, 1);

        // Id 0 asks for a search by barcode; any other id used here selects by id.
        auto p = f.DetalleProducto(0, "7501");
        QVERIFY(p);
        QCOMPARE(p->ID, 1);
        QCOMPARE(p->Clave, QString("A1"));
        QCOMPARE(p->Unidad, QString("PZA"));
        // Index 0 holds precio and index 4 holds precio5.
        QCOMPARE(p->VPrecioVenta[0], 10.0);
        QCOMPARE(p->VPrecioVenta[4], 6.0);
        QCOMPARE(p->ieps, 8.0);
        QCOMPARE(p->porcentajeImpuesto, 16.0);
        QCOMPARE(p->manejaInventarios, 1);
        QCOMPARE(p->utilizaBascula, 1);
        QCOMPARE(p->Existencia, 5.0);
        QCOMPARE(p->Foto, QByteArray("\x01")); // the lowest position

        // By id the "0" barcode the engine passes must not match product 2.
        p = f.DetalleProducto(1, "0");
        QVERIFY(p);
        QCOMPARE(p->ID, 1);
        p = f.DetalleProducto(2, "0");
        QVERIFY(p);
        QCOMPARE(p->ID, 2);
        QCOMPARE(p->Existencia, 0.0); // nulls read 0
        QVERIFY(p->Foto.isEmpty());

        p = f.DetalleProducto(3, "0");
        QVERIFY(p);
        QCOMPARE(p->Moneda, 2);
        QCOMPARE(p->tipoCambioVenta, 17.5);
        QCOMPARE(p->abreviacionPAC, QString("USD"));

        QVERIFY(!f.DetalleProducto(4, "0"));           // inactive
        QVERIFY(!f.DetalleProducto(0, "7504"));        // inactive by barcode
        QVERIFY(!f.DetalleProducto(5, "0"));           // another company's
        QVERIFY(!f.DetalleProducto(0, "7509"));        // no such barcode
        QVERIFY(!f.DetalleProducto(0, "' or 1=1 --")); // a code is a value, never SQL
        // It begins with a barcode that exists, so if spliced into the SQL it would match product
        // 1.
        QVERIFY(!f.DetalleProducto(0, "7501' or '1'='1"));

        FuenteProductosBD otra(ModuloDeDatos->ConexionBD, 2);
        // The same barcode gave product 1 above; only the source's company changed.
        p = otra.DetalleProducto(0, "7501");
        QVERIFY(p);
        QCOMPARE(p->ID, 5);
    }

    void rangosYMonedas() {
        TEntornoPrueba env;
        Prepara(env);
        FuenteProductosBD f(ModuloDeDatos->ConexionBD, 1);
        const auto r = f.RangosPrecios(1);
        QCOMPARE(r.size(), 2); // company 2's range of the same product id stays out
        // Ranges come highest first, the reverse of how they were inserted.
        QCOMPARE(r[0].Rango, 10.0);
        QCOMPARE(r[0].precioVenta, 8.0);
        QCOMPARE(r[1].Rango, 1.0);
        QVERIFY(f.RangosPrecios(2).isEmpty());
        const auto m = f.Monedas();
        // Three currencies are stored, but only two belong to company 1.
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[1].abreviacionPAC, QString("USD"));
        QCOMPARE(m[1].tipoCambioVenta, 17.5);
        QVERIFY(m[1].multiplica);
    }
};

QTEST_MAIN(TstFuenteProductos)
#include "tst_fuenteproductos.moc"
