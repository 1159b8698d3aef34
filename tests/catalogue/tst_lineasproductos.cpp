// The plain logic of the product lines and the product list: the tree built in passes, the guards,
// the search and delete statements against a real server, the photo geometry and the file test.
#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "catalogue/logic/ArbolLineas.h"
#include "catalogue/logic/FotoCatalogo.h"
#include "catalogue/logic/LineasBD.h"
#include "catalogue/logic/ProductosBD.h"
#include "catalogue/logic/TCanalFoto.h"
#include "core/data/TModuloDeDatos.h"

namespace {

// "A(B(C),D)": each node's text, its children in brackets, in the order placed.
QString Forma(const QVector<NodoLinea>& nodos) {
    // Recurses depth first, so the result shows nesting and sibling order at once. A leaf gets no
    // brackets, and an empty vector gives an empty string, which is what the "vacío" row of
    // arbol_data expects.
    QStringList partes;
    for (const NodoLinea& n : nodos)
        partes << (n.Hijos.isEmpty() ? n.Texto : n.Texto + '(' + Forma(n.Hijos) + ')');
    return partes.join(',');
}

// Decodes stored bytes back into a picture so that tests can look at sizes and pixels. Bytes that
// can't be decoded give a null image of size 0x0, so the size comparisons in codificaLinea fail
// instead of crashing.
QImage LeePNG(const QByteArray& bytes) {
    // QBuffer takes a non-const pointer, hence the cast. The buffer is opened read-only below, so
    // the caller's bytes stay as they are; it must also outlive the reader that points at it.
    QBuffer b(const_cast<QByteArray*>(&bytes));
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b, "PNG");
    return r.read();
}

} // namespace

// QFETCH and addColumn carry their values through Qt's meta-type system, so this row type has to
// be declared to it. The macro specialises a Qt template and therefore stands outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QVector<FilaLinea>)

class TstLineasProductos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test row. It sets nothing up: the tests that need the server
    // build their own TEntornoPrueba, so rows share no database state through the fixture.
    void init() {}
    void arbol_data();
    void arbol();
    void nombreLinea();
    void guardasLinea_data();
    void guardasLinea();
    void lineasEnServidor();
    void busqueda_data();
    void busqueda();
    void borrarProducto();
    void textoFila_data();
    void textoFila();
    void ajusteFoto_data();
    void ajusteFoto();
    void codificaLinea();
    void archivoImagen_data();
    void archivoImagen();
    void fotoInvalidaConservaLaAnterior();
};

// Rows are id, text, parent id and thumbnail, with parent 0 meaning the root. The order of the
// rows matters: a row can be hung only once its parent is in the tree, so "pasadas" grows when
// children come before their parents.
void TstLineasProductos::arbol_data() {
    QTest::addColumn<QVector<FilaLinea>>("filas");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<int>("pasadas");
    QTest::addColumn<int>("huerfanas");
    QTest::newRow("vacío") << QVector<FilaLinea>{} << "" << 0 << 0;
    QTest::newRow("padres primero") << QVector<FilaLinea>{{1, "A", 0, {}}, {2, "B", 1, {}}, {3, "C", 2, {}}}
                                    << "A(B(C))" << 1 << 0;
    // Ordered by parent: the leaf (padre 4) comes before its parent, whose own parent has id 9.
    QTest::newRow("tres niveles, el padre del de en medio con id mayor")
        << QVector<FilaLinea>{{9, " ABARROTES ", 0, {}}, {2, "HOJA", 4, {}}, {4, "MEDIO", 9, {}}}
        << "ABARROTES(MEDIO(HOJA))" << 2 << 0;
    // The worst order for three rows: pass 1 can place A alone, pass 2 then finds a parent for B,
    // and pass 3 one for C. The shape is the same as with parents first; the pass count is what
    // differs.
    QTest::newRow("hijo antes que su padre")
        << QVector<FilaLinea>{{3, "C", 2, {}}, {2, "B", 1, {}}, {1, "A", 0, {}}} << "A(B(C))" << 3 << 0;
    // Parent 99 doesn't exist, so HUERFANA ends up at the root and counts as the one orphan. NIETA
    // still hangs from it and is no orphan, because its own parent 7 is present.
    QTest::newRow("padre inexistente a la raíz, con su sublínea")
        << QVector<FilaLinea>{{1, "A", 0, {}}, {7, "HUERFANA", 99, {}}, {8, "NIETA", 7, {}}}
        << "A,HUERFANA(NIETA)" << 3 << 1;
    // X and Y name each other as parent, so neither could be placed by waiting. X, the first in
    // order, is raised to the root as the one orphan and Y then fits under it; the build has to
    // end and keep both rows.
    QTest::newRow("ciclo") << QVector<FilaLinea>{{1, "X", 2, {}}, {2, "Y", 1, {}}} << "X(Y)" << 2 << 1;
}

