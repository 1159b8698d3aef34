// Currencies: ids within a company, the rate check, and the list and editor against a real server.
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "admin/TMonedasEditaF.h"
#include "admin/TMonedasF.h"
#include "admin/logic/MonedasBD.h"
#include "admin/logic/ValidaAdmin.h"
#include "core/data/TModuloDeDatos.h"
#include "tests/catalogue/Ayudas.h"

class TstMonedas : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        delete MonedasEditaF;
        delete MonedasF;
    }
    void idsConHuecos_data();
    void idsConHuecos();
    void tipoCambio_data();
    void tipoCambio();
    void altaYCambioEnPantalla();
    void cierreConCambios_data();
    void cierreConCambios();
    void atrasSinPregunta();
    void cambioTrasRespuestaPerdida_data();
    void cambioTrasRespuestaPerdida();
};

void TstMonedas::idsConHuecos_data() {
    QTest::addColumn<QList<int>>("existentes");
    QTest::addColumn<int>("esperado");
    QTest::newRow("ninguna") << QList<int>{} << 1;
    QTest::newRow("seguidas") << QList<int>{1, 2, 3} << 4;
    // Three listed currencies, but 3 + 1 = 4 is taken: the count would collide.
    QTest::newRow("hueco en medio") << QList<int>{1, 2, 4} << 5;
    QTest::newRow("hueco al inicio") << QList<int>{3} << 4;
}

void TstMonedas::idsConHuecos() {
    QFETCH(QList<int>, existentes);
    QFETCH(int, esperado);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // Another company's larger ids do not count.
    env.Sql("insert into Monedas (id, empresaID, descripcion) values (40, 2, 'OTRA')");
    for (int id : existentes)
        env.Sql("insert into Monedas (id, empresaID, descripcion, decimales) values (:id, 1, 'M', 0)",
                {{":id", id}});
    TMoneda m;
    m.Descripcion = QStringLiteral(" dolar ");
    m.AbreviacionPAC = QStringLiteral("usd");
    m.TipoCambioVenta = 17.25_d;
    const int id = MonedasBD(ModuloDeDatos->ConexionBD).Inserta(1, 1, m);
    QCOMPARE(id, esperado);
    QCOMPARE(env.Valor("select descripcion || '/' || abreviacionPAC || '/' || tipoCambioCompra || '/' || "
                       "tipoCambioVenta || '/' || decimales || '/' || usuarioID from Monedas where "
                       "empresaID = 1 and id = :id",
                       {{":id", id}})
                 .toString(),
             QStringLiteral("DOLAR/USD/0.0/17.25/2/1"));
    // The audit names the currency's id, not SQLite's row id (they differ once another company has rows).
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Inserción' and "
                       "moduloSistema = 'Catálogos -> Monedas' and comentarios = 'DOLAR' and datoNuevo = :id",
                       {{":id", QString::number(id)}})
                 .toInt(),
             1);
    // A change writes decimales 2 again, whatever it was.
    env.Sql("update Monedas set decimales = 5 where empresaID = 1 and id = :id", {{":id", id}});
    m.ID = id;
    QVERIFY(MonedasBD(ModuloDeDatos->ConexionBD).Modifica(1, 1, m));
    QCOMPARE(
        env.Valor("select decimales from Monedas where empresaID = 1 and id = :id", {{":id", id}}).toInt(),
        2);
    m.ID = 99; // gone: no change and no audit
    QVERIFY(!MonedasBD(ModuloDeDatos->ConexionBD).Modifica(1, 1, m));
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Actualización'").toInt(), 1);
}

void TstMonedas::tipoCambio_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceptado");
    QTest::addColumn<double>("valor");
    QTest::newRow("vacío") << "" << false << 0.0;
    QTest::newRow("en blanco") << "  " << false << 0.0;
    QTest::newRow("cero") << "0" << false << 0.0;
    QTest::newRow("negativo") << "-1.5" << false << 0.0;
    QTest::newRow("no es número") << "abc" << false << 0.0;
    QTest::newRow("coma decimal") << "17,25" << false << 0.0;
    QTest::newRow("infinito") << "inf" << false << 0.0;
    QTest::newRow("decimal") << "17.25" << true << 17.25;
    QTest::newRow("con blancos") << " 0.05 " << true << 0.05;
}

void TstMonedas::tipoCambio() {
    QFETCH(QString, texto);
    QFETCH(bool, aceptado);
    QFETCH(double, valor);
    const std::optional<TDinero> r = ValidaAdmin::TipoCambio(texto);
    QCOMPARE(r.has_value(), aceptado);
    if (r)
        QCOMPARE(*r, TDinero::DeDouble(valor));
}

