// The bulk product tools: new prices from the reference and the percentage, the update of exactly the
// previewed products, the wallet percentages, the two wizards as a user goes through them, the product
// utilities menu and the import screen's run.
#include <QtTest>

#include "LibrosPrueba.h"
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "catalogue/TProductosF.h"
#include "core/data/TModuloDeDatos.h"
#include "reports/DialogosArchivo.h"
#include "reports/TAsignaMonederoElectronicoF.h"
#include "reports/TImportadorExcelF.h"
#include "reports/TIncrementoPreciosF.h"
#include "reports/TUtileriasProductosF.h"
#include "reports/TValorInventarioF.h"
#include "shell/TQuorvandelF.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TListaSeleccion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Line 10 with an active product, an inactive one, one without a cost and one whose unit is another
// company's; line 11 (a child of 10) with one product; a product of company 2.
void Fixture(TEntornoPrueba& env) {
    env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (10, 1, 'BEBIDAS', 0), (11, 1, 'JUGOS', "
            "10)");
    env.Sql("insert into Unidades (id, empresaID, unidad) values (20, 1, 'PIEZA'), (21, 2, 'CAJA')");
    env.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, pCompra, precio, precio2, "
            "precio3, precio4, precio5, activo) values "
            "(1, 1, 10, 'A', 'Agua', 20, 10, 12, 13, 14, 15, 16, 1), "
            "(2, 1, 10, 'B', 'Bebida inactiva', 20, 10, 12, 13, 14, 15, 16, 0), "
            "(3, 1, 10, 'C', 'Cola sin costo', 20, null, 12, 13, 14, 15, 16, 1), "
            "(4, 1, 10, 'D', 'De otra unidad', 21, 10, 12, 13, 14, 15, 16, 1), "
            "(5, 1, 11, 'E', 'Exprimido', 20, 20, 22, 23, 24, 25, 26, 1), "
            "(6, 2, 10, 'F', 'Foráneo', 20, 10, 12, 13, 14, 15, 16, 1)");
}

QString Precios(TEntornoPrueba& env, int id) {
    const auto f = env.Sql("select precio, precio2, precio3, precio4, precio5 from Productos where id = :id",
                           {{":id", id}})
                       .Filas.value(0);
    QStringList r;
    for (const QVariant& v : f)
        r << (v.isNull() ? "NULL" : TDinero::DeVariant(v).Literal());
    return r.join(" ");
}

void EligeLinea(TAsistenteProductosF* f, const QString& nombre) {
    f->TablaParametros->PulsaFila(0);
    for (int i = 0; i < f->ListaLineas->Cuenta(); ++i)
        if (f->ListaLineas->Opcion(i).Caption == nombre)
            f->ListaLineas->PulsaOpcion(i);
}

void EscribePorcentaje(TAsistenteProductosF* f, int fila, const QString& texto) {
    f->TablaParametros->PulsaFila(fila);
    f->PorcentajeIncremento->setText(texto);
    f->PorcentajeIncrementoChange();
}

// Whether row 0's cell of `columna` is whole inside the grid and not under the kept key column.
bool ALaVista(QTableView* g, int columna) {
    const QRect r = g->visualRect(g->model()->index(0, columna));
    return r.isValid() && r.left() >= g->columnWidth(0) && r.right() < g->viewport()->width();
}

} // namespace

class TstHerramientas : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    // Every picture a screen asked for (the utilities menu's rows among them) is in the resources.
    void cleanup() { QVERIFY2(IconosFaltantes().isEmpty(), qPrintable(IconosFaltantes().join(", "))); }
    void nuevoPrecio_data();
    void nuevoPrecio();
    void vistaYActualizacion();
    void monedero();
    void asistenteIncremento();
    void incrementoTrasRespuestaPerdida();
    void vistaPreciosALaVista_data();
    void vistaPreciosALaVista();
    void asistenteMonedero();
    void menuUtilerias();
    void pantallaImportador();
};

