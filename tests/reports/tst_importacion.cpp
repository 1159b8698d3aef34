// The Excel import without a window: the number test, the header test and the cell treatments as
// tables, then workbooks made by python3-xlwt imported into a fresh database.
#include <QtTest>

#include "LibrosPrueba.h"
#include "TEntornoPrueba.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TMotorVenta.h"
#include "reports/logic/DisenoImportacion.h"
#include "reports/logic/LectorXls.h"
#include "reports/logic/TImportacionExcel.h"
#include "sales/logic/FuenteProductosBD.h"

namespace {

// The headers come from the importer's own layout, in its column order, so an index in this list
// is also the column's position in the sheet: 0 is column A.
QStringList Encabezados(TipoImportacion t) {
    QStringList r;
    for (const ColumnaDiseno& c : DisenoImportacion::Columnas(t))
        r << c.Encabezado;
    return r;
}

// Builds one row by looking up each header in the map. A header with no entry gives a JSON null,
// which is a blank cell in the sheet. A map key that matches no header is dropped silently, so a
// mistyped key in a test shows up as a blank cell and not as an error.
QJsonArray Fila(const QStringList& encabezados, const QMap<QString, QJsonValue>& celdas, int columnas) {
    QJsonArray f;
    for (int i = 0; i < columnas; ++i)
        f.append(i < encabezados.size() && celdas.contains(encabezados[i]) ? celdas[encabezados[i]]
                                                                           : QJsonValue());
    return f;
}

// A workbook of one kind: the header row, then one row per map of header to cell.
HojaXls Libro(const QString& carpeta, TipoImportacion t, const QVector<QMap<QString, QJsonValue>>& filas,
              const QString& extra = QString()) {
    QStringList enc = Encabezados(t);
    // The extra header goes after the layout's columns, so the positions of those columns do not
    // move.
    if (!extra.isEmpty())
        enc << extra;
    QJsonArray todo;
    QJsonArray cabecera;
    for (const QString& e : enc)
        cabecera.append(e);
    todo.append(cabecera);
    // Rows are made as wide as the header row, extra column included. The header is row 1 of the
    // sheet, so filas[0] is the row that messages call "Renglón 2".
    for (const auto& f : filas)
        todo.append(Fila(enc, f, enc.size()));
    // The name is fixed, so a second call with the same folder writes over the first workbook.
    // Sheets returned earlier stay usable because their cells were already read into memory.
    const QString ruta = carpeta + "/libro.xls";
    HojaXls hoja;
    QString error;
    // The workbook goes through a real file and the importer's own reader, so the tests see cells
    // as the reader turns them into text. A failure here is only printed; the caller still gets
    // the sheet as it stands, and its own checks have to notice.
    if (!CreaLibroXlwt(ruta, todo) || !LeeHojaXls(ruta, hoja, error))
        qWarning() << "workbook not made" << error;
    hoja.Normaliza();
    return hoja;
}

// What the import wrote: every product row of company 1 as text, by clave.
QString Productos(TEntornoPrueba& env) {
    QStringList r;
    // Taking every column, id included, makes the text a full snapshot: a product deleted and
    // added again would differ by its id. The order is fixed so that two snapshots can be compared
    // as plain text.
    const TResultadoBD res = env.Sql("select * from Productos where empresaID = 1 order by clave, id");
    for (const auto& f : res.Filas) {
        QStringList campos;
        // NULL is written as a word because toString would turn both NULL and an empty text into
        // nothing, and a change from one to the other would not show.
        for (const QVariant& v : f)
            campos << (v.isNull() ? "NULL" : v.toString());
        r << campos.join("|");
    }
    return r.join("\n");
}

// The company's peso as its product currency, as every company set up gets it.
void MonedaProductos(TEntornoPrueba& env) {
    // The currency is added only when company 1 has none, so calling this before each import is
    // harmless. The id 3 is the value that later checks expect in Productos.moneda.
    env.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta, multiplica) select 3, 1, 'PESO MEXICANO', 'MXN', 1, 1, 1 where not exists "
            "(select 1 from Monedas where empresaID = 1)");
    // Only an unset currency, NULL or 0, is filled in; one already chosen is kept.
    env.Sql("update Configura set monedaIDProductos = 3 where empresaID = 1 and ifnull(monedaIDProductos, 0) "
            "= 0");
}

