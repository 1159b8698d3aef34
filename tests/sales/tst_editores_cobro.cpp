// The checkout's term editors the sale window and the kiosk share: the rate typed (taken, ignored or
// refused as no number), the rate each currency keeps, the seller only where the row may change, and the
// copies with their device setting.
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "core/session/TContextoSesion.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/EditoresCobro.h"
#include "sales/logic/TAjustesVenta.h"

namespace {
TAjustesVenta Ajustes() {
    TAjustesVenta a;
    a.Monedas = {{1, "PESO", "MXN", 1, 1, true}, {2, "DOLAR", "USD", TDinero(17), TDinero(18), false}};
    a.MonedaDefaultRemision = 0;
    a.Vendedores = {{1, "ADMINISTRADOR", "admin", 1}, {7, "BETO", "beto", 0}};
    return a;
}

// The checkout entered with two currencies, one cash row, and the seller row as given.
TCobroVenta Cobro(bool cambiaVendedor) {
    TCobroVenta c;
    c.CargaFormasPago({{1, "EFECTIVO", "01", 1}}, 1);
    c.MuestraMonedas(true);
    TCobroVenta::Entrada e;
    e.Total = 100;
    e.EsAdmin = false;
    e.PermisoCambiarVendedor = cambiaVendedor;
    c.Entra(e);
    return c;
}

// The signed-in user the rate editor asks, for the length of a test.
struct SesionDePrueba {
    TContextoSesion contexto;
    explicit SesionDePrueba(bool administrador) {
        contexto.EsAdmin = administrador ? 1 : 0;
        FijaSesion(&contexto);
    }
    ~SesionDePrueba() { FijaSesion(nullptr); }
};
} // namespace

