// The .xls writer read back by python3-xlrd and by libfreexl (through the import's reader): texts with
// accents and characters past Latin-1, long texts, numbers, empty cells, a string table far past one
// record, several sheets, and a file large enough to need the extra allocation sectors.
#include <QtTest>

#include "LibrosPrueba.h"
#include "common/LibroXls.h"
#include "reports/logic/LectorXls.h"

using Celda = LibroXls::Celda;

class TstLibroXls : public QObject {
    Q_OBJECT
private slots:
    void celdasLeidasDeVuelta();
    void tablaDeCadenasLarga();
    void archivoGrandeVariasHojas();
    void limitesYErrores();
};

void TstLibroXls::celdasLeidasDeVuelta() {
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/celdas.xls";
    const std::string largo = std::string(299, 'a') + "ñ";
    LibroXls libro;
    QVERIFY(libro.AgregaHoja("Catálogo",
                             {{Celda::Texto("Línea"), Celda::Texto("Año"), Celda::Numero(1234.5)},
                              {Celda::Texto(largo), Celda(), Celda::Numero(-0.000001)},
                              {Celda(), Celda::Texto("precio €5 — ok"), Celda::Numero(7501234567890.0)},
                              {Celda::Texto("")}}));
    QVERIFY(libro.Guarda(ruta.toStdString()));

    const QJsonArray hojas = LeeLibroXlrd(ruta);
    QCOMPARE(hojas.size(), 1);
    QCOMPARE(hojas[0][0].toString(), QString("Catálogo"));
    const QJsonArray filas = hojas[0][1].toArray();
    QCOMPARE(filas.size(), 3); // the last row holds only an empty text, written as no cell
    QCOMPARE(filas[0][0].toString(), QString("Línea"));
    QCOMPARE(filas[0][1].toString(), QString("Año"));
    QCOMPARE(filas[0][2].toDouble(), 1234.5);
    QCOMPARE(filas[1][0].toString(), QString::fromStdString(largo));
    QCOMPARE(filas[1][1].toString(), QString());
    QCOMPARE(filas[1][2].toDouble(), -0.000001);
    QCOMPARE(filas[2][1].toString(), QString("precio €5 — ok"));
    QCOMPARE(filas[2][2].toDouble(), 7501234567890.0);

    HojaXls hoja;
    QString error;
    QVERIFY2(LeeHojaXls(ruta, hoja, error), qPrintable(error));
    QCOMPARE(hoja.Celda(0, 0), QString("Línea"));
    QCOMPARE(hoja.Celda(0, 2), QString("1234.5"));
    QCOMPARE(hoja.Celda(1, 0), QString::fromStdString(largo));
    QCOMPARE(hoja.Celda(2, 1), QString("precio €5 — ok"));
    QCOMPARE(hoja.Celda(2, 2), QString("7501234567890"));
}

void TstLibroXls::tablaDeCadenasLarga() {
    // Over 65,535 bytes of distinct texts, half of them in two-byte form, so texts split across
    // CONTINUE records in both forms.
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/cadenas.xls";
    std::vector<LibroXls::Fila> filas;
    QStringList esperadas;
    for (int i = 0; i < 700; ++i) {
        QString t = QStringLiteral("texto %1 ").arg(i) + QString(97 + i % 13, QChar(i % 2 ? u'ß' : u'Ω'));
        esperadas << t;
        filas.push_back({Celda::Texto(t.toStdString()), Celda::Numero(i)});
    }
    LibroXls libro;
    QVERIFY(libro.AgregaHoja("Hoja1", filas));
    QVERIFY(libro.Guarda(ruta.toStdString()));
    const QJsonArray leidas = LeeLibroXlrd(ruta)[0][1].toArray();
    QCOMPARE(leidas.size(), 700);
    HojaXls hoja;
    QString error;
    QVERIFY2(LeeHojaXls(ruta, hoja, error), qPrintable(error));
    for (int i = 0; i < 700; ++i) {
        QCOMPARE(leidas[i][0].toString(), esperadas[i]);
        QCOMPARE(hoja.Celda(i, 0), esperadas[i]);
        QCOMPARE(hoja.Celda(i, 1), QString::number(i));
    }
}

void TstLibroXls::archivoGrandeVariasHojas() {
    // About 8 MB: more allocation sectors than the header lists, across two sheets.
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/grande.xls";
    LibroXls libro;
    for (int h = 0; h < 2; ++h) {
        std::vector<LibroXls::Fila> filas;
        for (int i = 0; i < 60000; ++i)
            filas.push_back({Celda::Texto("hoja " + std::to_string(h) + " renglón " + std::to_string(i) +
                                          std::string(48, 'x')),
                             Celda::Numero(i + 0.5)});
        QVERIFY(libro.AgregaHoja("Hoja" + std::to_string(h + 1), std::move(filas)));
    }
    QVERIFY(libro.Guarda(ruta.toStdString()));
    QVERIFY(QFileInfo(ruta).size() > 109LL * 128 * 512);
    const QJsonArray hojas = LeeLibroXlrd(ruta);
    QCOMPARE(hojas.size(), 2);
    const QJsonArray segunda = hojas[1][1].toArray();
    QCOMPARE(segunda.size(), 60000);
    QCOMPARE(segunda[59999][0].toString(), QString("hoja 1 renglón 59999") + QString(48, 'x'));
    QCOMPARE(segunda[59999][1].toDouble(), 59999.5);
    HojaXls hoja;
    QString error;
    QVERIFY2(LeeHojaXls(ruta, hoja, error), qPrintable(error));
    QCOMPARE(hoja.Filas.size(), 60000);
    QCOMPARE(hoja.Celda(59999, 0), QString("hoja 0 renglón 59999") + QString(48, 'x'));
}

void TstLibroXls::limitesYErrores() {
    LibroXls libro;
    QVERIFY(!libro.AgregaHoja("", {}));
    QVERIFY(!libro.AgregaHoja(std::string(32, 'h'), {}));
    QVERIFY(!libro.AgregaHoja("Hoja1", std::vector<LibroXls::Fila>(LibroXls::MaxFilas + 1)));
    QVERIFY(!libro.AgregaHoja("Hoja1", {LibroXls::Fila(LibroXls::MaxColumnas + 1)}));
    QVERIFY(libro.AgregaHoja("Hoja1", {}));
    // A folder that does not exist: the save says so.
    QVERIFY(!libro.Guarda("/no/existe/libro.xls"));
}

QTEST_MAIN(TstLibroXls)
#include "tst_libroxls.moc"