void TstLineasProductos::arbol() {
    QFETCH(QVector<FilaLinea>, filas);
    QFETCH(QString, forma);
    QFETCH(int, pasadas);
    QFETCH(int, huerfanas);
    const ArbolLineas a(filas);
    QCOMPARE(Forma(a.Raices()), forma);
    // Checked apart from the shape: the node count must equal the row count, so a row dropped or
    // placed twice shows up even when orphans or a cycle are involved.
    QCOMPARE(a.CuentaNodos(), filas.size());
    QCOMPARE(a.Pasadas(), pasadas);
    QCOMPARE(a.Huerfanas().size(), huerfanas);
}

// The name is trimmed at both ends and put in upper case, accented letters and ñ included, while
// the spaces between words stay.
void TstLineasProductos::nombreLinea() {
    QCOMPARE(NombreLinea(QStringLiteral("  café con leche ")), QStringLiteral("CAFÉ CON LECHE"));
    QCOMPARE(NombreLinea(QStringLiteral("ñoño 2")), QStringLiteral("ÑOÑO 2"));
}

// The rows fix the order of the guards when several apply: being the last line wins over having
// products, and sub-lines win over products. An empty message means that the line may be deleted.
void TstLineasProductos::guardasLinea_data() {
    QTest::addColumn<int>("nodos");
    QTest::addColumn<int>("sublineas");
    QTest::addColumn<int>("productos");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("única, sin productos") << 1 << 0 << 0 << "No puede Eliminar la única Línea de Productos.";
    QTest::newRow("única gana a productos")
        << 1 << 0 << 3 << "No puede Eliminar la única Línea de Productos.";
    QTest::newRow("con sublíneas y productos")
        << 3 << 1 << 2 << "No puede Eliminar un Nodo con SubLíneas Asociadas.";
    QTest::newRow("con un producto") << 2 << 0 << 1 << "No puede Eliminar una Línea con Productos Asociados.";
    QTest::newRow("libre") << 2 << 0 << 0 << "";
}

void TstLineasProductos::guardasLinea() {
    QFETCH(int, nodos);
    QFETCH(int, sublineas);
    QFETCH(int, productos);
    QFETCH(QString, mensaje);
    QCOMPARE(MotivoNoEliminarLinea(nodos, sublineas, productos), mensaje);
}

