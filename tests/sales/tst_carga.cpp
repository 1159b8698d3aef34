// Loading a restaurant order or a stored quote into a sale's cart, over a small fixture on the real
// server: merging, charged-by-minutes lines, the quote's prices and customer, and the documents that
// must load nothing.
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/CargaDocumentoVenta.h"

// Every case builds its own TMotorVenta and issues no SQL itself, so the cases share just the rows
// inserted by initTestCase() and do not depend on one another's carts.
class TstCarga : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void comandaFusionaYMinutos();
    void salidaDelKiosko();
    void comandaAbiertaCuentaMinutos();
    void noCarga_data();
    void noCarga();
    void lineaExistenteConservaPrecio();
    void preciosCotizacion_data();
    void preciosCotizacion();
    void cotizacionMinutosYFotos();
    void falloDejaSinVinculo();

private:
    // In calls written Carga().Carga(...) the first name is this helper and the second is the
    // loader's own method. The loader works for company 1 over the fixture's connection, so env_
    // must exist before it is called.
    CargaDocumentoVenta Carga() const { return CargaDocumentoVenta(&env_->Conexion(), 1); }
    static TMotorVenta Motor(int manejoIVA = 4);
    TEntornoPrueba* env_ = nullptr;
};

void TstCarga::initTestCase() {
    // Assigned before the readiness check: QtTest runs cleanupTestCase() even when this function
    // fails, and env_ is deleted there.
    env_ = new TEntornoPrueba();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    TEntornoPrueba& e = *env_;
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PIEZA'), (2, 1, 'MINUTO'),"
          " (3, 2, 'PIEZA')");
    // Currency id 1 exists in both companies, so the id alone does not identify a row.
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta) values"
          " (1, 1, 'PESOS', 'MXN', 1), (2, 1, 'DOLARES', 'USD', 17.5), (1, 2, 'PESOS', 'MXN', 1)");
    // Product 101 has a different price at each level, 10 down to 6, so an expected price tells
    // which level was used. 102 is priced in currency 2, 103 is the charged-by-minutes product,
    // 104 has null for its other levels, and 201 repeats the key T1 under company 2.
    e.Sql("insert into Productos (id, empresaID, clave, producto, unidad, moneda, precio, precio2, precio3,"
          " precio4, precio5, porcentajeImpuesto, Existencia, manejaInventarios, Recurrente, pCompra,"
          " bonificaPuntos, porcentajeBonificacion, activo) values"
          " (101, 1, 'T1', 'taco de asada', 1, 1, 10, 9, 8, 7, 6, 16, 50, 1, 0, 4, 1, 5, 1),"
          " (102, 1, 'R1', 'Refresco', 1, 2, 20, 19, 18, 17, 16, 16, 0, 1, 0, 8, 0, 0, 1),"
          " (103, 1, 'E1', 'Estacionamiento', 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1),"
          " (104, 1, 'P1', 'Pastel', 1, 1, 30, null, null, null, null, 16, 3, 1, 0, 10, 0, 0, 1),"
          " (201, 2, 'T1', 'OTRA EMPRESA', 3, 1, 99, 99, 99, 99, 99, 0, 0, 0, 0, 0, 0, 0, 1)");
    // Two photo rows for one product: a document line must still load once.
    e.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (104, 2, x'0202'), (104, 1, x'0101')");
    // The customer's level 2 differs from the sale's starting level 1, which lets
    // preciosCotizacion() tell the customer's level from the one applied to the lines.
    e.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta, calle, numeroExterior, limiteCredito,"
          " diasCredito, retencionIVA, email) values"
          " (10, 1, 'ANA RUIZ', 2, 'JUAREZ', '12', 500, 15, 4, 'ana@correo.mx')");
    // Orders: 5 closed after 95 minutes; 6 paid, 7 cancelled, 8 of another company, 9 still open.
    e.Sql("insert into Comanda (id, empresaID, folio, nodoComida, usuarioID, observaciones, cancelada,"
          " fechaApertura, fechaCierre, fechaPago) values"
          " (5, 1, 5, 1, 1, 'MESA DE LA VENTANA', 0, '2025-03-10 14:00:00', '2025-03-10 15:35:00', null),"
          " (6, 1, 6, 1, 1, '', 0, '2025-03-10 14:00:00', '2025-03-10 15:00:00', '2025-03-10 15:10:00'),"
          " (7, 1, 7, 1, 1, '', 1, '2025-03-10 14:00:00', '2025-03-10 15:00:00', null),"
          " (8, 2, 8, 1, 1, '', 0, '2025-03-10 14:00:00', '2025-03-10 15:00:00', null)");
    // The opening time is relative to the clock and there is no closing time, so the minutes of
    // this order run up to the moment it is loaded.
    e.Sql("insert into Comanda (id, empresaID, folio, nodoComida, usuarioID, observaciones, fechaApertura)"
          " values (9, 1, 9, 1, 1, 'ABIERTA', datetime('now', 'localtime', '-95 minutes'))");
    // Order 5 repeats product 101 with quantities 2 and 3, which must add up to 5, and has a
    // cancelled line of 4 for product 102 that must not reach its quantity of 1. Orders 6, 7 and 8
    // have live lines, so when they load nothing the cause is the order itself and not an empty
    // detail.
    e.Sql("insert into ComandaDetalle (comanda, empresaID, producto, cantidad, posicion, nota, cancelada)"
          " values (5, 1, 101, 2, 1, 'sin cebolla', 0), (5, 1, 102, 1, 2, '', 0), (5, 1, 101, 3, 3, '', 0),"
          " (5, 1, 102, 4, 4, 'cancelado', 1), (5, 1, 103, 1, 5, 'auto rojo', 0),"
          " (6, 1, 101, 1, 1, '', 0), (7, 1, 101, 1, 1, '', 0), (8, 2, 201, 1, 1, '', 0),"
          " (9, 1, 103, 1, 1, '', 0)");
    // Quotes: 1 live, 2 already sold, 3 cancelled, 4 captured half an hour ago with a charged-by-minutes
    // line.
    e.Sql("insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, cancelada, vigencia,"
          " fechaCaptura, remision) values"
          " (1, 1, '2025-03-01 10:00:00', 10, 'PRECIOS DE MAYOREO', 0, 15, '2025-03-01 10:00:00', null),"
          " (1, 2, '2025-03-02 10:00:00', 10, '', 0, 15, '2025-03-02 10:00:00', 7),"
          " (1, 3, '2025-03-03 10:00:00', 10, '', 1, 15, '2025-03-03 10:00:00', 0)");
    // The capture time plays the part of the opening time for a quote: half an hour back gives 30
    // minutes on its product 103 line.
    e.Sql("insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, cancelada, vigencia,"
          " fechaCaptura) values (1, 4, datetime('now', 'localtime'), 10, 'RENTA', 0, 0,"
          " datetime('now', 'localtime', '-30 minutes'))");
    // The quoted 8.5 matches none of the five list prices of product 101, so it can only come from
    // the quote. The null price of product 102 shows what happens when a quoted price was never
    // stored.
    e.Sql("insert into CotizacionDetalle (cotizacion, empresaID, producto, cantidad, precio, posicion, nota)"
          " values (1, 1, 101, 4, 8.5, 1, 'para llevar'), (1, 1, 102, 2, null, 2, ''),"
          " (2, 1, 101, 1, 8, 1, ''), (3, 1, 101, 1, 8, 1, ''),"
          " (4, 1, 103, 1, 1, 1, ''), (4, 1, 104, 2, 25, 2, '')");
}

