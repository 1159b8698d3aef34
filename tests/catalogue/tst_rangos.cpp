// Volume price ranges: the data class, and the list and editor against a real server.
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "catalogue/TRangosEditaF.h"
#include "catalogue/TRangosF.h"
#include "catalogue/logic/RangosBD.h"
#include "core/data/TModuloDeDatos.h"

class TstRangos : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        delete RangosEditaF;
        delete RangosF;
    }
    void datosDecimalesYDuplicados();
    void altaCambioYDuplicadoEnPantalla();
    void negativoDejaLaEntradaAbierta_data();
    void negativoDejaLaEntradaAbierta();
    void rechazoDelServidorDejaElEditor();

private:
    TRangosF* AbreLista(int productoID) {
        RangosF = new TRangosF(productoID);
        RangosF->show();
        Espera();
        return RangosF;
    }
};

void TstRangos::datosDecimalesYDuplicados() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const RangosBD datos(ModuloDeDatos->ConexionBD, 1);
    QVERIFY(datos.Inserta(3, 7, 2.5, 9.5_d, "2.500000", "9.500000"));
    QVERIFY(datos.Inserta(3, 7, 0.3, 10, "0.300000", "10.000000"));
    QVERIFY(!datos.Inserta(3, 7, 2.5, 1, "2.500000", "1.000000")); // one range per quantity
    QVERIFY(datos.Inserta(3, 8, 2.5, 1, "2.500000", "1.000000"));  // another product's is its own
    QCOMPARE(RangosBD(ModuloDeDatos->ConexionBD, 2).Carga(7).size(), 0);
    const QVector<TRangoPrecio> r = datos.Carga(7);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].Rango, 0.3); // by quantity, decimals found again exactly
    QVERIFY(datos.Lee(7, 0.3));
    // Moving onto another range's quantity is refused; changing only the price is accepted.
    QCOMPARE(datos.Modifica(3, 7, 0.3, 2.5, 4, "2.500000"), RangosBD::Cambio::Repetido);
    QCOMPARE(datos.Modifica(3, 7, 2.5, 2.5, 8, "2.500000"), RangosBD::Cambio::Guardado);
    QCOMPARE(datos.Modifica(3, 7, 0.3, 20, 7, "20.000000"), RangosBD::Cambio::Guardado);
    QVERIFY(!datos.Lee(7, 0.3));
    QCOMPARE(datos.Lee(7, 20)->precioVenta, 7.0);
    QCOMPARE(env.Valor("select comentarios || '|' || datoAnterior || '|' || datoNuevo from AuditoriasSistema "
                       "where tipoAuditoria = 'Actualización' and moduloSistema = 'Catálogos -> Productos -> "
                       "Rangos de Precios' order by rowid desc limit 1")
                 .toString(),
             QStringLiteral("20.000000|0.3|20.000000"));
    QCOMPARE(env.Valor("select comentarios || '|' || datoNuevo from AuditoriasSistema where tipoAuditoria = "
                       "'Inserción' limit 1")
                 .toString(),
             QStringLiteral("9.500000|2.500000"));
    datos.Borra(7, 20);
    QCOMPARE(datos.Carga(7).size(), 1);
    // A range another device deleted meanwhile is told as gone, with nothing stored and nothing audited.
    const QVariant auditorias = env.Valor("select count(*) from AuditoriasSistema");
    QCOMPARE(datos.Modifica(3, 7, 20, 30, 5, "30.000000"), RangosBD::Cambio::NoExiste);
    QCOMPARE(datos.Carga(7).size(), 1);
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema"), auditorias);
}

