// The catalogue export and the inventory value: their grids from a small fixture, the label, the
// proposed file name, the saved workbook against the grid, and the catalogue back through the import.
#include <QtTest>

#include "LibrosPrueba.h"
#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "reports/DialogosArchivo.h"
#include "reports/TExportarCatalogoProductosF.h"
#include "reports/TValorInventarioF.h"
#include "reports/logic/TImportacionExcel.h"
#include "server/ServidorBD.h"
#include "tests/catalogue/Ayudas.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>
#include <atomic>

namespace {

void Fixture(TEntornoPrueba& env) {
    env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (10, 1, 'BEBIDAS', 0), (11, 1, "
            "'ABARROTES', 0)");
    env.Sql("insert into Unidades (id, empresaID, unidad, claveSAT) values (20, 1, 'PIEZA', 'H87')");
    env.Sql(
        "insert into Productos (empresaID, linea, clave, producto, unidad, claveSAT, Existencia, pCompra, "
        "manejaInventarios, precio, precio2, precio3, OrdenKiosko, precioAbierto, porcentajeImpuesto, "
        "activo) "
        "values (1, 10, 'REF', 'Refresco', 20, '5020', 3, 10, 1, 1234.5, 15, null, 4, 0, 16, 1), "
        "(1, 11, 'ARR', 'Arroz', 20, null, 4, 2.5, null, 30, null, null, null, null, 16, 0), "
        "(1, 0, 'SIN', 'Sin línea', 20, null, null, 7, 0, 9, null, null, null, null, null, 1), "
        "(2, 10, 'OTRA', 'De otra empresa', 20, null, 1, 1, 0, 1, null, null, null, null, null, 1)");
}

QString Celda(const TablaReporte& t, int fila, int col) {
    return t.Filas[fila][col].Muestra();
}

QString Productos(TEntornoPrueba& env) {
    QStringList r;
    for (const auto& f : env.Sql("select * from Productos order by id").Filas) {
        QStringList c;
        for (const QVariant& v : f)
            c << (v.isNull() ? "NULL" : v.toString());
        r << c.join("|");
    }
    return r.join("\n");
}

} // namespace

class TstReportes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        TMensajes::Historial.clear();
        DialogosArchivo::GuardarXls = [](QWidget*, const QString&) { return QString(); };
    }
    void nombreArchivo();
    void catalogo();
    void catalogoGuardadoYReimportado();
    void valorInventario();
    void sinProductos();
    void reporteLargoEnVariasHojas();
    void ordenComoSQLite();
    void lecturaEnParalelo_data();
    void lecturaEnParalelo();
};

void TstReportes::nombreArchivo() {
    QCOMPARE(ReportesProductos::NombreArchivo("CatalogoProductos", QDate(2026, 3, 7)),
             QString("CatalogoProductos07032026.xls"));
    QCOMPARE(ReportesProductos::NombreArchivo("ValorInventario", QDate(2026, 12, 25)),
             QString("ValorInventario25122026.xls"));
}