void TstMonedas::altaYCambioEnPantalla() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta) values (1, 1, 'PESO MEXICANO', 'MXN', 1, 1)");
    MonedasF = new TMonedasF();
    MonedasF->show();
    TListaVista* lista = MonedasF->findChild<TListaVista*>("Monedas");
    QVERIFY(lista);
    QTRY_COMPARE(lista->Cuenta(), 1);
    QCOMPARE(lista->Elemento(0).Insignia, QStringLiteral("MXN"));

    auto* nuevo = MonedasF->findChild<QToolButton*>("GrupoBotonMonedaNueva");
    QVERIFY(nuevo && nuevo->isVisible());
    QTest::mouseClick(nuevo, Qt::LeftButton);
    QTRY_VERIFY(MonedasEditaF);
    TMonedasEditaF* e = MonedasEditaF;
    auto* titulo = e->findChild<QLabel*>("EtiquetaSubPanelTituloForma");
    QTRY_COMPARE(titulo->text(), QStringLiteral("Alta Moneda"));
    EscribeFila(e, 0, "dolar americano");
    EscribeFila(e, 1, "usd");
    // A zero rate is refused: the row keeps its value and the rate edit stays open.
    EscribeFila(e, 3, "0");
    QVERIFY(e->Vista->EnDetalle());
    QCOMPARE(e->Vista->Fila(3).TagFloat, 0.0);
    auto* tipo = e->findChild<TEdicion*>("TipoCambio");
    QVERIFY(tipo && tipo->isVisibleTo(e->Vista));
    tipo->selectAll();
    tipo->del();
    QTest::keyClicks(tipo, "17.25");
    QTest::keyClick(tipo, Qt::Key_Return);
    QVERIFY(!e->Vista->EnDetalle());
    QCOMPARE(e->Vista->Fila(3).Description, QStringLiteral("$17.25"));
    QTest::mouseClick(e->findChild<QToolButton*>("BotonSiguiente"), Qt::LeftButton);
    QTRY_VERIFY(!MonedasEditaF);

    // The list reloads with the new currency, numbered 2 within the company.
    QTRY_COMPARE(lista->Cuenta(), 2);
    QCOMPARE(lista->Elemento(1).Tag, 2);
    QCOMPARE(
        lista->Elemento(1).Texto,
        QStringLiteral(
            "<b>DOLAR AMERICANO<br><font color=\"#1E90FF\">TC [Compra: $0.00 - Venta: $17.25]</font></b>"));
    QCOMPARE(lista->Elemento(1).Insignia, QStringLiteral("USD"));
    QCOMPARE(lista->TextoPie(), QStringLiteral("Número de Registros: 2"));

    // A change rewrites the row in place; the rate edit opens with the plain number.
    lista->PulsaElemento(1);
    QTRY_VERIFY(MonedasEditaF);
    e = MonedasEditaF;
    QTRY_COMPARE(e->Vista->Fila(3).Description, QStringLiteral("$17.25"));
    e->Vista->PulsaFila(3);
    QCOMPARE(e->TipoCambio->text(), QStringLiteral("17.25"));
    e->TipoCambio->selectAll();
    e->TipoCambio->del();
    QTest::keyClicks(e->TipoCambio, "18.5");
    QTest::keyClick(e->TipoCambio, Qt::Key_Return);
    EscribeFila(e, 1, "usd");
    e->BotonSiguienteClick();
    QTRY_VERIFY(!MonedasEditaF);
    QVERIFY(lista->Elemento(1).Texto.contains("Venta: $18.50"));
    QCOMPARE(env.Valor("select tipoCambioVenta from Monedas where empresaID = 1 and id = 2").toDouble(),
             18.5);
}

namespace {
// The editor of a stored currency (sell rate 17.25), once it has loaded.
TMonedasEditaF* AbreDolar(TEntornoPrueba& env) {
    if (!env.Listo())
        return nullptr;
    env.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta) values (1, 1, 'DOLAR', 'USD', 17, 17.25)");
    MonedasEditaF = new TMonedasEditaF(1);
    MonedasEditaF->show();
    if (!QTest::qWaitFor(
            [] { return MonedasEditaF->Vista->Fila(3).Description == QStringLiteral("$17.25"); }))
        return nullptr;
    return MonedasEditaF;
}
} // namespace