// Runs a whole import for company 1 in batches of lote rows and stops at the first batch that
// fails. The text in error is written only on failure. The importer is local to this function, so
// tests that check NoLeidos, MensajeFin or Siguiente build their own.
bool Importa(TEntornoPrueba& env, TipoImportacion t, const HojaXls& hoja, QString* error = nullptr,
             int lote = 100) {
    // Product rows that add a product are refused while the company has no product currency, so it
    // is set before the import. The test of that refusal must therefore not come through here.
    if (t == TipoImportacion::Productos)
        MonedaProductos(env);
    TImportacionExcel imp(*ModuloDeDatos->ConexionBD, t, hoja, 1, 1);
    // The catalogs are loaded once, before the first batch, and the batches that follow work from
    // them.
    imp.CargaCatalogos();
    while (!imp.Terminado())
        if (!imp.ImportaLote(lote)) {
            if (error)
                *error = imp.Error();
            return false;
        }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Tests that use the database make their own
// TEntornoPrueba, so none depends on rows left by another or on the order of the slots.
class TstImportacion : public QObject {
    Q_OBJECT
private slots:
    void esNumerico_data();
    void esNumerico();
    void encabezados_data();
    void encabezados();
    void tratamientos_data();
    void tratamientos();
    void valoresNoLeidosSeNombran();
    void lecturaYNormalizacion();
    void productosAltaYActualizacion();
    void catalogosDeProductos();
    void clientesYProveedores();
    void renglonFallido_data();
    void renglonFallido();
    void productoImportadoSeVende();
    void sinMonedaDeProductos();
};

void TstImportacion::esNumerico_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numerico");
    QTest::newRow("entero") << "12" << true;
    QTest::newRow("decimal") << "1234.5" << true;
    QTest::newRow("signo") << "-0.25" << true;
    QTest::newRow("más") << "+3" << true;
    QTest::newRow("exponente") << "1.5E+3" << true;
    QTest::newRow("exponente minúscula") << "2e-2" << true;
    // Blanks are accepted before the number but not after it, as the next row shows. The cell
    // treatments keep the same difference: "  7" is read as 7 and "7 " is not read.
    QTest::newRow("blancos al inicio") << "   15" << true;
    QTest::newRow("blanco al final") << "15 " << false;
    QTest::newRow("miles") << "1,500.00" << false;
    QTest::newRow("moneda") << "$15" << false;
    QTest::newRow("vacío") << "" << false;
    QTest::newRow("texto") << "Sí" << false;
    QTest::newRow("dos puntos") << "1.2.3" << false;
    QTest::newRow("exponente sin dígitos") << "1e" << false;
    // In a regular expression a closing $ also matches just before a final line break, so a
    // pattern anchored that way would wrongly take this text.
    QTest::newRow("salto de línea al final") << "15\n" << false;
}

void TstImportacion::esNumerico() {
    QFETCH(QString, texto);
    QFETCH(bool, numerico);
    QCOMPARE(DisenoImportacion::EsNumerico(texto), numerico);
}

void TstImportacion::encabezados_data() {
    // The type is held as a number and cast back in the test: 0 is customers, 1 products and 2
    // suppliers. A position of -1 leaves the headers as the layout gives them.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("texto"); // replaces the header at the position
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("clientes tal cual") << 0 << -1 << ""
                                       << "";
    QTest::newRow("minúsculas pasan") << 0 << 1 << "nombre"
                                      << "";
    QTest::newRow("mezcla pasa") << 2 << 17 << "Email"
                                 << "";
    // Case is ignored but accents are not: "Línea" does not stand for LINEA, and the message names
    // the header that was expected, not the one found.
    QTest::newRow("acento falla") << 1 << 0 << "Línea"
                                  << "No existe la columna llamada LINEA";
    QTest::newRow("blanco final falla") << 1 << 1 << "CLAVE "
                                        << "No existe la columna llamada CLAVE";
    QTest::newRow("falta la última") << 2 << 17 << ""
                                     << "No existe la columna llamada EMAIL";
    // The product layout fills positions 0 to 27, so 28 is the header the test appends. Its text
    // is free, because the check stops at the layout's own columns.
    QTest::newRow("proveedor libre") << 1 << 28 << "Cualquiera"
                                     << "";
}

void TstImportacion::encabezados() {
    QFETCH(int, tipo);
    QFETCH(int, posicion);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    const TipoImportacion t = static_cast<TipoImportacion>(tipo);
    QStringList enc = Encabezados(t);
    // Adding one header past the layout proves for each type that an extra column does no harm,
    // and gives the free-header row a position to replace.
    enc << "Proveedor";
    if (posicion >= 0)
        enc[posicion] = texto;
    QCOMPARE(DisenoImportacion::PruebaEncabezados(t, enc), mensaje);
}