void TstReportes::catalogo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    const TablaReporte t = ReportesProductos::CatalogoProductos(*ModuloDeDatos->ConexionBD, 1);
    QCOMPARE(t.Encabezados.size(), 29);
    QCOMPARE(t.Encabezados.last(), QString("Proveedor"));
    QCOMPARE(t.Productos, 3);
    // A product whose line row is missing comes first, with an empty line; then by line and description.
    QCOMPARE(Celda(t, 0, 1), QString("SIN"));
    QCOMPARE(Celda(t, 0, 0), QString());
    QCOMPARE(Celda(t, 1, 0), QString("ABARROTES"));
    QCOMPARE(Celda(t, 2, 0), QString("BEBIDAS"));
    QCOMPARE(Celda(t, 2, 16), QString("1,234.500000"));
    QCOMPARE(Celda(t, 0, 5), QString("0.000000")); // a null stock
    QCOMPARE(Celda(t, 1, 14), QString());          // a null kiosk order
    QCOMPARE(Celda(t, 2, 14), QString("4"));
    QCOMPARE(Celda(t, 1, 7), QString("0")); // a null flag
    QCOMPARE(Celda(t, 2, 7), QString("1"));
    QCOMPARE(Celda(t, 2, 28), QString());

    ExportarCatalogoProductosF = new TExportarCatalogoProductosF();
    ExportarCatalogoProductosF->show();
    QTRY_VERIFY(ExportarCatalogoProductosF->GridExcel->isVisible());
    QCOMPARE(ExportarCatalogoProductosF->GridExcel->model()->rowCount(), 3);
    QCOMPARE(ExportarCatalogoProductosF->EtiquetaTotalValorInventario->text(), QString("Total Productos= 3"));
    QCOMPARE(ExportarCatalogoProductosF->EtiquetaSubPanelTituloForma->text(), QString("Exportar Productos"));
    // A cancelled dialog writes nothing and says nothing.
    QString propuesto;
    DialogosArchivo::GuardarXls = [&propuesto](QWidget*, const QString& p) {
        propuesto = p;
        return QString();
    };
    ExportarCatalogoProductosF->GrupoBotonCompartirClick();
    QTRY_VERIFY(!propuesto.isEmpty());
    QCOMPARE(propuesto, ReportesProductos::NombreArchivo("CatalogoProductos", QDate::currentDate()));
    QVERIFY(TMensajes::Historial.isEmpty());
    // A file that cannot be written says so.
    DialogosArchivo::GuardarXls = [](QWidget*, const QString&) { return QString("/no/existe/x.xls"); };
    ExportarCatalogoProductosF->GrupoBotonCompartirClick();
    QTRY_VERIFY(UltimoMensaje().startsWith("No se pudo escribir el archivo"));
    delete ExportarCatalogoProductosF;
}

void TstReportes::catalogoGuardadoYReimportado() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    // The workbook writes a missing number as 0 (as the grid shows it), and a missing flag as 0: a
    // catalogue that holds those as 0 already comes back exactly as it was.
    env.Sql("update Productos set Existencia = ifnull(Existencia, 0), pCompra = ifnull(pCompra, 0), "
            "precio = ifnull(precio, 0), precio2 = ifnull(precio2, 0), precio3 = ifnull(precio3, 0), "
            "precio4 = ifnull(precio4, 0), precio5 = ifnull(precio5, 0), "
            "porcentajeImpuesto = ifnull(porcentajeImpuesto, 0), IEPS = ifnull(IEPS, 0), maximo = "
            "ifnull(maximo, 0), "
            "minimo = ifnull(minimo, 0), manejaInventarios = ifnull(manejaInventarios, 0), "
            "requiereAutorizacionVenta = 0, manejaSeries = 0, esPaquete = 0, Recurrente = 0, caduca = 0, "
            "MostrarKioskoPV = 0, utilizaBascula = 0");
    const QString ruta = env.Carpeta() + "/catalogo.xls";
    ExportarCatalogoProductosF = new TExportarCatalogoProductosF();
    ExportarCatalogoProductosF->show();
    QTRY_VERIFY(ExportarCatalogoProductosF->GridExcel->isVisible());
    DialogosArchivo::GuardarXls = [&ruta](QWidget*, const QString&) { return ruta; };
    ExportarCatalogoProductosF->GrupoBotonCompartirClick();
    QTRY_COMPARE(UltimoMensaje(), QString("Proceso Concluido Exitosamente"));
    const TablaReporte t = ExportarCatalogoProductosF->Tabla();
    delete ExportarCatalogoProductosF;

    // Every cell as the grid shows it: texts equal, numbers equal in value.
    const QJsonArray filas = LeeLibroXlrd(ruta)[0][1].toArray();
    QCOMPARE(filas.size(), 4);
    for (int c = 0; c < 29; ++c)
        QCOMPARE(filas[0][c].toString(), t.Encabezados[c]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 29; ++c) {
            const CeldaReporte& g = t.Filas[r][c];
            const QJsonValue x = filas[r + 1][c];
            if (g.EsNumero)
                QCOMPARE(TDinero::DeDouble(x.toDouble()), g.Numero);
            else
                QCOMPARE(x.toString(), g.Texto);
        }

    // Imported back, the catalogue passes the header test and changes nothing (its products are in the
    // company's product currency and hold the other values the import writes on every product).
    env.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC) values (1, 1, 'PESO', 'MXN')");
    env.Sql("update Configura set monedaIDProductos = 1 where empresaID = 1");
    env.Sql("update Productos set moneda = 1, descuento = 0, Extra = 0, bonificaPuntos = 0, "
            "porcentajeBonificacion = 0, puntoReorden = 0, Peso = 0, Activo = 1 where empresaID = 1");
    const QString antes = Productos(env);
    HojaXls hoja;
    QString error;
    QVERIFY2(LeeHojaXls(ruta, hoja, error), qPrintable(error));
    hoja.Normaliza();
    QCOMPARE(DisenoImportacion::PruebaEncabezados(TipoImportacion::Productos, hoja.Filas[0]), QString());
    TImportacionExcel imp(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, hoja, 1, 1);
    imp.CargaCatalogos();
    while (!imp.Terminado())
        QVERIFY2(imp.ImportaLote(100), qPrintable(imp.Error()));
    QCOMPARE(Productos(env), antes);
}

