// Dining areas and tables: the tree, the delete refusals, the table editor's rules and store, the
// guarded opening of a free table by two devices, against a real server.
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ConexionRelevo.h"
#include "TEntornoPrueba.h"
#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/TTokenDocumento.h"
#include "restaurant/TAreasComidaEditaF.h"
#include "restaurant/TAreasComidaF.h"
#include "restaurant/logic/AreasComidaBD.h"
#include "restaurant/logic/EstadosRestaurante.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TDialogoTarea.h"
#include "ui/TListaVista.h"

// Checks dining areas and tables from the bottom up: the AreasComidaBD statements, the EdicionNodo
// rules on plain values, the guarded opening of a table, and the two forms driven through their
// own handlers. Apart from the EdicionNodo test, which needs no database, a test builds a
// TEntornoPrueba, stops if it is not ready, seeds rows with raw SQL, acts, and reads the result
// back with env.Valor. Company 1 is the one under test, and rows of company 2 are there to show
// that they are neither seen nor changed. The forms work through the event loop, so Espera has to
// stand between a click and a check of what it stored.
class TstAreasComida : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so UltimoMensaje
    // cannot pick up a message left by an earlier case.
    void init() { TMensajes::Historial.clear(); }
    void arbolEnCualquierOrdenConHuerfana();
    void rechazosDeBorrado_data();
    void rechazosDeBorrado();
    void busquedaEnTodasLasAreasConApostrofe();
    void asignacionEsUnaTransaccion();
    void editorValoresNuevosYOrdenDeRevision();
    void editorGuardaYAudita();
    void editorFallidoQuedaAbierto();
    void dosAperturasDeUnaMesaLibre();
    void borrarSinDerechoNoBorra();
    void registroTrasRespuestaPerdida_data();
    void registroTrasRespuestaPerdida();

private:
    // Takes the connection ModuloDeDatos holds at the moment of the call, so a test calls it once
    // its environment is ready and does not keep the result beyond it.
    static AreasComidaBD Bd() { return AreasComidaBD(ModuloDeDatos->ConexionBD, 1); }
};

// The ids are chosen so that the rows do not arrive in tree order: 3 comes before its parent 7,
// and 5 points to 9, which does not exist.
void TstAreasComida::arbolEnCualquierOrdenConHuerfana() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // A child inserted before its parent, and one whose parent is not an area of the company.
    env.Sql("insert into AreasComida (ID, empresaID, area, padre) values (5, 1, ' terraza ', 9), "
            "(3, 1, 'BARRA', 7), (7, 1, 'SALON', 0), (8, 1, 'COCINA', 0), (20, 2, 'OTRA', 0)");
    const ArbolLineas arbol(Bd().Areas());
    // The orphan still counts as a node: 3, 5, 7 and 8 make four, and area 20 is left out because
    // it is company 2's.
    QCOMPARE(arbol.CuentaNodos(), 4);
    QCOMPARE(arbol.PadreDe(3), 7);
    QCOMPARE(arbol.Huerfanas(), QVector<int>{5});
    QCOMPARE(arbol.Busca(5)->Texto, QStringLiteral("terraza"));
    QVERIFY(!arbol.Busca(20));
    // A new area's id is its own insert's, whatever areas other devices add.
    const int id = Bd().InsertaArea(1, NombreLinea(" bar café "), 7);
    // Name and parent are joined to check both at once. NombreLinea has trimmed the text and
    // raised it to capitals, the accented é included.
    QCOMPARE(env.Valor("select area || '/' || padre from AreasComida where ID = :i", {{":i", id}}).toString(),
             QStringLiteral("BAR CAFÉ/7"));
}