// Runs one story on a single database, so the steps depend on each other: the ids from the first
// inserts, the products and the deletions are used by later checks. Reordering the steps changes
// the counts and the messages expected further down.
void TstLineasProductos::lineasEnServidor() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The connection is taken after Listo() has been verified, because QVERIFY2 leaves the test on
    // failure and nothing below then runs without a server.
    const LineasBD bd(ModuloDeDatos->ConexionBD);
    const int raiz = bd.Inserta(1, NombreLinea("bebidas"), 0, 1);
    const int hija = bd.Inserta(1, NombreLinea("refrescos"), raiz, 1);
    // A line of company 2, there to show that Carga(1) filters by company: two rows are expected
    // below although the table holds three. It goes in after both lines of company 1, so their ids
    // stay consecutive.
    env.Sql("insert into Lineas (empresaID, linea, padre) values (2, 'OTRA EMPRESA', 0)");
    QCOMPARE(hija, raiz + 1);
    bd.Renombra(1, hija, QStringLiteral("AGUAS"));
    const QVector<FilaLinea> filas = bd.Carga(1);
    QCOMPARE(filas.size(), 2);
    QCOMPARE(Forma(ArbolLineas(filas).Raices()), QStringLiteral("BEBIDAS(AGUAS)"));
    // Both products point at the same line id but belong to different companies, so
    // NumeroProductos must count 1 and not 2. The placeholder :l appears twice and is bound once
    // by name.
    env.Sql("insert into Productos (empresaID, linea, clave) values (1, :l, 'A1'), (2, :l, 'B1')",
            {{":l", hija}});
    QCOMPARE(bd.NumeroProductos(1, hija), 1);
    QCOMPARE(bd.NumeroProductos(1, raiz), 0);
    QVERIFY(bd.Foto(1, raiz).isNull());
    // Photo and thumbnail are stored together but read by different routes: Foto returns the large
    // one, while Carga brings the thumbnail with the row. QuitaFoto must clear both, and the
    // column is queried directly to see that it is null.
    bd.GuardaFoto(1, raiz, QByteArray("foto"), QByteArray("mini"));
    QCOMPARE(bd.Foto(1, raiz), QByteArray("foto"));
    QCOMPARE(bd.Carga(1).at(0).Miniatura, QByteArray("mini"));
    bd.QuitaFoto(1, raiz);
    QVERIFY(bd.Foto(1, raiz).isNull());
    QVERIFY(env.Valor("select Miniatura from Lineas where ID = :i", {{":i", raiz}}).isNull());
    // A line with products, or with sub-lines, is not deleted; once free it is.
    QCOMPARE(bd.Elimina(1, hija), QStringLiteral("No puede Eliminar una Línea con Productos Asociados."));
    QCOMPARE(bd.Elimina(1, raiz), QStringLiteral("No puede Eliminar un Nodo con SubLíneas Asociadas."));
    QCOMPARE(bd.Carga(1).size(), 2);
    // Removes the products of company 1 alone. B1 of company 2 still carries this line id, and the
    // deletion that follows must succeed regardless, so the guard has to count products within the
    // company.
    env.Sql("delete from Productos where empresaID = 1");
    QCOMPARE(bd.Elimina(1, hija), QString());
    QCOMPARE(bd.Carga(1).size(), 1);
    // The line of company 2 is still in the table, yet this one is refused as the only line: the
    // node count is taken per company too.
    QCOMPARE(bd.Elimina(1, raiz), QStringLiteral("No puede Eliminar la única Línea de Productos."));
}

// The expected keys are in sorted order because busqueda sorts what it finds. Rows of company 2
// would match some of these texts, such as "7501", and must stay out.
void TstLineasProductos::busqueda_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("claves");
    QTest::newRow("por clave, con apóstrofo") << "O'NE" << QStringList{"O'NEIL"};
    QTest::newRow("por descripción, sin distinguir mayúsculas") << "algodon" << QStringList{"P50", "P50X"};
    // Left as a wildcard, the % would also let in P50X, whose description has "50X". Taken
    // literally, it matches just "PLAYERA 50% ALGODON".
    QTest::newRow("un % es un %") << "50%" << QStringList{"P50"};
    // The barcodes are 7501_2 and 750192. As a wildcard, the _ would accept the 9 of the second
    // one and bring in P50X as well as BAR.
    QTest::newRow("un _ es un _") << "01_2" << QStringList{"BAR"};
    QTest::newRow("por código de barras") << "7501" << QStringList{"BAR", "P50X"};
    QTest::newRow("una barra invertida es ella misma") << "\\" << QStringList{"DIAG"};
    QTest::newRow("sin coincidencias") << "ZZZ" << QStringList{};
}

