#include <QPdfDocument>
#include <QtTest>

#include "TiendaCompras.h"
#include "purchasing/logic/ComprasBD.h"
#include "purchasing/logic/DocumentoCompraPDF.h"
#include "purchasing/logic/TGuardaCompra.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"

using namespace TiendaCompras;

// What the purchase editor reads: the search, the open orders and their lines, the replenishment fill,
// the supplier's open balance, and the PDF drawn from a stored document.
class TstComprasBD : public QObject {
    Q_OBJECT

    static QStringList Claves(const QVector<TLineaLlenado>& l) {
        QStringList r;
        for (const auto& x : l)
            r << x.Producto.Clave + "=" + x.Cantidad.Literal();
        return r;
    }

private slots:
    // Every mode brings a product up to its maximum (FRIJOL: minimum 5, maximum 20, stock 3 gets 17); a
    // product below its minimum whose maximum does not reach its stock gets no line (QUESO, maximum 0).
    void reposicion_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QStringList>("omitidos"); // below the minimum, but the maximum needs nothing
        QTest::newRow("Máximos") << 0 << QStringList{"P2=17"} << QStringList();
        QTest::newRow("Mínimos") << 1 << QStringList{"P2=17"} << QStringList{"P4 QUESO"};
        QTest::newRow("Debajo del Mínimo") << 2 << QStringList{"P2=17"} << QStringList{"P4 QUESO"};
    }
    void reposicion() {
        QFETCH(int, modo);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, omitidos);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        env.Sql("Update Productos Set Existencia = 3 Where ID = 4"); // below its minimum, maximum 0
        env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, unidad, moneda, Existencia, maximo, "
                "minimo, "
                "activo) Values (9, 1, 'P9', 'INACTIVO', 1, 1, 0, 10, 5, 0), (10, 2, 'P10', 'OTRA', 1, 1, 0, "
                "10, 5, 1)");
        QStringList dejados;
        const QVector<TLineaLlenado> l = ComprasBD(&env.Conexion(), 1).Reposicion(modo, &dejados);
        QCOMPARE(Claves(l), esperado);
        QCOMPARE(dejados, omitidos);
        QCOMPARE(l.first().Producto.pCompra, 20.0);
        QCOMPARE(l.first().Producto.Unidad, QStringLiteral("PIEZA"));
    }

    // The open orders by folio (received, cancelled and supplier-less ones left out), an order's lines
    // in position order with their own cost, and the line whose product is gone named apart.
    void ordenes() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        env.Sql(
            "Insert Into Requisicion (empresaID, folio, fecha, proveedor, moneda, cancelada, consolidada, "
            "totalRequisicion) Values (1, 12, '2026-03-04', 5, 1, 0, 0, 34.8), (1, 13, '2026-03-05', 6, 1, "
            "Null, "
            "Null, 10), (1, 14, '2026-03-05', 6, 1, 1, 0, 1), (1, 15, '2026-03-05', 6, 1, 0, 3, 1), (1, 16, "
            "'2026-03-05', 99, 1, 0, 0, 1)");
        env.Sql(
            "Insert Into RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, costo, "
            "descuento) Values (12, 12, 'P2', 1, 3, 2, 10, 5), (12, 12, 'P1', 1, 1, 1, 9.5, 0), (12, 12, "
            "'BORRADO', 1, 4, 3, 1, 0)");
        ComprasBD bd(&env.Conexion(), 1);
        const QVector<TOrdenAbierta> o = bd.OrdenesAbiertas();
        QCOMPARE(o.size(), 2);
        QCOMPARE(o[0].Folio, 12);
        QCOMPARE(o[0].ProveedorID, 5);
        QCOMPARE(o[0].Total.Moneda(), QStringLiteral("$34.80"));
        QCOMPARE(o[1].Proveedor, QStringLiteral("LACTEOS SUR"));
        const TLineasOrden l = bd.LineasOrden(12);
        QCOMPARE(Claves(l.Lineas), (QStringList{"P1=1", "P2=3"}));
        QCOMPARE(l.Lineas[1].Producto.pCompra, 10.0);
        QCOMPARE(l.Omitidas, QStringList{"BORRADO"});
        QVERIFY(bd.LineasOrden(14).Lineas.isEmpty()); // cancelled
    }

    // The text is bound (an apostrophe is just a character) and "%" and "_" still match anything.
    void busqueda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("filas");
        QTest::newRow("por descripción") << "ARRO" << 1;
        QTest::newRow("por código de barras") << "7502" << 1;
        QTest::newRow("apóstrofo") << "D'ORO" << 1;
        QTest::newRow("comodín %") << "A%Z" << 1;
        QTest::newRow("comodín _") << "FRIJO_" << 1;
        QTest::newRow("nada") << "XYZ" << 0;
    }
    void busqueda() {
        QFETCH(QString, texto);
        QFETCH(int, filas);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, unidad, moneda, Existencia, activo) "
                "Values "
                "(7, 1, 'P7', 'CAFE D''ORO', 1, 1, -4, 1)");
        ComprasBD bd(&env.Conexion(), 1);
        QCOMPARE(bd.Busca(texto, false).size(), filas);
        const QVector<TFilaBusquedaCompra> todo = bd.Busca(QString(), true);
        QCOMPARE(todo.size(), 5);
        QCOMPARE(todo.first().producto, QStringLiteral("ARROZ")); // by description
        for (const auto& f : todo)
            if (f.ID == 7)
                QCOMPARE(f.Existencia, TDinero()); // negative stock reads 0
    }

    void saldoPendiente() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        env.Sql("Insert Into OrdenCompra (empresaID, folio, proveedor, cancelada, pagada, saldoPendiente, "
                "tipoCambio) "
                "Values (1, 1, 5, 0, 0, 100, 20), (1, 2, 5, 0, 0, 7000, 1), (1, 3, 5, 1, 0, 50, 1), (1, 4, "
                "5, 0, 1, 50, 1), "
                "(1, 5, 6, 0, 0, 50, 1)");
        QCOMPARE(ComprasBD(&env.Conexion(), 1).SaldoPendiente(5), TDinero(9000));
        QCOMPARE(ComprasBD(&env.Conexion(), 1).SaldoPendiente(7), TDinero());
    }

    // The PDF of a stored receipt with a discount: its lines and totals as stored, the discount printed
    // so the figures add up; an adjustment prints its direction and its stored quantities, no figure.
    void pdf() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        TCompraPorGuardar c;
        c.Tipo = 1;
        c.EmpresaID = c.UsuarioID = 1;
        c.ProveedorID = 5;
        c.MonedaID = c.MetodoPagoID = 1;
        TRenglonDetalle r = Renglon(1, 2, 100);
        r.Importe = 208.8_d;
        c.Renglones = {r};
        c.Subtotal = TDinero(200);
        c.Descuento = TDinero(20);
        c.Ieps = TDinero::DeTexto("14.40");
        c.Iva = TDinero::DeTexto("31.10");
        c.Total = TDinero::DeTexto("225.50");
        c.Observaciones = QStringLiteral("ENTREGA PARCIAL");
        const qint64 folio = TGuardaCompra::Guarda(env.Conexion(), c).Folio;
        ComprasBD bd(&env.Conexion(), 1);
        TTicketEntorno e;
        e.NombreEmpresaLargo = QStringLiteral("TIENDA DEMO");
        e.NombreDeUsuario = QStringLiteral("Admin");
        TTicketPDF::Escribe(
            DocumentoCompraPDF::Ticket(1, folio, bd.Documento(1, folio), c.Descuento, c.Ieps, 2, {})
                .Contenido(),
            e);
        QPdfDocument pdf;
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        QString texto = pdf.getAllText(0).text().simplified();
        for (const char* t : {"Recepción de Mercancía: 1", "Proveedor: Abarrotes del norte", "Recibió: Admin",
                              "Observaciones: Entrega parcial", "2.00 Arroz", "$208.80", "Subtotal: $200.00",
                              "Descuento: $20.00", "Iva: $31.10", "Ieps: $14.40", "Total: $225.50"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
        pdf.close();

        TCompraPorGuardar a;
        a.Tipo = 3;
        a.EmpresaID = a.UsuarioID = 1;
        a.Renglones = {Renglon(2, 5, 0), Renglon(1, 2, 0)};
        const qint64 ajuste = TGuardaCompra::Guarda(env.Conexion(), a).Folio;
        TTicketPDF::Escribe(
            DocumentoCompraPDF::Ticket(3, ajuste, bd.Documento(3, ajuste), {}, {}, 2, {}).Contenido(), e);
        QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
        texto = pdf.getAllText(0).text().simplified();
        QVERIFY2(texto.contains("Ajuste de Salida: 1"), qPrintable(texto));
        // An adjustment stores quantities only: its PDF lists them and prints no figure, not today's
        // cost (the receipt above changed ARROZ's cost after nothing), no total.
        const TDocumentoCompraGuardado g = bd.Documento(3, ajuste);
        QCOMPARE(g.Lineas.size(), 2);
        QVERIFY(!g.ConImportes);
        for (const char* t : {"5.00 Frijol", "2.00 Arroz", "Cantidad / Producto"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
        for (const char* t : {"$", "Total", "Importe", "Iva"})
            QVERIFY2(!texto.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + " en: " + texto));
        // Its document title is "Ajuste" and the folio; the title line names the direction.
        const TTicketDatos datos = DocumentoCompraPDF::Ticket(3, ajuste, g, {}, {}, 2, {}).Contenido();
        QCOMPARE(datos.NombreDocumento + " " + datos.Folio, QString("Ajuste 1"));
        QCOMPARE(datos.Titulo, QString("Ajuste de Salida: 1"));
        QCOMPARE(datos.EtiquetaObservaciones, QString(" Observaciones: "));
        QCOMPARE(DocumentoCompraPDF::Ticket(0, 7, g, {}, {}, 2, {}).Contenido().EtiquetaObservaciones,
                 QString("Observaciones: "));
        QVERIFY(!texto.contains("Subtotal") && !texto.contains("Proveedor"));
    }
};

QTEST_MAIN(TstComprasBD)
#include "tst_comprasbd.moc"