// Each row gives the SQL that sets the case up, which of the two deletes is tried on id 1, and the
// exact refusal expected, where an empty text means that the delete goes through.
void TstAreasComida::rechazosDeBorrado_data() {
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<bool>("esMesa"); // the table's delete guard instead of the area's
    QTest::addColumn<QString>("motivo");
    // Two areas, so that the refusal for the only area does not hide the one a row is after. The
    // closing semicolon lets a row append its own statements.
    const QString dos =
        "insert into AreasComida (ID, empresaID, area, padre) values (1, 1, 'A', 0), (2, 1, 'B', 0);";
    QTest::newRow("única área") << "insert into AreasComida (ID, empresaID, area) values (1, 1, 'A');"
                                << false << "No puede Eliminar la única Área de Comida.";
    // The child area holds no tables: being a parent is enough to be refused.
    QTest::newRow("con subárea vacía")
        << "insert into AreasComida (ID, empresaID, area, padre) values (1, 1, 'A', 0), (2, 1, 'B', 1);"
        << false << "No puede Eliminar una Área de Comida con SubLíneas Asociadas.";
    // The area's only table is inactive and still blocks the delete.
    QTest::newRow("solo mesas inactivas")
        << dos + "insert into NodosComida (empresaID, area, clave, activo) values (1, 1, 'M1', 0);" << false
        << "No puede Eliminar una Área de Comida con Nodos.";
    QTest::newRow("área libre") << dos << false << "";
    // A cancelled order still counts as a registered transaction of the table.
    QTest::newRow("mesa con comanda cancelada")
        << dos + "insert into NodosComida (id, empresaID, area, clave) values (1, 1, 1, 'M1');"
                 "insert into Comanda (empresaID, folio, nodoComida, cancelada) values (1, 1, 1, 1);"
        << true << "No puede eliminar un Nodo de Comida con Transacciones Registradas";
    // The order names table 1 but belongs to company 2, so company 1 may delete its table 1.
    QTest::newRow("mesa de otra empresa con comanda no cuenta")
        << dos + "insert into NodosComida (id, empresaID, area, clave) values (1, 1, 1, 'M1');"
                 "insert into Comanda (empresaID, folio, nodoComida) values (2, 1, 1);"
        << true << "";
}

void TstAreasComida::rechazosDeBorrado() {
    QFETCH(QString, preparacion);
    QFETCH(bool, esMesa);
    QFETCH(QString, motivo);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The statements are run one at a time, split at every semicolon, so no text inside a data
    // row's SQL may contain one.
    for (const QString& s : preparacion.split(';', Qt::SkipEmptyParts))
        env.Sql(s);
    const AreasComidaBD bd = Bd();
    // A table is deleted by its guarded statement itself; an area is checked first.
    const QString r = esMesa ? bd.BorraNodo(1) : bd.MotivoNoBorrarArea(ArbolLineas(bd.Areas()), 1);
    QCOMPARE(r, motivo);
    // The area's delete checks the same refusals itself, with the delete.
    if (!esMesa)
        QCOMPARE(bd.BorraArea(1), motivo);
    // A refusal must leave the row in place and an accepted delete must remove it. The areas are
    // counted by ID 1 alone, since the second area of the fixture stays either way.
    QCOMPARE(env.Valor(esMesa ? "select count(*) from NodosComida where empresaID = 1"
                              : "select count(*) from AreasComida where ID = 1")
                 .toInt(),
             motivo.isEmpty() ? 0 : 1);
    if (esMesa && motivo.isEmpty())
        QCOMPARE(bd.BorraNodo(1), QString()); // gone already: nothing to refuse
}

// The apostrophes are doubled only in the seeding SQL; the stored texts are MESA D'ANGELO and X'1.
void TstAreasComida::busquedaEnTodasLasAreasConApostrofe() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into NodosComida (empresaID, area, clave, descripcion) values (1, 1, 'T1', 'MESA "
            "D''ANGELO'), "
            "(1, 2, 'X''1', 'BARRA'), (1, 2, 'T3', 'TERRAZA'), (2, 1, 'T1', 'MESA D''ANGELO')");
    // One match and not two, because company 2 has a table with the same description.
    QCOMPARE(Bd().BuscaNodos("D'ANG").size(), 1);
    QCOMPARE(Bd().BuscaNodos("'").size(), 2); // a clave and a description, of two areas
    // Pasted into the statement, this text would close the literal and match every table. Zero
    // rows show that it is searched for as plain text.
    QCOMPARE(Bd().BuscaNodos("' or 1=1 --").size(), 0);
    QCOMPARE(Bd().NodosDeArea(2).size(), 2);
}