void TstLineasProductos::busqueda() {
    QFETCH(QString, texto);
    QFETCH(QStringList, claves);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PIEZA'), (2, 2, 'CAJA')");
    env.Sql(
        "insert into Productos (empresaID, linea, clave, producto, codigoBarra, unidad, Existencia) values "
        "(1, 1, 'O''NEIL', 'GORRA', '', 1, 2), (1, 1, 'P50', 'PLAYERA 50% ALGODON', '', 1, -3), "
        "(1, 1, 'P50X', 'PLAYERA 50X ALGODON', '750192', 1, 0.5), (1, 1, 'BAR', 'TAZA', '7501_2', 1, 1), "
        "(1, 2, 'DIAG', 'RUTA C:\\TEMP', '', 1, 1), (2, 1, 'O''NEIL2', '50% OTRA EMPRESA', '7501', 2, 1)");
    const ProductosBD bd(ModuloDeDatos->ConexionBD);
    QStringList halladas;
    for (const FilaProducto& f : bd.Busca(1, texto))
        halladas << f.Clave;
    // Takes the order of the search results out of the comparison; the order of the list is
    // checked further down through PorLinea.
    halladas.sort();
    QCOMPARE(halladas, claves);
    // The line's own list: only its products, stock at or below zero read as 0, ordered by description.
    const QVector<FilaProducto> linea = bd.PorLinea(1, 1);
    QCOMPARE(linea.size(), 4);
    QCOMPARE(linea.first().Producto, QStringLiteral("GORRA"));
    QCOMPARE(linea.at(1).Existencia, 0.0);
    QCOMPARE(linea.at(1).Unidad, QStringLiteral("PIEZA"));
}

// The three products are picked to be confused: O'NEIL exists in two companies, and O is a prefix
// of it. The usage check and the deletion must hit the exact key in the given company.
void TstLineasProductos::borrarProducto() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Productos (id, empresaID, clave) values (1, 1, 'O''NEIL'), (2, 1, 'O'), (3, 2, "
            "'O''NEIL')");
    env.Sql("insert into ProductosFotos (ID, Posicion, Foto) values (1, 1, x'00')");
    const ProductosBD bd(ModuloDeDatos->ConexionBD);
    const QString usado = QStringLiteral("No puede eliminar un Producto con Transacciones Registradas");
    // One table at a time gets a row and is emptied again. A row left behind would make the next
    // table's check pass without that table being consulted.
    for (const QString& tabla : ProductosBD::TablasUso()) {
        env.Sql("insert into " + tabla + " (empresaID, clave) values (1, 'O''NEIL')");
        QCOMPARE(bd.MotivoNoBorrar(1, QStringLiteral("O'NEIL")), usado);
        QCOMPARE(bd.MotivoNoBorrar(1, QStringLiteral("O")), QString()); // matched exactly, not as a prefix
        QCOMPARE(bd.MotivoNoBorrar(2, QStringLiteral("O'NEIL")), QString()); // another company's lines
        env.Sql("delete from " + tabla);
    }
    // An inventory adjustment is not a use.
    env.Sql("insert into AjusteProductosDetalle (empresaID, clave) values (1, 'O''NEIL')");
    QCOMPARE(bd.MotivoNoBorrar(1, QStringLiteral("O'NEIL")), QString());
    // Product 1 must go, while 2 (key O) and 3 (the same key in company 2) remain. The adjustment
    // row inserted above is still there and doesn't hold it back.
    bd.Borra(1, QStringLiteral("O'NEIL"));
    QCOMPARE(env.Valor("select group_concat(id) from Productos order by id").toString(),
             QStringLiteral("2,3"));
    QCOMPARE(env.Valor("select count(*) from ProductosFotos").toInt(), 1); // the photo row stays
}

