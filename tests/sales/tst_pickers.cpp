// The closed-order and stored-quote pickers over the real server: what they list and under which
// headings, what they hand to their opener, and that an opener closed meanwhile receives nothing.
#include <QLineEdit>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "core/session/TContextoSesion.h"
#include "sales/TComandasPagarF.h"
#include "sales/TCotizacionesClonarF.h"

// Runs the two picker windows against a seeded test environment and checks the rows they show and
// the values they hand to the windows that opened them. One environment is built and filled with
// SQL before the first test and shared by the rest, while the hide-sold flag, the automatic answer
// and the message history are reset before each test and data row. A typical test builds a picker,
// registers openers with callbacks, waits for its list, clicks an entry by index, then waits for
// the global picker pointer to clear and the callbacks to fire. Expected texts and counts depend
// on the seeded rows, so a change to the seed data touches several tests.
class TstPickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void comandasPorArea();
    void comandaEntregada_data();
    void comandaEntregada();
    void ventanaCerradaNoRecibe();
    void vencida_data();
    void vencida();
    void cotizacionesListadas();
    void cotizacionEntregada_data();
    void cotizacionEntregada();

private:
    static QStringList Mostrados(const TListaVista* l);
    // Created in initTestCase and deleted in cleanupTestCase; the seeded data lives as long as the
    // whole run, not one test.
    TEntornoPrueba* env_ = nullptr;
};

void TstPickers::initTestCase() {
    env_ = new TEntornoPrueba();
    QVERIFY2(env_->Listo(), qPrintable(env_->Error()));
    TMensajes::Automatico = true;
    TEntornoPrueba& e = *env_;
    e.Sql("update Usuarios set nombre = 'ADMINISTRADOR' where usuarioID = 1");
    e.Sql("insert into Usuarios (usuarioID, nombre, nUsuario) values (2, 'MESERO DOS', 'm2')");
    e.Sql("insert into AreasComida (ID, empresaID, area) values (1, 1, 'TERRAZA'), (2, 1, 'BARRA'),"
          " (3, 2, 'AJENA')");
    // Tables 11, 12 and 13 qualify; each of the others breaks one condition: 14 is inactive, 15
    // has status 1, 16 to 18 carry an open, a paid and a cancelled order, and 19 belongs to
    // company 2. MESA 2 goes in before MESA 1 and TERRAZA before BARRA, so a list left in
    // insertion order fails.
    e.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, tipo, activo, status) values"
          " (11, 1, 1, 'M2', 'MESA 2', 1, 1, 2), (12, 1, 1, 'M1', 'MESA 1', 0, 1, 2),"
          " (13, 1, 2, 'B1', 'BANCO 1', 6, 1, 2), (14, 1, 2, 'B2', 'BANCO INACTIVO', 0, 0, 2),"
          " (15, 1, 2, 'B3', 'BANCO REABIERTO', 0, 1, 1), (16, 1, 1, 'M3', 'MESA ABIERTA', 0, 1, 2),"
          " (17, 1, 1, 'M4', 'MESA PAGADA', 0, 1, 2), (18, 1, 1, 'M5', 'MESA CANCELADA', 0, 1, 2),"
          " (19, 2, 3, 'X', 'OTRA EMPRESA', 0, 1, 2)");
    // In orders 21 and 22 vendedor and usuarioID hold opposite users, which shows which column
    // names the attendant. The null, '<b>' and accented remarks exercise empty, escaped and
    // non-ASCII text.
    e.Sql("insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, observaciones, "
          "cancelada,"
          " fechaApertura, fechaCierre, fechaPago) values"
          " (21, 1, 21, 11, 1, 2, 'CUMPLEAÑOS', 0, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (22, 1, 22, 12, 2, 1, null, 0, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (23, 1, 23, 13, 1, 1, '<b>', 0, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (24, 1, 24, 14, 1, 1, '', 0, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (25, 1, 25, 15, 1, 1, '', 0, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (26, 1, 26, 16, 1, 1, '', 0, '2025-03-10 14:00', null, null),"
          " (27, 1, 27, 17, 1, 1, '', 0, '2025-03-10 14:00', '2025-03-10 15:00', '2025-03-10 15:05'),"
          " (28, 1, 28, 18, 1, 1, '', 1, '2025-03-10 14:00', '2025-03-10 15:00', null),"
          " (29, 2, 29, 19, 1, 1, '', 0, '2025-03-10 14:00', '2025-03-10 15:00', null)");
    // The three clients drive the icon checks: ABARROTES SA has esHombre 1 but a 12-character rfc
    // and must show as a company, and LUIS PAZ, with both columns null, must show as a man.
    e.Sql("insert into Clientes (Id, empresaID, nombre, rfc, esHombre) values"
          " (10, 1, 'ANA RUIZ', 'RUAA800101AB1', 0), (11, 1, 'ABARROTES SA', 'ABA010101AB1', 1),"
          " (12, 1, 'LUIS PAZ', null, null)");
    // Quotes: 1 valid 15 days captured 15 days ago, 2 captured 16 days ago, 3 without validity captured
    // two hours ago, 4 sold, 5 cancelled.
    e.Sql(
        "insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, totalCotizacion, cancelada,"
        " vigencia, fechaCaptura, remision) values"
        " (1, 1, '2025-03-01 10:00:00', 10, 'QUINCE', 1234.5, 0, 15,"
        "  datetime('now', 'localtime', '-15 days'), null),"
        " (1, 2, '2025-03-02 10:00:00', 11, 'DIECISEIS', 10, 0, 15,"
        "  datetime('now', 'localtime', '-16 days'), 0),"
        " (1, 3, '2025-03-03 10:00:00', 12, 'SIN VIGENCIA', 10, 0, null,"
        "  datetime('now', 'localtime', '-2 hours'), null),"
        " (1, 4, '2025-03-04 10:00:00', 10, 'VENDIDA', 10, 0, 15, datetime('now', 'localtime'), 9),"
        " (1, 5, '2025-03-05 10:00:00', 10, 'CANCELADA', 10, 1, 15, datetime('now', 'localtime'), null),"
        " (2, 6, '2025-03-05 10:00:00', 10, 'AJENA', 10, 0, 15, datetime('now', 'localtime'), null)");
}

