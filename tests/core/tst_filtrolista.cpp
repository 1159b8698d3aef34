// The list view's text filter and its counting, without a database.
#include <QListWidget>
#include <QtTest>

#include "core/rules/TFiltroLista.h"
#include "ui/TListaVista.h"

// Only coincide works on TFiltroLista alone; the other tests drive a TListaVista, most of them
// filled by Llena. Two numberings matter there: shown rows, which include the letter headings, and
// element indexes, which do not.
class TstFiltroLista : public QObject {
    Q_OBJECT
private slots:
    void coincide_data();
    void coincide();
    void condicionesSeAcumulan();
    void cuentaOmiteCategorias();
    void quitarFiltroRestauraTodo();
    void quitarElementoConservaSeleccion();
    void altoSigueAlTextoYAlAncho();
};

void TstFiltroLista::coincide_data() {
    QTest::addColumn<QStringList>("condiciones");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esperado");
    // Markup as the list stores it. The visible text is LECHE ENTERA and H87, while the font tag
    // and its colour are there to prove that tags are not searched.
    const QString fila = "<b>LECHE ENTERA<br><font color=\"#1E90FF\">H87</font></b>";
    QTest::newRow("una palabra, sin importar mayúsculas") << QStringList{"*leche*"} << fila << true;
    // A bar separates alternatives inside one condition, and one match is enough. Separate entries
    // in the list must all match, which is why *leche* with *pan* fails further down.
    QTest::newRow("cualquier alternativa basta") << QStringList{"*pan* | *entera*"} << fila << true;
    QTest::newRow("ninguna alternativa") << QStringList{"*pan* | *queso*"} << fila << false;
    QTest::newRow("la marca no cuenta") << QStringList{"*font*"} << fila << false;
    QTest::newRow("segunda línea visible") << QStringList{"*h87*"} << fila << true;
    QTest::newRow("dos condiciones: ambas") << QStringList{"*leche*", "*h87*"} << fila << true;
    QTest::newRow("dos condiciones: una falla") << QStringList{"*leche*", "*pan*"} << fila << false;
    QTest::newRow("apóstrofo y entidades")
        << QStringList{"*o'brien*"} << "<b>O&#39;BRIEN &amp; HIJOS</b>" << true;
    // Read as a regular expression, a.b would match AXB; here the dot stands only for itself.
    QTest::newRow("signos de expresión literales") << QStringList{"*a.b*"} << "AXB" << false;
    QTest::newRow("condición vacía no filtra") << QStringList{""} << fila << true;
    // Accents and ñ count for nothing, on either side: the row as stored, the word as typed.
    QTest::newRow("acento tecleado, guardado con acento")
        << QStringList{QString::fromUtf8("*almacén*")} << "<b>Almacén</b>" << true;
    QTest::newRow("sin acento, guardado con acento") << QStringList{"*almacen*"} << "<b>Almacén</b>" << true;
    QTest::newRow("acento tecleado, guardado limpio")
        << QStringList{QString::fromUtf8("*ALMACeN*")} << "<b>ALMACEN</b>" << true;
    QTest::newRow("ñ contra n") << QStringList{"*pina*"} << QString::fromUtf8("PIÑA EN ALMÍBAR") << true;
    QTest::newRow("ñ minúscula contra mayúscula")
        << QStringList{QString::fromUtf8("*jalapeños*")} << QString::fromUtf8("JALAPEÑOS") << true;
    QTest::newRow("otra palabra sigue sin coincidir")
        << QStringList{QString::fromUtf8("*piñata*")} << QString::fromUtf8("PIÑA") << false;
}

void TstFiltroLista::coincide() {
    QFETCH(QStringList, condiciones);
    QFETCH(QString, texto);
    QFETCH(bool, esperado);
    // Conditions pile up in the filter, so each data row needs a fresh one.
    TFiltroLista f;
    for (const QString& c : condiciones)
        f.Agrega(c);
    QCOMPARE(f.Coincide(texto), esperado);
}

// Gives four elements with indexes 0 to 3 and Tags 1 to 4. Their initials A, A, B and C produce
// three headings, and the tests below rely on these numbers.
static void Llena(TListaVista& v) {
    v.BeginUpdate();
    v.Agrega("<b>ABARROTES GARCIA</b>", 1, "Empresa");
    v.Agrega("<b>ANA LOPEZ</b>", 2, "Mujer");
    v.Agrega("<b>BERTA RUIZ</b>", 3, "Mujer");
    v.Agrega("<b>CARLOS RUIZ</b>", 4, "Hombre");
    v.EndUpdate();
}