// Stock 0 is shown in red and 0.5 in green, so the colour turns on being above zero, not on having
// a whole piece. HTML mode escapes the description and breaks the line; plain mode keeps the
// characters and uses a space. Numbers carry no trailing zeros: 12.0 becomes "12".
void TstLineasProductos::textoFila_data() {
    QTest::addColumn<double>("existencia");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("claves");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sin existencia, rojo")
        << 0.0 << true << false << "<b>CAFE &lt;1KG&gt;<br><font color=\"#FF0000\">0 PIEZA</font></b>";
    QTest::newRow("media pieza, verde, con clave")
        << 0.5 << true << true << "<b>C-1 CAFE &lt;1KG&gt;<br><font color=\"#008000\">0.5 PIEZA</font></b>";
    QTest::newRow("sin marcas") << 12.0 << false << false << "CAFE <1KG> 12 PIEZA";
    QTest::newRow("sin marcas, con clave") << 2.5 << false << true << "C-1 CAFE <1KG> 2.5 PIEZA";
}

void TstLineasProductos::textoFila() {
    QFETCH(double, existencia);
    QFETCH(bool, html);
    QFETCH(bool, claves);
    QFETCH(QString, texto);
    const FilaProducto f{7, "C-1", "CAFE <1KG>", existencia, "PIEZA"};
    QCOMPARE(TextoFilaProducto(f, html, claves), texto);
}

// The picture is scaled by its longer side and centred. For 3000x4000 into 128, the width is 3000
// * 128 / 4000 = 96 and the left margin (128 - 96) / 2 = 16; into 24 they are 18 and 3. An empty
// source gives an empty rectangle, not a division by zero.
void TstLineasProductos::ajusteFoto_data() {
    QTest::addColumn<QSize>("origen");
    QTest::addColumn<QSize>("destino");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("vertical a 128") << QSize(3000, 4000) << QSize(128, 128) << QRect(16, 0, 96, 128);
    QTest::newRow("vertical a 24") << QSize(3000, 4000) << QSize(24, 24) << QRect(3, 0, 18, 24);
    QTest::newRow("horizontal a 128") << QSize(4000, 3000) << QSize(128, 128) << QRect(0, 16, 128, 96);
    QTest::newRow("pequeña se agranda") << QSize(10, 10) << QSize(128, 128) << QRect(0, 0, 128, 128);
    QTest::newRow("vacía") << QSize(0, 0) << QSize(128, 128) << QRect();
}

void TstLineasProductos::ajusteFoto() {
    QFETCH(QSize, origen);
    QFETCH(QSize, destino);
    QFETCH(QRect, rect);
    QCOMPARE(AjusteFoto(origen, destino), rect);
}

void TstLineasProductos::codificaLinea() {
    // The source format has no alpha channel, so the transparent pixels checked below come from
    // the square canvas around the picture and not from the picture itself.
    QImage retrato(3000, 4000, QImage::Format_RGB32);
    retrato.fill(Qt::red);
    TCanalFoto canal(TCanalFoto::Linea());
    canal.Establece(retrato);
    const QImage foto = LeePNG(canal.ImagenEnviar());
    const QImage mini = LeePNG(canal.ImagenMiniatura());
    QCOMPARE(foto.size(), QSize(128, 128));
    QCOMPARE(mini.size(), QSize(24, 24));
    // The picture sits at 16..111 across; the sides stay empty.
    QCOMPARE(qAlpha(foto.pixel(8, 64)), 0);
    QCOMPARE(QColor(foto.pixel(64, 64)), QColor(Qt::red));
    QCOMPARE(qAlpha(foto.pixel(120, 64)), 0);
    // In the thumbnail the picture covers columns 3 to 20, so column 1 is margin and column 12 is
    // picture.
    QCOMPARE(qAlpha(mini.pixel(1, 12)), 0);
    QCOMPARE(QColor(mini.pixel(12, 12)), QColor(Qt::red));
    // A quarter turn re-encodes from the turned picture: now it lies across.
    QVERIFY(canal.Rota());
    QCOMPARE(canal.Imagen().size(), QSize(4000, 3000));
    // After the turn, the picture fills rows 16 to 111 across the full width. Row 8, which was red
    // before the turn at this column, is now transparent; that shows the bytes to send were
    // encoded again, not just the picture in memory.
    QCOMPARE(qAlpha(LeePNG(canal.ImagenEnviar()).pixel(64, 8)), 0);
    // Remove: mark 1, no picture; the product's mark is 2 and empties the photo.
    canal.Quita();
    QVERIFY(canal.MarcadoBorrar() && canal.Marca == 1 && !canal.HayImagen());
    TCanalFoto producto(TCanalFoto::Producto());
    producto.Establece(retrato);
    // The product channel keeps the original size, whereas the line channel reduces the same
    // portrait to 128x128.
    QCOMPARE(LeePNG(producto.ImagenEnviar()).size(), QSize(3000, 4000));
    producto.Quita();
    QVERIFY(producto.Marca == 2 && producto.ImagenEnviar().isEmpty());
    QVERIFY(!producto.Rota()); // nothing to turn
}