void TstImportacion::tratamientos_data() {
    QTest::addColumn<int>("trato");
    QTest::addColumn<QString>("celda");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("error");
    // The two flags have different results. With error the row cannot be imported and the run
    // stops; with noLeido the value is left out, the row is stored and the user is told at the
    // end.
    QTest::addColumn<bool>("noLeido"); // a number cell whose text is told to the user as not read
    const int texto = int(TratoCelda::Texto), numero = int(TratoCelda::Numero),
              entero = int(TratoCelda::Entero), bandera = int(TratoCelda::Bandera);
    // The text is exactly 10 characters with its blanks, 2 + 7 + 1, which is the length limit set
    // in the test. It shows that nothing is trimmed and that the limit itself still fits.
    QTest::newRow("texto tal cual") << texto << "  O'Brien " << QVariant("  O'Brien ") << false << false;
    QTest::newRow("texto cortado") << texto << QString(12, 'x') << QVariant(QString(10, 'x')) << false
                                   << false;
    // An empty cell gives an invalid value and not an empty text. The import relies on this to
    // leave a stored value alone when the cell is blank.
    QTest::newRow("texto vacío") << texto << "" << QVariant() << false << false;
    QTest::newRow("número") << numero << "1234.5" << QVariant(1234.5) << false << false;
    QTest::newRow("número con blancos al inicio") << numero << "  7" << QVariant(7.0) << false << false;
    QTest::newRow("número con miles") << numero << "1,500.00" << QVariant() << false << true;
    QTest::newRow("número con coma decimal") << numero << "24,50" << QVariant() << false << true;
    QTest::newRow("número con blanco final") << numero << "7 " << QVariant() << false << true;
    // A cell of blanks counts as empty, so it is not reported as unread, while "7 " is, because it
    // holds something the user meant to enter.
    QTest::newRow("número sólo blancos") << numero << "   " << QVariant() << false << false;
    QTest::newRow("número vacío") << numero << "" << QVariant() << false << false;
    // This is well formed as a number but too large, so it is treated like unreadable text. The
    // next row holds the largest size shown to pass, 100000000000.
    QTest::newRow("número fuera de rango") << numero << "1e13" << QVariant() << false << true;
    QTest::newRow("número en el tope")
        << numero << "100000000000" << QVariant(100000000000.0) << false << false;
    QTest::newRow("entero") << entero << "3" << QVariant(3) << false << false;
    // A whole-number column does not round or cut: 1.5 is an error, unlike a bad decimal number,
    // which is only reported.
    QTest::newRow("entero con decimales") << entero << "1.5" << QVariant() << true << false;
    QTest::newRow("bandera 1") << bandera << "1" << QVariant(1) << false << false;
    QTest::newRow("bandera 0") << bandera << "0" << QVariant(0) << false << false;
    // For a flag a number other than 1, such as this 2, becomes 0. A word such as "Sí" is not
    // converted at all and is reported as unread.
    QTest::newRow("bandera 2") << bandera << "2" << QVariant(0) << false << false;
    QTest::newRow("bandera Sí") << bandera << "Sí" << QVariant() << false << true;
}

void TstImportacion::tratamientos() {
    QFETCH(int, trato);
    QFETCH(QString, celda);
    QFETCH(QVariant, valor);
    QFETCH(bool, error);
    QFETCH(bool, noLeido);
    ColumnaDiseno c;
    c.Encabezado = "X";
    c.Columna = "x";
    c.Trato = static_cast<TratoCelda>(trato);
    c.Largo = 10;
    QString e;
    // It starts as true so that the rows expecting false prove that Valor clears the flag itself.
    bool sinLeer = true;
    const QVariant v = DisenoImportacion::Valor(c, celda, &e, &sinLeer);
    // Validity is compared first because an invalid QVariant also turns into an empty text. The
    // values are then compared as text, so that the numeric type Valor chooses does not matter.
    QCOMPARE(v.isValid(), valor.isValid());
    if (valor.isValid())
        QCOMPARE(v.toString(), valor.toString());
    QCOMPARE(!e.isEmpty(), error);
    QCOMPARE(sinLeer, noLeido);
}