void TstCarga::cleanupTestCase() {
    delete env_;
}

TMotorVenta TstCarga::Motor(int manejoIVA) {
    TMotorVenta m;
    m.ManejoIVA = manejoIVA;
    return m;
}

// Lines of the same product become one; a cancelled line stays out; a charged-by-minutes line counts the
// whole minutes the table was open (95, which a Julian-day difference reads as 94).
void TstCarga::comandaFusionaYMinutos() {
    // This case passes 2 instead of the default 4, and the line amount it expects includes the 16
    // percent tax.
    TMotorVenta m = Motor(2);
    TOpcionesCarga o;
    // A fixed current time makes the exit text predictable. It is later than the order's closing
    // time on purpose: counting up to 16:01 would give 121 minutes, while up to the closing at
    // 15:35 gives 95.
    o.Ahora = QDateTime(QDate(2025, 3, 10), QTime(16, 1, 2));
    // The braces hold the document's number, its kind and the price choice. Kind "0" is an order
    // and "1" is a quote.
    const TResultadoCarga r = Carga().Carga(m, {5, "0", 0}, o);
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Cargado));
    QCOMPARE(r.ComandaID, 5);
    QCOMPARE(r.CotizacionFolio, 0);
    QVERIFY(!r.Cliente);
    QCOMPARE(r.Observaciones, QString("MESA DE LA VENTANA"));
    const TTablaDetalles& d = m.Detalles();
    // Five stored rows, less the cancelled one, less one merged into the first taco line, leave
    // three.
    QCOMPARE(d.RecordCount(), 3);
    const TRenglonDetalle& taco = d.Renglon(0);
    QCOMPARE(taco.ID, 101);
    QCOMPARE(taco.Cantidad, 5.0);
    QCOMPARE(taco.Precio, 10.0);
    QCOMPARE(taco.Importe, 58.0); // 5 × 10 × 1.16
    QCOMPARE(taco.PLista, 1);
    // The note comes from the first taco row; the second one has an empty note and must not erase
    // it.
    QCOMPARE(taco.Nota, QString("sin cebolla"));
    // The product's row has points enabled at 5 percent, yet the loaded line is expected without
    // them.
    QVERIFY(!taco.bonificaPuntos);
    QCOMPARE(taco.porcentajeBonificacion, 0.0);
    QCOMPARE(d.Renglon(1).AbreviacionPAC, QString("USD"));
    QCOMPARE(d.Renglon(1).TipoCambioVenta, 17.5);
    const TRenglonDetalle& minutos = d.Renglon(2);
    // The stored quantity is 1; the elapsed time from 14:00 to 15:35 replaces it.
    QCOMPARE(minutos.Cantidad, 95.0);
    // The line's own note is kept and the entry and exit times are added after it. The exit here
    // is o.Ahora, not the closing time used for the count.
    QCOMPARE(minutos.Nota, QString("auto rojo Entrada: 10/mar/2025 14:00:00 Salida: 10/mar/2025 16:01:02"));
    // Four loaded rows: three new entries and one rewrite of the taco's entry.
    QCOMPARE(r.Cambios.size(), 4);
    QVERIFY(r.Cambios[0].Nueva);
    // The text was built when this row was loaded, so it shows 2.00 and not the final 5.00.
    QCOMPARE(r.Cambios[0].Texto,
             QString("TACO DE ASADA SIN CEBOLLA<br><font color=\"#1E90FF\">2.00 PIEZA</font>"));
    QCOMPARE(r.Cambios[0].Carrito.NombreProducto, QString("TACO DE ASADA"));
    QCOMPARE(r.Cambios[0].Carrito.CantidadAVender, 2.0);
    // The third loaded row rewrites cart entry 0 instead of adding one. Its CantidadAVender keeps
    // the 3 of that row, while the text and the badge show the merged line: 5.00 units and $58.00.
    QVERIFY(!r.Cambios[2].Nueva);
    QCOMPARE(r.Cambios[2].Indice, 0);
    QCOMPARE(r.Cambios[2].CantidadAVender, 3.0);
    QCOMPARE(r.Cambios[2].Insignia, QString("$58.00"));
    QVERIFY(r.Cambios[2].Texto.contains("5.00 PIEZA"));
    // The change keeps the quantity stored in the order, 1, although the text shows the 95 minutes
    // charged.
    QCOMPARE(r.Cambios[3].Carrito.CantidadAVender, 1.0);
    QVERIFY(r.Cambios[3].Texto.contains("95.00 MINUTO"));
}

