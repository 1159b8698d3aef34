// The product browser and the line photo screen against a real server: the tree and its menu, the
// product list, the delete guard, the hand-over to a product editor and the line photo.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "Ayudas.h"
#include "TEntornoPrueba.h"
#include "catalogue/TAsignaFotoLineaF.h"
#include "catalogue/TPanelFoto.h"
#include "catalogue/TProductosF.h"
#include "reader/IFuenteCuadros.h"
#include "ui/TDialogoTarea.h"
#include "ui/TIndicadorOcupado.h"

namespace {

// A leaf gives its bare text, and a node with children adds them in parentheses in tree order.
// AGUAS under BEBIDAS under ABARROTES reads "ABARROTES(BEBIDAS(AGUAS))", so one string comparison
// checks names, nesting and order together.
QString Forma(QTreeWidgetItem* n) {
    QString t = n->text(0);
    if (n->childCount() == 0)
        return t;
    QStringList h;
    for (int i = 0; i < n->childCount(); ++i)
        h << Forma(n->child(i));
    return t + '(' + h.join(',') + ')';
}

// Joins the roots with commas, each expanded by the overload above; a tree without items gives an
// empty string.
QString Forma(QTreeWidget* a) {
    QStringList r;
    for (int i = 0; i < a->topLevelItemCount(); ++i)
        r << Forma(a->topLevelItem(i));
    return r.join(',');
}

// Ids 9 > 4 > 2 so the leaf comes before its parent in the rows' order.
void CreaLineas(TEntornoPrueba& env) {
    // SUELTA names parent 77, which no row has, and the tests expect it among the roots all the
    // same. It also has neither children nor products, so no delete guard holds it back.
    env.Sql("insert into Lineas (ID, empresaID, linea, padre) values (9, 1, 'ABARROTES', 0), "
            "(4, 1, 'BEBIDAS', 9), (2, 1, 'AGUAS', 4), (12, 1, 'LIMPIEZA', 0), (30, 1, 'SUELTA', 77)");
    env.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PIEZA')");
    env.Sql(
        "insert into Productos (id, empresaID, linea, clave, producto, unidad, Existencia, codigoBarra) "
        "values "
        "(1, 1, 2, 'A''1', 'AGUA 1 L', 1, -3, '7501001'), (2, 1, 2, 'A2', 'AGUA 600 ML', 1, 0.5, '7501002'), "
        "(3, 1, 12, 'CL', 'CLORO 50% MAS', 1, 4, '')");
}

// Stands for the product editor: it only hands back what it stored.
class TEditorPrueba : public TFormaEditor {
public:
    explicit TEditorPrueba(int id)
        : TFormaEditor("ProductosEditaF", QStringLiteral("Edición de Producto"), "Producto", id) {}
    // Does nothing, so the editor reports a save just when a test calls TerminaGuardado, which the
    // using declaration below makes callable from outside the class.
    void BotonSiguienteClick() override {}
    using TFormaEditor::TerminaGuardado;
};

} // namespace

class TstProductos : public QObject {
    Q_OBJECT
private slots:
    // The message history and the registered editor outlive a test, so both are reset before each
    // one. An empty function means no editor, and it also drops the lambda of entregaAlEditor,
    // which refers to local variables of that test.
    void init() {
        TMensajes::Historial.clear();
        TProductosF::RegistraEditor({});
    }
    // Qt Test runs this after each test and data row, even when a failed check returned early, so
    // no form stays open for the next one. Deleting a null pointer does nothing, which covers
    // forms that already closed.
    void cleanup() {
        delete AsignaFotoLineaF;
        delete ProductosF;
    }
    void arbolYMenu();
    void guardasDeLinea();
    void lineasSegunDerecho_data();
    void lineasSegunDerecho();
    void listaDeLineaYPreferencias();
    void busquedaYRegreso();
    void borrarProducto();
    void entregaAlEditor();
    void fotoDeLinea();

private:
    // The database must be filled before this call, because the tree loads from a timer once the
    // form is shown. A timeout just warns and still returns the form, so the test then fails at
    // its own next check.
    TProductosF* Abre() {
        ProductosF = new TProductosF();
        ProductosF->show();
        TProductosF* p = ProductosF;
        if (!QTest::qWaitFor([p] { return !p->TemporizadorInicial->isActive(); }))
            qWarning("the tree did not load");
        return p;
    }
    // Runs a tree menu action without a mouse. The line and the option must be set before the
    // dialog handler reads them. As the tests use them, 200 adds a sibling, 201 a child, 202
    // renames, 203 deletes, 204 opens the photo and 205 lists the products.
    void Menu(TProductosF* p, int linea, int opcion) {
        p->SeleccionaLineaID(linea);
        p->MenuArbol->EstableceRadio(opcion);
        p->MenuArbolDialogButtonClick(100);
    }
    // Answers the name dialog, so it has to follow a Menu call with option 200, 201 or 202, which
    // decides what the name is applied to.
    void Nombre(TProductosF* p, const QString& texto) {
        p->EditaNombreNodo->EstableceTexto(texto);
        p->EditaNombreNodoDialogButtonClick(100);
    }
};

