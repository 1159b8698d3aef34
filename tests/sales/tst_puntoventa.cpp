#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "../catalogue/Ayudas.h"
#include "TEntornoPrueba.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TListaVista.h"

namespace {
// One currency, a unit and two products: 1 (barcode 7501) at 10.00 with 16 % VAT and 2 at 20.00.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    e.Sql("update Configura set desglosarem = 1, remSinExistencia = 1, monedaIDRem = 1 where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    e.Sql(
        "insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, precio,"
        " precio2, porcentajeImpuesto) values (1, 1, 'A1', 'agua', '7501', 1, 1, 1, 10, 9, 16),"
        " (2, 1, 'B2', 'pan', '7502', 1, 1, 1, 20, 18, 0)");
}
} // namespace

class TstPuntoVenta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }

    void paginas() {
        TEntornoPrueba env;
        Prepara(env);
        auto* v = new TPuntoVentaF(1);
        QTRY_VERIFY(v->Iniciada());
        auto* p = v->findChild<QStackedWidget*>("PaginadorDatos");
        QVERIFY(p);
        QCOMPARE(p->count(), 4);
        const QStringList nombres{"CarritoCompra", "ConsultaProductos", "ConsultaProductosDetalles",
                                  "FinalizarTransaccion"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(p->widget(i)->objectName(), nombres[i]);
        for (const char* n :
             {"ProductosUsuario", "BuscarProducto", "GrupoTotalVenta", "EtiquetaTotalVenta", "VentaEnEspera",
              "EtiquetaNombreCliente", "GrupoBotonSiguiente", "BotonCancelarVenta", "BotonVentaEnEspera",
              "BotonSeleccionaCliente", "BotonDescuentoGlobal", "BotonCajaChica", "BotonCobrarComanda",
              "BotonRemisionarCotizacion"})
            QVERIFY2(v->findChild<QWidget*>(n), n);
        QCOMPARE(v->Titulo(), QString("Punto de Venta 1"));
        QCOMPARE(v->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
        delete v;
    }
};

QTEST_MAIN(TstPuntoVenta)
#include "tst_puntoventa.moc"