void TstReportes::valorInventario() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Fixture(env);
    env.Sql("insert into Productos (empresaID, linea, clave, producto, unidad, Existencia, pCompra) values "
            "(1, 10, 'CERO', 'Sin stock', 20, 0, 5), (1, 10, 'NEG', 'Negativo', 20, -2, 5), "
            "(1, 10, 'GRATIS', 'Sin costo', 20, 5, null)");
    const TablaReporte t = ReportesProductos::ValorInventario(*ModuloDeDatos->ConexionBD, 1);
    QCOMPARE(t.Encabezados.size(), 12);
    QCOMPARE(t.Productos, 2);    // Arroz (inactive, listed) and Refresco; SIN has no stock
    QCOMPARE(t.Filas.size(), 3); // and the totals row
    QCOMPARE(Celda(t, 0, 1), QString("ARR"));
    QCOMPARE(Celda(t, 0, 6), QString("10.000000"));
    QCOMPARE(Celda(t, 1, 6), QString("30.000000"));
    QCOMPARE(Celda(t, 1, 9), QString("0.000000")); // no price 3
    QCOMPARE(Celda(t, 2, 5), QString("Totales"));
    QCOMPARE(Celda(t, 2, 6), QString("40.000000"));
    QCOMPARE(Celda(t, 2, 7), QString("3,823.500000")); // 4 × 30 + 3 × 1234.5
    QCOMPARE(t.Total, TDinero(40));

    ValorInventarioF = new TValorInventarioF();
    ValorInventarioF->show();
    QTRY_VERIFY(ValorInventarioF->GridExcel->isVisible());
    QCOMPARE(ValorInventarioF->EtiquetaTotalValorInventario->text(), QString("Total= $40.00"));
    delete ValorInventarioF;

    env.Sql("delete from Productos");
    env.Sql("insert into Productos (empresaID, linea, clave, producto, unidad, Existencia, pCompra) values "
            "(1, 10, 'A', 'A', 20, 1, 1234567.891)");
    ValorInventarioF = new TValorInventarioF();
    ValorInventarioF->show();
    QTRY_VERIFY(ValorInventarioF->GridExcel->isVisible());
    QCOMPARE(ValorInventarioF->EtiquetaTotalValorInventario->text(), QString("Total= $1,234,567.89"));
    delete ValorInventarioF;
}

void TstReportes::sinProductos() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    ExportarCatalogoProductosF = new TExportarCatalogoProductosF();
    ExportarCatalogoProductosF->show();
    QTRY_COMPARE(UltimoMensaje(), QString("No hubo registros de Productos"));
    QVERIFY(!ExportarCatalogoProductosF->GridExcel->isVisible());
    QCOMPARE(ExportarCatalogoProductosF->EtiquetaTotalValorInventario->text(), QString("Total Productos= 0"));
    delete ExportarCatalogoProductosF;
    ValorInventarioF = new TValorInventarioF();
    ValorInventarioF->show();
    QTRY_COMPARE(UltimoMensaje(), QString("No hubo registros de Productos"));
    QCOMPARE(ValorInventarioF->EtiquetaTotalValorInventario->text(), QString("Total= $0.00"));
    delete ValorInventarioF;
}