void TstAreasComida::asignacionEsUnaTransaccion() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql(
        "insert into Productos (ID, empresaID, clave, producto, AreaComida) values (1, 1, 'A', 'SOPA', 4), "
        "(2, 1, 'B', 'CAFE', 5), (3, 1, 'C', 'PAN', 4), (4, 2, 'D', 'OTRO', 4)");
    // The list replaces the area's whole assignment: product 3 was in area 4 and is not listed, so
    // it is cleared, while product 2 moves over from area 5.
    Bd().AsignaProductos(4, {1, 2, 4});
    QCOMPARE(
        env.Valor("select group_concat(ID || ':' || ifnull(AreaComida, '-'), ' ') from Productos").toString(),
        QStringLiteral("1:4 2:4 3:- 4:4")); // another company's product is not touched
    // When the new assignment cannot be written the old one stays whole.
    env.Sql("create trigger NoPan before update of AreaComida on Productos when new.ID = 3 and "
            "new.AreaComida = 4 "
            "begin select raise(ABORT, 'no'); end");
    // The trigger stops only the write of area 4 on product 3. Clearing products 1 and 2, which
    // are not in the new list, would pass it, so finding them still in area 4 below proves that
    // clearing and assigning are undone together.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, Bd().AsignaProductos(4, {3}));
    QCOMPARE(
        env.Valor("select group_concat(ID || ':' || ifnull(AreaComida, '-'), ' ') from Productos").toString(),
        QStringLiteral("1:4 2:4 3:- 4:4"));
}

// The number given to Nuevo becomes both the clave and the end of the description. The rest of the
// test pins the order of the checks: blank clave, clave taken, description, persons, type.
void TstAreasComida::editorValoresNuevosYOrdenDeRevision() {
    const TValoresNodo n = EdicionNodo::Nuevo(5);
    QCOMPARE(n.Clave, QStringLiteral("5"));
    QCOMPARE(n.Descripcion, QStringLiteral("MESA 5"));
    QCOMPARE(n.Personas, QStringLiteral("1"));
    QCOMPARE(n.Tipo, QStringLiteral("0"));
    QVERIFY(n.Activo);

    // Each case breaks one more row: the message is always the first check that fails.
    TValoresNodo v = n;
    QStringList preguntadas;
    // Stands in for the database lookup: only clave 5 is taken, and each clave asked for is noted,
    // so the test can also tell when no lookup was made.
    const auto existe = [&](const QString& c) {
        preguntadas << c;
        return c == QStringLiteral("5");
    };
    QCOMPARE(EdicionNodo::Verifica(v, false, existe), QString()); // an edit never re-checks its clave
    QVERIFY(preguntadas.isEmpty());
    // The type is now missing too, but the taken clave is reported because it is checked earlier.
    v.Tipo.clear();
    QCOMPARE(EdicionNodo::Verifica(v, true, existe),
             QStringLiteral("Ya existe esa Clave del Nodo de Comida"));
    // The blanks around the 6 must go before the lookup, or the list compared at the end would
    // hold " 6 ".
    v.Clave = QStringLiteral(" 6 ");
    QCOMPARE(EdicionNodo::Verifica(v, true, existe), QStringLiteral("No especificó el Tipo de Nodo"));
    v.Personas.clear();
    QCOMPARE(EdicionNodo::Verifica(v, true, existe), QStringLiteral("No especificó el Número de Personas"));
    v.Descripcion = QStringLiteral("  ");
    QCOMPARE(EdicionNodo::Verifica(v, true, existe),
             QStringLiteral("No especificó la Descripción del Nodo de Comida"));
    v.Clave = QStringLiteral(" ");
    QCOMPARE(EdicionNodo::Verifica(v, true, existe),
             QStringLiteral("No especificó la Clave del Nodo de Comida"));
    // Four lookups for five checks of a new table: the blank clave is refused without asking. The
    // last 6 comes from the case with a blank description, so the lookup is made before that
    // check.
    QCOMPARE(preguntadas, (QStringList{"5", "6", "6", "6"}));

    // The persons edit: empty clears, 0 and more are taken, a negative number is ignored.
    QString personas = QStringLiteral("4");
    QVERIFY(!EdicionNodo::AplicaPersonas("-2", personas));
    QCOMPARE(personas, QStringLiteral("4"));
    QVERIFY(EdicionNodo::AplicaPersonas("0", personas));
    QCOMPARE(personas, QStringLiteral("0"));
    QVERIFY(EdicionNodo::AplicaPersonas(" ", personas));
    QVERIFY(personas.isEmpty());
    // The largest 32-bit integer is the last value taken. One more is refused, and a refusal
    // returns false and leaves the previous text as it was.
    QVERIFY(EdicionNodo::AplicaPersonas("2147483647", personas));
    QCOMPARE(personas, QStringLiteral("2147483647"));
    QVERIFY(!EdicionNodo::AplicaPersonas("2147483648", personas));
    QCOMPARE(personas, QStringLiteral("2147483647"));
}