void TstProductos::arbolYMenu() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    TProductosF* p = Abre();
    QCOMPARE(p->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Líneas"));
    QCOMPARE(Forma(p->Lineas), QStringLiteral("ABARROTES(BEBIDAS(AGUAS)),LIMPIEZA,SUELTA"));
    QVERIFY(p->GrupoBuscarProducto->isVisible());
    // A tap offers the menu with "Ver Productos" chosen.
    p->LineasNodeClick(p->NodoDeLinea(12));
    QCOMPARE(p->MenuArbol->RadioButton(), 205);
    p->MenuArbol->hide();
    // Sibling of a root: another root; child: under it; "Cancelar" does nothing.
    Menu(p, 12, 200);
    QCOMPARE(p->EditaNombreNodo->Tag, 0);
    p->EditaNombreNodo->EstableceTexto("X");
    p->EditaNombreNodoDialogButtonClick(101);
    // The name goes in with outer spaces and in lower case; the tree and the table must both hold
    // "CAFÉ", trimmed and upper-cased with its accent.
    Nombre(p, QStringLiteral("  café "));
    Menu(p, 4, 201);
    Nombre(p, QStringLiteral("jugos"));
    Menu(p, 2, 200);
    Nombre(p, QStringLiteral("hielo"));
    Menu(p, 12, 202);
    Nombre(p, QStringLiteral("limpieza hogar"));
    QCOMPARE(Forma(p->Lineas),
             QStringLiteral("ABARROTES(BEBIDAS(AGUAS,JUGOS,HIELO)),LIMPIEZA HOGAR,SUELTA,CAFÉ"));
    QCOMPARE(env.Valor("select padre || '/' || usuarioID from Lineas where linea = 'CAFÉ'").toString(),
             QStringLiteral("0/1"));
    QCOMPARE(env.Valor("select count(*) from Lineas where padre = 4").toInt(), 3);
    QCOMPARE(env.Valor("select linea from Lineas where ID = 12").toString(),
             QStringLiteral("LIMPIEZA HOGAR"));
    // An empty name is refused.
    Menu(p, 12, 200);
    Nombre(p, QStringLiteral("   "));
    QCOMPARE(UltimoMensaje(), QStringLiteral("Debe introducir el Nombre del Nodo"));
    // Five seeded lines plus CAFÉ, JUGOS and HIELO make 8; the rename, the cancelled dialog and
    // the refused name add none.
    QCOMPARE(env.Valor("select count(*) from Lineas").toInt(), 8);
}

void TstProductos::guardasDeLinea() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    TProductosF* p = Abre();
    Menu(p, 4, 203);
    QCOMPARE(UltimoMensaje(), QStringLiteral("No puede Eliminar un Nodo con SubLíneas Asociadas."));
    Menu(p, 2, 203);
    QCOMPARE(UltimoMensaje(), QStringLiteral("No puede Eliminar una Línea con Productos Asociados."));
    Menu(p, 30, 203); // free: it goes, from the tree and the table
    QVERIFY(!p->NodoDeLinea(30));
    QCOMPARE(env.Valor("select count(*) from Lineas where ID = 30").toInt(), 0);
    env.Sql("delete from Lineas where ID <> 12");
    // The open form still holds the old tree, so it is closed and opened again to load the changed
    // tables.
    delete ProductosF;
    env.Sql("delete from Productos");
    p = Abre();
    Menu(p, 12, 203);
    QCOMPARE(UltimoMensaje(), QStringLiteral("No puede Eliminar la única Línea de Productos."));
    QCOMPARE(env.Valor("select count(*) from Lineas").toInt(), 1);
}