void TstPickers::cleanupTestCase() {
    delete env_;
}

void TstPickers::init() {
    // cotizacionesListadas ends with this flag on and cotizacionEntregada changes the answer, so
    // without the reset later tests would depend on order. Clearing the history keeps a question
    // from an earlier row from satisfying a later check.
    Sesion()->OcultarCotizacionesRemisionadas = false;
    TMensajes::RespuestaAutomatica = 100;
    TMensajes::Historial.clear();
}

// Walks displayed positions, where headings take a place of their own, and marks headings with "#
// " so that one comparison covers both grouping and order.
QStringList TstPickers::Mostrados(const TListaVista* l) {
    QStringList s;
    for (int p = 0; p < l->CuentaMostrados(); ++p)
        s << (l->EsCategoria(p) ? "# " + l->TextoMostrado(p) : l->TextoMostrado(p));
    return s;
}

// Closed accounts of active tables in state 2 only, under one heading per area in area-name order, by
// table within each; the user who opened the order attends it; typed text is shown as text.
void TstPickers::comandasPorArea() {
    auto* f = new TComandasPagarF();
    // The list appears only after the event loop has run, hence the retry. isVisibleTo(f) asks
    // about the list relative to its form, so the form itself need not be on screen.
    QTRY_VERIFY(f->Lista->isVisibleTo(f));
    QCOMPARE(
        Mostrados(f->Lista),
        QStringList(
            {"# BARRA",
             "<b>Nodo: BANCO 1 &lt;b&gt;<br><font color=\"#1E90FF\">Atiende: ADMINISTRADOR</font></b>",
             "# TERRAZA", "<b>Nodo: MESA 1 <br><font color=\"#1E90FF\">Atiende: ADMINISTRADOR</font></b>",
             "<b>Nodo: MESA 2 CUMPLEAÑOS<br><font color=\"#1E90FF\">Atiende: MESERO DOS</font></b>"}));
    QCOMPARE(f->Lista->TextoPie(), QString("Número de Comandas: 3"));
    // Elemento counts entries without headings: 0 is BANCO 1 (tipo 6), 1 is MESA 1 and 2 is MESA 2
    // (tipo 1).
    QCOMPARE(f->Lista->Elemento(0).Icono, QString("Discapacitada"));
    QCOMPARE(f->Lista->Elemento(2).Icono, QString("Cuadrada"));
    // Lower-case text must still match MESA 1 and MESA 2, which leaves 2 of the 3 rows.
    f->BuscarTexto->setText("mesa");
    f->BuscarTextoClickFind();
    QTRY_COMPARE(f->Lista->TextoPie(), QString("Registros Filtrados: 2"));
    f->BuscarTextoClickClear();
    QTRY_COMPARE(f->Lista->TextoPie(), QString("Número de Registros: 3"));
    f->close();
    QTRY_VERIFY(!ComandasPagarF);
}

