// Payment methods: a new method is not offered at checkout unless marked, and marking one shows its
// badge on the list row at once.
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "admin/TFormasPagoEditaF.h"
#include "admin/TFormasPagoF.h"
#include "tests/catalogue/Ayudas.h"

class TstFormasPago : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        delete FormasPagoEditaF;
        delete FormasPagoF;
    }
    void altaSinMarcaYMarcaEnSitio();
};

void TstFormasPago::altaSinMarcaYMarcaEnSitio() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // With the table empty, the method added below is its only row, so the later queries need no
    // Where.
    env.Sql("delete from FEMetodosPago");
    FormasPagoF = new TFormasPagoF();
    FormasPagoF->show();
    TListaVista* lista = FormasPagoF->findChild<TListaVista*>("FormasPago");
    QVERIFY(lista);
    // Waits on the footer, because a row count of 0 would also be true before the list had loaded.
    QTRY_COMPARE(lista->TextoPie(), QStringLiteral("Total Registros: 0"));
    QTest::mouseClick(FormasPagoF->findChild<QToolButton*>("GrupoBotonUnidadNueva"), Qt::LeftButton);
    QTRY_VERIFY(FormasPagoEditaF);
    TFormasPagoEditaF* e = FormasPagoEditaF;
    QTRY_COMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Forma de Pago"));
    QCOMPARE(e->Vista->Fila(2).Description, QStringLiteral("NO"));
    // Saving without a description is refused and the editor stays open, so the same pointer is
    // used for the second try.
    e->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó la Descripción de la Forma de Pago"));
    EscribeFila(e, 0, "vales");
    EscribeFila(e, 1, "08");
    e->BotonSiguienteClick();
    QTRY_VERIFY(!FormasPagoEditaF);
    QTRY_COMPARE(lista->Cuenta(), 1);
    QCOMPARE(lista->Elemento(0).Insignia, QString());
    // A NULL would also read as 0 through toInt(); ifnull turns it into -1, so this proves that a
    // real 0 was stored.
    QCOMPARE(env.Valor("select ifnull(usaCuenta, -1) from FEMetodosPago").toInt(), 0);

    lista->PulsaElemento(0);
    QTRY_VERIFY(FormasPagoEditaF);
    // The first editor was destroyed on saving, so the pointer has to be taken again from the
    // global.
    e = FormasPagoEditaF;
    QTRY_COMPARE(e->Vista->Fila(0).Description, QStringLiteral("VALES"));
    e->Vista->PulsaFila(2); // a tap flips the yes/no row; no editor opens
    QVERIFY(!e->Vista->EnDetalle());
    QCOMPARE(e->Vista->Fila(2).Description, QStringLiteral("SÍ"));
    QCOMPARE(e->Vista->Fila(2).DataValue, 1);
    e->BotonSiguienteClick();
    QTRY_VERIFY(!FormasPagoEditaF);
    // Checked without waiting: the badge must already be on the row when the editor has gone.
    QCOMPARE(lista->Elemento(0).Insignia, QStringLiteral("PV"));
    QCOMPARE(env.Valor("select usaCuenta from FEMetodosPago").toInt(), 1);
    // One record for the insert and one for the change; the refused save added none.
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema where moduloSistema = 'Catálogos -> Formas de "
                       "Pago'")
                 .toInt(),
             2);
}

QTEST_MAIN(TstFormasPago)
#include "tst_formaspago.moc"