void TstAreasComida::editorGuardaYAudita() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into AreasComida (ID, empresaID, area) values (3, 1, 'SALON')");
    // The claves run from 2 to 5, one ahead of the count, so that the editor's proposal, four
    // tables plus one, falls on a clave already in use.
    for (int i = 1; i <= 4; ++i)
        env.Sql("insert into NodosComida (empresaID, area, clave) values (1, 3, :c)",
                {{":c", QString::number(i + 1)}});
    // The first argument is the table's id, where 0 opens the editor for a new one, and the second
    // is the area it will belong to.
    auto* e = new TAreasComidaEditaF(0, 3);
    e->show();
    Espera();
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Nodo"));
    // The editor's rows are numbered 0 clave, 1 description, 2 persons and 3 type; the calls below
    // rely on that order.
    QCOMPARE(e->Vista->Fila(1).Description, QStringLiteral("MESA 5"));
    // Four tables, but clave 5 is taken: the proposed clave collides (looked up with the store).
    e->BotonSiguienteClick();
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("Ya existe esa Clave del Nodo de Comida"));
    QCOMPARE(env.Valor("select count(*) from NodosComida").toInt(), 4);
    // An emptied clave or description empties its row, and saving names it.
    EscribeFila(e, 0, "   ");
    QCOMPARE(e->Vista->Fila(0).Description, QString());
    QVERIFY(!e->Vista->EnDetalle());
    // There is no Espera before the next check: a blank value is refused within the click itself,
    // unlike the taken clave above, which needs the database.
    e->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó la Clave del Nodo de Comida"));
    EscribeFila(e, 0, "  t-9 a  ");
    QCOMPARE(e->Vista->Fila(0).Description, QStringLiteral("T-9 A"));
    EscribeFila(e, 1, "");
    e->BotonSiguienteClick();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó la Descripción del Nodo de Comida"));
    EscribeFila(e, 1, "mesa 5");
    // Ten digits fit the edit but not the column: refused like a negative number.
    EscribeFila(e, 2, "9999999999");
    QCOMPARE(e->Vista->Fila(2).Description, QStringLiteral("1"));
    EscribeFila(e, 2, "4");
    QCOMPARE(e->Vista->Fila(2).Description, QStringLiteral("4"));
    int guardado = 0;
    // Connected before the click, because the id of the new table is learnt only from this signal.
    // It stays 0 if nothing was stored, which the check after the wait would catch.
    connect(e, &TFormaEditor::Guardado, this, [&](int id, bool) { guardado = id; });
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(guardado > 0);
    // In SQL a null in any part makes the whole joined text null, so this also proves that none of
    // the five columns was left unset. Status 0 and activo 1 are what a new table starts with.
    QCOMPARE(
        env.Valor("select clave || '/' || descripcion || '/' || area || '/' || status || '/' || activo from "
                  "NodosComida where id = :i",
                  {{":i", guardado}})
            .toString(),
        QStringLiteral("T-9 A/MESA 5/3/0/1"));
    QCOMPARE(env.Valor("select numeroPersonas from NodosComida where id = :i", {{":i", guardado}}).toInt(),
             4);
    // The audit row carries the new table's id as its new value, which ties it to the record just
    // stored.
    QCOMPARE(
        env.Valor("select tipoAuditoria || '/' || datoNuevo || '/' || moduloSistema from AuditoriasSistema")
            .toString(),
        QStringLiteral("Inserción/%1/Catálogos -> Nodos de Comida").arg(guardado));
}

