// The preparation monitor: tiles from the pending rows, colours, the dish state cycle, the section
// updates with an area filter, the poll that adds only what is new and survives a failed reload, and
// the ingredients of a kit dish.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "restaurant/TMonitorPreparacionF.h"
#include "restaurant/logic/MonitorPreparacion.h"
#include "tests/catalogue/Ayudas.h"

namespace {
TFilaPendiente Fila(int folio, int seccion, int comensal, int posicion, const QString& producto,
                    int extra = 0) {
    TFilaPendiente f;
    f.comanda = folio;
    f.seccion = seccion;
    f.numeroComensal = comensal;
    f.posicion = posicion;
    f.producto = producto;
    f.cantidad = 1;
    f.extra = extra;
    f.descripcion = QStringLiteral("MESA 1");
    f.nombre = QStringLiteral("ANA");
    f.fechaCaptura = QDateTime(QDate(2026, 1, 2), QTime(13, 5));
    return f;
}

// Two areas (cocina 1, barra 2), one table, an order 7 of two sections.
void Restaurante(TEntornoPrueba& env) {
    env.Sql("insert into AreasComida (ID, empresaID, area) values (1, 1, 'COCINA'), (2, 1, 'BARRA')");
    env.Sql("insert into Lineas (id, empresaID, linea, padre) values (1, 1, 'MENU', 0)");
    env.Sql("insert into Productos (id, empresaID, clave, producto, linea, AreaComida) values "
            "(1, 1, 'S', 'SOPA', 1, 1), (2, 1, 'C', 'CERVEZA', 1, 2), (3, 1, 'X', 'SIN AREA', 1, null)");
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, activo, status) values "
            "(4, 1, 1, 'M4', 'MESA 4', 1, 1)");
    env.Sql("insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, cancelada) values "
            "(7, 1, 7, 4, 1, 1, 0)");
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (7, 7, 1, 1, 1, 1, 1, 1), (7, 7, 1, 2, 2, 2, 2, 1), (7, 7, 1, 3, 1, 3, 1, 1)");
}
} // namespace

class TstMonitor : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void tilesDesdeFilas();
    void colores_data();
    void colores();
    void cicloDelPlatillo();
    void seccionConFiltroDeArea();
    void sondeoAgregaSoloLoNuevo();
    void servidaQuitaSuSeccion();
    void recargaFallidaSigueSondeando();
    void ingredientesDelPlatilloPendiente();

private:
    static MonitorBD Bd() { return MonitorBD(ModuloDeDatos->ConexionBD, 1); }
};

void TstMonitor::tilesDesdeFilas() {
    // Diner 1's rows split by diner 2's; an extra under the first dish; a second section.
    const QVector<TFilaPendiente> filas{Fila(7, 1, 1, 1, "SOPA"), Fila(7, 1, 1, 2, "QUESO", 1),
                                        Fila(7, 1, 2, 3, "CAFE"), Fila(7, 1, 1, 4, "PAN"),
                                        Fila(7, 2, 3, 5, "TE")};
    const QVector<TTileMonitor> t =
        MonitorPreparacion::Tiles(filas, QDateTime(QDate(2026, 1, 2), QTime(13, 21, 59)));
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].Caption, QStringLiteral("Comanda 7 - MESA 1 (13:05)\rANA"));
    QCOMPARE(t[0].Minutos, 16);
    QCOMPARE(t[0].Comensales, (QVector<int>{1, 2}));
    QStringList platos;
    for (const TPlatoMonitor& p : t[0].Platos)
        platos << QStringLiteral("%1:%2:%3").arg(p.Grupo).arg(p.Numero, p.Caption);
    QCOMPARE(platos, (QStringList{"0:1:1 SOPA", "0::1 QUESO", "1:2:1 CAFE", "0:3:1 PAN"}));
    QCOMPARE(t[0].Notas(), QStringLiteral("3"));
    QCOMPARE(t[1].Seccion, 2);
    // The poll: only sections without a tile.
    const QVector<TTileMonitor> n =
        MonitorPreparacion::Nuevos(filas, {{7, 1}}, QDateTime(QDate(2026, 1, 2), QTime(13, 21)));
    QCOMPARE(n.size(), 1);
    QCOMPARE(n[0].Seccion, 2);
}