void TstPickers::comandaEntregada_data() {
    QTest::addColumn<bool>("puntoVenta");
    QTest::addColumn<bool>("kiosko");
    QTest::newRow("punto de venta") << true << false;
    QTest::newRow("kiosko") << false << true;
    // With both openers set the kiosk takes the order and the point of sale must get nothing.
    QTest::newRow("ambos: solo el kiosko") << true << true;
}

void TstPickers::comandaEntregada() {
    QFETCH(bool, puntoVenta);
    QFETCH(bool, kiosko);
    QWidget pv, kv;
    QVector<TEntregaDocumento> aPv, aKv;
    auto* f = new TComandasPagarF();
    if (puntoVenta)
        f->ventanaPuntoVenta.Fija(&pv, [&](const TEntregaDocumento& e) { aPv << e; });
    if (kiosko)
        f->ventanaKioskoVenta.Fija(&kv, [&](const TEntregaDocumento& e) { aKv << e; });
    QTRY_VERIFY(f->Lista->isVisibleTo(f));
    // The index skips headings: displayed position 2 is "# TERRAZA", but entry 2 is MESA 2, whose
    // order has 21 as both id and folio.
    f->ListaComandasPagarItemClick(2); // MESA 2
    QTRY_VERIFY(!ComandasPagarF);
    QVector<TEntregaDocumento>& recibe = kiosko ? aKv : aPv;
    // Delivery may come after the picker has gone, so the count is awaited rather than read once.
    QTRY_COMPARE(recibe.size(), 1);
    QCOMPARE(recibe[0].Tag, 21);
    QCOMPARE(recibe[0].TagString, QString("0"));
    QVERIFY((kiosko ? aPv : aKv).isEmpty());
}

// An opener closed while the picker was open, or between the pick and the deferred load, gets nothing.
void TstPickers::ventanaCerradaNoRecibe() {
    int recibidas = 0;
    auto* pv = new QWidget;
    auto* f = new TComandasPagarF();
    f->ventanaPuntoVenta.Fija(pv, [&](const TEntregaDocumento&) { ++recibidas; });
    QTRY_VERIFY(f->Lista->isVisibleTo(f));
    delete pv;
    // Deleting the opener alone must deactivate the link; nobody unregisters the callback.
    QVERIFY(!f->ventanaPuntoVenta.Activo());
    f->ListaComandasPagarItemClick(0);
    QTRY_VERIFY(!ComandasPagarF);

    auto* pv2 = new QWidget;
    auto* g = new TCotizacionesClonarF();
    g->ventanaPuntoVenta.Fija(pv2, [&](const TEntregaDocumento&) { ++recibidas; });
    QTRY_VERIFY(g->Lista->isVisibleTo(g));
    g->ListaCotizacionesItemClick(0);
    // Deleted straight after the click, before control returns to the event loop, so the pick is
    // already made but its deferred load has not run.
    delete pv2;
    QTRY_VERIFY(!CotizacionesClonarF);
    // A later timer of the same loop: once it ran, the deferred load would have run too.
    bool despues = false;
    QTimer::singleShot(20, this, [&] { despues = true; });
    QTRY_VERIFY(despues);
    QCOMPARE(recibidas, 0);
}

void TstPickers::vencida_data() {
    QTest::addColumn<int>("vigencia");
    QTest::addColumn<double>("dias");
    QTest::addColumn<bool>("esperado");
    // The rows fit days rounded to the nearest whole and then compared strictly with the validity:
    // 15.4 becomes 15, not over 15, while 15.5 becomes 16 and expires. With validity 0, 0.4
    // becomes 0 and still holds, and 1.0 expires.
    QTest::newRow("15 dias, 16 transcurridos") << 15 << 16.0 << true;
    QTest::newRow("15 dias, 15 transcurridos") << 15 << 15.0 << false;
    QTest::newRow("15 dias, 15.4") << 15 << 15.4 << false;
    QTest::newRow("15 dias, 15.5") << 15 << 15.5 << true;
    QTest::newRow("sin vigencia, medio dia menos") << 0 << 0.4 << false;
    QTest::newRow("sin vigencia, un dia") << 0 << 1.0 << true;
    QTest::newRow("sin fecha de captura") << 0 << 0.0 << false;
}

