/*
 * Tests the kiosk tile menu with an in-memory source of lines and products and a fake host, so no
 * database or window is needed. A test loads the root, finds tiles by title, touches them by index
 * and compares the resulting tiles, flattened to short strings, and the action returned. The
 * source supplies the rows of a level, while the host can refuse a touch and words the price
 * badges. Separate tests cover the badge arithmetic and the kiosk preferences, which are written
 * to and read back from INI files in temporary directories.
 */
#include <QtTest>

#include "core/data/ErrorBD.h"
#include "core/rules/TMenuKiosko.h"
#include "core/rules/TPreferenciasKiosko.h"
#include "core/session/TArchivoINI.h"

namespace {
// Lines 1 BEBIDAS (sub-lines 3 REFRESCOS with two products, 4 AGUAS without, and a product of its own)
// and 2 ABARROTES (a leaf with one product) at the root, and a product outside every line.
class FuenteFalsa : public IFuenteMenuKiosko {
public:
    // Kept in title order, not id order, because Lineas returns rows as they stand here and the
    // expected tiles follow that order. Only BEBIDAS has photo bytes; imagenesYPagina relies on
    // that difference.
    QVector<TLineaKiosko> lineas = {
        {2, "ABARROTES", 0, {}}, {1, "BEBIDAS", 0, "png"}, {4, "AGUAS", 1, {}}, {3, "REFRESCOS", 1, {}}};
    // The first of each pair is the line id, and 0 stands for a product outside the lines.
    QVector<std::pair<int, TProductoKiosko>> productos;
    // Makes Lineas throw; Productos ignores it. A test sets it after building the menu, which sees
    // the change because it works on this same object.
    bool falla = false;

    FuenteFalsa() {
        auto p = [](int id, const char* nombre, double precio) {
            TProductoKiosko r;
            r.ID = id;
            r.producto = nombre;
            r.Precio = TDinero::DeDouble(precio);
            return r;
        };
        productos = {{3, p(10, "COLA", 15)},
                     {3, p(11, "NARANJADA", 14.5)},
                     {1, p(12, "HIELO", 20)},
                     {2, p(20, "ARROZ", 30)},
                     {0, p(30, "BOLSA", 1)}};
    }
    QVector<TLineaKiosko> Lineas(int padre) override {
        if (falla)
            throw ErrorBD(ErrorBD::Sentencia, "sin conexión");
        QVector<TLineaKiosko> r;
        for (const auto& l : lineas)
            if (l.padre == padre)
                r.append(l);
        return r;
    }
    QVector<TProductoKiosko> Productos(int linea) override {
        QVector<TProductoKiosko> r;
        for (const auto& [l, p] : productos)
            if (l == linea)
                r.append(p);
        return r;
    }
    // Ids travel as text here. A line at the root answers "0" and an unknown id "-1", so the two
    // cases stay distinct.
    QString ObtenPadreLinea(const QString& id) override {
        for (const auto& l : lineas)
            if (QString::number(l.id) == id)
                return QString::number(l.padre);
        return QStringLiteral("-1");
    }
};

class AnfitrionFalso : public IAnfitrionKiosko {
public:
    bool kitElegido = true;
    QVector<int> elegidos;
    QString Palabra() const override { return QStringLiteral("Kit"); }
    // An empty string lets the touch go ahead; other text refuses it and comes back as the message
    // of the touch.
    QString Precondicion() const override {
        return kitElegido ? QString() : QStringLiteral("Debe Seleccionar un KIT");
    }
    // The badge shows the stored price with no tax worked in, so the navigation rows can expect
    // plain figures such as "HIELO $20".
    QString Insignia(const TProductoKiosko& p) const override { return InsigniaKiosko::PrecioGuardado(p); }
    void ProductoElegido(int id) override { elegidos.append(id); }
};

// The tiles as "TITLE" for lines, "<TITLE" for the back tile with its target, "TITLE $badge" for products.
QStringList Vista(const TMenuKiosko& m) {
    QStringList r;
    for (const auto& c : m.Cuadros()) {
        if (c.EsRegreso())
            r << QStringLiteral("<") + c.DataString;
        else if (c.EsLinea())
            r << c.Title;
        else
            r << c.Title + QLatin1Char(' ') + c.Badge;
    }
    return r;
}

// Exact match on the title, first one wins, -1 when absent. Callers should check for -1: Toca(-1)
// answers Nada, so a mistyped title would otherwise look like a touch without effect.
int Indice(const TMenuKiosko& m, const QString& titulo) {
    for (int i = 0; i < m.Cuadros().size(); ++i)
        if (m.Cuadros()[i].Title == titulo)
            return i;
    return -1;
}
} // namespace