// Past 65,535 rows a report goes on in a second sheet under the header again, its rows read in place
// from the same table; a row shorter than the header leaves its last cells empty.
void TstReportes::reporteLargoEnVariasHojas() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("largo.xls");
    TablaReporte t;
    t.Encabezados = QStringList{"Clave", "Precio"};
    for (int i = 0; i < 65537; ++i)
        t.Filas.append({CeldaReporte::DeTexto(QStringLiteral("C%1 ñ").arg(i)),
                        CeldaReporte::DeNumero(TDinero::DeDouble(i + 0.5))});
    t.Filas.last().removeLast();
    QVERIFY(t.GuardaXls(ruta));
    const QJsonArray hojas = LeeLibroXlrd(ruta);
    QCOMPARE(hojas.size(), 2);
    QCOMPARE(hojas[1][0].toString(), QString("Hoja2"));
    const QJsonArray primera = hojas[0][1].toArray(), segunda = hojas[1][1].toArray();
    QCOMPARE(primera.size(), 65536);
    QCOMPARE(primera[65535][0].toString(), QString("C65534 ñ"));
    QCOMPARE(primera[65535][1].toDouble(), 65534.5);
    QCOMPARE(segunda.size(), 3);
    QCOMPARE(segunda[0][1].toString(), QString("Precio"));
    QCOMPARE(segunda[1][0].toString(), QString("C65535 ñ"));
    QCOMPARE(segunda[1][1].toDouble(), 65535.5);
    QCOMPARE(segunda[2][0].toString(), QString("C65536 ñ"));
    QCOMPARE(segunda[2][1].toString(), QString());
}

QTEST_MAIN(TstReportes)
#include "tst_reportes.moc"

// Both reports come in pages and are put in order by the client: the order is SQLite's own "Order by
// C.Linea, A.Producto, A.ID", across pages, for NULLs, empty texts, case, accents, characters past
// U+FFFF, a blob and equal descriptions.
void TstReportes::ordenComoSQLite() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql(
        "insert into Lineas (ID, empresaID, linea, padre) values (30, 3, 'Zeta', 0), (31, 3, 'Álamo', 0), "
        "(32, 3, 'zeta', 0), (33, 3, null, 0), (34, 3, '', 0), (35, 3, char(128512), 0), "
        "(36, 3, char(65533), 0), (37, 3, x'41', 0), (38, 3, 'Zeta ', 0)");
    // Line 39 has no row. More products than a page, a few per description.
    env.Sql("with recursive n(i) as (select 0 union all select i + 1 from n where i < 20004) "
            "insert into Productos (empresaID, linea, clave, producto, unidad, Existencia, pCompra) "
            "select 3, 30 + i % 10, printf('C%06d', i), case i % 7 when 0 then null when 1 then 'Ñu ' || (i "
            "% 50) "
            "when 2 then char(57344) || (i % 40) when 3 then char(128512) || (i % 40) else 'P' || (i % 900) "
            "end, 20, i % 3, 1 + i % 5 from n order by random()");
    env.Sql("insert into Productos (empresaID, linea, clave, producto, unidad) values (1, 30, 'OTRA', "
            "'Otra', 20)");
    const auto esperado = [&](const QString& donde) {
        QStringList claves;
        for (const auto& f :
             env.Sql("select A.clave from Productos A Left Join Lineas C On C.empresaID = A.empresaID and "
                     "C.id = A.linea where A.empresaID = 3 " +
                     donde + " order by C.linea, A.producto, A.ID")
                 .Filas)
            claves << f.value(0).toString();
        return claves;
    };
    const auto claves = [](const TablaReporte& t, int filas) {
        QStringList c;
        for (int i = 0; i < filas; ++i)
            c << t.Filas[i][1].Texto;
        return c;
    };
    const TablaReporte catalogo = ReportesProductos::CatalogoProductos(*ModuloDeDatos->ConexionBD, 3);
    QCOMPARE(catalogo.Productos, 20005);
    QCOMPARE(claves(catalogo, catalogo.Productos), esperado(QString()));
    const TablaReporte valor = ReportesProductos::ValorInventario(*ModuloDeDatos->ConexionBD, 3);
    const QStringList conValor = esperado("and ifnull(A.existencia, 0) > 0 and ifnull(A.pCompra, 0) > 0");
    QCOMPARE(valor.Productos, conValor.size());
    QCOMPARE(claves(valor, valor.Productos), conValor);
}