// The kiosk writes the order's own closing time as the exit.
void TstCarga::salidaDelKiosko() {
    TMotorVenta m = Motor();
    TOpcionesCarga o;
    // Ahora is left unset because the exit is read from the order, whose closing time is 15:35.
    o.SalidaDelDocumento = true;
    Carga().Carga(m, {5, "0", 0}, o);
    QCOMPARE(m.Detalles().Renglon(2).Nota,
             QString("auto rojo Entrada: 10/mar/2025 14:00:00 Salida: 10/mar/2025 15:35:00"));
}

void TstCarga::comandaAbiertaCuentaMinutos() {
    TMotorVenta m = Motor();
    // Without options the loader uses its defaults and the real clock. Whole minutes are expected,
    // so the seconds that pass between inserting the order and loading it do not count.
    const TResultadoCarga r = Carga().Carga(m, {9, "0", 0});
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Cargado));
    QCOMPARE(m.Detalles().Renglon(0).Cantidad, 95.0);
}

void TstCarga::noCarga_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("estado");
    QTest::newRow("orden pagada") << 6 << "0" << int(TEstadoCarga::SinRenglones);
    QTest::newRow("orden cancelada") << 7 << "0" << int(TEstadoCarga::SinRenglones);
    // Order 8 exists with a live line, but it belongs to company 2 and the loader is built for
    // company 1.
    QTest::newRow("orden de otra empresa") << 8 << "0" << int(TEstadoCarga::SinRenglones);
    QTest::newRow("orden que no existe") << 99 << "0" << int(TEstadoCarga::SinRenglones);
    // Quote 2 holds a 7 in remision. It has its own state so that the user can be told why, unlike
    // the other refusals, which end as SinRenglones.
    QTest::newRow("cotizacion remisionada") << 2 << "1" << int(TEstadoCarga::Remisionada);
    QTest::newRow("cotizacion cancelada") << 3 << "1" << int(TEstadoCarga::SinRenglones);
    // Number 1 is a quote that loads in other cases, so the empty kind is the one thing that stops
    // it here.
    QTest::newRow("tipo desconocido") << 1 << "" << int(TEstadoCarga::SinRenglones);
}

