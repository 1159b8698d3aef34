// The units data class without any window: each call on its own dataset, one statement or one transaction.
#include <QtTest>

#include "TEntornoPrueba.h"
#include "catalogue/logic/UnidadesBD.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"

// Each slot builds its own TEntornoPrueba, so ids, units and audit counts start afresh and the
// order of the slots does not matter. UnidadesBD takes the connection and the company number when
// built; the acting user goes to Inserta and Modifica, for the audit row.
class TstUnidadesBD : public QObject {
    Q_OBJECT
private slots:
    void ciclo();
    void otraEmpresaNoSeVe();
    void insercionFallidaNoDejaAuditoria();
};

// Takes one unit through insert, read, update, refused delete, delete and a late update; each step
// relies on the row the step before left.
void TstUnidadesBD::ciclo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    const UnidadesBD datos(ModuloDeDatos->ConexionBD, 1);
    QVERIFY(datos.Carga().isEmpty());
    const int id = datos.Inserta(3, QStringLiteral("PIEZA"), QStringLiteral("H87-CLAVE-LARGA"));
    QVERIFY(id > 0);
    const std::optional<TUnidad> u = datos.Lee(id);
    QVERIFY(u);
    QCOMPARE(u->unidad, QStringLiteral("PIEZA"));
    QCOMPARE(u->claveSAT, QStringLiteral("H87-CLAVE-")); // cut to the column's 10 characters
    // With user 3 and a new id of 1 this reads "3/1": datoNuevo of an insertion holds the new
    // row's id.
    QCOMPARE(env.Valor("select usuarioID || '/' || datoNuevo from AuditoriasSistema where tipoAuditoria = "
                       "'Inserción'")
                 .toString(),
             QString("3/%1").arg(id));

    QVERIFY(datos.Modifica(3, id, QStringLiteral("CAJA"), QStringLiteral("XBX")));
    QCOMPARE(datos.Carga().size(), 1);
    QCOMPARE(datos.Carga().first().unidad, QStringLiteral("CAJA"));

    // The product refers to the unit by id, and that reference is what makes MotivoNoBorrar give a
    // reason instead of an empty text.
    env.Sql("insert into Productos (empresaID, clave, unidad) values (1, 'P1', :u)", {{":u", id}});
    QCOMPARE(datos.MotivoNoBorrar(id),
             QStringLiteral("No puede eliminar la Unidad de Medida con Transacciones Registradas"));
    env.Sql("delete from Productos");
    QCOMPARE(datos.MotivoNoBorrar(id), QString());
    datos.Borra(id);
    QVERIFY(!datos.Lee(id));
    // Gone: an update changes nothing and audits nothing.
    QVERIFY(!datos.Modifica(3, id, QStringLiteral("CAJA"), QStringLiteral("XBX")));
    // The change from PIEZA to CAJA is the one audited update; the second Modifica found no row
    // and left the count at 1.
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Actualización'").toInt(), 1);
}

void TstUnidadesBD::otraEmpresaNoSeVe() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("Insert Into Empresa (empresaID, nombreEmpresaCorto) Values (2, 'OTRA')");
    env.Sql("Insert Into Configura (empresaID) Values (2)");
    const int id = UnidadesBD(ModuloDeDatos->ConexionBD, 2).Inserta(1, "LITRO", "LTR");
    const UnidadesBD propia(ModuloDeDatos->ConexionBD, 1);
    QVERIFY(propia.Carga().isEmpty());
    QVERIFY(!propia.Lee(id));
    QVERIFY(!propia.Modifica(1, id, "X", "Y"));
    // Nothing is returned to check, so the read below goes by id alone, past the company, to show
    // that the row survived.
    propia.Borra(id);
    QCOMPARE(env.Valor("select unidad from Unidades where id = :i", {{":i", id}}).toString(),
             QStringLiteral("LITRO"));
}

void TstUnidadesBD::insercionFallidaNoDejaAuditoria() {
    // The audit row and the unit go together: with the audit table gone the unit is not stored either.
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("Alter Table AuditoriasSistema Rename To AuditoriasFuera");
    QVERIFY_THROWS_EXCEPTION(ErrorBD, UnidadesBD(ModuloDeDatos->ConexionBD, 1).Inserta(1, "PIEZA", "H87"));
    QCOMPARE(env.Valor("select count(*) from Unidades").toInt(), 0);
    QVERIFY(!ModuloDeDatos->ConexionBD->EnTransaccion());
}

QTEST_MAIN(TstUnidadesBD)
#include "tst_unidadesbd.moc"
