#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"
#include "FiltroProductos.h"
#include "IconoVisible.h"

#include "../catalogue/Ayudas.h"
#include "TEntornoPrueba.h"
#include "sales/TPaginaBusquedaPV.h"
#include "sales/TPaginaDetallePV.h"
#include "sales/TPuntoVentaF.h"
#include "ui/TEdicion.h"
#include "ui/TFotosProducto.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

// The search and detail pages inside a sale window, offscreen, over a real server: a name lists, a
// barcode typed in the code box adds at once, a tap adds from the list, the filter narrows, and the
// detail page edits the line.
class TstBusquedaPagina : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TMensajes::Automatico = true; }
    void buscarYEditar();
    void filtro();
    void fotoDeUnaCoincidencia();
};

namespace {
QByteArray Png(int lado) {
    QByteArray b;
    QBuffer buf(&b);
    QImage(lado, lado, QImage::Format_RGB32).save(&buf, "PNG");
    return b;
}

void Tienda(TEntornoPrueba& env) {
    env.Sql("insert or replace into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, "
            "multiplica) values (1, 1, 'Peso', 'MXN', 1, 1)");
    env.Sql(
        "update Configura set desglosarem = 1, remSinExistencia = 0, monedaIDRem = 1 where empresaID = 1");
    env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    env.Sql("insert into Productos (id, empresaID, clave, producto, codigoBarra, unidad, moneda, activo, "
            "precio, precio2, Existencia, manejaInventarios) values "
            "(1, 1, 'L1', 'LECHE ENTERA', '7501', 1, 1, 1, 20, 18, 5, 1), "
            "(2, 1, 'L2', 'LECHE LIGHT', '7502', 1, 1, 1, 25, 22, 9, 1), "
            "(3, 1, 'P1', 'PAN', '7503', 1, 1, 1, 8, 7, 9, 1)");
}
} // namespace

// The results list narrows by any word typed, anywhere in a row (the kiosk's list takes the same table).
void TstBusquedaPagina::filtro() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Tienda(env);
    InsertaProductosFiltro(env);
    auto* v = new TPuntoVentaF(1);
    QTRY_VERIFY(v->Iniciada());
    auto* busqueda = v->findChild<TPaginaBusquedaPV*>("ConsultaProductos");
    v->BotonConsultarTodaBDClick();
    QTRY_COMPARE(v->PaginaActual(), PaginaVenta::Consulta);
    const int todos = busqueda->Productos->Cuenta();
    QCOMPARE(todos, 6);
    for (const auto& [texto, quedan] : CasosFiltroProductos()) {
        busqueda->BuscarTextoProducto->setText(texto);
        QTest::keyClick(busqueda->BuscarTextoProducto, Qt::Key_Return);
        QTRY_COMPARE(busqueda->Productos->TextoPie(), QString("Registros Filtrados: %1").arg(quedan));
        busqueda->BotonLimpiarTexto->click();
        QTRY_COMPARE(busqueda->Productos->TextoPie(), QString("Número de Registros: %1").arg(todos));
    }
    // "Ocultar" hides the list as back does: the cart page, the list emptied, the code box focused.
    QCOMPARE(busqueda->BotonOcultar->text(), QString("Ocultar"));
    QCOMPARE(busqueda->BotonOcultar->width(), 60);
    v->BuscarProducto->setText("LECHE");
    v->activateWindow();
    busqueda->BotonOcultar->click();
    QTRY_COMPARE(v->PaginaActual(), PaginaVenta::Carrito);
    QCOMPARE(busqueda->Productos->Cuenta(), 0);
    QVERIFY(v->BuscarProducto->text().isEmpty());
    QCOMPARE(v->focusWidget(), v->BuscarProducto);
    delete v;
}

// With photos on, a product typed into the code box that matches alone comes with its photo, or the
// placeholder when it has none; paging the detail page's photos slides.
void TstBusquedaPagina::fotoDeUnaCoincidencia() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Tienda(env);
    env.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (1, 1, :a), (1, 2, :b)",
            {{"a", Png(4)}, {"b", Png(6)}});
    Sesion()->MostrarFotografiaEnVentas = true;
    auto* v = new TPuntoVentaF(1);
    QTRY_VERIFY(v->Iniciada());
    auto* codigo = v->findChild<QLineEdit*>("BuscarProducto");
    // The hold button shows on the blue total bar.
    QVERIFY(PixelesVisiblesSobreAzul(v->findChild<QToolButton*>("VentaEnEspera")->icon()) > 100);
    const qint64 marcador = IconoRecurso("Sinimagen").cacheKey();
    QVERIFY(!IconoRecurso("Sinimagen").isNull());
    codigo->setText("entera");
    QTest::keyClick(codigo, Qt::Key_Return);
    QTRY_COMPARE(v->ProductosUsuario->Cuenta(), 1);
    QVERIFY(!v->ProductosUsuario->Elemento(0).Imagen.isNull());
    QVERIFY(v->ProductosUsuario->Elemento(0).Imagen.cacheKey() != marcador);
    codigo->setText("pan");
    QTest::keyClick(codigo, Qt::Key_Return);
    QTRY_COMPARE(v->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(v->ProductosUsuario->Elemento(1).Imagen.cacheKey(), marcador);

    auto* detalle = v->findChild<TPaginaDetallePV*>("ConsultaProductosDetalles");
    detalle->Abre(1);
    QTRY_COMPARE(detalle->PanelFoto->Cuenta(), 2);
    QuorvandelF->ReproductorAudio->Reproducidos.clear();
    detalle->PanelFoto->Siguiente->click();
    QCOMPARE(detalle->PanelFoto->EtiquetaFoto->text(), QString("Foto 2/2"));
    QCOMPARE(Sonidos(), QStringList{"Deslizar.mp3"});
    Sesion()->MostrarFotografiaEnVentas = false;
    delete v;
}