// A long report is read in id ranges on streams of their own. Whatever the server lets those streams do,
// the rows, or the error, are the ones a single stream gives (the reading inside a transaction keeps to
// the caller's stream), and the report's own streams are closed when it ends.
void TstReportes::lecturaEnParalelo_data() {
    QTest::addColumn<int>("flujosPorDireccion");
    QTest::addColumn<int>("conexionesPorDireccion");
    QTest::addColumn<int>("maxRespuesta");
    QTest::addColumn<QString>("error");
    const QString grande = "La respuesta excede el tamaño permitido por el servidor; pida menos filas";
    QTest::newRow("streams of their own") << 32 << 16 << (64 << 20) << QString();
    QTest::newRow("one stream per address") << 1 << 16 << (64 << 20) << QString();
    QTest::newRow("one connection per address") << 32 << 1 << (64 << 20) << QString();
    QTest::newRow("every page too large") << 32 << 16 << (256 << 10) << grande;
}

void TstReportes::lecturaEnParalelo() {
    QFETCH(int, flujosPorDireccion);
    QFETCH(int, conexionesPorDireccion);
    QFETCH(int, maxRespuesta);
    QFETCH(QString, error);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (40, 3, 'Uno', 0), (41, 3, 'Dos', 0), "
            "(42, 3, null, 0)");
    // Two companies' products interleaved, so each range also walks past the other's.
    env.Sql("with recursive n(i) as (select 0 union all select i + 1 from n where i < 41999) "
            "insert into Productos (empresaID, linea, clave, producto, unidad, Existencia, pCompra, precio) "
            "select 1 + 2 * (i % 2), 40 + i % 4, printf('C%06d', i), case i % 5 when 0 then null else "
            "'P' || (i % 700) end, 20, i % 3, 1 + i % 5, i / 7.0 from n");

    const auto servidor = env.OtroServidor([&](velantro::ConfiguracionServidor& cfg) {
        cfg.maxFlujosPorDireccion = std::size_t(flujosPorDireccion);
        cfg.maxConexionesPorDireccion = conexionesPorDireccion;
        cfg.maxRespuesta = std::size_t(maxRespuesta);
    });
    QVERIFY2(servidor->Inicia(), servidor->UltimoError().c_str());
    const std::unique_ptr<TConexionBD> propia = env.ConexionA(*servidor);
    TConexionBD& c = *propia;

    // The busy indicator is told on the user interface's thread only (it paints), about the whole wait.
    QVector<bool> avisos;
    std::atomic<int> fueraDeHilo{0};
    TConexionBD::FijaAvisoEspera([&](bool esperando) {
        if (QThread::currentThread() == qApp->thread())
            avisos << esperando;
        else
            ++fueraDeHilo;
    });
    const int esperaAviso = TConexionBD::EsperaAvisoMs;
    TConexionBD::EsperaAvisoMs = 0;
    const auto restaura = qScopeGuard([esperaAviso] {
        TConexionBD::FijaAvisoEspera({});
        TConexionBD::EsperaAvisoMs = esperaAviso;
    });

    using Reporte = TablaReporte (*)(TConexionBD&, int);
    for (const Reporte reporte :
         {&ReportesProductos::CatalogoProductos, &ReportesProductos::ValorInventario}) {
        const auto lee = [&](QString& mensaje) {
            QStringList celdas;
            try {
                for (const auto& f : reporte(c, 3).Filas) {
                    QStringList fila;
                    for (const CeldaReporte& x : f)
                        fila << x.Muestra();
                    celdas << fila.join('|');
                }
            } catch (const ErrorBD& e) {
                mensaje = e.mensaje();
            }
            return celdas;
        };
        QString mensaje, mensajeUno;
        const QStringList filas = lee(mensaje);
        QStringList unFlujo;
        {
            TTransaccionBD t(c);
            unFlujo = lee(mensajeUno);
        }
        QCOMPARE(mensaje, error);
        QCOMPARE(mensajeUno, error);
        QCOMPARE(filas.size(), unFlujo.size());
        QVERIFY(filas == unFlujo);
        if (error.isEmpty())
            QVERIFY(filas.size() > 10000); // of 21,000 products, more than a page: read in ranges
        QCOMPARE(servidor->FlujosAbiertos(), std::size_t(1));
    }
    QCOMPARE(fueraDeHilo.load(), 0);
    QVERIFY(!avisos.isEmpty());
    for (int i = 0; i < avisos.size(); ++i)
        QCOMPARE(avisos[i], i % 2 == 0);
    c.SetConnected(false);
    servidor->Detiene();
}