void TstHerramientas::nuevoPrecio_data() {
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("porcentaje");
    QTest::addColumn<QString>("nuevo");
    QTest::newRow("10 % de 10") << "10"
                                << "10"
                                << "11";
    QTest::newRow("sin redondeo") << "12.345678"
                                  << "7.5"
                                  << "13.271604";
    QTest::newRow("0 % no toca") << "10"
                                 << "0"
                                 << "0";
    QTest::newRow("negativo no toca") << "10"
                                      << "-5"
                                      << "0";
    QTest::newRow("referencia 0") << "0"
                                  << "10"
                                  << "0";
}

void TstHerramientas::nuevoPrecio() {
    QFETCH(QString, referencia);
    QFETCH(QString, porcentaje);
    QFETCH(QString, nuevo);
    QCOMPARE(IncrementoPrecios::Nuevo(TDinero::DeTexto(referencia), TDinero::DeTexto(porcentaje)).Literal(),
             nuevo);
}

void TstHerramientas::vistaYActualizacion() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    TConexionBD& c = *ModuloDeDatos->ConexionBD;
    ParametrosIncremento p;
    p.LineaID = 10;
    p.Referencia = 0; // COSTO
    p.Porcentajes[0] = TDinero(10);
    const QVector<ProductoIncremento> v = IncrementoPrecios::Vista(c, 1, p);
    // Active products of the line with one of the company's units, by description; not the sub-line.
    QCOMPARE(v.size(), 2);
    QCOMPARE(v[0].Clave, QString("A"));
    QCOMPARE(v[0].Nuevos[0], TDinero(11));
    QCOMPARE(v[0].Nuevos[1], TDinero()); // no percentage: shown as 0, left alone
    QCOMPARE(v[1].Clave, QString("C"));
    QCOMPARE(v[1].Nuevos[0], TDinero(12)); // no cost: keeps its price
    QVector<int> ids;
    for (const auto& x : v)
        ids << x.ID;
    QCOMPARE(IncrementoPrecios::Aplica(c, 1, p, ids), 1);
    QCOMPARE(Precios(env, 1), QString("11 13 14 15 16"));
    for (int otro : {2, 3, 4, 5, 6})
        QVERIFY2(Precios(env, otro).startsWith(otro == 5 ? "22 " : "12 "), qPrintable(Precios(env, otro)));
    // A second run raises again, from the reference.
    p.Referencia = 1;
    p.Porcentajes[0] = TDinero();
    p.Porcentajes[4] = TDinero::DeTexto("2.5");
    QCOMPARE(IncrementoPrecios::Aplica(c, 1, p, ids), 2);
    QCOMPARE(Precios(env, 1), QString("11 13 14 15 11.275"));
    QCOMPARE(Precios(env, 3), QString("12 13 14 15 12.3"));
    // A percentage with six decimals: the stored price is the one the preview showed.
    p.Porcentajes[4] = TDinero::DeTexto("12.345678");
    const QVector<ProductoIncremento> fina = IncrementoPrecios::Vista(c, 1, p);
    QCOMPARE(IncrementoPrecios::Aplica(c, 1, p, ids), 2);
    for (const auto& x : fina)
        QCOMPARE(TDinero::DeDouble(
                     env.Valor("select precio5 from Productos where id = :id", {{":id", x.ID}}).toDouble()),
                 x.Nuevos[4]);
    // All products: the lines list offers them first, and every previewed product of the company.
    const QVector<LineaHerramienta> lineas = IncrementoPrecios::Lineas(c, 1);
    QCOMPARE(lineas.size(), 3);
    QCOMPARE(lineas[0].Nombre, QString("TODOS LOS PRODUCTOS"));
    QCOMPARE(lineas[1].Nombre, QString("BEBIDAS"));
    p.LineaID = -1;
    QCOMPARE(IncrementoPrecios::Vista(c, 1, p).size(), 3);
    QVERIFY(IncrementoPrecios::Lineas(c, 3).isEmpty());
}