// Maintaining the tree takes the catalogue's right when the action runs: a user without it (also one
// who lost it after the name dialog opened) is told so and nothing is written; with it the action runs.
void TstProductos::lineasSegunDerecho_data() {
    // The columns are the menu option, whether the user holds the right when the menu runs,
    // whether it is withdrawn before the name is accepted, and the tree expected at the end.
    QTest::addColumn<int>("opcion");
    QTest::addColumn<bool>("derecho");
    QTest::addColumn<bool>("pierdeAlEscribir");
    QTest::addColumn<QString>("arbol");
    const QString intacto = QStringLiteral("ABARROTES(BEBIDAS(AGUAS)),LIMPIEZA,SUELTA");
    QTest::newRow("crear sin derecho") << 200 << false << false << intacto;
    QTest::newRow("crear sublínea sin derecho") << 201 << false << false << intacto;
    QTest::newRow("renombrar sin derecho") << 202 << false << false << intacto;
    QTest::newRow("eliminar sin derecho") << 203 << false << false << intacto;
    QTest::newRow("foto sin derecho") << 204 << false << false << intacto;
    QTest::newRow("derecho perdido con el nombre abierto") << 200 << true << true << intacto;
    QTest::newRow("crear con el derecho")
        << 200 << true << false << QStringLiteral("ABARROTES(BEBIDAS(AGUAS)),LIMPIEZA,SUELTA,NUEVA");
    QTest::newRow("eliminar con el derecho")
        << 203 << true << false << QStringLiteral("ABARROTES(BEBIDAS(AGUAS)),LIMPIEZA");
}

void TstProductos::lineasSegunDerecho() {
    QFETCH(int, opcion);
    QFETCH(bool, derecho);
    QFETCH(bool, pierdeAlEscribir);
    QFETCH(QString, arbol);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    TProductosF* p = Abre();
    // An administrator gets through without the right, so that flag is turned off to let
    // PermisoProductos alone decide.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoProductos = derecho;
    const int lineas = env.Valor("select count(*) from Lineas").toInt();
    Menu(p, 30, opcion);
    if (pierdeAlEscribir)
        QuorvandelF->PermisoProductos = false;
    // Only options 200 to 202 ask for a name, and a user without the right is refused at the menu,
    // before there is a name to accept.
    if (opcion <= 202 && (derecho || pierdeAlEscribir))
        Nombre(p, QStringLiteral("nueva"));
    // Lets the event loop run for a moment, so that a change still queued would show in the tree
    // before it is compared.
    QTest::qWait(20);
    QCOMPARE(Forma(p->Lineas), arbol);
    const bool escrito = derecho && !pierdeAlEscribir;
    // From the five seeded lines a permitted delete leaves 4, a permitted creation gives 6 and a
    // refusal keeps 5.
    QCOMPARE(env.Valor("select count(*) from Lineas").toInt(),
             lineas + (escrito ? (opcion == 203 ? -1 : 1) : 0));
    if (!escrito) {
        QCOMPARE(UltimoMensaje(), QStringLiteral("No tiene permiso para realizar esta operación."));
        QVERIFY(!AsignaFotoLineaF);
    }
    // The busy indicator must go away on the refused paths as well as on the ones that wrote.
    QTRY_VERIFY(!TIndicadorOcupado::Visible());
}