void TstMonitor::colores_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("fondo");
    QTest::addColumn<bool>("blanco");
    QTest::newRow("0") << 0 << "#1E90FF" << true;
    QTest::newRow("14") << 14 << "#1E90FF" << true;
    QTest::newRow("15") << 15 << "#FFD700" << false;
    QTest::newRow("24") << 24 << "#FFD700" << false;
    QTest::newRow("25") << 25 << "#FF0000" << true;
}

void TstMonitor::colores() {
    QFETCH(int, minutos);
    QFETCH(QString, fondo);
    QFETCH(bool, blanco);
    QCOMPARE(MonitorPreparacion::Color(minutos).Fondo, fondo);
    QCOMPARE(MonitorPreparacion::Color(minutos).TextoBlanco, blanco);
}

void TstMonitor::cicloDelPlatillo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    TPlatoMonitor p;
    QCOMPARE(MonitorPreparacion::Siguiente(p), 1);
    QVERIFY(Bd().MarcaPlato(7, 1, 1, 0, 1));
    QVERIFY(!Bd().MarcaPlato(7, 1, 1, 0, 1)); // not from a state it no longer has
    p.Servida = 1;
    QCOMPARE(MonitorPreparacion::Siguiente(p), 2);
    QVERIFY(Bd().MarcaPlato(7, 1, 1, 1, 2));
    p.Servida = 2;
    QCOMPARE(MonitorPreparacion::Siguiente(p), -1);
    p.Servida = 0;
    p.Extra = true;
    QCOMPARE(MonitorPreparacion::Siguiente(p), -1);
    QCOMPARE(
        env.Valor(
               "select servida || '/' || (fechaPreparada is not null) || '/' || (fechaServida is not null) "
               "from ComandaDetalle where posicion = 1")
            .toString(),
        QStringLiteral("2/1/1"));
    // Served dishes leave the pending rows; a product without an area never shows.
    QCOMPARE(Bd().Pendientes(0).size(), 1);
}

void TstMonitor::seccionConFiltroDeArea() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    QCOMPARE(Bd().Pendientes(0).size(), 2);
    QCOMPARE(Bd().Pendientes(2).size(), 1);
    env.Sql("update ComandaDetalle set servida = 2 where posicion = 2");
    // Prepared: a served dish stays served.
    Bd().SeccionPreparada(7, 1, 0);
    QCOMPARE(
        env.Valor(
               "select group_concat(servida, '') from (select servida from ComandaDetalle order by posicion)")
            .toString(),
        QStringLiteral("121"));
    env.Sql("update ComandaDetalle set servida = 0");
    // The kitchen's monitor serves its section: the bar's beer is still pending on the bar's monitor.
    Bd().SeccionServida(7, 1, 1);
    QCOMPARE(
        env.Valor(
               "select group_concat(servida, '') from (select servida from ComandaDetalle order by posicion)")
            .toString(),
        QStringLiteral("200"));
    QCOMPARE(Bd().Pendientes(2).size(), 1);
    Bd().SeccionServida(7, 1, 0);
    QCOMPARE(Bd().Pendientes(0).size(), 0);
}