void TstHerramientas::monedero() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    TConexionBD& c = *ModuloDeDatos->ConexionBD;
    QVector<int> ids;
    for (const auto& x : MonederoElectronico::Vista(c, 1, -1))
        ids << x.ID;
    QCOMPARE(ids, (QVector<int>{1, 3, 5}));
    QCOMPARE(MonederoElectronico::Aplica(c, 1, TDinero::DeTexto("2.5"), ids), 3);
    QCOMPARE(env.Valor("select group_concat(id || ':' || ifnull(bonificaPuntos, '-') || ':' || "
                       "ifnull(porcentajeBonificacion, '-')) from (select * from Productos order by id)")
                 .toString(),
             QString("1:1:2.5,2:-:-,3:1:2.5,4:-:-,5:1:2.5,6:-:-"));
    QCOMPARE(MonederoElectronico::Aplica(c, 1, TDinero(), {1}), 1);
    QCOMPARE(env.Valor("select bonificaPuntos || ':' || porcentajeBonificacion from Productos where id = 1")
                 .toString(),
             QString("0:0.0"));
}

void TstHerramientas::asistenteIncremento() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (12, 1, 'VACIA', 0)");
    auto* f = IncrementoPreciosF = new TIncrementoPreciosF();
    f->show();
    QTRY_COMPARE(f->ListaLineas->Cuenta(), 4);
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Debe seleccionar una línea"));
    EligeLinea(f, "BEBIDAS");
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Debe seleccionar un valor de referencia"));
    f->TablaParametros->PulsaFila(1);
    f->ListaValoresReferencia->PulsaOpcion(0);
    QCOMPARE(f->TablaParametros->Fila(1).Description, QString("COSTO"));
    EscribePorcentaje(f, 2, "-5");
    EscribePorcentaje(f, 3, "");
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Debe introducir al menos un porcentaje de incremento"));
    // What only a floating-point reader takes is refused, as any other text that is not a number: the
    // preview and the store read the row exactly.
    for (const char* malo : {"abc", "1e1", "1,5", "0x10"}) {
        EscribePorcentaje(f, 2, malo);
        QCOMPARE(UltimoMensaje(), QString("'%1' no es un valor numérico válido").arg(malo));
        QCOMPARE(f->TablaParametros->Fila(2).Description, QString("0.00"));
    }
    f->BotonAnterior->click(); // a refused text keeps the editor open, going back or not
    QVERIFY(f->PorcentajeIncremento->isVisible());
    // Going back from the editor keeps what was typed, as Enter does.
    f->PorcentajeIncremento->setText("10");
    f->BotonAnterior->click();
    QVERIFY(!f->PorcentajeIncremento->isVisible());
    QCOMPARE(f->TablaParametros->Fila(2).Description, QString("10"));
    QVERIFY(f->isVisible());
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->GridProductos);
    QCOMPARE(f->EtiquetaTotalProductos->text(), QString("Total Productos: 2"));
    QCOMPARE(f->GridExcel->model()->columnCount(), 14);
    QCOMPARE(f->GridExcel->model()->headerData(5, Qt::Horizontal).toString(), QString("Nuevo 1"));
    QCOMPARE(f->GridExcel->model()->index(0, 5).data().toString(), QString("11.000000"));
    QCOMPARE(f->GridExcel->model()->index(0, 7).data().toString(), QString("0.000000"));
    TMensajes::RespuestaAutomatica = 100;
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Proceso finalizado con Éxito"));
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->SeleccionaParametros);
    QCOMPARE(Precios(env, 1), QString("11 13 14 15 16"));
    QCOMPARE(Precios(env, 2), QString("12 13 14 15 16")); // inactive: not previewed, not touched

    // A line without active products: an empty grid, never the previous line's rows.
    EligeLinea(f, "VACIA");
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->EtiquetaTotalProductos->text(), QString("Total Productos: 0"));
    QCOMPARE(f->GridExcel->model()->rowCount(), 0);
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("No hay productos para incrementar precios"));
    delete f;
}