class TstMenuKiosko : public QObject {
    Q_OBJECT
private slots:
    void navegacion_data() {
        QTest::addColumn<QStringList>("toques"); // tile titles touched in turn after the root load
        QTest::addColumn<QStringList>("cuadros");
        QTest::addColumn<int>("ultimaAccion");

        // BOLSA, the product outside the lines, isn't among the tiles of the first load. It
        // appears when the root is reached again through the back tile, as a later row expects.
        QTest::newRow("raíz sin regreso")
            << QStringList{} << QStringList{"ABARROTES", "BEBIDAS"} << int(TToqueKiosko::Nada);
        QTest::newRow("sub-líneas antes que productos")
            << QStringList{"BEBIDAS"} << QStringList{"<0", "AGUAS", "REFRESCOS", "HIELO $20"}
            << int(TToqueKiosko::Nivel);
        // The back tile holds the id of the level to return to: REFRESCOS was listed by BEBIDAS,
        // so its target is 1, while BEBIDAS itself leads back to 0.
        QTest::newRow("hoja: regreso al nivel que la listó")
            << QStringList{"BEBIDAS", "REFRESCOS"} << QStringList{"<1", "COLA $15", "NARANJADA $14.5"}
            << int(TToqueKiosko::Nivel);
        QTest::newRow("regreso desde la hoja")
            << QStringList{"BEBIDAS", "REFRESCOS", "REGRESAR"}
            << QStringList{"<0", "AGUAS", "REFRESCOS", "HIELO $20"} << int(TToqueKiosko::Nivel);
        QTest::newRow("regreso a la raíz con los productos sin línea")
            << QStringList{"BEBIDAS", "REGRESAR"} << QStringList{"ABARROTES", "BEBIDAS", "BOLSA $1"}
            << int(TToqueKiosko::Nivel);
        // AGUAS has neither sub-lines nor products, so the menu stays on the level of BEBIDAS and
        // reports Nada. The touch still counts as a click, since navegacion requires Click after
        // every touch.
        QTest::newRow("hoja sin productos no cambia")
            << QStringList{"BEBIDAS", "AGUAS"} << QStringList{"<0", "AGUAS", "REFRESCOS", "HIELO $20"}
            << int(TToqueKiosko::Nada);
        QTest::newRow("producto al anfitrión")
            << QStringList{"ABARROTES", "ARROZ"} << QStringList{"<0", "ARROZ $30"}
            << int(TToqueKiosko::Producto);
    }
    void navegacion() {
        QFETCH(QStringList, toques);
        FuenteFalsa f;
        AnfitrionFalso a;
        TMenuKiosko m(f, a);
        QVERIFY(m.CargaRaiz());
        // With no touches, this default value is what gets compared, so a new TToqueKiosko must
        // start as Nada for the first row to pass.
        TToqueKiosko r;
        for (const auto& t : toques) {
            const int i = Indice(m, t);
            QVERIFY2(i >= 0, qPrintable(t));
            r = m.Toca(i);
            QVERIFY(r.Click);
        }
        QFETCH(QStringList, cuadros);
        QFETCH(int, ultimaAccion);
        QCOMPARE(Vista(m), cuadros);
        QCOMPARE(int(r.accion), ultimaAccion);
        // ARROZ, id 20, is the one product touched in the rows above, hence the fixed number. A
        // new row ending on another product needs its own expected id.
        if (r.accion == TToqueKiosko::Producto)
            QCOMPARE(r.ProductoID, 20);
    }