void TstProductos::listaDeLineaYPreferencias() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    QuorvandelF->MostrarHTMLCatalogoProductos = true;
    QuorvandelF->MostrarClavesIdentificacion = false;
    TProductosF* p = Abre();
    Menu(p, 2, 205);
    QTRY_COMPARE(p->PaginadorDatos->currentWidget()->objectName(), QStringLiteral("SeleccionaProducto"));
    QCOMPARE(p->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Productos"));
    QVERIFY(!p->GrupoBuscarProducto->isVisible());
    QVERIFY(p->BotonProductoNuevo->isHidden()); // no editor registered
    QCOMPARE(p->Vista->Cuenta(), 2);
    QCOMPARE(p->Vista->TextoPie(), QStringLiteral("Número de Registros: 2"));
    // The stored stock is -3, yet the row shows 0 in red; the next product, with 0.5, shows its
    // real figure in green.
    QCOMPARE(p->Vista->Elemento(0).Texto,
             QStringLiteral("<b>AGUA 1 L<br><font color=\"#FF0000\">0 PIEZA</font></b>"));
    QCOMPARE(p->Vista->Elemento(1).Texto,
             QStringLiteral("<b>AGUA 600 ML<br><font color=\"#008000\">0.5 PIEZA</font></b>"));
    // Each row shows the product's key at its trailing edge, whatever the preferences.
    QCOMPARE(p->Vista->Elemento(0).Accesorio, QStringLiteral("A'1"));
    // Back to the tree, then the same list without markup and with keys.
    p->BotonAnterior->click();
    QTRY_COMPARE(p->PaginadorDatos->currentWidget(), p->SeleccionaLinea);
    // Going back empties the list, so the count of 2 further down can only come from a new load,
    // made with the changed preferences.
    QCOMPARE(p->Vista->Cuenta(), 0);
    QuorvandelF->MostrarHTMLCatalogoProductos = false;
    QuorvandelF->MostrarClavesIdentificacion = true;
    Menu(p, 2, 205);
    QTRY_COMPARE(p->Vista->Cuenta(), 2);
    // Without markup the row is plain text joined by spaces: key, name, stock and unit. The
    // negative stock still reads 0.
    QCOMPARE(p->Vista->Elemento(0).Texto, QStringLiteral("A'1 AGUA 1 L 0 PIEZA"));
    // An empty line shows an empty list, without a message.
    Menu(p, 4, 205);
    QTRY_COMPARE(p->Vista->TextoPie(), QStringLiteral("Número de Registros: 0"));
    QVERIFY(TMensajes::Historial.isEmpty());
}

void TstProductos::busquedaYRegreso() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    TProductosF* p = Abre();
    QTest::keyClicks(p->BuscarProducto, "  50%  ");
    QTest::keyClick(p->BuscarProducto, Qt::Key_Return);
    QTRY_COMPARE(p->PaginadorDatos->currentWidget(), p->PaginaLista);
    // The outer spaces are dropped and the percent sign is kept as typed, so the only match is
    // "CLORO 50% MAS".
    QCOMPARE(p->LineasTagString, QStringLiteral("50%"));
    QCOMPARE(p->Vista->Cuenta(), 1);
    QVERIFY(p->Vista->Elemento(0).Texto.contains("CLORO"));
    QVERIFY(p->BotonProductoNuevo->isHidden()); // a search has no line to add to
    p->BotonAnterior->click();
    QTRY_COMPARE(p->PaginadorDatos->currentWidget(), p->SeleccionaLinea);
    QCOMPARE(p->BuscarProducto->text(), QString());
    // By barcode, then a search that finds nothing.
    p->EscribeCodigoLeido(" 7501 ");
    // The code is written first and the timer then runs the search, as after a real reading.
    // Trimmed to "7501", it is a part of both 7501001 and 7501002, hence two rows.
    p->MostrarResultadoLectorCodigoBarras->start();
    QTRY_COMPARE(p->Vista->Cuenta(), 2);
    p->BotonAnterior->click();
    QTRY_COMPARE(p->PaginadorDatos->currentWidget(), p->SeleccionaLinea);
    // A quote and SQL words must be searched for as ordinary text: nothing matches, and the table
    // still has its three products afterwards.
    p->BuscarProducto->setText("'; drop table Productos; --");
    p->BuscarProductoEnter();
    QTRY_COMPARE(UltimoMensaje(), QStringLiteral("No hubo registros con esa información"));
    QCOMPARE(p->Vista->Cuenta(), 0);
    QCOMPARE(env.Valor("select count(*) from Productos").toInt(), 3);
    // Back goes one page at a time: to the tree, then it closes the screen.
    p->BotonAnterior->click();
    QTRY_COMPARE(p->PaginadorDatos->currentWidget(), p->SeleccionaLinea);
    p->BotonAnterior->click();
    QTRY_VERIFY(!ProductosF);
}

