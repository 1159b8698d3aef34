// The units-of-measure list and editor against a real server.
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "catalogue/TUnidadesEditaF.h"
#include "catalogue/TUnidadesF.h"

// Drives the units list and its editor as a user would, then checks the screen, the message
// history, the recorded sounds and the database rows. A test first builds a TEntornoPrueba, seeds
// rows with SQL and only then opens a form, because the forms read from that database. The forms
// live in the globals UnidadesF and UnidadesEditaF, so a null global is how a test sees that a
// form has closed. Espera follows the actions whose results arrive later through the event loop.
class TstUnidades : public QObject {
    Q_OBJECT
private slots:
    // The message history is static and outlives a test, so without this UltimoMensaje could match
    // a message left by the previous one.
    void init() { TMensajes::Historial.clear(); }
    // Also runs after a failed check, since QVERIFY and QCOMPARE return early from the test, so a
    // form left open doesn't reach the next one. Deleting a form that has already closed is
    // harmless because its global is null by then.
    void cleanup() {
        delete UnidadesEditaF;
        delete UnidadesF;
    }
    void altaConMinusculas();
    void modificar();
    void modificarEliminadaNoAudita();
    void validacion_data();
    void validacion();
    void textoVacioConservaValor();
    void borrar();
    void borrarFallidoConservaRenglon();
    void sinDerechos();
    void atrasCierra();
    void recargaVaciaVaciaLista();

private:
    // Kept out of the slots section, or Qt Test would take it for a test. Rows meant for the first
    // load must be inserted before the call. It overwrites the global without freeing it, so a
    // list still open has to be deleted first.
    TUnidadesF* AbreLista() {
        UnidadesF = new TUnidadesF();
        UnidadesF->show();
        Espera();
        return UnidadesF;
    }
};

void TstUnidades::altaConMinusculas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TUnidadesF* l = AbreLista();
    QCOMPARE(l->Vista->Cuenta(), 0);
    // A first load without rows shows a zero total, while a list that loses its last row later
    // ends with an empty footer, as borrar and recargaVaciaVaciaLista check.
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Total Registros: 0"));
    QVERIFY(!l->BotonNuevo->isHidden());
    l->BotonNuevoClick();
    Espera();
    QVERIFY(UnidadesEditaF);
    TUnidadesEditaF* e = UnidadesEditaF;
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Unidad"));
    EscribeFila(e, 0, "kilogramo");
    QCOMPARE(e->Vista->Fila(0).Description, QStringLiteral("KILOGRAMO")); // upper-cased on commit
    QVERIFY(!e->Vista->EnDetalle());
    EscribeFila(e, 1, "kgm");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!UnidadesEditaF);
    // Reading both columns in one value shows that the key typed as kgm was stored in capitals
    // too, not just displayed so.
    QCOMPARE(env.Valor("select unidad || '/' || claveSAT from Unidades where empresaID = 1").toString(),
             QStringLiteral("KILOGRAMO/KGM"));
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Inserción' and "
                       "moduloSistema = 'Catálogos -> Unidades de Medida' and comentarios = 'KILOGRAMO'")
                 .toInt(),
             1);
    QCOMPARE(l->Vista->Cuenta(), 1); // the list reloaded
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 1"));
    QCOMPARE(l->Vista->Elemento(0).Texto,
             QStringLiteral("<b>KILOGRAMO<br><font color=\"#1E90FF\">KGM</font></b>"));
}

void TstUnidades::modificar() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql(
        "insert into Unidades (empresaID, unidad, claveSAT) values (1, 'PIEZA', 'H87'), (1, 'CAJA', 'XBX')");
    TUnidadesF* l = AbreLista();
    QCOMPARE(l->Vista->Cuenta(), 2);
    // Tag carries the id of the row, so CAJA is found by id and the test doesn't depend on the
    // order of the list. With two rows, if it isn't item 0 it is item 1.
    const int fila =
        l->Vista->Elemento(0).Tag == env.Valor("select id from Unidades where unidad = 'CAJA'").toInt() ? 0
                                                                                                        : 1;
    l->Vista->PulsaElemento(fila);
    Espera();
    TUnidadesEditaF* e = UnidadesEditaF;
    QVERIFY(e);
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Unidad"));
    QCOMPARE(e->Vista->Fila(0).Description, QStringLiteral("CAJA"));
    EscribeFila(e, 0, "caja grande");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!UnidadesEditaF);
    QCOMPARE(env.Valor("select count(*) from Unidades where unidad = 'CAJA GRANDE'").toInt(), 1);
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where tipoAuditoria = 'Actualización'").toInt(), 1);
    QVERIFY(l->Vista->Elemento(fila).Texto.contains("CAJA GRANDE")); // rewritten in place
}