void TstAreasComida::editorFallidoQuedaAbierto() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, numeroPersonas, tipo, activo) "
            "values (4, 1, 1, 'M4', 'MESA 4', 2, 5, 1)");
    // Here the id is not 0, so the editor loads stored table 4, and its type 5 is shown by name in
    // row 3.
    auto* e = new TAreasComidaEditaF(4, 1);
    e->show();
    Espera();
    QCOMPARE(e->Vista->Fila(3).Description, QStringLiteral("FormaU"));
    e->Vista->PulsaFila(0); // the clave of a stored table cannot be opened
    QVERIFY(!e->Vista->EnDetalle());
    EscribeFila(e, 1, "terraza");
    // With the audit table renamed, the audit row cannot be written. The change to the table has
    // to fail with it, since both belong to one transaction.
    env.Sql("alter table AuditoriasSistema rename to AuditoriasFuera");
    // QPointer turns null when the form is destroyed, so it can be tested after the wait without
    // touching a form that may have closed itself.
    QPointer<TAreasComidaEditaF> vivo(e);
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(vivo);
    QCOMPARE(UltimoMensaje(), QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
    // The form keeps what was typed, ready for another try, while the database below still holds
    // the old description.
    QCOMPARE(e->Vista->Fila(1).Description, QStringLiteral("TERRAZA"));
    QCOMPARE(env.Valor("select descripcion from NodosComida where id = 4").toString(),
             QStringLiteral("MESA 4"));
    // The failed store left the form open, so the test has to delete it, before the environment
    // goes out of scope.
    delete e;
}

void TstAreasComida::dosAperturasDeUnaMesaLibre() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into NodosComida (id, empresaID, area, clave, activo) values (7, 1, 1, 'M7', 1)");
    // Two devices, each with its own connection, both saw the table free and send a first section.
    TConexionBD otra;
    // Address and credentials are set before connecting. They lead to the same server as the
    // module's connection, so the two devices compete for one database.
    otra.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
    otra.UserName = env.UsuarioServicio();
    otra.Password = env.ContrasenaServicio();
    otra.SetConnected(true);
    // Builds a minimal first order for table 7 with a single line. Each call generates a token of
    // its own, so the attempts are separate documents and not one sent again.
    auto primera = [](int empresa, int usuario) {
        TComandaPorGuardar c;
        c.EmpresaID = empresa;
        c.UsuarioID = usuario;
        c.NodoID = 7;
        TLineaComanda l;
        l.ProductoID = 1;
        c.Lineas = {l};
        c.Token = TTokenDocumento::Genera();
        return c;
    };
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, primera(1, 1)).estado,
             TComandaGuardada::Guardada);
    QCOMPARE(TGuardaComanda::Guarda(otra, primera(1, 2)).estado, TComandaGuardada::MesaOcupada);
    // Another company's order never takes this company's table.
    QCOMPARE(TGuardaComanda::Guarda(otra, primera(2, 2)).estado, TComandaGuardada::MesaOcupada);
    QCOMPARE(env.Valor("select status from NodosComida where id = 7").toInt(), EstadoNodo::Abierta);
    // One order in all, and its seller is user 1: the first device won and neither refused attempt
    // left a row behind.
    QCOMPARE(env.Valor("select count(*) || '/' || max(vendedor) from Comanda").toString(),
             QStringLiteral("1/1"));
}