class TstEditoresCobro : public QObject {
    Q_OBJECT
private slots:
    void tipoCambio_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado"); // TEditoresCobro::Tasa
        QTest::addColumn<double>("tasa");   // the document's rate afterwards
        QTest::addColumn<QString>("fila");  // the "Tipo de Cambio" row
        QTest::addColumn<bool>("administrador");
        using T = TEditoresCobro::Tasa;
        QTest::newRow("tasa") << "18.25" << int(T::Tomada) << 18.25 << "$18.25" << true;
        QTest::newRow("con espacios") << " 19 " << int(T::Tomada) << 19.0 << "$19.00" << true;
        QTest::newRow("cero") << "0" << int(T::Ignorada) << 18.0 << "$18.00" << true;
        QTest::newRow("negativa") << "-3" << int(T::Ignorada) << 18.0 << "$18.00" << true;
        QTest::newRow("vacia") << "  " << int(T::Ignorada) << 18.0 << "$18.00" << true;
        QTest::newRow("letras") << "abc" << int(T::NoEsNumero) << 18.0 << "$18.00" << true;
        QTest::newRow("separador de miles") << "1,000" << int(T::NoEsNumero) << 18.0 << "$18.00" << true;
        // Anyone else keeps the rate the currency brought, even with the editor reached.
        QTest::newRow("otra tasa sin ser administrador")
            << "18.25" << int(T::SinDerecho) << 18.0 << "$18.00" << false;
        QTest::newRow("la tasa de la moneda sin ser administrador")
            << "18" << int(T::Tomada) << 18.0 << "$18.00" << false;
    }
    void tipoCambio() {
        QFETCH(QString, texto);
        QFETCH(int, resultado);
        QFETCH_DINERO(tasa);
        QFETCH(QString, fila);
        QFETCH(bool, administrador);
        const SesionDePrueba sesion(administrador);
        const TAjustesVenta a = Ajustes();
        TEditoresCobro ed;
        ed.Carga(a, 1);
        TMotorVenta motor;
        TCobroVenta c = Cobro(false);
        QCOMPARE(*ed.EligeMoneda(c, motor, a, 1), 18.0);
        QCOMPARE(ed.TecleaTipoCambio(c, motor, "18"), TEditoresCobro::Tasa::Tomada);
        QVERIFY(c.TecleaImporte(TCobroVenta::PrimeraFilaPago, "50"));
        QCOMPARE(int(ed.TecleaTipoCambio(c, motor, texto)), resultado);
        QCOMPARE(motor.MonedaDocumento().TipoCambio, tasa);
        QCOMPARE(c.Fila(TCobroVenta::FilaTipoCambio).Description, fila);
        QCOMPARE(c.Fila(TCobroVenta::FilaMoneda).Description, QString("DOLAR"));
        // Only a rate taken discards what was tendered.
        const bool tomada = resultado == int(TEditoresCobro::Tasa::Tomada);
        QCOMPARE(c.Fila(TCobroVenta::PrimeraFilaPago).TagFloat, tomada ? 0.0 : 50.0);
    }

    // A rate typed stays with its currency: back to pesos and to dollars again brings it back.
    void tasaPorMoneda() {
        const SesionDePrueba sesion(true);
        const TAjustesVenta a = Ajustes();
        TEditoresCobro ed;
        ed.Carga(a, 1);
        TMotorVenta motor;
        TCobroVenta c = Cobro(false);
        ed.EligeMoneda(c, motor, a, 1);
        ed.TecleaTipoCambio(c, motor, "19.5");
        QCOMPARE(*ed.EligeMoneda(c, motor, a, 0), 1.0);
        QCOMPARE(TEditoresCobro::IndiceMoneda(a, motor), 0);
        QCOMPARE(*ed.EligeMoneda(c, motor, a, 1), 19.5);
        QCOMPARE(motor.MonedaDocumento().ID, 2);
        QVERIFY(!motor.MonedaDocumento().Multiplica);
        QVERIFY(!ed.EligeMoneda(c, motor, a, 2));
        QCOMPARE(TEditoresCobro::IndiceMoneda(a, motor), 1);
    }

    void vendedor() {
        const TAjustesVenta a = Ajustes();
        TEditoresCobro ed;
        ed.Carga(a, 1);
        QCOMPARE(ed.FilaVendedor(), 0);
        QCOMPARE(ed.VendedorID(a), 1);
        // Without the company's permission (and no administrator) the seller stays the signed-in user.
        TCobroVenta fijo = Cobro(false);
        QVERIFY(!ed.EligeVendedor(fijo, a, 1));
        QCOMPARE(ed.VendedorID(a), 1);
        TCobroVenta libre = Cobro(true);
        QVERIFY(ed.EligeVendedor(libre, a, 1));
        QCOMPARE(ed.VendedorID(a), 7);
        QCOMPARE(libre.Fila(TCobroVenta::FilaVendedor).Description, QString("BETO"));
        QVERIFY(!ed.EligeVendedor(libre, a, 5));
        QCOMPARE(ed.VendedorID(a), 7);
        // A signed-in user who is not among the sellers is still the one stored by default.
        TEditoresCobro otro;
        otro.Carga(a, 9);
        QCOMPARE(otro.FilaVendedor(), -1);
        QCOMPARE(otro.VendedorID(a), 9);
        QCOMPARE(otro.NombreVendedor(a), QString());
    }

    void copias_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("copias"); // -1: refused
        QTest::addColumn<QString>("fila");
        QTest::newRow("tres") << "3" << 3 << "3";
        QTest::newRow("cero") << "0" << 0 << "0";
        QTest::newRow("negativa") << "-1" << -1 << "1";
        QTest::newRow("vacia") << "" << -1 << "1";
        QTest::newRow("letras") << "dos" << -1 << "1";
        // Read back as a whole number by the next window: a fraction would come back as 0 copies.
        QTest::newRow("con decimales") << "2.5" << -1 << "1";
        QTest::newRow("más que un entero") << "9999999999" << -1 << "1";
        QTest::newRow("con blancos") << " 4 " << 4 << "4";
    }
    void copias() {
        QFETCH(QString, texto);
        QFETCH(int, copias);
        QFETCH(QString, fila);
        TEntornoPrueba e;
        QVERIFY2(e.Listo(), qPrintable(e.Error()));
        Sesion()->EscribeTexto("NumeroCopiasRemision", "1");
        TCobroVenta c = Cobro(false);
        const std::optional<int> r = TEditoresCobro::TecleaCopias(c, texto);
        QCOMPARE(r.value_or(-1), copias);
        QCOMPARE(c.Fila(TCobroVenta::FilaCopias).Description, fila);
        QCOMPARE(Sesion()->LeeTexto("NumeroCopiasRemision", QString()), fila);
    }

    // The setting as a window reads it: a text an older version wrote that is no whole number is one copy.
    void copiasGuardadas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("copias");
        QTest::newRow("dos") << "2" << 2;
        QTest::newRow("cero") << "0" << 0;
        QTest::newRow("con decimales") << "2.5" << 1;
        QTest::newRow("vacía") << "" << 1;
    }
    void copiasGuardadas() {
        QFETCH(QString, texto);
        QFETCH(int, copias);
        QCOMPARE(TEditoresCobro::CopiasGuardadas(texto), copias);
    }
};

QTEST_MAIN(TstEditoresCobro)
#include "tst_editores_cobro.moc"