// Prices written with a decimal comma are not read: the rows are stored without them, and the end of
// the run names each row, column and value instead of a plain success.
void TstImportacion::valoresNoLeidosSeNombran() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    QVector<QMap<QString, QJsonValue>> filas;
    filas.append({{"CLAVE", "A1"}, {"DESCRIPCION", "BIEN"}, {"PRECIO1", 10}});
    QMap<QString, QJsonValue> coma{{"CLAVE", "A2"}, {"DESCRIPCION", "COMA"}};
    for (const char* p : {"PRECIO1", "PRECIO2", "PRECIO3", "PRECIO4", "PRECIO5"})
        coma[p] = "24,50";
    filas.append(coma);
    filas.append({{"CLAVE", "A3"}, {"DESCRIPCION", "OTRA"}, {"COSTO", "12 pesos"}});
    const HojaXls hoja = Libro(env.Carpeta(), TipoImportacion::Productos, filas);
    // This test builds the importer itself, to read NoLeidos afterwards, so it also has to set the
    // currency that Importa would have set.
    MonedaProductos(env);
    TImportacionExcel imp(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, hoja, 1, 1);
    imp.CargaCatalogos();
    // With three rows and batches of two, the unread cells fall in different batches: A2 in the
    // first and A3 in the second. The list must therefore build up over the whole run.
    while (!imp.Terminado())
        QVERIFY2(imp.ImportaLote(2), qPrintable(imp.Error()));
    QCOMPARE(env.Valor("select count(*) from Productos where empresaID = 1").toInt(), 3);
    QVERIFY(env.Valor("select precio from Productos where clave = 'A2'").isNull());
    // Five prices of A2 and the cost of A3 make six entries. A2 is the second data row, so with
    // the header it is row 3, and Q is the sheet column of PRECIO1.
    QCOMPARE(imp.NoLeidos().size(), 6);
    QCOMPARE(imp.NoLeidos().first(), QString::fromUtf8("Renglón 3, PRECIO1 (Q): \"24,50\""));
    QCOMPARE(imp.NoLeidos().last(), QString::fromUtf8("Renglón 4, COSTO (G): \"12 pesos\""));
    QCOMPARE(imp.MensajeFin(),
             QString::fromUtf8("Proceso concluido con Éxito, pero estos valores no se leyeron como números y "
                               "se guardaron sin ellos: ") +
                 imp.NoLeidos().join("; "));

    // Nothing left unread, the end reads as before.
    const TImportacionExcel limpia(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, hoja, 1, 1);
    // This importer has not run a batch, so its list of unread values is empty and the message has
    // no second part.
    QCOMPARE(limpia.MensajeFin(), QString::fromUtf8("Proceso concluido con Éxito"));
}

void TstImportacion::lecturaYNormalizacion() {
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/n.xls";
    // A sheet that starts at B2: the empty top-left cell drops the first row, then the first column.
    QVERIFY(CreaLibroXlwt(ruta,
                          QJsonArray{QJsonArray{"NOMBRE", "PRECIO"}, QJsonArray{"Ñandú", 1234.5},
                                     QJsonArray{QJsonValue(), 7501234567890.0}},
                          1, 1));
    HojaXls hoja;
    QString error;
    QVERIFY2(LeeHojaXls(ruta, hoja, error), qPrintable(error));
    hoja.Normaliza();
    QCOMPARE(hoja.FilasQuitadas, 1);
    QCOMPARE(hoja.ColumnasQuitadas, 1);
    QCOMPARE(hoja.Celda(0, 0), QString("NOMBRE"));
    QCOMPARE(hoja.Celda(1, 0), QString("Ñandú"));
    QCOMPARE(hoja.Celda(1, 1), QString("1234.5"));
    // A number this long must come back with all its digits and no exponent, since bar codes are
    // often typed as numbers in a sheet.
    QCOMPARE(hoja.Celda(2, 1), QString("7501234567890"));
    // The blank cell inside the data reads as an empty text. Only the empty row and column at the
    // edge were removed, so the other cells of this row keep their place.
    QCOMPARE(hoja.Celda(2, 0), QString());
    QVERIFY(!LeeHojaXls(dir.path() + "/no-existe.xls", hoja, error));
}

