// States: the delete refused while any table refers to the state, and the right checked when the
// delete runs.
#include <QtTest>

#include "TEntornoPrueba.h"
#include "admin/TEstadosEditaF.h"
#include "admin/TEstadosF.h"
#include "admin/logic/EstadosBD.h"
#include "core/data/TModuloDeDatos.h"
#include "tests/catalogue/Ayudas.h"

class TstEstados : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    // Both screens are globals, so they are deleted here even when a check fails midway; the
    // editor goes before the list.
    void cleanup() {
        delete EstadosEditaF;
        delete EstadosF;
    }
    void borradoRechazado_data();
    void borradoRechazado();
    void borradoEnPantalla();
    void borradoRevisaDerechoAlCorrer();
};

void TstEstados::borradoRechazado_data() {
    QTest::addColumn<QString>("referencia"); // :id is the state's id, :nombre its name
    QTest::addColumn<QString>("mensaje");
    // Company 2's customer: a state is shared, so any company's record blocks it.
    QTest::newRow("cliente") << "insert into Clientes (empresaID, nombre, estado) values (2, 'ANA', :id)"
                             << "No puede eliminar el Estado con Clientes Asociados";
    QTest::newRow("configuración") << "update Configura set estadoDefault = :id where empresaID = 1"
                                   << "No puede eliminar el Estado por Default de la Configuración";
    // The company screen keeps the state's name, in any letter case.
    QTest::newRow("empresa") << "update Empresa set estado = lower(:nombre) where empresaID = 1"
                             << "No puede eliminar el Estado con Empresas Asociadas";
}

// Asks for the reason twice: MotivoNoBorrar only reports it, empty meaning free to delete, and
// Borra must return the same text and leave the row in place.
void TstEstados::borradoRechazado() {
    QFETCH(QString, referencia);
    QFETCH(QString, mensaje);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    EstadosBD bd(ModuloDeDatos->ConexionBD);
    TEstado nuevo;
    nuevo.Estado = QStringLiteral("Nueva Galicia");
    nuevo.ClaveSAT = QStringLiteral("ngl");
    const int id = bd.Inserta(1, 1, nuevo);
    // Free before the reference exists, so the refusal further down can only come from that
    // reference.
    QVERIFY(bd.MotivoNoBorrar(id).isEmpty());
    TParametrosBD p{{":id", id}};
    // Each statement holds a single placeholder, so the map is replaced and not extended; a name
    // the statement lacks is never bound. The state was entered as Nueva Galicia but is bound in
    // capitals, and the statement then stores nueva galicia, so the match has to ignore case.
    if (referencia.contains(":nombre"))
        p = {{":nombre", QStringLiteral("NUEVA GALICIA")}};
    env.Sql(referencia, p);
    QCOMPARE(bd.MotivoNoBorrar(id), mensaje);
    QCOMPARE(bd.Borra(id), mensaje);
    QCOMPARE(env.Valor("select count(*) from Estados where id = :id", {{":id", id}}).toInt(), 1);
    // Another state stays free to delete.
    const int otro = env.Valor("select id from Estados where estado = 'ZACATECAS'").toInt();
    QVERIFY(bd.Borra(otro).isEmpty());
    QCOMPARE(env.Valor("select count(*) from Estados where id = :id", {{":id", otro}}).toInt(), 0);
}

void TstEstados::borradoEnPantalla() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The supplied states are removed so that the row positions used below are known.
    env.Sql("delete from Estados");
    env.Sql("insert into Estados (estado, claveSAT) values ('JALISCO', 'JAL'), ('COLIMA', 'COL')");
    const int jalisco = env.Valor("select id from Estados where estado = 'JALISCO'").toInt();
    env.Sql("insert into Clientes (empresaID, nombre, estado) values (1, 'ANA', :id)", {{":id", jalisco}});
    EstadosF = new TEstadosF();
    EstadosF->show();
    TListaVista* lista = EstadosF->findChild<TListaVista*>("Estados");
    QTRY_COMPARE(lista->Cuenta(), 2);
    QCOMPARE(lista->Elemento(1).Tag, jalisco); // by name: COLIMA, JALISCO
    lista->PulsaBorrar(1);
    QTRY_COMPARE(UltimoMensaje(), QStringLiteral("No puede eliminar el Estado con Clientes Asociados"));
    QCOMPARE(lista->Cuenta(), 2);
    // Row 0 is COLIMA, which nothing refers to. Once it is gone, JALISCO moves up to row 0.
    lista->PulsaBorrar(0);
    QTRY_COMPARE(lista->Cuenta(), 1);
    QCOMPARE(lista->TextoPie(), QStringLiteral("Número de Registros: 1"));
    env.Sql("delete from Clientes");
    // The same JALISCO that was refused before can go now that its customer is deleted, so the
    // references are looked up afresh on each attempt.
    lista->PulsaBorrar(0);
    QTRY_COMPARE(lista->Cuenta(), 0);
    QCOMPARE(lista->TextoPie(), QString()); // the only state gone: the footer is empty
    QCOMPARE(env.Valor("select count(*) from Estados").toInt(), 0);
    // Two deletes went through and the audit table is still empty: deleting a state leaves no
    // audit record.
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema").toInt(), 0);
}

void TstEstados::borradoRevisaDerechoAlCorrer() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const int antes = env.Valor("select count(*) from Estados").toInt();
    // Without administrator status, PermisoEstados is what decides.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoEstados = true;
    EstadosF = new TEstadosF();
    EstadosF->show();
    TListaVista* lista = EstadosF->findChild<TListaVista*>("Estados");
    QTRY_COMPARE(lista->Cuenta(), antes);
    // This only schedules the delete on the BorrarRenglon timer. No events are processed before
    // the right is withdrawn, so the delete cannot run first.
    lista->PulsaBorrar(0);
    // The right is taken away before the deferred delete runs (a new sign-in, say).
    QuorvandelF->PermisoEstados = false;
    // The timer must have fired before counting; otherwise the counts would match simply because
    // the delete had not run yet.
    QTRY_VERIFY(!EstadosF->BorrarRenglon->isActive());
    QCOMPARE(lista->Cuenta(), antes);
    QCOMPARE(env.Valor("select count(*) from Estados").toInt(), antes);
}

QTEST_MAIN(TstEstados)
#include "tst_estados.moc"