void TstAreasComida::borrarSinDerechoNoBorra() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into AreasComida (ID, empresaID, area) values (1, 1, 'SALON')");
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, numeroPersonas, tipo) values "
            "(1, 1, 1, 'M1', 'MESA 1', 4, 1)");
    AreasComidaF = new TAreasComidaF();
    AreasComidaF->show();
    Espera();
    // An area has to be current in the tree before its menu is used, since the menu acts on the
    // selected one.
    AreasComidaF->AreasComida->setCurrentItem(AreasComidaF->AreasComida->topLevelItem(0));
    // Questions are answered with 100 without waiting for anyone; otherwise the delete's
    // confirmation would hold up the test.
    TMensajes::Automatico = true;
    TMensajes::RespuestaAutomatica = 100;
    AreasComidaF->MenuArbol->EstableceRadio(205);
    AreasComidaF->MenuArbolDialogButtonClick(100);
    Espera();
    QCOMPARE(AreasComidaF->NodosComida->Cuenta(), 1);
    QCOMPARE(AreasComidaF->NodosComida->TextoPie(), QStringLiteral("Número de Registros: 1"));
    // Both ways to the right are closed, administrator and product permission. Further down only
    // the permission is given back, and that alone lets the delete through.
    Sesion()->EsAdmin = 0;
    Sesion()->PermisoProductos = false;
    AreasComidaF->NodosComidaItemMoreOptionClick(0);
    Espera();
    QCOMPARE(env.Valor("select count(*) from NodosComida").toInt(), 1);
    // The list is checked as well as the database: a refused delete must not take the row off the
    // screen either.
    QCOMPARE(AreasComidaF->NodosComida->Cuenta(), 1);
    Sesion()->PermisoProductos = true;
    AreasComidaF->NodosComidaItemMoreOptionClick(0);
    Espera();
    QCOMPARE(env.Valor("select count(*) from NodosComida").toInt(), 0);
    QCOMPARE(AreasComidaF->NodosComida->TextoPie(), QString());
    // Back to the areas clears the chosen one: a search then offers no new table for it.
    AreasComidaF->BotonAnterior->click();
    Espera();
    QCOMPARE(AreasComidaF->PaginadorDatos->currentWidget(), AreasComidaF->SeleccionaAreaComida);
    QCOMPARE(AreasComidaF->AreaSeleccionada(), 0);
    AreasComidaF->BuscarNodoComida->setText(QStringLiteral("MESA"));
    AreasComidaF->BuscarNodoComidaChange();
    // isHidden reads the widget's own flag, so the check does not pass merely because the page
    // around the button is not showing.
    QVERIFY(AreasComidaF->GrupoBotonProductoNuevo->isHidden());
    // A later back press goes through the timer: from the search's table page to the areas again.
    Espera();
    AreasComidaF->BotonAnterior->click();
    // Checked before Espera on purpose: the click alone has not changed the page yet, and the
    // change comes once the event loop has run.
    QCOMPARE(AreasComidaF->PaginadorDatos->currentWidget(), AreasComidaF->SeleccionaNodoComida);
    Espera();
    QCOMPARE(AreasComidaF->PaginadorDatos->currentWidget(), AreasComidaF->SeleccionaAreaComida);
    delete AreasComidaF;
}

using GuardaMesa = std::function<std::optional<int>(TConexionBD&, const QString& token)>;
// Qt Test keeps column values in QVariant, so the function type has to be declared as a metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(GuardaMesa)