void TstMonitor::sondeoAgregaSoloLoNuevo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    auto* m = new TMonitorPreparacionF();
    m->show();
    Espera();
    QCOMPARE(m->Tiles().size(), 1);
    QCOMPARE(m->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Pendientes 1"));
    QVERIFY(m->ComandasNuevas->isActive());
    const int dibujados = m->Dibujados();
    const int sonidos = Sonidos().count("ComandaNueva.mp3");
    m->ComandasNuevasTimer();
    QCOMPARE(m->Dibujados(), dibujados); // nothing new: nothing redrawn, no sound
    // The poll's read carries no row of a shown section (a shown section of another order is no bar).
    QCOMPARE(Bd().Pendientes(0, {{7, 1}}).size(), 0);
    QCOMPARE(Bd().Pendientes(0, {{8, 1}, {7, 2}}).size(), Bd().Pendientes(0).size());
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (7, 7, 1, 1, 1, 4, 1, 2), (7, 7, 1, 2, 1, 5, 1, 3)");
    QCOMPARE(Bd().Pendientes(0, {{7, 1}}).size(), 2);
    m->ComandasNuevasTimer();
    QCOMPARE(m->Tiles().size(), 3);
    QCOMPARE(m->Dibujados(), dibujados + 1); // the page shows two tiles: only the one that fits is drawn
    QCOMPARE(Sonidos().count("ComandaNueva.mp3"), sonidos + 1);
    QCOMPARE(m->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Pendientes 3"));
    // A failing poll says so on the screen and polling goes on.
    env.Sql("alter table ComandaDetalle rename to Fuera");
    m->ComandasNuevasTimer();
    QVERIFY(!m->EtiquetaEstado->text().isEmpty());
    QVERIFY(m->ComandasNuevas->isActive());
    env.Sql("alter table Fuera rename to ComandaDetalle");
    // Serving the last countable dish of a section removes its tile.
    m->ComandaItemSelected(0, 0);
    m->ComandaItemSelected(0, 0);
    QCOMPARE(m->Tiles()[0].Platos[0].Servida, 2);
    m->ComandaItemSelected(0, 1);
    m->ComandaItemSelected(0, 1);
    Espera();
    QCOMPARE(m->Tiles().size(), 2);
    QCOMPARE(m->ComandasPendientes, 2);
    delete m;
}

// A served section leaves the screen by its order and section, not by its place in the list: a reload
// before it leaves takes nothing else off, and a double tap counts it once.
void TstMonitor::servidaQuitaSuSeccion() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (7, 7, 1, 1, 1, 4, 1, 2), (7, 7, 1, 1, 1, 5, 1, 3)");
    auto* m = new TMonitorPreparacionF();
    m->show();
    Espera();
    QCOMPARE(m->Tiles().size(), 3);
    QCOMPARE(m->ComandasPendientes, 3);
    m->BotonServidaClick(0);
    m->BotonServidaClick(0);
    QCOMPARE(m->ComandasPendientes, 2);
    Espera();
    QCOMPARE(m->Tiles().size(), 2);
    QCOMPARE(m->Tiles()[0].Seccion, 2);
    // The reload goes first and reads the list without the served section; the section that took its
    // place stays.
    m->GrupoRecargarComandasClick();
    m->BotonServidaClick(0);
    Espera();
    QCOMPARE(m->Tiles().size(), 1);
    QCOMPARE(m->Tiles()[0].Seccion, 3);
    QCOMPARE(m->ComandasPendientes, 1);
    QCOMPARE(m->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Pendientes 1"));
    delete m;
}

void TstMonitor::recargaFallidaSigueSondeando() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    auto* m = new TMonitorPreparacionF();
    m->show();
    Espera();
    // The area filter lives in the configuration bar, which the gear shows and hides.
    QVERIFY(!m->ListaAreasPreparacion->isVisibleTo(m));
    m->ModalidadKiosko->click();
    QVERIFY(m->GrupoConfiguracionKiosko->isVisibleTo(m));
    QVERIFY(m->GrupoConfiguracionKiosko->isAncestorOf(m->ListaAreasPreparacion));
    QVERIFY(m->ListaAreasPreparacion->isVisibleTo(m));
    m->ModalidadKiosko->click();
    QVERIFY(!m->GrupoConfiguracionKiosko->isVisibleTo(m));
    // Choosing an area reloads for it, and afterwards no segment shows as chosen.
    m->ListaAreasPreparacionSelectSegment(1);
    Espera();
    QCOMPARE(m->Area(), 1);
    QCOMPARE(m->SegmentosAreas->buttons().size(), 2); // "TODAS" and COCINA, the only area now pending
    QVERIFY(!m->SegmentosAreas->checkedButton());
    m->ListaAreasPreparacionSelectSegment(0);
    Espera();
    QVERIFY(!m->SegmentosAreas->checkedButton());
    QVERIFY(m->ComandasNuevas->isActive());
    // A reload that fails says so and leaves the poll running: the next section still arrives, with its
    // sound.
    env.Sql("alter table ComandaDetalle rename to Fuera");
    m->GrupoRecargarComandasClick();
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    QVERIFY(m->ComandasNuevas->isActive());
    QCOMPARE(m->Tiles().size(), 1);
    env.Sql("alter table Fuera rename to ComandaDetalle");
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (7, 7, 1, 1, 1, 4, 1, 2)");
    const int sonidos = Sonidos().count("ComandaNueva.mp3");
    m->ComandasNuevasTimer();
    QCOMPARE(m->Tiles().size(), 2);
    QCOMPARE(m->Tiles()[1].Seccion, 2);
    QCOMPARE(Sonidos().count("ComandaNueva.mp3"), sonidos + 1);
    QVERIFY(m->ComandasNuevas->isActive());
    delete m;
}