void TstProductos::borrarProducto() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    // A sales note refers to the product by its key and not by its id, so the delete guard has to
    // match "A'1", quote included.
    env.Sql("insert into RemisionDetalle (empresaID, clave) values (1, 'A''1')");
    TProductosF* p = Abre();
    Menu(p, 2, 205);
    QTRY_COMPARE(p->Vista->Cuenta(), 2);
    p->ItemMoreOptionClick(0); // A'1, used by a sales note
    QTRY_COMPARE(UltimoMensaje(),
                 QStringLiteral("No puede eliminar un Producto con Transacciones Registradas"));
    QCOMPARE(p->Vista->Cuenta(), 2);
    p->ItemMoreOptionClick(1);
    QTRY_COMPARE(p->Vista->Cuenta(), 1);
    QCOMPARE(env.Valor("select group_concat(clave) from Productos where linea = 2").toString(),
             QStringLiteral("A'1"));
    // Kardex mode: no delete, a tap hands the product to the movement view.
    delete ProductosF;
    // Abre is not used here because the mode has to be set before the form is shown.
    p = new TProductosF();
    ProductosF = p;
    p->EstableceModoKardex(true);
    p->show();
    QTRY_VERIFY(p->NodoDeLinea(2));
    QSignalSpy kardex(p, &TProductosF::KardexProductoElegido);
    p->SeleccionaLineaID(2);
    p->LineasNodeClick(p->NodoDeLinea(2)); // lists at once, no menu
    QTRY_COMPARE(p->Vista->Cuenta(), 1);
    QVERIFY(!p->Vista->OpcionBorrar);
    p->Vista->PulsaElemento(0);
    QCOMPARE(kardex.size(), 1);
    QCOMPARE(kardex.at(0).at(1).toString(), QStringLiteral("A'1"));
    // The signal carries the key as its second argument and the stock as its third. The stored -3
    // is handed over as 0, the same figure the date page shows as "0.0000".
    QCOMPARE(kardex.at(0).at(2).toDouble(), 0.0);
    // The date page, then the movements of the range.
    QCOMPARE(p->PaginadorDatos->currentWidget(), p->ConsultaFechaKardex);
    QCOMPARE(p->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Indique Rango Fechas"));
    QCOMPARE(p->EtiquetaExistenciaProducto->text(), QStringLiteral("Existencia Actual: 0.0000"));
    const QDate hoy = QDate::currentDate();
    // The header's folio 5 is the id of the detail row inserted next, which ties the two together.
    // The movement is at 10:00 today, so a range ending today must take in the whole day and not
    // stop at midnight.
    env.Sql("insert into AjusteProductos (empresaID, folio, esAjusteEntrada, fecha, cancelada, usuarioID) "
            "values (1, 5, 1, :f, 0, 1)",
            {{":f", hoy.toString("yyyy-MM-dd") + " 10:00:00"}});
    env.Sql(
        "insert into AjusteProductosDetalle (id, empresaID, clave, cantidad) values (5, 1, 'A''1', 1234.5)");
    // The end date is still today, so a start of tomorrow turns the range round and must be
    // refused before any query. Row 2 of the date table launches the query; rows 0 and 1 are the
    // two dates.
    p->FechaInicio->setDate(hoy.addDays(1));
    p->TablaFechasItemClick(2);
    QCOMPARE(UltimoMensaje(), QStringLiteral("La Fecha de Inicio debe ser igual o menor a la Fecha de Fin"));
    p->FechaInicio->setDate(hoy.addDays(-1));
    p->TablaFechasItemClick(2);
    Espera();
    QCOMPARE(p->PaginadorDatos->currentWidget(), p->ResultadoKardex);
    QCOMPARE(p->EtiquetaSubPanelTituloForma->text(),
             QStringLiteral("Kardex %1 al %2")
                 .arg(hoy.addDays(-1).toString("dd/MM/yyyy"), hoy.toString("dd/MM/yyyy")));
    QCOMPARE(p->ListaDetalle->topLevelItemCount(), 1);
    QCOMPARE(p->ListaDetalle->topLevelItem(0)->text(0), QStringLiteral("Ajuste de Entrada"));
    // The quantity 1234.5 is shown with a thousands separator and four decimals.
    QCOMPARE(p->ListaDetalle->topLevelItem(0)->child(0)->text(1), QStringLiteral("1,234.5000"));
    // Each row shows its picture: the dates and the query on the date page, stock in or out here.
    const auto imagen = [](QTreeWidgetItem* fila) { return fila->icon(0).cacheKey(); };
    QCOMPARE(imagen(p->ListaDetalle->topLevelItem(0)->child(0)), IconoRecurso("Insercion").cacheKey());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(imagen(p->TablaFechas->topLevelItem(i)->child(0)),
                 IconoRecurso(i < 2 ? "Fecha" : "Consultar").cacheKey());
    // The single movement here is an entry, so the picture for stock going out appears in no row
    // and is just checked to exist.
    QVERIFY(!IconoRecurso("Cancelacion").isNull());
    QVERIFY2(IconosFaltantes().isEmpty(), qPrintable(IconosFaltantes().join(", ")));
    p->BotonAnterior->click();
    Espera();
    QCOMPARE(p->PaginadorDatos->currentWidget(), p->ConsultaFechaKardex);
    // No movement in the range: the date page stays.
    p->FechaInicio->setDate(hoy.addDays(-30));
    // The range runs from 30 to 20 days ago and leaves out the only movement, which is today's.
    p->FechaFin->setDate(hoy.addDays(-20));
    p->TablaFechasItemClick(2);
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No hubo resultados con esa información"));
    QCOMPARE(p->PaginadorDatos->currentWidget(), p->ConsultaFechaKardex);
}