void TstImportacion::productosAltaYActualizacion() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    QVector<QMap<QString, QJsonValue>> filas;
    for (int i = 0; i < 7; ++i)
        filas.append({{"LINEA", "Abarrotes"},
                      {"CLAVE", QString("P%1").arg(i)},
                      {"DESCRIPCION", QString("Café d'Olla %1").arg(i)},
                      {"UNIDAD", "PIEZA"},
                      {"EXISTENCIA", 10 + i},
                      {"COSTO", 2.5},
                      {"INVENTARIABLE", 1},
                      {"ORDEN", i},
                      {"PRECIO1", 12.75},
                      {"IVA", 16},
                      {"CODIGOBARRA", "750100000000" + QString::number(i)}});
    filas[2]["LIMITE"] = 0; // not a column of the layout: ignored
    // P3 has no price in the workbook. It is stored as NULL now, and later serves to show that a
    // blank cell does not overwrite a price set in the shop.
    filas[3].remove("PRECIO1");
    const HojaXls hoja = Libro(env.Carpeta(), TipoImportacion::Productos, filas);
    QCOMPARE(DisenoImportacion::PruebaEncabezados(TipoImportacion::Productos, hoja.Filas[0]), QString());
    // Seven rows in batches of three take three calls, with one row in the last, so the result
    // cannot depend on everything fitting in one batch.
    QVERIFY(Importa(env, TipoImportacion::Productos, hoja, nullptr, 3));
    QCOMPARE(env.Valor("select count(*) from Productos where empresaID = 1").toInt(), 7);
    QCOMPARE(env.Valor("select producto from Productos where clave = 'P1'").toString(),
             QString("Café d'Olla 1"));
    QCOMPARE(env.Valor("select Activo from Productos where clave = 'P1'").toInt(), 1);
    QVERIFY(env.Valor("select precio from Productos where clave = 'P3'").isNull());
    QCOMPARE(env.Valor("select codigoBarra from Productos where clave = 'P6'").toString(),
             QString("7501000000006"));
    // The seven rows name the same line in three different batches, so a line created by one batch
    // must be known to the next.
    QCOMPARE(env.Valor("select count(*) from Lineas where empresaID = 1").toInt(), 1);

    // Importing the same workbook again changes nothing.
    const QString antes = Productos(env);
    // This run uses one batch of 100 in place of batches of three, so the equal snapshots also
    // show that batch size does not change the result.
    QVERIFY(Importa(env, TipoImportacion::Productos, hoja));
    QCOMPARE(Productos(env), antes);
    // The shop changes what the workbook does not carry: the update writes the import's fixed values
    // again (a deactivated product comes back), and leaves alone what the workbook has no column for and
    // a blank cell.
    env.Sql(
        "update Productos set descuento = 5, bonificaPuntos = 1, porcentajeBonificacion = 2, Peso = 1.5, "
        "puntoReorden = 4, activo = 0, Productos1 = 'nota', AreaComida = 3, precio = 99 where clave = 'P3'");
    QVERIFY(Importa(env, TipoImportacion::Productos, hoja));
    // The first five values go back to 0, activo to 1 and moneda to 3, while the note, AreaComida
    // and the price of 99 survive. SQLite's %g prints NULL as 0, so those zeros do not tell the
    // two apart.
    QCOMPARE(
        env.Valor(
               "select printf('%g|%g|%g|%g|%g|%g|%g|%s|%g|%g', descuento, bonificaPuntos, "
               "porcentajeBonificacion, Peso, puntoReorden, activo, moneda, Productos1, AreaComida, precio) "
               "from Productos where clave = 'P3'")
            .toString(),
        QString("0|0|0|0|0|1|3|nota|3|99"));

    // A changed cell updates its column; EXISTENCIA replaces the stock.
    filas[0]["EXISTENCIA"] = 3;
    filas[0]["DESCRIPCION"] = "Nuevo nombre";
    QVERIFY(
        Importa(env, TipoImportacion::Productos, Libro(env.Carpeta(), TipoImportacion::Productos, filas)));
    QCOMPARE(env.Valor("select Existencia from Productos where clave = 'P0'").toDouble(), 3.0);
    QCOMPARE(env.Valor("select producto from Productos where clave = 'P0'").toString(),
             QString("Nuevo nombre"));
    // The count is still 7 because rows are matched by CLAVE: P0 was updated with its new name and
    // not added again.
    QCOMPARE(env.Valor("select count(*) from Productos where empresaID = 1").toInt(), 7);
}