void TstMonitor::ingredientesDelPlatilloPendiente() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Restaurante(env);
    // The soup is a kit sent with its bread and onion: the waiter removed the onion (quantity 0).
    env.Sql("update Productos set esPaquete = 1 where id = 1");
    env.Sql("insert into Unidades (id, empresaID, unidad) values (3, 1, 'PIEZA')");
    env.Sql("insert into Productos (id, empresaID, clave, producto, unidad) values (8, 1, 'PAN', 'PAN', 3), "
            "(9, 1, 'CEB', 'CEBOLLA', 3)");
    env.Sql("insert into ComandaDetallePaquetes (empresaID, comanda, producto, posicion, clave, cantidad) "
            "values (1, 7, 1, 1, 'PAN', 2), (1, 7, 1, 1, 'CEB', 0)");
    auto* m = new TMonitorPreparacionF();
    m->show();
    Espera();
    QCOMPARE(m->Tiles().size(), 1);
    // Only the kit dish has its own image, carrying its position, folio and product.
    const QList<QToolButton*> botones = m->ListaComandas->findChildren<QToolButton*>("botonIngredientes");
    QCOMPARE(botones.size(), 1);
    QToolButton* b = botones.first();
    QCOMPARE(b->property("Tag").toInt(), 1);
    QCOMPARE(b->property("TagFloat").toDouble(), 7.0);
    QCOMPARE(b->property("TagString").toString(), QStringLiteral("1"));
    QTRY_VERIFY(b->isVisible()); // placed in the row once the list lays its rows out
    const int mostrados = TMensajes::Historial.size();
    QTest::mouseClick(b, Qt::LeftButton);
    Espera();
    QCOMPARE(TMensajes::Historial.size(), mostrados + 1);
    QCOMPARE(UltimoMensaje(), QStringLiteral("2 PIEZA PAN"));
    // The tap showed the dish's ingredients and left it pending.
    QCOMPARE(m->Tiles()[0].Platos[0].Servida, 0);
    QCOMPARE(env.Valor("select servida from ComandaDetalle where posicion = 1").toInt(), 0);
    // Another sender does nothing.
    m->BotonIngredientesClick(m->GrupoRecargarComandas);
    Espera();
    QCOMPARE(TMensajes::Historial.size(), mostrados + 1);
    // Every component removed: no dialog at all.
    env.Sql("update ComandaDetallePaquetes set cantidad = 0");
    QTest::mouseClick(b, Qt::LeftButton);
    Espera();
    QCOMPARE(TMensajes::Historial.size(), mostrados + 1);
    // A tap on the rest of the kit dish's row still advances it.
    QWidget* area = b->parentWidget();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, area->height() / 2));
    Espera();
    QCOMPARE(m->Tiles()[0].Platos[0].Servida, 1);
    delete m;
}

QTEST_MAIN(TstMonitor)
#include "tst_monitor.moc"