void TstFiltroLista::condicionesSeAcumulan() {
    TListaVista v("Prueba");
    Llena(v);
    v.AgregaFiltro("*ruiz*");
    v.AplicaFiltro();
    QCOMPARE(CuentaElementosFiltrados(&v), 2);
    // A second search without clearing narrows the first one.
    v.AgregaFiltro("*carlos*");
    v.AplicaFiltro();
    QCOMPARE(CuentaElementosFiltrados(&v), 1);
    // Shown row 0 is the heading C and row 1 is CARLOS. ElementoMostrado turns that row into
    // element index 3, whose Tag is 4.
    QCOMPARE(v.Elemento(v.ElementoMostrado(1)).Tag, 4);
}

void TstFiltroLista::cuentaOmiteCategorias() {
    TListaVista v("Prueba");
    Llena(v);
    // Headings A, B, C plus four rows.
    QCOMPARE(v.CuentaMostrados(), 7);
    QCOMPARE(CuentaElementosFiltrados(&v), 4);
    QVERIFY(v.EsCategoria(0));
    QCOMPARE(v.TextoMostrado(0), QStringLiteral("A"));
    v.AgregaFiltro("*ana* | *berta*");
    v.AplicaFiltro();
    // The heading C goes too, since no row under it matches.
    QCOMPARE(v.CuentaMostrados(), 4); // A, ANA, B, BERTA
    QCOMPARE(CuentaElementosFiltrados(&v), 2);
}

void TstFiltroLista::quitarFiltroRestauraTodo() {
    TListaVista v("Prueba");
    Llena(v);
    v.AgregaFiltro("*nadie*");
    v.AplicaFiltro();
    QCOMPARE(CuentaElementosFiltrados(&v), 0);
    // No AplicaFiltro follows: removing the filter must bring the rows back by itself.
    v.QuitaFiltro();
    QVERIFY(!v.Filtrando());
    QCOMPARE(CuentaElementosFiltrados(&v), 4);
}

void TstFiltroLista::quitarElementoConservaSeleccion() {
    TListaVista v("Prueba");
    Llena(v);
    v.Selecciona(3);
    // Removing ANA at index 1 moves CARLOS from 3 to 2. The selection has to follow the element,
    // hence the check on Tag 4 as well as on the index.
    v.Quita(1);
    QCOMPARE(v.Seleccionado(), 2);
    QCOMPARE(v.Elemento(v.Seleccionado()).Tag, 4);
    // This time the selected element itself goes, and the selection becomes -1 instead of passing
    // to a neighbour.
    v.Quita(2);
    QCOMPARE(v.Seleccionado(), -1);
}

// Row heights are kept between rebuilds: a row that wraps must grow when the list narrows or its text
// gets longer, and shrink back when it widens.
void TstFiltroLista::altoSigueAlTextoYAlAncho() {
    TListaVista v("Prueba");
    // Without headings, item 0 of the inner view is the product row that gets measured.
    v.CategoriasAlfanumericas = false;
    const QString largo =
        QStringLiteral("<b>PRODUCTO CON UN NOMBRE LARGO QUE OCUPA VARIAS LINEAS EN UNA LISTA ANGOSTA</b>"
                       "<br><font color=\"#008000\">3 PIEZA</font>");
    v.Agrega(largo, 1, "Producto");
    v.resize(900, 400);
    v.show();
    // Pending resize events are handled and the layout is forced before measuring; otherwise the
    // height could still belong to the previous width or text.
    const auto alto = [&v] {
        QCoreApplication::processEvents();
        v.Vista()->doItemsLayout();
        return v.Vista()->visualItemRect(v.Vista()->item(0)).height();
    };
    const int ancho = alto();
    v.resize(220, 400);
    const int angosto = alto();
    QVERIFY2(angosto > ancho, qPrintable(QStringLiteral("%1 vs %2").arg(angosto).arg(ancho)));
    v.resize(900, 400);
    // Equality matters here: a height kept from the narrow layout would still be larger than the
    // first one.
    QCOMPARE(alto(), ancho);
    // The width stays at 900, so only the longer text can explain the growth.
    v.Modifica(0, largo + QStringLiteral("<br>") + largo, "Producto");
    QVERIFY(alto() > ancho);
}

QTEST_MAIN(TstFiltroLista)
#include "tst_filtrolista.moc"