// The increase was stored but its answer lost: the screen says so and keeps its preview; "Aceptar" again
// settles it from its token, raises nothing a second time and leaves the preview. The same token sent
// blindly raises nothing either.
void TstHerramientas::incrementoTrasRespuestaPerdida() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    relevo.Desvia(*ModuloDeDatos->ConexionBD);
    auto* f = IncrementoPreciosF = new TIncrementoPreciosF();
    f->show();
    QTRY_COMPARE(f->ListaLineas->Cuenta(), 3);
    EligeLinea(f, "BEBIDAS");
    f->TablaParametros->PulsaFila(1);
    f->ListaValoresReferencia->PulsaOpcion(0);
    EscribePorcentaje(f, 2, "10");
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->GridProductos);
    TMensajes::RespuestaAutomatica = 100;
    relevo.RetieneRespuestas(true);
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), TGuardaRegistro::MensajeIncierto());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->GridProductos);
    relevo.RetieneRespuestas(false);
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Proceso finalizado con Éxito"));
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->SeleccionaParametros);
    QCOMPARE(Precios(env, 1), QString("11 13 14 15 16"));
    QCOMPARE(Precios(env, 5), QString("22 23 24 25 26"));
    delete f;

    ParametrosIncremento p;
    p.LineaID = 10;
    p.Referencia = 1;
    p.Porcentajes[1] = TDinero(50);
    const QString token = TTokenDocumento::Genera();
    QCOMPARE(IncrementoPrecios::Aplica(env.Conexion(), 1, p, {1, 3}, token), 2);
    QCOMPARE(IncrementoPrecios::Aplica(env.Conexion(), 1, p, {1, 3}, token), 2);
    QCOMPARE(Precios(env, 1), QString("11 16.5 14 15 16"));
    QCOMPARE(Precios(env, 3), QString("12 18 14 15 16"));
}

// The preview is wider than the window: it opens with the first changed price and its new value in
// view, the product's key kept at the left, and the rest a sideways scroll away.
void TstHerramientas::vistaPreciosALaVista_data() {
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("columna");
    QTest::newRow("precio 1") << 2 << 4;
    QTest::newRow("precio 3") << 4 << 8;
    QTest::newRow("precio 5, at the right end") << 6 << 12;
}

void TstHerramientas::vistaPreciosALaVista() {
    QFETCH(int, fila);
    QFETCH(int, columna);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    auto* f = IncrementoPreciosF = new TIncrementoPreciosF();
    f->show();
    QTRY_COMPARE(f->ListaLineas->Cuenta(), 3);
    EligeLinea(f, "BEBIDAS");
    f->TablaParametros->PulsaFila(1);
    f->ListaValoresReferencia->PulsaOpcion(0);
    EscribePorcentaje(f, fila, "10");
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->GridProductos);
    QTableView* g = f->GridExcel;
    QCOMPARE(g->columnWidth(0), 80); // the widths stay as the preview sets them
    QCOMPARE(g->columnWidth(1), 250);
    QCOMPARE(g->columnWidth(columna), 100);
    QVERIFY(g->horizontalHeader()->length() > g->viewport()->width());
    // The preview opens with the description beside the key; the changed price is a scroll away.
    QVERIFY(ALaVista(g, 1));
    QVERIFY(g->horizontalScrollBar()->isVisible());
    g->scrollTo(g->model()->index(0, columna + 1));
    QVERIFY(ALaVista(g, columna));
    QVERIFY(ALaVista(g, columna + 1));
    auto* clave = g->findChild<QTableView*>("ColumnaFija");
    QVERIFY(clave && clave->isVisible());
    QCOMPARE(clave->geometry().left(), g->viewport()->x());
    QCOMPARE(clave->width(), 80);
    QCOMPARE(clave->visualRect(clave->model()->index(0, 0)).left(), 0);
    QCOMPARE(clave->model()->headerData(0, Qt::Horizontal).toString(), QString("Clave"));
    // Scrolling back shows the description beside the key; the key column follows the rows.
    g->horizontalScrollBar()->setValue(0);
    QVERIFY(ALaVista(g, 1));
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    QCOMPARE(clave->verticalScrollBar()->value(), g->verticalScrollBar()->value());
    delete f;
}