void TstCarga::noCarga() {
    QFETCH(int, tag);
    QFETCH(QString, tipo);
    QFETCH(int, estado);
    TMotorVenta m = Motor();
    const TResultadoCarga r = Carga().Carga(m, {tag, tipo, 0});
    QCOMPARE(int(r.Estado), estado);
    // Both document numbers stay at 0 on a refusal, so the caller gets nothing it could keep as a
    // link.
    QCOMPARE(r.ComandaID, 0);
    QCOMPARE(r.CotizacionFolio, 0);
    QVERIFY(r.Cambios.isEmpty());
    QVERIFY(m.Detalles().IsEmpty());
    QVERIFY(!r.Cliente);
    // A message is returned for the already sold quote alone; the remaining rows expect an empty
    // one.
    QCOMPARE(r.Mensaje, estado == int(TEstadoCarga::Remisionada) ? CargaDocumentoVenta::MensajeRemisionada()
                                                                 : QString());
}

// A product already in the cart grows by the document's quantity and keeps its price and discount.
void TstCarga::lineaExistenteConservaPrecio() {
    TMotorVenta m = Motor();
    // Built by hand with just an id, a name and the first price, because the load has to find the
    // existing line by its product id.
    TProductoVenta p;
    p.ID = 101;
    p.producto = "TACO DE ASADA";
    p.VPrecioVenta[0] = 10;
    m.AgregaProducto(p, {});
    // The changed price 7 differs from both the product's 10 and the quote's 8.5, so either of
    // them overwriting it would show.
    QVERIFY(m.CambiaPrecio(101, 7));
    QVERIFY(m.CambiaDescuento(101, 10));
    // Asking for the quoted prices is the harder case: a new line would take 8.5, but the existing
    // one must stay at 7.
    const TResultadoCarga r = Carga().Carga(m, {1, "1", TEntregaDocumento::PreciosCotizados});
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Cargado));
    const TRenglonDetalle& taco = m.Detalles().Renglon(0);
    QCOMPARE(taco.Cantidad, 5.0);
    QCOMPARE(taco.Precio, 7.0);
    QCOMPARE(taco.Descuento, 10.0);
    // The one unit already in the cart plus the quote's 4 make 5; 5 × 7 = 35, less 10 percent is
    // 31.5.
    QCOMPARE(taco.Importe, 31.5);
    QCOMPARE(m.Detalles().RecordCount(), 2);
}

void TstCarga::preciosCotizacion_data() {
    // This is the price choice handed to the loader: 0 and 100 give the list price at the sale's
    // level, 101 gives the price stored in the quote.
    QTest::addColumn<double>("tagFloat");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<double>("taco");
    QTest::addColumn<double>("refresco");
    QTest::newRow("vigente, lista") << 0.0 << 1 << 10.0 << 20.0;
    QTest::newRow("vencida, precios actuales") << 100.0 << 1 << 10.0 << 20.0;
    // The second line has no stored price, so under quoted prices it loads at 0 and does not fall
    // back to the list price of 20.
    QTest::newRow("vencida, precios cotizados") << 101.0 << 1 << 8.5 << 0.0;
    QTest::newRow("nivel 3 de la venta") << 0.0 << 3 << 8.0 << 18.0;
    QTest::newRow("cotizados aun en nivel 3") << 101.0 << 3 << 8.5 << 0.0;
}