void TstRangos::altaCambioYDuplicadoEnPantalla() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into ProductosRangosPrecios values (1, 5, 10, 9.5)");
    TRangosF* l = AbreLista(5);
    QCOMPARE(l->Vista->Cuenta(), 1);
    QCOMPARE(l->Vista->Elemento(0).Texto,
             QStringLiteral("<b>10.000000<br><font color=\"#1E90FF\">$9.500000</font></b>"));

    // A new range of an existing quantity is refused and the editor keeps what was typed.
    l->BotonNuevoClick();
    Espera();
    QVERIFY(RangosEditaF);
    QCOMPARE(RangosEditaF->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Rango de Precio"));
    RangosEditaF->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificar la cantidad"));
    EscribeFila(RangosEditaF, 0, "10");
    QCOMPARE(RangosEditaF->Vista->Fila(0).Description, QStringLiteral("10.000000"));
    RangosEditaF->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó el Precio de Venta"));
    EscribeFila(RangosEditaF, 1, "8");
    RangosEditaF->BotonSiguienteClick();
    Espera();
    QVERIFY(RangosEditaF);
    QCOMPARE(UltimoMensaje(), QStringLiteral("Ya existe el rango: 10.000000"));
    EscribeFila(RangosEditaF, 0, "50");
    RangosEditaF->BotonSiguienteClick();
    Espera();
    QVERIFY(!RangosEditaF);
    QCOMPARE(l->Vista->Cuenta(), 2);

    // The stored range of 50 opens for a change of its price only.
    l->ItemClick(1);
    Espera();
    QVERIFY(RangosEditaF);
    QCOMPARE(RangosEditaF->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Rango de Precio"));
    QCOMPARE(RangosEditaF->Vista->Fila(0).Description, QStringLiteral("50.000000"));
    EscribeFila(RangosEditaF, 1, "7.25");
    RangosEditaF->BotonSiguienteClick();
    Espera();
    QVERIFY(!RangosEditaF);
    QCOMPARE(env.Valor("select precioVenta from ProductosRangosPrecios where productoID = 5 and rango = 50")
                 .toDouble(),
             7.25);
}

void TstRangos::negativoDejaLaEntradaAbierta_data() {
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cantidad") << 0 << "-2";
    QTest::newRow("precio") << 1 << "-0.5";
}

// A negative quantity or price leaves the row as it was and its entry open, with the next button hidden.
void TstRangos::negativoDejaLaEntradaAbierta() {
    QFETCH(int, fila);
    QFETCH(QString, texto);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    AbreLista(5)->BotonNuevoClick();
    Espera();
    QVERIFY(RangosEditaF);
    EscribeFila(RangosEditaF, fila, "3");
    QCOMPARE(RangosEditaF->Vista->Fila(fila).Description, QStringLiteral("3.000000"));
    EscribeFila(RangosEditaF, fila, texto);
    QVERIFY(RangosEditaF->Vista->EnDetalle());
    QVERIFY(RangosEditaF->Cantidad->isVisibleTo(RangosEditaF->Vista));
    QVERIFY(!RangosEditaF->BotonSiguiente->isVisibleTo(RangosEditaF));
    QCOMPARE(RangosEditaF->Vista->Fila(fila).Description, QStringLiteral("3.000000"));
    QCOMPARE(RangosEditaF->Vista->Fila(fila).TagFloat, 3.0);
    // A value of 0 or more closes it as before.
    QTest::keyClick(RangosEditaF->Cantidad, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(RangosEditaF->Cantidad, "4");
    QTest::keyClick(RangosEditaF->Cantidad, Qt::Key_Return);
    QVERIFY(!RangosEditaF->Vista->EnDetalle());
    QCOMPARE(RangosEditaF->Vista->Fila(fila).Description, QStringLiteral("4.000000"));
}

// A range of the same quantity stored meanwhile (here by a trigger, inside the same batch) is refused by
// the key: the editor says so and stays with what was typed, nothing is stored.
void TstRangos::rechazoDelServidorDejaElEditor() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TRangosF* l = AbreLista(5);
    env.Sql("Create Trigger OtroDispositivo After Insert On TokensDocumentos Begin "
            "Insert Into ProductosRangosPrecios Values (1, 5, 60, 1); End");
    l->BotonNuevoClick();
    Espera();
    QVERIFY(RangosEditaF);
    EscribeFila(RangosEditaF, 0, "60");
    EscribeFila(RangosEditaF, 1, "8");
    RangosEditaF->BotonSiguienteClick();
    Espera();
    QVERIFY(RangosEditaF);
    QCOMPARE(UltimoMensaje(), QStringLiteral("Ya existe el rango: 60.000000"));
    QCOMPARE(RangosEditaF->Vista->Fila(1).Description, QStringLiteral("8.000000"));
    QCOMPARE(env.Valor("select count(*) from ProductosRangosPrecios").toInt(), 0);
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema").toInt(), 0);
    QCOMPARE(l->Vista->Cuenta(), 0);
}

QTEST_MAIN(TstRangos)
#include "tst_rangos.moc"