void TstHerramientas::asistenteMonedero() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    auto* f = AsignaMonederoElectronicoF = new TAsignaMonederoElectronicoF();
    f->show();
    QTRY_COMPARE(f->ListaLineas->Cuenta(), 3);
    EligeLinea(f, "TODOS LOS PRODUCTOS");
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Debe seleccionar un porcentaje de monedero electrónico"));
    EscribePorcentaje(f, 1, "1e1");
    QCOMPARE(UltimoMensaje(), QString("'1e1' no es un valor numérico válido"));
    EscribePorcentaje(f, 1, "2.5");
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->GridProductos);
    QCOMPARE(f->GridExcel->model()->rowCount(), 3);
    QCOMPARE(f->GridExcel->model()->index(2, 3).data().toString(), QString("2.50"));
    QVERIFY(ALaVista(f->GridExcel, 3));
    TMensajes::RespuestaAutomatica = 100;
    // A signed-in user who is not an administrator stores nothing, however the screen was reached.
    QuorvandelF->EsAdmin = 0;
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Esta operación sólo la puede realizar un Administrador"));
    QCOMPARE(env.Valor("select count(*) from Productos where bonificaPuntos = 1").toInt(), 0);
    QuorvandelF->EsAdmin = 1;
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Proceso finalizado con éxito"));
    QCOMPARE(
        env.Valor("select count(*) from Productos where bonificaPuntos = 1 and porcentajeBonificacion = 2.5")
            .toInt(),
        3);
    delete f;
}

void TstHerramientas::menuUtilerias() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    TProductosF* kardex = nullptr;
    TUtileriasProductosF::AbreKardex = [&kardex]() -> QWidget* {
        kardex = new TProductosF();
        kardex->EstableceModoKardex(true);
        return kardex;
    };
    auto* m = UtileriasProductosF = new TUtileriasProductosF();
    m->show();
    QCOMPARE(m->TablaTipoOperacion->Cuenta(), 6);
    QCOMPARE(m->TablaTipoOperacion->Elemento(2).Insignia, QString("ND"));
    m->TablaTipoOperacionItemClick(2);
    QVERIFY(!m->SeleccionMenuPrincipal->isActive());
    QuorvandelF->EsAdmin = 0;
    m->TablaTipoOperacionItemClick(0);
    QVERIFY(!m->SeleccionMenuPrincipal->isActive());
    QCOMPARE(UltimoMensaje(), QString("Esta operación sólo la puede realizar un Administrador"));
    QuorvandelF->EsAdmin = 1;
    m->TablaTipoOperacionItemClick(1);
    QTRY_VERIFY(kardex);
    QVERIFY(kardex->ModoKardex());
    // Each tap opens a fresh tool; closing one clears its global.
    m->TablaTipoOperacionItemClick(3);
    QTRY_VERIFY(ValorInventarioF);
    TValorInventarioF* primero = ValorInventarioF;
    primero->close();
    QTRY_VERIFY(!ValorInventarioF);
    m->TablaTipoOperacionItemClick(3);
    QTRY_VERIFY(ValorInventarioF);
    QVERIFY(ValorInventarioF->isVisible());
    delete ValorInventarioF;
    delete kardex;
    delete m;
}