// Names alone are judged, without regard to case and with or without a path. An accepted ending
// counts only at the end of the name, which is why png.txt is refused.
void TstLineasProductos::archivoImagen_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valido");
    QTest::newRow("FOTO.PNG") << "FOTO.PNG" << true;
    QTest::newRow("foto.Jpeg") << "foto.Jpeg" << true;
    QTest::newRow("a.jpg") << "/tmp/a.jpg" << true;
    QTest::newRow("b.BMP") << "b.BMP" << true;
    QTest::newRow("foto.gif") << "foto.gif" << false;
    QTest::newRow("sin punto, termina en png") << "fotopng" << true; // the ending alone decides
    QTest::newRow("png.txt") << "png.txt" << false;
    QTest::newRow("vacío") << "" << false;
}

void TstLineasProductos::archivoImagen() {
    QFETCH(QString, nombre);
    QFETCH(bool, valido);
    QCOMPARE(EsArchivoImagen(nombre), valido);
}

void TstLineasProductos::fotoInvalidaConservaLaAnterior() {
    QTemporaryDir dir;
    QImage verde(40, 20, QImage::Format_RGB32);
    verde.fill(Qt::green);
    const QString valida = dir.filePath("verde.png");
    QVERIFY(verde.save(valida));
    const QString gif = dir.filePath("otra.gif");
    // Writes a real BMP under a .gif name. The content could be read, so the NoEsImagen result
    // below has to come from the name.
    QVERIFY(verde.save(gif, "BMP"));
    const QString rota = dir.filePath("rota.jpg");
    QFile f(rota);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The opposite case: an accepted ending with content that is no picture. It passes the name
    // test and fails on decoding, which gives Ilegible.
    f.write("no es una imagen");
    f.close();

    TCanalFoto canal(TCanalFoto::Linea());
    // Sets the removal mark first, so that the load below has a mark to clear; on a new channel
    // the check for 0 could prove nothing.
    canal.Quita();
    QCOMPARE(canal.CargaArchivo(valida), TCanalFoto::Resultado::Cargada);
    QCOMPARE(canal.Marca, 0); // loading clears the removal mark
    // Keeps a copy of the encoded bytes from before the two failed loads; the last comparison
    // needs it to show that neither load touched them.
    const QByteArray enviar = canal.ImagenEnviar();
    QVERIFY(!enviar.isEmpty());
    QCOMPARE(canal.CargaArchivo(gif), TCanalFoto::Resultado::NoEsImagen);
    QCOMPARE(canal.CargaArchivo(rota), TCanalFoto::Resultado::Ilegible);
    // The picture shown and the data to store still belong together.
    QCOMPARE(canal.Imagen().size(), QSize(40, 20));
    QCOMPARE(canal.ImagenEnviar(), enviar);
}

QTEST_MAIN(TstLineasProductos)
#include "tst_lineasproductos.moc"