void TstMonedas::cierreConCambios_data() {
    QTest::addColumn<QString>("tecleado"); // typed into the sell rate; empty: the row is not touched
    QTest::addColumn<bool>("confirmado");  // Enter pressed on it
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("cerrado");
    QTest::newRow("sin cambios") << QString() << false << 101 << false << true;
    QTest::newRow("mismo tipo confirmado") << "17.25" << true << 101 << false << true;
    QTest::newRow("tipo cambiado, Cancelar") << "18.5" << true << 101 << true << false;
    QTest::newRow("tipo cambiado, Aceptar") << "18.5" << true << 100 << true << true;
    QTest::newRow("tipo tecleado sin confirmar") << "19" << false << 101 << true << false;
}

// The close box of an editor with changes not stored asks before they are lost; nothing is stored.
void TstMonedas::cierreConCambios() {
    QFETCH(QString, tecleado);
    QFETCH(bool, confirmado);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, cerrado);
    TEntornoPrueba env;
    QPointer<TMonedasEditaF> e = AbreDolar(env);
    QVERIFY(e);
    if (!tecleado.isEmpty()) {
        e->Vista->PulsaFila(3);
        e->TipoCambio->selectAll();
        e->TipoCambio->del();
        QTest::keyClicks(e->TipoCambio, tecleado);
        if (confirmado)
            QTest::keyClick(e->TipoCambio, Qt::Key_Return);
    }
    TMensajes::Historial.clear();
    TMensajes::RespuestaAutomatica = respuesta;
    e->BotonCerrarVentanaClick();
    QCOMPARE(TMensajes::Historial.contains("¿Aún así desea salir?"), pregunta);
    QTRY_COMPARE(e.isNull(), cerrado);
    if (!cerrado)
        QCOMPARE(e->PreguntaSalir->Instruccion, QStringLiteral("Cambios sin Guardar"));
    QCOMPARE(env.Valor("select tipoCambioVenta from Monedas where empresaID = 1 and id = 1").toDouble(),
             17.25);
    TMensajes::RespuestaAutomatica = 100;
    // The program's own close (after a store, at sign-out) has asked already: it goes through.
    if (e)
        e->close();
    QTRY_VERIFY(!e);
}

// The back button leaves a changed record as it is stored, without asking.
void TstMonedas::atrasSinPregunta() {
    TEntornoPrueba env;
    QPointer<TMonedasEditaF> e = AbreDolar(env);
    QVERIFY(e);
    EscribeFila(e, 0, "euro");
    TMensajes::Historial.clear();
    QTest::mouseClick(e->BotonAnterior, Qt::LeftButton);
    QTRY_VERIFY(!e);
    QVERIFY(TMensajes::Historial.isEmpty());
}

// A change whose answer was lost is stored; the user changes the row again and saves: what is on
// screen is stored over it, not left at what the lost attempt sent.
void TstMonedas::cambioTrasRespuestaPerdida_data() {
    QTest::addColumn<bool>("otraVez"); // the rate changed again after the lost answer
    QTest::addColumn<double>("esperado");
    QTest::newRow("19 perdido, luego 20") << true << 20.0;
    QTest::newRow("19 perdido, el mismo 19") << false << 19.0;
}
void TstMonedas::cambioTrasRespuestaPerdida() {
    QFETCH(bool, otraVez);
    QFETCH(double, esperado);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
            "tipoCambioVenta) Values (2, 1, 'DOLAR', 'USD', 17, 17)");
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    relevo.Desvia(*ModuloDeDatos->ConexionBD);
    QPointer<TMonedasEditaF> e = new TMonedasEditaF(2);
    e->show();
    QTRY_COMPARE(e->Vista->Fila(0).Description, QStringLiteral("DOLAR"));
    Espera();
    EscribeFila(e, 3, "19");
    relevo.RetieneRespuestas(true);
    e->BotonSiguienteClick();
    QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
    Espera();
    relevo.RetieneRespuestas(false);
    QVERIFY(e);
    QCOMPARE(env.Valor("Select tipoCambioVenta From Monedas Where id = 2").toDouble(), 19.0);
    if (otraVez)
        EscribeFila(e, 3, "20");
    TMensajes::Historial.clear();
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!e);
    QCOMPARE(env.Valor("Select tipoCambioVenta From Monedas Where id = 2").toDouble(), esperado);
    // The lost change is told only when it is what stands.
    QCOMPARE(TMensajes::Historial.contains("El registro anterior sí quedó registrado"), !otraVez);
    QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema Where comentarios = 'DOLAR'").toInt(),
             otraVez ? 2 : 1);
}

QTEST_MAIN(TstMonedas)
#include "tst_monedas.moc"