void TstImportacion::catalogosDeProductos() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Lineas (empresaID, linea, padre) values (1, 'BEBIDAS', 0)");
    env.Sql("insert into Unidades (empresaID, unidad, claveSAT) values (1, 'KILO', 'KGM')");
    const int bebidas = env.Valor("select ID from Lineas where linea = 'BEBIDAS'").toInt();
    const int kilo = env.Valor("select id from Unidades where unidad = 'KILO'").toInt();
    const QString largo = QString(60, 'L');
    // Rows A to C name the same things in different case, accented letters included. D has a name
    // longer than the column takes, E has no line, and the last row has no CLAVE.
    const QVector<QMap<QString, QJsonValue>> filas{
        {{"LINEA", "bebidas"}, {"CLAVE", "A"}, {"UNIDAD", "kilo"}, {"Proveedor", "Don José"}},
        {{"LINEA", "Lácteos"}, {"CLAVE", "B"}, {"UNIDAD", "Litro"}, {"Proveedor", "don josé"}},
        {{"LINEA", "LÁCTEOS"}, {"CLAVE", "C"}, {"UNIDAD", "LITRO"}},
        {{"LINEA", largo}, {"CLAVE", "D"}},
        {{"UNIDAD", "kilo"}, {"CLAVE", "E"}},
        {{"LINEA", "Sin clave"}, {"UNIDAD", "CAJA"}, {"Proveedor", "Otro"}}};
    const HojaXls hoja = Libro(env.Carpeta(), TipoImportacion::Productos, filas, "Proveedor");
    MonedaProductos(env);
    TImportacionExcel imp(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, hoja, 1, 1);
    imp.CargaCatalogos();
    // The names the batch creates and its rows go in one request.
    const quint64 antes = TConexionBD::Solicitudes();
    QVERIFY2(imp.ImportaLote(100), qPrintable(imp.Error()));
    QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
    QVERIFY(imp.Terminado());
    QCOMPARE(env.Valor("select linea from Productos where clave = 'A'").toInt(), bebidas);
    QCOMPARE(env.Valor("select unidad from Productos where clave = 'A'").toInt(), kilo);
    // The line keeps the spelling of the first row that named it, "Lácteos", and the row with
    // "LÁCTEOS" points to the same record.
    const int lacteos = env.Valor("select ID from Lineas where linea = 'Lácteos'").toInt();
    QVERIFY(lacteos > bebidas);
    QCOMPARE(env.Valor("select linea from Productos where clave = 'C'").toInt(), lacteos);
    // SQLite's own lower() changes only ASCII letters, so Á would stay as it is. The underscore
    // matches either form of the letter, and a duplicate would be counted.
    QCOMPARE(env.Valor("select count(*) from Lineas where lower(linea) like 'l_cteos'").toInt(), 1);
    // The 60 letters are cut to 50 before the line is stored, and the product still points to that
    // line.
    QCOMPARE(env.Valor("select linea from Lineas where ID = (select linea from Productos where clave = 'D')")
                 .toString(),
             QString(50, 'L'));
    QCOMPARE(env.Valor("select linea from Productos where clave = 'E'").toInt(), 0);
    QCOMPARE(env.Valor("select unidad from Productos where clave = 'E'").toInt(), kilo);
    // A unit created by the import gets H87 as its claveSAT, while an existing one such as KILO is
    // used by its id.
    QCOMPARE(env.Valor("select claveSAT from Unidades where unidad = 'Litro'").toString(), QString("H87"));
    // A row without CLAVE writes no product but creates what it names.
    QCOMPARE(env.Valor("select count(*) from Productos where empresaID = 1").toInt(), 5);
    QCOMPARE(env.Valor("select count(*) from Lineas where linea = 'Sin clave'").toInt(), 1);
    QCOMPARE(env.Valor("select count(*) from Unidades where unidad = 'CAJA'").toInt(), 1);
    // "Don José" and "don josé" are one supplier, and "Otro" comes from the row without CLAVE, so
    // there are two.
    QCOMPARE(env.Valor("select count(*) from Proveedores where empresaID = 1").toInt(), 2);
    // Suppliers created from a product row are marked with -1 here; those brought by the supplier
    // import get 1, as the last check of the next test shows.
    QCOMPARE(env.Valor("select esHombre from Proveedores where nombre = 'Don José'").toInt(), -1);
}