void TstProductos::entregaAlEditor() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    // Records each request as product and line. The QPointer turns null when the editor is
    // destroyed, so it can't be left pointing at a closed form.
    QVector<QPair<int, int>> pedidos;
    QPointer<TEditorPrueba> editor;
    TProductosF::RegistraEditor([&](int producto, int linea) -> TFormaEditor* {
        pedidos.append({producto, linea});
        editor = new TEditorPrueba(producto);
        return editor;
    });
    QuorvandelF->MostrarHTMLCatalogoProductos = true;
    TProductosF* p = Abre();
    Menu(p, 2, 205);
    QTRY_COMPARE(p->Vista->Cuenta(), 2);
    QVERIFY(!p->BotonProductoNuevo->isHidden());
    // Filtered when the new product is asked for.
    p->BuscarTexto->setText("600");
    p->BuscarTextoClickFind();
    QTRY_COMPARE(CuentaElementosFiltrados(p->Vista), 1);
    p->BotonNuevoClick();
    QTRY_COMPARE(pedidos.size(), 1);
    // Product 0 asks for a new one, and 2 is the line being listed, where it will be added.
    QCOMPARE(pedidos.at(0), qMakePair(0, 2));
    // A new product stored: the line's list loads again, whole, the filter gone with the box's text.
    env.Sql(
        "insert into Productos (empresaID, linea, clave, producto, unidad) values (1, 2, 'N', 'NUEVO', 1)");
    // The row has to be in the table before the save is reported, because the list is read again
    // from the database at that moment.
    editor->TerminaGuardado(env.Valor("select max(id) from Productos").toInt());
    QTRY_COMPARE(p->Vista->Cuenta(), 3);
    QVERIFY(!p->Vista->Filtrando());
    QCOMPARE(CuentaElementosFiltrados(p->Vista), 3);
    QCOMPARE(p->BuscarTexto->text(), QString());
    QCOMPARE(p->Vista->TextoPie(), QStringLiteral("Número de Registros: 3"));
    // A stored product: its row is read anew and rewritten in place.
    p->Vista->PulsaElemento(1);
    QTRY_COMPARE(pedidos.size(), 2);
    // The tag of a list element holds the product's id, which is what the editor is asked to open.
    QCOMPARE(pedidos.at(1).first, p->Vista->Elemento(1).Tag);
    // The table is changed behind the form's back, so the new name and stock can appear only if
    // the row is really read again.
    env.Sql("update Productos set producto = 'AGUA GRANDE', Existencia = 7 where id = :i",
            {{":i", pedidos.at(1).first}});
    editor->TerminaGuardado(pedidos.at(1).first);
    QTRY_VERIFY(p->Vista->Elemento(1).Texto.contains("AGUA GRANDE"));
    QVERIFY(!p->Vista->Elemento(1).Accesorio.isEmpty()); // rewriting the row keeps its key
    QCOMPARE(p->Fila(pedidos.at(1).first)->Existencia, 7.0);
    // Without the right (and not an administrator) nothing opens it.
    QuorvandelF->EsAdmin = 0;
    QuorvandelF->PermisoProductos = false;
    p->Vista->PulsaElemento(0);
    p->BotonNuevoClick();
    // Gives a delayed request time to arrive; the count must still be the 2 from before the right
    // was withdrawn.
    QTest::qWait(20);
    QCOMPARE(pedidos.size(), 2);
}