    void imagenesYPagina() {
        FuenteFalsa f;
        AnfitrionFalso a;
        TMenuKiosko m(f, a);
        m.CargaRaiz();
        // A line without a photo falls back to a named image; one with a photo carries its bytes
        // and leaves the name empty.
        QCOMPARE(m.Cuadros()[0].ImageName, QString("Nodo")); // no photo
        QCOMPARE(m.Cuadros()[1].Image, QByteArray("png"));
        QVERIFY(m.Cuadros()[1].ImageName.isEmpty());
        // Pages of 2: the level of BEBIDAS has 4 tiles; a level change returns to the first page.
        m.Toca(1);
        // The level has the back tile, two sub-lines and HIELO: 4 tiles in pages of 2 make 2
        // pages. The second call to SiguientePagina must then return false, being on the last page
        // already.
        QCOMPARE(m.Paginas(2), 2);
        QVERIFY(m.SiguientePagina(2));
        QVERIFY(!m.SiguientePagina(2));
        // Gives the selection a value other than -1, so the check after the level change shows a
        // real reset. The page is likewise at 1 by now.
        m.Seleccion = 2;
        m.Toca(Indice(m, "REFRESCOS"));
        QCOMPARE(m.Pagina(), 0);
        QCOMPARE(m.Seleccion, -1);
    }

    void precondicionYFallas() {
        FuenteFalsa f;
        AnfitrionFalso a;
        TMenuKiosko m(f, a);
        m.CargaRaiz();
        a.kitElegido = false;
        // Index 1 is BEBIDAS, which would open a level if the host agreed. The refusal passes on
        // the host's message, makes no click and leaves the tiles alone.
        const auto r = m.Toca(1);
        QCOMPARE(int(r.accion), int(TToqueKiosko::Rechazado));
        QCOMPARE(r.Mensaje, QString("Debe Seleccionar un KIT"));
        QVERIFY(!r.Click);
        QCOMPARE(Vista(m), (QStringList{"ABARROTES", "BEBIDAS"}));
        // The host is still refusing here, yet an index outside the tiles gives Nada and not
        // Rechazado.
        QCOMPARE(int(m.Toca(-1).accion), int(TToqueKiosko::Nada));

        // A failing read leaves the tiles whole.
        a.kitElegido = true;
        // The host has to agree again first, or the touch would be refused before reaching the
        // read that throws.
        f.falla = true;
        // Version tells whether the tiles were replaced. Comparing it along with the tiles also
        // catches a reload that happened to produce the same list.
        const int version = m.Version();
        QVERIFY_THROWS_EXCEPTION(ErrorBD, m.Toca(1));
        QCOMPARE(m.Version(), version);
        QCOMPARE(Vista(m), (QStringList{"ABARROTES", "BEBIDAS"}));

        // A company without lines: no tiles, nothing reported.
        FuenteFalsa vacia;
        vacia.lineas.clear();
        TMenuKiosko sinLineas(vacia, a);
        QVERIFY(!sinLineas.CargaRaiz());
        QVERIFY(sinLineas.Cuadros().isEmpty());
    }

    // The price is 20.5 with a 16 % tax. Mode 2 adds it: 20.5 * 1.16 = 23.78. Modes 1 and 4 show
    // the price as it is, and an unknown mode gives an empty badge instead of a figure that may be
    // wrong.
    void insignias_data() {
        QTest::addColumn<int>("manejoIVA");
        QTest::addColumn<QString>("insignia");
        QTest::newRow("IVA incluido") << 1 << "$20.5";
        QTest::newRow("IVA agregado") << 2 << "$23.78";
        QTest::newRow("sin IVA") << 4 << "$20.5";
        QTest::newRow("modo desconocido") << 7 << "";
    }
    void insignias() {
        TProductoKiosko p;
        p.Precio = 20.5_d;
        p.porcentajeImpuesto = 16;
        QFETCH(int, manejoIVA);
        QFETCH(QString, insignia);
        QCOMPARE(InsigniaKiosko::PrecioConImpuesto(p, manejoIVA), insignia);
        // Exactly half a cent rounds up (in binary 3.125 × 1.16 falls just below 3.625).
        p.Precio = 3.125_d;
        if (manejoIVA == 2)
            QCOMPARE(InsigniaKiosko::PrecioConImpuesto(p, manejoIVA), QString("$3.63"));
    }