// A table or an area stored over the real server behind a relay that loses the answer: the retry settles
// it from the token, so the record and its audit row are there once (no "Ya existe esa Clave").
void TstAreasComida::registroTrasRespuestaPerdida_data() {
    // Each row holds a store to try, a query that sums up its effect in one text, and that text's
    // expected value. In "1/1" the first number counts the records and the second their audit
    // rows.
    QTest::addColumn<GuardaMesa>("guarda");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("esperado");
    TValoresNodo v = EdicionNodo::Nuevo(9);
    QTest::newRow("mesa nueva")
        << GuardaMesa([v](TConexionBD& c, const QString& token) -> std::optional<int> {
               return AreasComidaBD(&c, 1).InsertaNodo(1, 3, v, token);
           })
        << "Select (Select Count(*) From NodosComida Where clave = '9') || '/' || (Select Count(*) From "
           "AuditoriasSistema Where comentarios = 'MESA 9')"
        << "1/1";
    // The lambda above captured its own copy of v, so this change reaches only the next row, and
    // the first still stores MESA 9.
    v.Descripcion = QStringLiteral("TERRAZA");
    QTest::newRow("mesa cambiada")
        << GuardaMesa([v](TConexionBD& c, const QString& token) -> std::optional<int> {
               // ModificaNodo only tells whether it worked, so the known id 4 is returned to give
               // all three stores the same form.
               if (!AreasComidaBD(&c, 1).ModificaNodo(1, 4, v, token))
                   return std::nullopt;
               return 4;
           })
        << "Select (Select descripcion From NodosComida Where id = 4) || '/' || (Select Count(*) From "
           "AuditoriasSistema Where comentarios = 'TERRAZA')"
        << "TERRAZA/1";
    // The count shows that the area was stored once, and the second number that it kept its
    // parent, area 3.
    QTest::newRow("área nueva")
        << GuardaMesa([](TConexionBD& c, const QString& token) -> std::optional<int> {
               return AreasComidaBD(&c, 1).InsertaArea(1, QStringLiteral("JARDIN"), 3, token);
           })
        << "Select Count(*) || '/' || (Select padre From AreasComida Where area = 'JARDIN') From AreasComida "
           "Where area = 'JARDIN'"
        << "1/3";
}

void TstAreasComida::registroTrasRespuestaPerdida() {
    QFETCH(GuardaMesa, guarda);
    QFETCH(QString, cuenta);
    QFETCH(QString, esperado);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    env.Sql("insert into AreasComida (ID, empresaID, area) values (3, 1, 'SALON')");
    env.Sql(
        "insert into NodosComida (id, empresaID, area, clave, descripcion) values (4, 1, 3, '4', 'MESA 4')");
    // The relay stands between this connection and the server, while env keeps its own way in, so
    // results can be read even when the relay holds back answers.
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    TConexionBD c;
    ApuntaAlRelevo(c, env, relevo);
    TGuardaRegistro registro;
    int llamadas = 0;
    // Counts how often the store is really sent, which is what tells a retry settled by its token
    // from one that stored again.
    auto intento = [&](const QString& token) {
        ++llamadas;
        return guarda(c, token);
    };
    using Estado = TGuardaRegistro::TDesenlace::Estado;
    // The request reaches the server and is carried out, but its answer is held back, so the
    // caller can know neither success nor failure.
    relevo.RetieneRespuestas(true);
    QCOMPARE(registro.Guarda(&c, 1, intento).estado, Estado::Incierto);
    relevo.RetieneRespuestas(false);
    // It must be the same registro object: it carries the unsettled attempt over to this call. The
    // outcome is reported as an earlier one, and the counter stays at 1 because the store was not
    // run again.
    const auto d = registro.Guarda(&c, 1, intento);
    QCOMPARE(d.estado, Estado::Guardado);
    QVERIFY(d.Anterior);
    QCOMPARE(llamadas, 1);
    QCOMPARE(env.Valor(cuenta).toString(), esperado);
    // The same token sent again blindly stores nothing more either.
    const QString token =
        env.Valor("Select token From TokensDocumentos Where tipoDocumento = 'Registro'").toString();
    // This goes past registro and calls the store directly. The known token makes it return the id
    // of the existing record, and the count below stays the same.
    QCOMPARE(guarda(c, token), std::optional<int>(d.ID));
    QCOMPARE(env.Valor(cuenta).toString(), esperado);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included after it.
QTEST_MAIN(TstAreasComida)
#include "tst_areascomida.moc"