void TstBusquedaPagina::buscarYEditar() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Tienda(env);
    env.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (1, 1, :a), (1, 2, :b)",
            {{"a", Png(4)}, {"b", Png(6)}});

    auto* v = new TPuntoVentaF(1);
    QTRY_VERIFY(v->Iniciada());
    auto* paginas = v->findChild<QStackedWidget*>("PaginadorDatos");
    auto* busqueda = v->findChild<TPaginaBusquedaPV*>("ConsultaProductos");
    auto* detalle = v->findChild<TPaginaDetallePV*>("ConsultaProductosDetalles");
    auto* codigo = v->findChild<QLineEdit*>("BuscarProducto");
    QVERIFY(paginas && busqueda && detalle && codigo);

    // A name with several matches lists them on the results page.
    codigo->setText("  leche ");
    QTest::keyClick(codigo, Qt::Key_Return);
    QTRY_COMPARE(busqueda->Productos->Cuenta(), 2);
    QCOMPARE(paginas->currentWidget(), busqueda);
    QCOMPARE(v->Titulo(), QString("Selecciona Producto"));
    QCOMPARE(busqueda->Productos->TextoPie(), QString("Total Registros: 2"));

    // The filter narrows the loaded entries; clearing restores them.
    busqueda->BuscarTextoProducto->setText("light");
    QTest::keyClick(busqueda->BuscarTextoProducto, Qt::Key_Return);
    QTRY_COMPARE(busqueda->Productos->TextoPie(), QString("Registros Filtrados: 1"));
    busqueda->BotonLimpiarTexto->click();
    QTRY_COMPARE(busqueda->Productos->TextoPie(), QString("Número de Registros: 2"));

    // A tap adds the product; the page stays for the next one.
    busqueda->Productos->PulsaElemento(1);
    QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 1);
    QCOMPARE(v->Motor().Detalles().Renglon(0).ID, 2);
    QCOMPARE(paginas->currentWidget(), busqueda);

    // A barcode typed in the code box goes straight into the cart.
    v->MuestraPagina(PaginaVenta::Carrito);
    codigo->setText("7501");
    QTest::keyClick(codigo, Qt::Key_Return);
    QTRY_COMPARE(v->Motor().Detalles().RecordCount(), 2);
    QCOMPARE(v->Motor().Detalles().Renglon(1).ID, 1);
    QCOMPARE(codigo->text(), QString());
    QVERIFY(paginas->currentWidget() != busqueda);

    // A quotation text with a folio that is no number says so and keeps the cart.
    codigo->setText("QVCotizacion@X1");
    QTest::keyClick(codigo, Qt::Key_Return);
    QTRY_COMPARE(UltimoMensaje(), QString("El folio de la cotización no es válido: X1"));
    QCOMPARE(v->Motor().Detalles().RecordCount(), 2);

    // The detail page of the milk: its photos, then a quantity above the stock is refused and one within
    // it is taken.
    detalle->Abre(1);
    QTRY_COMPARE(paginas->currentWidget(), detalle);
    QCOMPARE(detalle->DatosGeneralesProducto->Fila(TPaginaDetallePV::FClave).Description, QString("L1"));
    QCOMPARE(detalle->PanelFoto->Cuenta(), 2);
    QCOMPARE(detalle->PanelFoto->EtiquetaFoto->text(), QString("Foto 1/2"));
    detalle->PanelFoto->Siguiente->click();
    QCOMPARE(detalle->PanelFoto->EtiquetaFoto->text(), QString("Foto 2/2"));

    detalle->DatosGeneralesProducto->PulsaFila(TPaginaDetallePV::FCantidad);
    detalle->Cantidad->setText("6");
    QTest::keyClick(detalle->Cantidad, Qt::Key_Return);
    QCOMPARE(UltimoMensaje(), QString("No se permite vender SIN existencias"));
    QCOMPARE(v->Motor().Detalles().Renglon(1).Cantidad, 1.0);
    detalle->DatosGeneralesProducto->PulsaFila(TPaginaDetallePV::FCantidad);
    detalle->Cantidad->setText("3");
    QTest::keyClick(detalle->Cantidad, Qt::Key_Return);
    QCOMPARE(v->Motor().Detalles().Renglon(1).Cantidad, 3.0);
    QCOMPARE(v->Motor().Detalles().Renglon(1).Importe, 60.0);

    // The administrator may choose price 2 and give a discount.
    detalle->DatosGeneralesProducto->PulsaFila(TPaginaDetallePV::FPrecio);
    detalle->TablaPrecios->itemClicked(detalle->TablaPrecios->item(1));
    QCOMPARE(v->Motor().Detalles().Renglon(1).Precio, 18.0);
    QCOMPARE(v->Motor().Detalles().Renglon(1).PLista, 2);
    detalle->DatosGeneralesProducto->PulsaFila(TPaginaDetallePV::FDescuento);
    detalle->Descuento->setText("150");
    QTest::keyClick(detalle->Descuento, Qt::Key_Return);
    QCOMPARE(UltimoMensaje(), QString("El descuento debe estar entre 0 y 100 %"));
    detalle->DatosGeneralesProducto->PulsaFila(TPaginaDetallePV::FDescuento);
    detalle->Descuento->setText("10");
    QTest::keyClick(detalle->Descuento, Qt::Key_Return);
    QCOMPARE(v->Motor().Detalles().Renglon(1).Importe, 48.6);
    QTRY_VERIFY(v->EtiquetaTotalVenta->text().contains("73.60"));
    delete v;
}

QTEST_MAIN(TstBusquedaPagina)
#include "tst_busqueda_pagina.moc"