// An update that finds no row must count as a failure: the editor stays open and no audit entry is
// written for a change that never happened.
void TstUnidades::modificarEliminadaNoAudita() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (empresaID, unidad, claveSAT) values (1, 'PIEZA', 'H87')");
    TUnidadesF* l = AbreLista();
    l->Vista->PulsaElemento(0);
    Espera();
    TUnidadesEditaF* e = UnidadesEditaF;
    QVERIFY(e);
    env.Sql("delete from Unidades"); // another device deletes it meanwhile
    EscribeFila(e, 0, "pza");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(UnidadesEditaF); // stays open and says why
    QVERIFY(UltimoMensaje().contains("ya no existe"));
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema").toInt(), 0);
}

// Each case leaves just one field wrong, so the expected message can come only from that field.
// The three spaces show that a blank name is treated like an empty one.
void TstUnidades::validacion_data() {
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin nombre") << ""
                                << "H87"
                                << "No especificó el Nombre de la Unidad de Medida";
    QTest::newRow("nombre en blanco") << "   "
                                      << "H87"
                                      << "No especificó el Nombre de la Unidad de Medida";
    QTest::newRow("sin clave") << "PIEZA"
                               << ""
                               << "No especificó la Clave SAT";
}

void TstUnidades::validacion() {
    QFETCH(QString, unidad);
    QFETCH(QString, clave);
    QFETCH(QString, mensaje);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    AbreLista();
    UnidadesEditaF = new TUnidadesEditaF();
    Espera();
    // Set directly on the rows because typing can't produce this state: the entry refuses blank
    // text and keeps the old value, as textoVacioConservaValor checks. This way the check made on
    // saving is tested by itself.
    UnidadesEditaF->Vista->Fila(0).Description = unidad;
    UnidadesEditaF->Vista->Fila(1).Description = clave;
    UnidadesEditaF->BotonSiguienteClick();
    Espera();
    QCOMPARE(UltimoMensaje(), mensaje);
    QVERIFY(Sonidos().contains("Error.mp3"));
    QCOMPARE(env.Valor("select count(*) from Unidades").toInt(), 0);
}

void TstUnidades::textoVacioConservaValor() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    UnidadesEditaF = new TUnidadesEditaF();
    UnidadesEditaF->show();
    Espera();
    EscribeFila(UnidadesEditaF, 0, "litro");
    EscribeFila(UnidadesEditaF, 0, "  ");
    QCOMPARE(UnidadesEditaF->Vista->Fila(0).Description, QStringLiteral("LITRO"));
    QVERIFY(UnidadesEditaF->Vista->EnDetalle()); // the detail stays open
    // The next button is hidden while an entry is open, so a half-typed value can't be saved.
    QVERIFY(UnidadesEditaF->BotonSiguiente->isHidden());
    UnidadesEditaF->Vista->PulsaFila(0);
    // The first Escape is used up by the open entry, and the editor itself survives, as the next
    // check reads it.
    QTest::keyClick(UnidadesEditaF, Qt::Key_Escape); // back closes only the detail
    QVERIFY(!UnidadesEditaF->Vista->EnDetalle());
    QVERIFY(Sonidos().contains("Deslizar.mp3"));
}

