// The stock movement view's statements over a fixture holding one live document of each kind and the
// documents that must stay out: cancelled ones, a sales note that did not lower stock, one whose customer
// is gone, another product, another company and dates outside the range.
#include <QtTest>

#include "TEntornoPrueba.h"
#include "catalogue/logic/KardexBD.h"
#include "core/data/TModuloDeDatos.h"

class TstKardex : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void movimientos_data();
    void movimientos();
    void textos();

private:
    TEntornoPrueba* env_ = nullptr;
};

void TstKardex::initTestCase() {
    env_ = new TEntornoPrueba();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    TEntornoPrueba& e = *env_;
    e.Sql("update Usuarios set nombre = 'ADMINISTRADOR' where usuarioID = 1");
    e.Sql("insert into Usuarios (usuarioID, nombre, nUsuario) values (2, 'VENDEDOR UNO', 'v1')");
    e.Sql("insert into Clientes (Id, empresaID, nombre) values (10, 1, 'CLIENTE')");
    // Sales notes: folio 1 live, 2 cancelled, 3 without stock move, 4 of a customer that no longer exists.
    e.Sql("insert into Remision (empresaID, folio, fecha, vendedor, cliente, cancelada, descontoExistencias) "
          "values"
          " (1, 1, '2025-03-10 12:00:00', 2, 10, 0, 1), (1, 2, '2025-03-10 13:00:00', 2, 10, 1, 1),"
          " (1, 3, '2025-03-10 14:00:00', 2, 10, 0, 0), (1, 4, '2025-03-10 15:00:00', 2, 99, 0, 1),"
          " (2, 1, '2025-03-10 12:00:00', 2, 10, 0, 1)");
    e.Sql("insert into RemisionDetalle (remision, empresaID, clave, cantidad) values"
          " (1, 1, 'P1', 1234.5), (1, 1, 'P2', 7), (2, 1, 'P1', 1), (3, 1, 'P1', 1), (4, 1, 'P1', 1),"
          " (1, 2, 'P1', 50)");
    // Adjustments: folio 7 out (its row id differs from its folio), folio 8 in, folio 9 cancelled,
    // folio 10 in but outside the range.
    e.Sql("insert into AjusteProductos (id, empresaID, folio, esAjusteEntrada, fecha, cancelada, usuarioID) "
          "values"
          " (31, 1, 7, 0, '2025-03-31 23:59:00', 0, 1), (32, 1, 8, 1, '2025-03-01 00:00:00', 0, 1),"
          " (33, 1, 9, 1, '2025-03-05 00:00:00', 1, 1), (34, 1, 10, 1, '2025-04-01 00:00:00', 0, 1)");
    e.Sql("insert into AjusteProductosDetalle (id, empresaID, clave, cantidad) values"
          " (7, 1, 'P1', 2), (8, 1, 'P1', 3), (9, 1, 'P1', 4), (10, 1, 'P1', 5)");
    e.Sql("insert into DevolucionOrdenCompra (empresaID, folio, fecha, cancelada, usuarioID) values"
          " (1, 1, '2025-03-12', 0, 1), (1, 2, '2025-03-12', 1, 1)");
    e.Sql(
        "insert into DevolucionOrdenCompraDetalle (devolucionOrdenCompra, empresaID, clave, cantidad) values"
        " (1, 1, 'P1', 6), (2, 1, 'P1', 60)");
    // Receipts: two live ones stored out of date order, one cancelled.
    e.Sql("insert into OrdenCompra (empresaID, folio, fecha, cancelada, usuarioID) values"
          " (1, 1, '2025-03-20 09:00:00', 0, 2), (1, 2, '2025-03-02 09:00:00', 0, 1),"
          " (1, 3, '2025-03-03 09:00:00', 1, 1)");
    e.Sql("insert into OrdenCompraDetalle (ordenCompra, empresaID, clave, cantidad) values"
          " (1, 1, 'P1', 20), (2, 1, 'P1', 10), (3, 1, 'P1', 30)");
}

void TstKardex::cleanupTestCase() {
    delete env_;
}

// Each case: range and product, then the expected groups as "heading: user/quantity/out, ...".
void TstKardex::movimientos_data() {
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("march") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "P1"
                           << QStringList{"Remisión: VENDEDOR UNO/1234.5/1",
                                          "Ajuste de Salida: ADMINISTRADOR/2/1",
                                          "Devolución de Mercancía: ADMINISTRADOR/6/1",
                                          "Recepción de Mercancía: ADMINISTRADOR/10/0, VENDEDOR UNO/20/0",
                                          "Ajuste de Entrada: ADMINISTRADOR/3/0"};
    QTest::newRow("same day") << QDate(2025, 3, 10) << QDate(2025, 3, 10) << "P1"
                              << QStringList{"Remisión: VENDEDOR UNO/1234.5/1"};
    QTest::newRow("last day, only outs")
        << QDate(2025, 3, 31) << QDate(2025, 4, 1) << "P1"
        << QStringList{"Ajuste de Salida: ADMINISTRADOR/2/1", "Ajuste de Entrada: ADMINISTRADOR/5/0"};
    QTest::newRow("other product") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "P2"
                                   << QStringList{"Remisión: VENDEDOR UNO/7/1"};
    QTest::newRow("nothing") << QDate(2025, 5, 1) << QDate(2025, 5, 31) << "P1" << QStringList{};
    // The key is a value, never statement text.
    QTest::newRow("quote in key") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "P1' or '1'='1"
                                  << QStringList{};
}

void TstKardex::movimientos() {
    QFETCH(QDate, inicio);
    QFETCH(QDate, fin);
    QFETCH(QString, clave);
    QFETCH(QStringList, esperado);
    KardexBD k(*ModuloDeDatos->ConexionBD, 1);
    QStringList visto;
    for (const TGrupoKardex& g : k.Movimientos(clave, inicio, fin)) {
        QStringList filas;
        for (const TMovimientoKardex& m : g.Movimientos)
            filas.append(QStringLiteral("%1/%2/%3").arg(m.Usuario).arg(m.Cantidad).arg(m.Salida ? 1 : 0));
        visto.append(g.Titulo + QStringLiteral(": ") + filas.join(QStringLiteral(", ")));
    }
    QCOMPARE(visto, esperado);
}

void TstKardex::textos() {
    QCOMPARE(KardexBD::Tipos(), (QStringList{"Remisión", "Ajuste de Salida", "Devolución de Mercancía",
                                             "Recepción de Mercancía", "Ajuste de Entrada"}));
    QCOMPARE(KardexBD::Titulo(QDate(2025, 3, 1), QDate(2025, 3, 31)),
             QStringLiteral("Kardex 01/03/2025 al 31/03/2025"));
    QCOMPARE(KardexBD::TextoCantidad(1234.5), QStringLiteral("1,234.5000"));
    QCOMPARE(KardexBD::TextoExistencia(-2), QStringLiteral("Existencia Actual: 0.0000"));
    QCOMPARE(KardexBD::TextoExistencia(1234.5), QStringLiteral("Existencia Actual: 1,234.5000"));
    QVERIFY(KardexBD::RangoValido(QDate(2025, 3, 1), QDate(2025, 3, 1)));
    QVERIFY(!KardexBD::RangoValido(QDate(2025, 3, 2), QDate(2025, 3, 1)));
}

QTEST_MAIN(TstKardex)
#include "tst_kardex.moc"