void TstImportacion::clientesYProveedores() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const int jalisco = env.Valor("select id from Estados where estado = 'JALISCO'").toInt();
    // The first two rows share a name but not an RFC, so they must stay two customers. The third
    // has no RFC and an unreadable limit, and the fourth has only a state and so writes no
    // customer.
    const QVector<QMap<QString, QJsonValue>> filas{
        {{"NOMBRE", "Ana O'Neil"}, {"RFC", "AAA010101AAA"}, {"ESTADO", "jalisco"}, {"LIMITECREDITO", 1500}},
        {{"NOMBRE", "Ana O'Neil"}, {"RFC", "BBB010101BBB"}, {"ESTADO", "Nueva Galicia"}, {"PRECIOVENTA", 3}},
        {{"NOMBRE", "Sin RFC"}, {"LIMITECREDITO", "1,500.00"}},
        {{"ESTADO", "Sólo Estado"}}};
    const HojaXls hoja = Libro(env.Carpeta(), TipoImportacion::Clientes, filas);
    QVERIFY(Importa(env, TipoImportacion::Clientes, hoja));
    QCOMPARE(
        env.Valor("select count(*) from Clientes where empresaID = 1 and nombre = 'Ana O''Neil'").toInt(), 2);
    QCOMPARE(env.Valor("select estado from Clientes where rfc = 'AAA010101AAA'").toInt(), jalisco);
    // The first row leaves PRECIOVENTA blank and a new customer then gets 1; the second row gives
    // 3, which is kept.
    QCOMPARE(env.Valor("select precioVenta from Clientes where rfc = 'AAA010101AAA'").toInt(), 1);
    QCOMPARE(env.Valor("select precioVenta from Clientes where rfc = 'BBB010101BBB'").toInt(), 3);
    QCOMPARE(env.Valor("select pais from Clientes where rfc = 'BBB010101BBB'").toString(), QString("MÉXICO"));
    // A state that is not in the catalog is created with XXX as its claveSAT, and the customer is
    // linked to it.
    QCOMPARE(env.Valor("select claveSAT from Estados where estado = 'Nueva Galicia'").toString(),
             QString("XXX"));
    QCOMPARE(env.Valor("select estado from Clientes where rfc = 'BBB010101BBB'").toInt(),
             env.Valor("select id from Estados where estado = 'Nueva Galicia'").toInt());
    QCOMPARE(env.Valor("select count(*) from Estados where estado = 'Sólo Estado'").toInt(), 1);
    QVERIFY(env.Valor("select limiteCredito from Clientes where nombre = 'Sin RFC'").isNull());

    // Again, with the stored limit changed: a blank or unusable cell leaves it, and nothing is added.
    env.Sql("update Clientes set limiteCredito = 800, puntos = 25 where nombre = 'Sin RFC'");
    const int antes = env.Valor("select count(*) from Clientes").toInt();
    QVERIFY(Importa(env, TipoImportacion::Clientes, hoja));
    // An equal total means that each customer was found again, including the one without an RFC
    // and the two that share a name.
    QCOMPARE(env.Valor("select count(*) from Clientes").toInt(), antes);
    QCOMPARE(env.Valor("select limiteCredito from Clientes where nombre = 'Sin RFC'").toDouble(), 800.0);
    QCOMPARE(env.Valor("select puntos from Clientes where nombre = 'Sin RFC'").toDouble(), 25.0);
    QCOMPARE(env.Valor("select count(*) from Estados where estado = 'Nueva Galicia'").toInt(), 1);

    // Suppliers share the steps, in their own table.
    const QVector<QMap<QString, QJsonValue>> proveedores{
        {{"NOMBRE", "Distribuidora"}, {"RFC", "DIS"}, {"ESTADO", "COLIMA"}, {"EMAIL", "a@b.mx"}}};
    const HojaXls hp = Libro(env.Carpeta(), TipoImportacion::Proveedores, proveedores);
    QVERIFY(Importa(env, TipoImportacion::Proveedores, hp));
    // The second run must find the supplier stored by the first, so the count below stays at 1.
    QVERIFY(Importa(env, TipoImportacion::Proveedores, hp));
    QCOMPARE(env.Valor("select count(*) from Proveedores where nombre = 'Distribuidora'").toInt(), 1);
    QCOMPARE(env.Valor("select email from Proveedores where nombre = 'Distribuidora'").toString(),
             QString("a@b.mx"));
    QCOMPARE(env.Valor("select esHombre from Proveedores where nombre = 'Distribuidora'").toInt(), 1);
}

void TstImportacion::renglonFallido_data() {
    // Two kinds of failure are tried on the same row: a cell the importer cannot convert, whose
    // message names the column, and a row the database refuses, whose message can name only the
    // row.
    QTest::addColumn<QString>("mala");    // what makes row 4 (grid row 3) fail
    QTest::addColumn<QString>("mensaje"); // the start of the message
    QTest::newRow("entero con decimales") << "orden"
                                          << "Renglón 4, columna ORDEN (O): se esperaba";
    QTest::newRow("sentencia rechazada") << "trigger"
                                         << "Renglón 4: ";
}

void TstImportacion::renglonFallido() {
    QFETCH(QString, mala);
    QFETCH(QString, mensaje);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The trigger makes SQLite reject just the insert of P2, so the failure arises while the batch
    // is being written and not while its cells are read.
    if (mala == "trigger")
        env.Sql("create trigger rechaza before insert on Productos when new.clave = 'P2' "
                "begin select raise(abort, 'clave rechazada'); end");
    QVector<QMap<QString, QJsonValue>> filas;
    for (int i = 0; i < 5; ++i)
        filas.append({{"CLAVE", QString("P%1").arg(i)}, {"LINEA", QString("L%1").arg(i)}, {"ORDEN", i}});
    if (mala == "orden")
        filas[2]["ORDEN"] = 1.5;
    QString error;
    // The batch size of 10 puts the five rows in one batch, so the failure comes in the middle of
    // it. P0 and P1 must still be stored, and P3 and P4 must not.
    QVERIFY(!Importa(env, TipoImportacion::Productos, Libro(env.Carpeta(), TipoImportacion::Productos, filas),
                     &error, 10));
    QVERIFY2(error.startsWith(mensaje), qPrintable(error));
    // group_concat promises no order of its own, so the inner query sorts the rows first.
    QCOMPARE(
        env.Valor("select group_concat(clave) from (select clave from Productos order by clave)").toString(),
        QString("P0,P1"));
    // The lines go in with the rows that use them: none for the refused row or the rows after it.
    QCOMPARE(
        env.Valor("select group_concat(linea) from (select linea from Lineas order by linea)").toString(),
        QString("L0,L1"));
}