// The quote's customer comes back with the lines; re-pricing at the customer's level is the window's
// customer hand-back, not the load.
void TstCarga::preciosCotizacion() {
    // The column is a double, but the macro yields a money value, which is why tagFloat goes back
    // through ADouble() in the call below.
    QFETCH_DINERO(tagFloat);
    QFETCH(int, nivel);
    QFETCH_DINERO(taco);
    QFETCH_DINERO(refresco);
    TMotorVenta m = Motor();
    // The level has to be set before the load, because new lines take their list price at the
    // level the sale has at that moment.
    m.CambiaNivelDocumento(nivel);
    const TResultadoCarga r = Carga().Carga(m, {1, "1", tagFloat.ADouble()});
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Cargado));
    QCOMPARE(r.CotizacionFolio, 1);
    QCOMPARE(r.ComandaID, 0);
    QCOMPARE(m.Detalles().Renglon(0).Precio, taco);
    // The line records the sale's level even when its price came from the quote: in the last row
    // the price is 8.5 and PLista is still 3.
    QCOMPARE(m.Detalles().Renglon(0).PLista, nivel);
    QCOMPARE(m.Detalles().Renglon(0).Cantidad, 4.0);
    QCOMPARE(m.Detalles().Renglon(1).Precio, refresco);
    QCOMPARE(r.Observaciones, QString("PRECIOS DE MAYOREO"));
    QVERIFY(r.Cliente);
    QCOMPARE(r.Cliente->ID, 10);
    QCOMPARE(r.Cliente->nombre, QString("ANA RUIZ"));
    // Level 2 is only reported here. At the sale's level 1 the taco stays at 10, not at the
    // customer's 9.
    QCOMPARE(r.Cliente->precioVenta, 2);
    // The address is joined from the street and the outside number, which are stored in separate
    // columns.
    QCOMPARE(r.Cliente->domicilio, QString("JUAREZ 12"));
    QCOMPARE(r.Cliente->retencionIVA, 4.0);
}

void TstCarga::cotizacionMinutosYFotos() {
    TMotorVenta m = Motor();
    const TResultadoCarga r = Carga().Carga(m, {4, "1", 0});
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Cargado));
    QCOMPARE(m.Detalles().RecordCount(), 2);
    QCOMPARE(m.Detalles().Renglon(0).Cantidad, 30.0);
    // This quote line has an empty note, so the added text begins with the space that would
    // separate it from one.
    QVERIFY(m.Detalles().Renglon(0).Nota.startsWith(" Entrada: "));
    QCOMPARE(m.Detalles().Renglon(1).Cantidad, 2.0);
    // Product 104 has two photos and the one with Posicion 1 is used, although it was inserted
    // second. A plain join would have repeated the line, hence the check above for two lines.
    QCOMPARE(r.Cambios[1].Foto, QByteArray("\x01\x01", 2));
    QVERIFY(r.Cambios[0].Foto.isEmpty());
}

// A failing statement loads nothing and leaves the sale without a link.
void TstCarga::falloDejaSinVinculo() {
    // A separate connection aimed at a local port where no server is expected to answer, so the
    // shared fixture stays usable.
    TConexionBD caida;
    caida.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
    // The short limit keeps the case quick if the connection hangs instead of being refused.
    caida.TiempoConexionMs = 500;
    TMotorVenta m = Motor();
    // Order 5 loads in the other cases, so here the failure comes from the connection and must be
    // told apart from a document without lines.
    const TResultadoCarga r = CargaDocumentoVenta(&caida, 1).Carga(m, {5, "0", 0});
    QCOMPARE(int(r.Estado), int(TEstadoCarga::Fallo));
    QCOMPARE(r.Mensaje, CargaDocumentoVenta::MensajeError());
    QCOMPARE(r.ComandaID, 0);
    QVERIFY(m.Detalles().IsEmpty());
}

QTEST_MAIN(TstCarga)
#include "tst_carga.moc"