void TstProductos::fotoDeLinea() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaLineas(env);
    QTemporaryDir dir;
    // The picture is 300 by 400, so the square sizes checked after saving, 128 for the photo and
    // 24 for the thumbnail, can't simply come from the source.
    QImage retrato(300, 400, QImage::Format_RGB32);
    retrato.fill(Qt::blue);
    const QString archivo = dir.filePath("FOTO.PNG");
    QVERIFY(retrato.save(archivo));
    TProductosF* p = Abre();
    QVERIFY(!p->TieneMiniatura(12));
    Menu(p, 12, 204);
    QTRY_VERIFY(AsignaFotoLineaF);
    TAsignaFotoLineaF* f = AsignaFotoLineaF;
    QCOMPARE(f->LineaID(), 12);
    QVERIFY(f->Foto->BotonFotoRegistro->isHidden());
    // The form's first load hangs on this timer; waiting for it keeps the load from landing on top
    // of the pictures chosen below.
    QTRY_VERIFY(!f->TemporizadorInicial->isActive());
    // Without a camera the panel says so. An invalid file after a valid one keeps the valid one,
    // which Next then stores.
    f->Foto->CreaCamara = []() -> IFuenteCuadros* { return nullptr; };
    // The factory returns null, which is how the panel learns that there is no camera.
    f->Foto->BotonFotoRegistroClick();
    QVERIFY(UltimoMensaje().startsWith("No se encontró ninguna cámara"));
    // Replaces the file dialog with a fixed answer. The upper-case extension of FOTO.PNG must be
    // accepted, while "otra.gif" is refused next.
    f->Foto->EligeArchivo = [&] { return archivo; };
    f->Foto->BotonCargarFotoClick();
    f->Foto->EligeArchivo = [] { return QStringLiteral("otra.gif"); };
    f->Foto->BotonCargarFotoClick();
    QCOMPARE(UltimoMensaje(), TPanelFoto::NoEsImagen());
    f->BotonSiguienteClick();
    // The form closes once the save is done, so the table is read only after that.
    QTRY_VERIFY(!AsignaFotoLineaF);
    const QImage guardada =
        QImage::fromData(env.Valor("select Foto from Lineas where ID = 12").toByteArray());
    QCOMPARE(guardada.size(), QSize(128, 128));
    QCOMPARE(QImage::fromData(env.Valor("select Miniatura from Lineas where ID = 12").toByteArray()).size(),
             QSize(24, 24));
    // The same product form has been open all along, so its tree took the new thumbnail without
    // being reopened.
    QVERIFY(p->TieneMiniatura(12));
    // Reopened: the stored photo shows; remove and Next clear it and the tree's icon.
    Menu(p, 12, 204);
    QTRY_VERIFY(AsignaFotoLineaF);
    f = AsignaFotoLineaF;
    QTRY_VERIFY(f->Foto->Canal.HayImagen());
    // The size shows that the panel holds the reduced photo from the table and not the original
    // file.
    QCOMPARE(f->Foto->Canal.Imagen().size(), QSize(128, 128));
    f->Foto->BotonBorrarFotoClick();
    f->BotonSiguienteClick();
    QTRY_VERIFY(!AsignaFotoLineaF);
    // Removing the photo stores a null in the column, not an empty image.
    QVERIFY(env.Valor("select Foto from Lineas where ID = 12").isNull());
    QVERIFY(!p->TieneMiniatura(12));
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstProductos)
#include "tst_productos.moc"