// A product the workbook brings is at once in the company's currency, so a sale adds it.
void TstImportacion::productoImportadoSeVende() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const QVector<QMap<QString, QJsonValue>> filas{{{"LINEA", "ABARROTES"},
                                                    {"CLAVE", "N0001"},
                                                    {"DESCRIPCION", "Nuevo"},
                                                    {"UNIDAD", "PIEZA"},
                                                    {"PRECIO1", 12.5},
                                                    {"INVENTARIABLE", 0},
                                                    {"CODIGOBARRA", "7500000000001"}}};
    QVERIFY(
        Importa(env, TipoImportacion::Productos, Libro(env.Carpeta(), TipoImportacion::Productos, filas)));
    // The currency set by the helper reaches the new product although the workbook has no column
    // for it.
    QCOMPARE(env.Valor("select moneda from Productos where clave = 'N0001'").toInt(), 3);
    FuenteProductosBD fuente(ModuloDeDatos->ConexionBD, 1);
    TMotorVenta motor(TPerfilMotor::Para(TipoCarrito::Venta), &fuente);
    // The workbook gives no stock, so sales without stock are allowed here and the result depends
    // on the currency and the price alone.
    motor.PermiteSinExistencias = true;
    const TResultadoAlta alta = motor.AgregaPorCodigo("7500000000001");
    QVERIFY(alta.Encontrado);
    // The price is compared as TDinero built from text, which avoids comparing floating-point
    // values.
    QCOMPARE(motor.Detalles().Renglon(alta.Indice).Precio, TDinero::DeTexto("12.5"));
}

// Without a product currency the rows are refused with a message and nothing is written: a product
// of currency 0 would be found by the searches and refused by every sale.
void TstImportacion::sinMonedaDeProductos() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const HojaXls hoja = Libro(env.Carpeta(), TipoImportacion::Productos,
                               {{{"LINEA", "NUEVA"}, {"CLAVE", "N0001"}, {"DESCRIPCION", "Nuevo"}}});
    // Importa would set the currency first, so the importer is built directly here.
    TImportacionExcel imp(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, hoja, 1, 1);
    imp.CargaCatalogos();
    QVERIFY(!imp.ImportaLote(100));
    QVERIFY2(imp.Error().startsWith("Renglón 2: La empresa no tiene definida la Moneda de los Productos"),
             qPrintable(imp.Error()));
    QCOMPARE(env.Valor("select count(*) from Productos").toInt(), 0);
    // The line named by the refused row is not created either: catalog names are stored together
    // with the row that uses them.
    QCOMPARE(env.Valor("select count(*) from Lineas").toInt(), 0);
    // Siguiente counts grid rows from 0 with the header as row 0, so 1 is the first data row, the
    // one called "Renglón 2" in the message.
    QCOMPARE(imp.Siguiente(), 1); // no row was stored

    // A stored product is still updated, and keeps its currency; the first row that would add a
    // product stops the run there.
    env.Sql(
        "insert into Productos (empresaID, clave, producto, moneda, activo) values (1, 'S1', 'VIEJO', 7, 1)");
    // The first row updates S1, the second would add a product and stops the run, and the third
    // would rename S1 again if the run went on.
    const HojaXls mixta = Libro(env.Carpeta(), TipoImportacion::Productos,
                                {{{"CLAVE", "S1"}, {"DESCRIPCION", "Nuevo nombre"}, {"LINEA", "NUEVA"}},
                                 {{"CLAVE", "N0002"}, {"DESCRIPCION", "Nuevo"}},
                                 {{"CLAVE", "S1"}, {"DESCRIPCION", "Otra vez"}}});
    TImportacionExcel otra(*ModuloDeDatos->ConexionBD, TipoImportacion::Productos, mixta, 1, 1);
    otra.CargaCatalogos();
    QVERIFY(!otra.ImportaLote(100));
    QVERIFY2(otra.Error().startsWith("Renglón 3: La empresa no tiene definida la Moneda de los Productos"),
             qPrintable(otra.Error()));
    // The run stays at grid row 2, the refused one, so the row before it counts as done.
    QCOMPARE(otra.Siguiente(), 2);
    // "Nuevo nombre" and not "Otra vez" shows that the third row was not applied. The 7 shows that
    // an update does not touch the currency, and NUEVA was created with the row that was stored.
    QCOMPARE(env.Valor("select producto || '|' || moneda || '|' || (select linea from Lineas where ID = "
                       "Productos.linea) from Productos where clave = 'S1'")
                 .toString(),
             QString("Nuevo nombre|7|NUEVA"));
    QCOMPARE(env.Valor("select count(*) from Productos").toInt(), 1);
    // Customers need no currency.
    QVERIFY(Importa(env, TipoImportacion::Clientes,
                    Libro(env.Carpeta(), TipoImportacion::Clientes, {{{"NOMBRE", "Ana"}}})));
}

QTEST_MAIN(TstImportacion)
#include "tst_importacion.moc"