void TstPickers::vencida() {
    QFETCH(int, vigencia);
    QFETCH(double, dias);
    QFETCH(bool, esperado);
    TCotizacionClonar c;
    c.Vigencia = vigencia;
    c.diasTranscurridos = dias;
    QCOMPARE(c.Vencida(), esperado);
}

// Oldest first, cancelled ones too; sold ones hidden only when the device says so.
void TstPickers::cotizacionesListadas() {
    for (bool ocultar : {false, true}) {
        // Set before the picker is built, so that its load sees the value for this pass.
        Sesion()->OcultarCotizacionesRemisionadas = ocultar;
        auto* f = new TCotizacionesClonarF();
        QTRY_VERIFY(f->Lista->isVisibleTo(f));
        QStringList folios;
        for (const TCotizacionClonar& c : f->Cotizaciones())
            folios << QString::number(c.Folio);
        // Quote 4, with remision 9, is the one that drops out; quote 2, with remision 0, stays.
        QCOMPARE(folios.join(','), ocultar ? QString("1,2,3,5") : QString("1,2,3,4,5"));
        QCOMPARE(Mostrados(f->Lista).first(), QString("# Seleccione de la Lista"));
        QCOMPARE(
            f->Lista->Elemento(0).Texto,
            QString("<b>Folio: 1 ANA RUIZ QUINCE<br><font color=\"#1E90FF\">01/03/2025 10:00</font></b>"));
        QCOMPARE(f->Lista->Elemento(0).Insignia, QString("$1,234.50"));
        QCOMPARE(f->Lista->Elemento(0).Icono, QString("Mujer"));
        QCOMPARE(f->Lista->Elemento(1).Icono, QString("Empresa"));
        QCOMPARE(f->Lista->Elemento(2).Icono, QString("Hombre"));
        QCOMPARE(f->Lista->TextoPie(), QString("Número de Cotizaciones: %1").arg(folios.size()));
        f->close();
        // The next pass builds another picker, so the global pointer must be clear first.
        QTRY_VERIFY(!CotizacionesClonarF);
    }
}

void TstPickers::cotizacionEntregada_data() {
    // entrada is the entry index, not the folio: 0, 1 and 2 are folios 1, 2 and 3.
    QTest::addColumn<int>("entrada");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<int>("folio");
    QTest::addColumn<double>("tagFloat");
    // The automatic answer is 100 here too, yet tagFloat must be 0, so an answer counts only when
    // the question was asked.
    QTest::newRow("vigente: sin pregunta") << 0 << 100 << false << 1 << 0.0;
    QTest::newRow("sin vigencia, horas: vigente") << 2 << 100 << false << 3 << 0.0;
    QTest::newRow("vencida, Si: precios actuales") << 1 << 100 << true << 2 << 100.0;
    QTest::newRow("vencida, No: precios cotizados") << 1 << 101 << true << 2 << 101.0;
}

// Every opener set receives the folio, kind "1" and the price choice; the picker closes.
void TstPickers::cotizacionEntregada() {
    QFETCH(int, entrada);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(int, folio);
    QFETCH(double, tagFloat);
    // Must be set before the click, because the question is asked and answered during it; the
    // history is checked right after, without waiting.
    TMensajes::RespuestaAutomatica = respuesta;
    QWidget pv, cot;
    QVector<TEntregaDocumento> recibidas;
    auto* f = new TCotizacionesClonarF();
    f->ventanaPuntoVenta.Fija(&pv, [&](const TEntregaDocumento& e) { recibidas << e; });
    f->ventanaCotizacion.Fija(&cot, [&](const TEntregaDocumento& e) { recibidas << e; });
    QTRY_VERIFY(f->Lista->isVisibleTo(f));
    f->ListaCotizacionesItemClick(entrada);
    QCOMPARE(TMensajes::Historial.contains("¿Desea utilizar Precios Actuales?"), pregunta);
    QTRY_VERIFY(!CotizacionesClonarF);
    // Unlike the order picker, where the kiosk excludes the point of sale, both openers receive
    // the quote, one delivery each.
    QTRY_COMPARE(recibidas.size(), 2);
    for (const TEntregaDocumento& e : recibidas) {
        QCOMPARE(e.Tag, folio);
        QCOMPARE(e.TagString, QString("1"));
        QCOMPARE(e.TagFloat, tagFloat);
    }
}

// Supplies main with the application object and runs the private slots; the moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstPickers)
#include "tst_pickers.moc"