void TstUnidades::borrar() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql(
        "insert into Unidades (empresaID, unidad, claveSAT) values (1, 'CAJA', 'XBX'), (1, 'PIEZA', 'H87')");
    const int pieza = env.Valor("select id from Unidades where unidad = 'PIEZA'").toInt();
    // Products refer to a unit by its id, not its name, and this single reference is what makes
    // PIEZA count as in use.
    env.Sql("insert into Productos (empresaID, unidad) values (1, :u)", {{":u", pieza}});
    TUnidadesF* l = AbreLista();
    QCOMPARE(l->Vista->Cuenta(), 2);
    // In use: refused, nothing changes.
    l->ItemMoreOptionClick(1);
    Espera();
    QCOMPARE(UltimoMensaje(),
             QStringLiteral("No puede eliminar la Unidad de Medida con Transacciones Registradas"));
    QCOMPARE(l->Vista->Cuenta(), 2);
    // Free: the row goes, then the last row empties the footer.
    l->ItemMoreOptionClick(0);
    Espera();
    QCOMPARE(l->Vista->Cuenta(), 1);
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 1"));
    QVERIFY(Sonidos().contains("FinalizarComanda.mp3"));
    // With CAJA gone, PIEZA has moved up to item 0. Removing the product lets the same unit that
    // was refused before be deleted.
    env.Sql("delete from Productos");
    l->ItemMoreOptionClick(0);
    Espera();
    QCOMPARE(l->Vista->Cuenta(), 0);
    QCOMPARE(l->Vista->TextoPie(), QString());
    QCOMPARE(env.Valor("select count(*) from Unidades").toInt(), 0);
    // Two deletions have succeeded by now, and neither leaves an audit entry, unlike an insertion
    // or a change.
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema").toInt(), 0);
}

void TstUnidades::borrarFallidoConservaRenglon() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (empresaID, unidad, claveSAT) values (1, 'CAJA', 'XBX')");
    TUnidadesF* l = AbreLista();
    // Every delete of the table now fails on the server.
    env.Sql("create trigger NoBorrar before delete on Unidades begin select raise(abort, 'bloqueado'); end");
    l->ItemMoreOptionClick(0);
    Espera();
    // The row may leave the screen only once the server has accepted the deletion. Here the
    // trigger aborts it, so both list and footer stay as they were.
    QCOMPARE(l->Vista->Cuenta(), 1);
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 1"));
    QCOMPARE(UltimoMensaje(), TFormaLista::ErrorBorrado());
}

void TstUnidades::sinDerechos() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (empresaID, unidad, claveSAT) values (1, 'CAJA', 'XBX')");
    // Either being administrator or holding the unit right gives access, so both are taken away
    // here. EsAdmin stays 0 in the second half, which leaves the right as the only difference.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoUnidades = false;
    TUnidadesF* l = AbreLista();
    QVERIFY(l->BotonNuevo->isHidden());
    // Sounds from opening the list are dropped, so the later check for Click.mp3 covers only the
    // three refused actions.
    QuorvandelF->ReproductorAudio->Reproducidos.clear();
    l->BotonNuevoClick(); // even if reached another way, the action checks the right itself
    l->Vista->PulsaElemento(0);
    l->ItemMoreOptionClick(0);
    Espera();
    QVERIFY(!UnidadesEditaF);
    QCOMPARE(l->Vista->Cuenta(), 1);
    QCOMPARE(env.Valor("select count(*) from Unidades").toInt(), 1);
    QVERIFY(!Sonidos().contains("Click.mp3"));
    // Frees the first list before AbreLista replaces the global. A new list is needed because the
    // second half checks the button as it appears on opening.
    delete UnidadesF;
    // The right alone is enough.
    QuorvandelF->PermisoUnidades = true;
    l = AbreLista();
    QVERIFY(!l->BotonNuevo->isHidden());
    l->Vista->PulsaElemento(0);
    Espera();
    QVERIFY(UnidadesEditaF);
}

void TstUnidades::atrasCierra() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TUnidadesF* l = AbreLista();
    QTest::mouseClick(l->BotonAnterior, Qt::LeftButton);
    QVERIFY(UnidadesF);      // deferred once through Atras
    // Keeps the event loop running until the global is null or the time limit passes. From here on
    // l points to a freed form and must not be used.
    QTRY_VERIFY(!UnidadesF); // then closed, freed and its global cleared
    QVERIFY(Sonidos().contains("Regresar.mp3"));
}

void TstUnidades::recargaVaciaVaciaLista() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into Unidades (empresaID, unidad, claveSAT) values (1, 'PIEZA', 'H87')");
    TUnidadesF* l = AbreLista();
    QCOMPARE(l->Vista->Cuenta(), 1);
    env.Sql("delete from Unidades"); // deleted from another device
    // Starting this timer again makes the open list reload, which stands in for a later refresh
    // without reopening the form.
    l->TemporizadorInicial->start();
    Espera();
    QCOMPARE(l->Vista->Cuenta(), 0);
    QCOMPARE(l->Vista->TextoPie(), QString());
}

// Supplies main with a QApplication, which widgets need, and runs the test slots in the order they
// are declared. The moc include after it is required because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TstUnidades)
#include "tst_unidades.moc"