void TstHerramientas::pantallaImportador() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    QJsonArray filas;
    QJsonArray cabecera;
    for (const ColumnaDiseno& c : DisenoImportacion::Columnas(TipoImportacion::Productos))
        cabecera.append(c.Encabezado.toLower());
    filas.append(cabecera);
    for (int i = 0; i < 12; ++i)
        filas.append(QJsonArray{"ABARROTES", QString("K%1").arg(i), "Producto"});
    const QString ruta = env.Carpeta() + "/productos.xls";
    QVERIFY(CreaLibroXlwt(ruta, filas));
    env.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC) values (1, 1, 'PESO', 'MXN')");
    env.Sql("update Configura set monedaIDProductos = 1 where empresaID = 1");
    QString elegido;
    DialogosArchivo::AbrirXls = [&elegido](QWidget*) { return elegido; };

    auto* f = ImportadorExcelF = new TImportadorExcelF();
    f->show();
    QCOMPARE(f->FilasPorLote, 1); // a cancel is seen before each row
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Debe seleccionar un tipo de importación"));
    // A cancelled file dialog: still on the kind list, Next hidden.
    f->TablaTipoOperacion->PulsaOpcion(1);
    QVERIFY(f->GrupoBotonSiguiente->isHidden());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->TipoOperacion);
    elegido = ruta;
    f->TablaTipoOperacion->PulsaOpcion(0); // customers: the header test fails
    QCOMPARE(UltimoMensaje(), QString("Archivo XLS cargado Exitosamente"));
    QCOMPARE(f->GridExcel->model()->rowCount(), 12);
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("No existe la columna llamada CODIGOALTERNO"));
    f->TablaTipoOperacion->PulsaOpcion(1);
    f->FilasPorLote = 5;
    f->GrupoBotonSiguienteClick();
    QVERIFY(f->BarraProgreso->isVisible());
    QTRY_COMPARE(UltimoMensaje(), QString("Proceso concluido con Éxito"));
    QCOMPARE(env.Valor("select count(*) from Productos").toInt(), 12);
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->TipoOperacion);
    QVERIFY(!f->BarraProgreso->isVisible());

    // Cancelled after the first batch: what was sent stays, nothing more is written.
    env.Sql("delete from Productos");
    f->TablaTipoOperacion->PulsaOpcion(1);
    f->FilasPorLote = 5;
    f->GrupoBotonSiguienteClick();
    f->GrupoOperacionCanceladaClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Operación Cancelada"));
    QVERIFY(env.Valor("select count(*) from Productos").toInt() < 12);

    // Cancelled while the rows go in, one row at a time: the run stops at the next row, and the
    // message names exactly the rows that are in.
    filas = QJsonArray{cabecera};
    for (int i = 0; i < 200; ++i)
        filas.append(QJsonArray{"ABARROTES", QString("M%1").arg(i), "Producto"});
    QVERIFY(CreaLibroXlwt(ruta, filas));
    env.Sql("delete from Productos");
    f->TablaTipoOperacion->PulsaOpcion(1);
    f->FilasPorLote = 1;
    f->GrupoBotonSiguienteClick();
    QTRY_VERIFY(env.Valor("select count(*) from Productos").toInt() >= 10);
    f->GrupoOperacionCanceladaClick();
    QTRY_VERIFY(UltimoMensaje().startsWith("Operación Cancelada"));
    const int escritos = env.Valor("select count(*) from Productos").toInt();
    QVERIFY(escritos >= 10 && escritos < 200);
    QCOMPARE(UltimoMensaje(),
             QString("Operación Cancelada. Quedaron importados los renglones 2 a %1").arg(escritos + 1));

    // Only an administrator imports, whatever way the screen was reached.
    QuorvandelF->EsAdmin = 0;
    env.Sql("delete from Productos");
    f->TablaTipoOperacion->PulsaOpcion(1);
    f->GrupoBotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QString("Esta operación sólo la puede realizar un Administrador"));
    QVERIFY(!f->BarraProgreso->isVisible());
    QCOMPARE(env.Valor("select count(*) from Productos").toInt(), 0);
    QuorvandelF->EsAdmin = 1;
    delete f;
}

QTEST_MAIN(TstHerramientas)
#include "tst_herramientas.moc"
