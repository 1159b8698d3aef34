#include <QtTest>

#include <QLineEdit>
#include <QSettings>

#include "core/data/TModuloDeDatos.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TQuorvandelF.h"

namespace {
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

void Escribe(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}
} // namespace

class TstPreferencias : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ModuloDeDatos = new TModuloDeDatos();
        QVERIFY(dir_.isValid());
        ruta_ = dir_.filePath("Quorvandel.ini");
        QFile::remove(ruta_);
    }
    void cleanup() {
        delete QuorvandelF;
        delete ModuloDeDatos;
    }

    void primerInicioEscribeLas27Secciones() {
        auto* w = new TQuorvandelF(ruta_);
        QVERIFY(QFile::exists(ruta_));
        QSettings s(ruta_, QSettings::IniFormat);
        QCOMPARE(ClavesInicio.size(), 27);
        for (const QString& k : ClavesInicio) {
            s.beginGroup(k);
            QCOMPARE(s.childKeys(), QStringList{"QuorvandelVelantro"});
            s.endGroup();
        }
        QCOMPARE(s.value("AnchoImpresionMM/QuorvandelVelantro").toString(), QString("57"));
        QCOMPARE(s.value("UtilizarSonidos/QuorvandelVelantro").toString(), QString("1"));
        QCOMPARE(s.value("MostrarHTMLCatalogoProductos/QuorvandelVelantro").toString(), QString("1"));
        QCOMPARE(s.value("TamanoFuenteDatosEmpresa/QuorvandelVelantro").toString(), QString("13"));
        QVERIFY(w->VentanaDeLogeo->ServidorUsuario->text().isEmpty());
        QVERIFY(w->VentanaDeLogeo->ServidorPuerto->text().isEmpty());
        QCOMPARE(w->AnchoImpresionMM, 57);
        QCOMPARE(w->TamanoFuentePiePagina, 10);
        QVERIFY(w->PermiteCotizarSinExistencia);
        QVERIFY(!w->UtilizaCamaraComoEscanerVentas);
    }

    void puertoSoloCuandoHayServidor() {
        Escribe(ruta_, "[DireccionWEBService]\nQuorvandelVelantro=tienda.example\n");
        auto* w = new TQuorvandelF(ruta_);
        QCOMPARE(w->VentanaDeLogeo->ServidorUsuario->text(), QString("tienda.example"));
        QVERIFY(w->VentanaDeLogeo->ServidorPuerto->text().isEmpty());
        QSettings s(ruta_, QSettings::IniFormat);
        QVERIFY(!s.contains("PuertoWEBService/QuorvandelVelantro"));
    }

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
        Escribe(ruta_, "[UtilizarSonidos]\nQuorvandelVelantro=" + valor +
                           "\n[AnchoImpresionMM]\nQuorvandelVelantro=ochenta\n[TamanoFuenteCabecera]\n"
                           "QuorvandelVelantro=14\n");
        auto* w = new TQuorvandelF(ruta_);
        QCOMPARE(w->UtilizarSonidos, sonidos);
        QCOMPARE(w->AnchoImpresionMM, 57);     // not a whole number: the default
        QCOMPARE(w->TamanoFuenteCabecera, 14); // edited by hand before start
    }

private:
    QTemporaryDir dir_;
    QString ruta_;
};

QTEST_MAIN(TstPreferencias)
#include "tst_preferencias.moc"