    void preferencias() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("Quorvandel.ini");
        const QString e = QStringLiteral("QuorvandelVelantro");
        {
            // Lives in its own scope so that this object is gone before the file is opened again;
            // the checks after it read what Carga left on disk.
            TArchivoINI ini(ruta);
            TPreferenciasKiosko p(ini, e, "Kit", TPreferenciasKiosko::ClavesDe("Kit"));
            const auto d = p.Carga(); // missing keys written with their defaults
            QCOMPARE(d.Renglones, 3);
            QCOMPARE(d.Ancho, 210);
        }
        TArchivoINI ini(ruta);
        // The fallback is an empty string, so a key that was never written can't pass for one
        // holding the default.
        QCOMPARE(ini.ReadString("KioskoKitRenglones", e, ""), QString("3"));
        QCOMPARE(ini.ReadString("KioskoKitAncho", e, ""), QString("210"));
        QVERIFY(!ini.ValueExists("KioskoKitAlto", e));
        ini.WriteString("KioskoKitRenglones", e, "1");
        ini.UpdateFile();
        TPreferenciasKiosko p(ini, e, "Kit", TPreferenciasKiosko::ClavesDe("Kit"));
        auto d = p.Carga();
        QCOMPARE(d.Renglones, 1);
        ini.WriteString("KioskoKitColumnas", e, "7"); // in memory only: the adjuster must save it
        // The INI object says 7 columns and the design says 2. MenosRenglones must write the
        // design's values, so 2 is expected on disk although the row count was already at its
        // minimum and didn't change.
        d.Columnas = 2;
        p.MenosRenglones(d); // stays at 1, still writes both keys and saves
        QCOMPARE(d.Renglones, 1);
        // The width is cut to a whole number, not rounded: 233.8 is read back as 233.
        p.GuardaDivisor(233.8, 0, 0);
        // Opens the file anew, so the values below come from what was saved and not from the
        // memory of the first object.
        TArchivoINI otra(ruta);
        QCOMPARE(otra.ReadString("KioskoKitColumnas", e, ""), QString("2"));
        QCOMPARE(otra.ReadString("KioskoKitRenglones", e, ""), QString("1"));
        TPreferenciasKiosko leida(otra, e, "Kit", TPreferenciasKiosko::ClavesDe("Kit"));
        QCOMPARE(leida.Carga().Ancho, 233);
    }

    // Stored values the screens never write: a count below 1 keeps the grid's own, a side outside 0..3
    // the design side (the right).
    void preferenciasFueraDeRango_data() {
        // The three settings are judged one by one. In "ceros" both counts fall back to 3, while
        // position 0 is a valid side and stays; in "lado 7" the counts of 1 are kept and just the
        // side falls back to 0.
        QTest::addColumn<QString>("renglones");
        QTest::addColumn<QString>("columnas");
        QTest::addColumn<QString>("posicion");
        QTest::addColumn<int>("renglonesLeidos");
        QTest::addColumn<int>("columnasLeidas");
        QTest::addColumn<int>("posicionLeida");
        QTest::newRow("en rango") << "2"
                                  << "4"
                                  << "3" << 2 << 4 << 3;
        QTest::newRow("ceros") << "0"
                               << "0"
                               << "0" << 3 << 3 << 0;
        QTest::newRow("negativos") << "-2"
                                   << "-1"
                                   << "-1" << 3 << 3 << 0;
        QTest::newRow("lado 7") << "1"
                                << "1"
                                << "7" << 1 << 1 << 0;
    }
    void preferenciasFueraDeRango() {
        QFETCH(QString, renglones);
        QFETCH(QString, columnas);
        QFETCH(QString, posicion);
        QTemporaryDir dir;
        const QString e = QStringLiteral("QuorvandelVelantro");
        TArchivoINI ini(dir.filePath("Quorvandel.ini"));
        // No UpdateFile is needed, because Carga reads through this same object and sees values
        // still in memory.
        ini.WriteString("KioskoPVRenglones", e, renglones);
        ini.WriteString("KioskoPVColumnas", e, columnas);
        ini.WriteString("KioskoPVPosicion", e, posicion);
        TPreferenciasKiosko p(ini, e, "PV", TPreferenciasKiosko::ClavesDe("PV"));
        const TDisenoKiosko d = p.Carga();
        QTEST(d.Renglones, "renglonesLeidos");
        QTEST(d.Columnas, "columnasLeidas");
        QTEST(d.Posicion, "posicionLeida");
        QCOMPARE(ini.ReadString("KioskoPVPosicion", e, ""), posicion); // read, never rewritten
    }
};

QTEST_GUILESS_MAIN(TstMenuKiosko)
#include "tst_menukiosko.moc"
