/*
 * Starts the main window against a temporary INI file and checks what it reads, which defaults it
 * takes and what it writes back. Each test puts the file in the state it needs, constructs
 * TQuorvandelF on that path, then compares the window's members and login fields, and in several
 * tests the file itself through a separate QSettings. The file must be written before the window
 * is constructed, because the checks follow directly on the constructor. The data module is
 * created before the window and deleted after it.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TQuorvandelF.h"

namespace {
// Sections a first start must create, each holding the single key QuorvandelVelantro. The two
// database times, TiempoConexionBD and TiempoRespuestaBD, are not listed here;
// tiemposDeLaBaseDeDatos checks them.
const QStringList ClavesInicio = {"DireccionWEBService",
                                  "PuertoWEBService",
                                  "UtilizaCamaraComoEscanerVentas",
                                  "UtilizaCamaraComoEscanerCompras",
                                  "MostrarFotografiaEnVentas",
                                  "MostrarFotografiaEnCompras",
                                  "SolicitarCantidadAlElegirProductoPV",
                                  "UtilizarSonidos",
                                  "UtilizarBiometricos",
                                  "MostrarClavesIdentificacion",
                                  "OcultarCotizacionesRemisionadas",
                                  "AnchoImpresionMM",
                                  "TamanoFuenteDatosEmpresa",
                                  "TamanoFuenteCabecera",
                                  "TamanoFuenteDatosDetalle",
                                  "TamanoFuentePiePagina",
                                  "NumeroDecimalesCotizacion",
                                  "NumeroDecimalesCompras",
                                  "CxCProrrateo",
                                  "MostrarHTMLCatalogoProductos",
                                  "MostrarHTMLCatalogoClientes",
                                  "PermiteCotizarSinExistencia",
                                  "PermiteCotizarBajoCosto",
                                  "UtilizaCamaraComoEscanerCotizaciones",
                                  "MostrarFotografiaEnCotizaciones",
                                  "SolicitarCantidadAlElegirProductoCotizaciones",
                                  "SolicitarCantidadAlElegirCompras"};

// Replaces the whole file, so no section from an earlier text survives. The QFile closes when the
// helper returns, which puts the complete text on disk before the window reads it.
void Escribe(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}
} // namespace

class TstPreferencias : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The directory is shared by all of them, so the file
    // is removed here; otherwise a later test would start with the settings an earlier one wrote.
    void init() {
        ModuloDeDatos = new TModuloDeDatos();
        QVERIFY(dir_.isValid());
        ruta_ = dir_.filePath("Quorvandel.ini");
        QFile::remove(ruta_);
    }
    // The window goes first, so the data module exists for the window's whole life. Tests never
    // delete the window they create; it is released here through the global QuorvandelF.
    void cleanup() {
        delete QuorvandelF;
        delete ModuloDeDatos;
    }

    // Whatever the machine's locale, numbers keep "." and "," and "$", and a calendar speaks Spanish.
    void formatosDelProceso() {
        // German swaps the roles of point and comma, so the checks below pass only if the
        // constructor replaces this default. It has to be set before the window is constructed.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        new TQuorvandelF(ruta_);
        // A default-constructed QLocale takes the process default at this moment, so it must come
        // after the window.
        const QLocale l;
        QCOMPARE(l.toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
        QCOMPARE(l.toCurrencyString(1234.5), QStringLiteral("$1,234.50"));
        QCOMPARE(l.toDouble(QStringLiteral("2.5")), 2.5);
        QDateEdit fecha(QDate(2025, 3, 14));
        // Without the popup setting calendarWidget() returns null.
        fecha.setCalendarPopup(true);
        QCalendarWidget* calendario = fecha.calendarWidget();
        calendario->setSelectedDate(fecha.date());
        // This is the object name Qt gives its own month button; the lookup gives null if Qt names
        // it otherwise, hence the check before use.
        auto* mes = calendario->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(mes);
        QCOMPARE(mes->text().toLower(), QStringLiteral("marzo"));
        // Qt numbers days from Monday as 1, so 5 is Friday.
        QCOMPARE(calendario->locale().dayName(5), QStringLiteral("viernes"));
    }

    void primerInicioEscribeLas27Secciones() {
        auto* w = new TQuorvandelF(ruta_);
        QVERIFY(QFile::exists(ruta_));
        QSettings s(ruta_, QSettings::IniFormat);
        QCOMPARE(ClavesInicio.size(), 27);
        for (const QString& k : ClavesInicio) {
            s.beginGroup(k);
            // Comparing the whole list proves both that the key is there and that the section
            // holds nothing else.
            QCOMPARE(s.childKeys(), QStringList{"QuorvandelVelantro"});
            s.endGroup();
        }
        QCOMPARE(s.value("AnchoImpresionMM/QuorvandelVelantro").toString(), QString("57"));
        QCOMPARE(s.value("UtilizarSonidos/QuorvandelVelantro").toString(), QString("1"));
        QCOMPARE(s.value("MostrarHTMLCatalogoProductos/QuorvandelVelantro").toString(), QString("1"));
        QCOMPARE(s.value("TamanoFuenteDatosEmpresa/QuorvandelVelantro").toString(), QString("13"));
        QVERIFY(w->VentanaDeLogeo->ServidorUsuario->text().isEmpty());
        QVERIFY(w->VentanaDeLogeo->ServidorPuerto->text().isEmpty());
        // The members must agree with the file just written: 57 is stored as text above and read
        // here as a number.
        QCOMPARE(w->AnchoImpresionMM, 57);
        QCOMPARE(w->TamanoFuentePiePagina, 10);
        QVERIFY(w->PermiteCotizarSinExistencia);
        QVERIFY(!w->UtilizaCamaraComoEscanerVentas);
    }

    void puertoSoloCuandoHayServidor_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("puertoEscrito");
        QTest::newRow("servidor sin puerto: el puerto no se escribe")
            << "[DireccionWEBService]\nQuorvandelVelantro=tienda.example\n"
            << "tienda.example" << false;
        // Without the server key both defaults are written, a port kept from before included.
        QTest::newRow("puerto sin servidor: ambas omisiones")
            << "[PuertoWEBService]\nQuorvandelVelantro=8088\n"
            << "" << true;
    }
    // Starts on a file holding only one of the two keys and checks both the login fields and what
    // the file holds afterwards. In the second row the stored 8088 is overwritten with an empty
    // value, so the port field is empty in both rows.
    void puertoSoloCuandoHayServidor() {
        QFETCH(QString, archivo);
        QFETCH(QString, servidor);
        QFETCH(bool, puertoEscrito);
        Escribe(ruta_, archivo);
        auto* w = new TQuorvandelF(ruta_);
        QCOMPARE(w->VentanaDeLogeo->ServidorUsuario->text(), servidor);
        QVERIFY(w->VentanaDeLogeo->ServidorPuerto->text().isEmpty());
        QSettings s(ruta_, QSettings::IniFormat);
        QCOMPARE(s.value("DireccionWEBService/QuorvandelVelantro").toString(), servidor);
        // An absent key and an empty one both read as an empty string; only contains() tells them
        // apart.
        QCOMPARE(s.contains("PuertoWEBService/QuorvandelVelantro"), puertoEscrito);
        if (puertoEscrito)
            QCOMPARE(s.value("PuertoWEBService/QuorvandelVelantro").toString(), QString());
    }

    // The switch is on by default, so a value that is not a whole number leaves it on. The 0.5 row
    // separates falling back to the default from cutting to an integer, which would give 0 and
    // switch it off.
    void lecturaDeValores_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("sonidos");
        QTest::newRow("0 apaga") << "0" << false;
        QTest::newRow("1 enciende") << "1" << true;
        QTest::newRow("otro entero enciende") << "7" << true;
        QTest::newRow("texto da la omisión") << "si" << true;
        QTest::newRow("decimal da la omisión") << "0.5" << true;
    }
    void lecturaDeValores() {
        QFETCH(QString, valor);
        QFETCH(bool, sonidos);
        // One file mixes a varying value, an unreadable one and a good one, showing that a bad
        // section does not disturb its neighbours.
        Escribe(ruta_, "[UtilizarSonidos]\nQuorvandelVelantro=" + valor +
                           "\n[AnchoImpresionMM]\nQuorvandelVelantro=ochenta\n[TamanoFuenteCabecera]\n"
                           "QuorvandelVelantro=14\n");
        auto* w = new TQuorvandelF(ruta_);
        QCOMPARE(w->UtilizarSonidos, sonidos);
        QCOMPARE(w->AnchoImpresionMM, 57);     // not a whole number: the default
        QCOMPARE(w->TamanoFuenteCabecera, 14); // edited by hand before start
    }

    void tiemposDeLaBaseDeDatos_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<int>("conexion");
        QTest::addColumn<int>("respuesta");
        QTest::newRow("sin claves: las omisiones") << "" << 3 << 35;
        QTest::newRow("valores del dispositivo")
            << "[TiempoConexionBD]\nQuorvandelVelantro=2\n[TiempoRespuestaBD]\nQuorvandelVelantro=65\n"
            << 2 << 65;
        // Zero is not accepted as a time, unlike in the switches, where 0 is a real value meaning
        // off.
        QTest::newRow("cero o texto: las omisiones")
            << "[TiempoConexionBD]\nQuorvandelVelantro=0\n[TiempoRespuestaBD]\nQuorvandelVelantro=mucho\n"
            << 3 << 35;
    }
    void tiemposDeLaBaseDeDatos() {
        QFETCH(QString, archivo);
        QFETCH(int, conexion);
        QFETCH(int, respuesta);
        // The first row writes nothing, so the window starts with no file at all, since init
        // removed it.
        if (!archivo.isEmpty())
            Escribe(ruta_, archivo);
        auto* w = new TQuorvandelF(ruta_);
        QCOMPARE(w->TiempoConexionBD, conexion);
        QCOMPARE(w->TiempoRespuestaBD, respuesta);
        QSettings s(ruta_, QSettings::IniFormat);
        // Both keys must exist after every start: in the first row the window has to add them
        // itself.
        QVERIFY(s.contains("TiempoConexionBD/QuorvandelVelantro"));
        QVERIFY(s.contains("TiempoRespuestaBD/QuorvandelVelantro"));
    }

private:
    // Lives as long as the test object and deletes its directory at the end.
    QTemporaryDir dir_;
    QString ruta_;
};

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TstPreferencias)
#include "tst_preferencias.moc"
