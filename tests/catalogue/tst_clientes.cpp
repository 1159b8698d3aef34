// The customer list, picker and editor against a real server.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "Ayudas.h"
#include "ComparaDinero.h"
#include "TEntornoPrueba.h"
#include "catalogue/IReceptorCliente.h"
#include "catalogue/TClientesEditaF.h"
#include "catalogue/TClientesF.h"

namespace {

// Stands for a sale, kiosk or quote window waiting for a customer.
class TAbridorPrueba : public IReceptorCliente {
public:
    // Filled from outside through the pointer DatosClienteSeleccionado() hands out, so a test
    // reads the chosen customer here. The pointer is good only while this object lives.
    TDatosClientes datos;
    // Counted rather than flagged, so that a test can tell no delivery, one delivery and a
    // repeated one apart.
    int devoluciones = 0;
    pDatosClientes DatosClienteSeleccionado() override { return &datos; }
    void DevuelveSeleccionClientes() override { ++devoluciones; }
};

// Three customers of company 1, each shaped for a different case: ANA has a telephone, a full
// address and a price level, GARCIA has a 12-character RFC and no exterior number, and CARLOS has
// a null esHombre. The insert leaves out the postal code, the CFDI use and the tax regime, so a
// test that saves one of them in the editor fills those rows first.
void CreaClientes(TEntornoPrueba& env) {
    env.Sql("insert into Clientes (empresaID, nombre, razonSocial, telefono, rfc, calle, numeroExterior, "
            "esHombre, puntos, "
            "limiteCredito, precioVenta, diasCredito, email, retencionIVA, retencionISR) values "
            "(1, 'ANA RUIZ', 'ANA RUIZ', '0667123456', 'RUAA800101AB1', 'JUAREZ', '10', 0, 1234.5, 5000, 3, "
            "30, 'A@B.MX', 4, 10), "
            "(1, 'ABARROTES GARCIA', 'ABARROTES GARCIA SA', null, 'AGA800101AB1', 'MORELOS', null, 1, 0, 0, "
            "1, 0, null, 0, 0), "
            "(1, 'CARLOS RUIZ', 'CARLOS RUIZ', null, 'RUCC800101AB1', 'HIDALGO', '5', null, 0, 0, 1, 0, "
            "null, 0, 0)");
}

// Gives the first row whose text contains the name, or -1. Callers pass the result on unchecked,
// so the name must be in the list. It must also be specific: "RUIZ" alone matches both ANA RUIZ
// and CARLOS RUIZ, and which one comes back would depend on the order of the rows.
int IndicePorNombre(TListaVista* v, const QString& nombre) {
    for (int i = 0; i < v->Cuenta(); ++i)
        if (v->Elemento(i).Texto.contains(nombre))
            return i;
    return -1;
}

using F = TClientesEditaF;

} // namespace

// Each test builds its own TEntornoPrueba, adds its data and only then opens a window, because the
// windows read the database. The list and the editor are reached through the globals ClientesF and
// ClientesEditaF. The environment is a local of the test, so it is already gone when cleanup()
// deletes the windows left open, and their destructors must not need it.
class TstClientes : public QObject {
    Q_OBJECT
private slots:
    // The message history is static and outlives a test; without this a message from an earlier
    // test or data row could be taken for one of this test.
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        // Runs after failed tests and after each data row too. A window that closed itself has
        // left its global null, and deleting null does nothing.
        delete ClientesEditaF;
        delete ClientesF;
    }
    void renglonesEIconos();
    void filtro();
    void valoresDeClienteNuevo();
    void altaConApostrofoYTelefono();
    void modificarReescribeRenglon();
    void esHombreSinRespuestaSeConserva_data();
    void esHombreSinRespuestaSeConserva();
    void pickerDevuelveCliente();
    void pickerIconoAbreEditorYDevuelve();
    void borradoRechazado_data();
    void borradoRechazado();

private:
    // Stores the new list in ClientesF without deleting an earlier one, so a test that opens a
    // second list must first see the first one gone. The wait lets the window load before its rows
    // are read.
    TClientesF* AbreLista() {
        ClientesF = new TClientesF();
        ClientesF->show();
        Espera();
        return ClientesF;
    }
};

// Checks how a database row becomes a list row: its text, its icon and its badge, first with HTML
// texts and then with plain ones.
void TstClientes::renglonesEIconos() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    // Set before the list opens, since the row texts are built according to it.
    QuorvandelF->MostrarHTMLCatalogoClientes = true;
    TClientesF* l = AbreLista();
    QCOMPARE(l->Vista->Cuenta(), 3);
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 3"));
    // The text joins the name, the telephone in parentheses, and the street with the exterior
    // number. GARCIA, without a telephone, gets no parentheses at all.
    const TElementoLista ana = l->Vista->Elemento(IndicePorNombre(l->Vista, "ANA RUIZ"));
    QCOMPARE(ana.Texto,
             QStringLiteral("<b>ANA RUIZ (0667123456)<br><font color=\"#1E90FF\">JUAREZ 10</font></b>"));
    QCOMPARE(ana.Icono, QStringLiteral("Mujer"));
    // The badge is the customer's points, 1234.5, with a thousands separator and two decimals.
    QCOMPARE(ana.Insignia, QStringLiteral("1,234.50"));
    const TElementoLista garcia = l->Vista->Elemento(IndicePorNombre(l->Vista, "GARCIA"));
    QCOMPARE(garcia.Icono, QStringLiteral("Empresa")); // 12-character RFC
    // A null exterior number makes the whole address empty.
    QCOMPARE(garcia.Texto, QStringLiteral("<b>ABARROTES GARCIA<br><font color=\"#1E90FF\"></font></b>"));
    QCOMPARE(l->Vista->Elemento(IndicePorNombre(l->Vista, "CARLOS")).Icono,
             QStringLiteral("Hombre")); // null = man
    // The first list has to go before AbreLista() overwrites the global. The second one shows the
    // same parts with spaces in place of the tags and the line break.
    delete ClientesF;
    QuorvandelF->MostrarHTMLCatalogoClientes = false;
    l = AbreLista();
    QCOMPARE(l->Vista->Elemento(IndicePorNombre(l->Vista, "ANA RUIZ")).Texto,
             QStringLiteral("ANA RUIZ (0667123456) JUAREZ 10"));
}

// Follows one search box through a series of searches. The steps build on each other: the
// conditions gathered early are the ones a later step clears.
void TstClientes::filtro() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    TClientesF* l = AbreLista();
    QLineEdit* buscar = l->findChild<QLineEdit*>("BuscarTexto");
    QVERIFY(buscar);
    QCOMPARE(buscar->placeholderText(), QStringLiteral("Buscar"));
    // Typed in small letters although the names are stored in capitals; it must still find ANA
    // RUIZ and CARLOS RUIZ.
    QTest::keyClicks(buscar, "ruiz");
    QTest::keyClick(buscar, Qt::Key_Return);
    Espera();
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Registros Filtrados: 2"));
    // A second search adds to the first.
    buscar->clear();
    QTest::keyClicks(buscar, "carlos");
    QTest::keyClick(buscar, Qt::Key_Return);
    Espera();
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Registros Filtrados: 1"));
    // Emptying the box in between did not drop the first condition: "ruiz" leaves two rows, and
    // "carlos" on top of it leaves one.
    QCOMPARE(l->Vista->Filtro().Condiciones(), 2);
    // Blanks only: nothing happens.
    buscar->setText("   ");
    QTest::keyClick(buscar, Qt::Key_Return);
    Espera();
    QCOMPARE(l->Vista->Filtro().Condiciones(), 2);
    // Backspace on the only character clears every condition.
    buscar->setText("c");
    // The key is sent while the box holds a single character, so the box ends up empty and both
    // earlier conditions go with it.
    QTest::keyClick(buscar, Qt::Key_Backspace);
    Espera();
    QVERIFY(!l->Vista->Filtrando());
    QCOMPARE(buscar->text(), QString());
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 3"));
    // The footer is only a text; this counts the rows that really pass the filter.
    QCOMPARE(CuentaElementosFiltrados(l->Vista), 3);
    // Backspace on a longer text only edits it.
    QTest::keyClicks(buscar, "ana");
    QTest::keyClick(buscar, Qt::Key_Return);
    Espera();
    QTest::keyClick(buscar, Qt::Key_Backspace);
    Espera();
    // The box now reads "an", but the filter made from "ana" stays until another search or a full
    // clear.
    QVERIFY(l->Vista->Filtrando());
}

// Opens the editor directly, with no list behind it, and checks what a new customer starts with:
// some values come from Configura and the rest are fixed defaults.
void TstClientes::valoresDeClienteNuevo() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    // The id is looked up by its SAT key because the database assigns it.
    const int sinaloa = env.Valor("select id from Estados where claveSAT = 'SIN'").toInt();
    // The state's id is stored as text with a blank on each side, for example " 25 " for id 25.
    // The editor has to trim it before looking the state up, which the TagString check below
    // confirms.
    env.Sql(
        "update Configura set municipioDefault = 'CULIACAN', estadoDefault = :e, diasCreditoCliente = '15'",
        {{":e", QString(" %1 ").arg(sinaloa)}});
    ClientesEditaF = new TClientesEditaF();
    ClientesEditaF->show();
    Espera();
    TClientesEditaF* e = ClientesEditaF;
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Alta Cliente"));
    // A copy taken before anything is typed. Later checks read the rows from Vista, because this
    // list does not follow changes.
    const QStringList d = e->Descripciones();
    QCOMPARE(d[F::FilaMunicipio], QStringLiteral("CULIACAN"));
    QCOMPARE(d[F::FilaCP], QStringLiteral("00000"));
    QCOMPARE(d[F::FilaEstado], QStringLiteral("SINALOA"));
    // A row chosen from a list shows the name in Description and keeps the key that belongs to it
    // in TagString; the same holds for the CFDI use and the regime.
    QCOMPARE(e->Vista->Fila(F::FilaEstado).TagString, QString::number(sinaloa));
    QCOMPARE(d[F::FilaPais], QStringLiteral("MEXICO"));
    QCOMPARE(d[F::FilaLimiteCredito], QStringLiteral("0"));
    QCOMPARE(d[F::FilaDiasCredito], QStringLiteral("15"));
    QCOMPARE(d[F::FilaPrecioVenta], QStringLiteral("1"));
    QCOMPARE(d[F::FilaRFC], QStringLiteral("XAXX010101000"));
    QCOMPARE(d[F::FilaUsoCFDI], QStringLiteral("Sin efectos fiscales"));
    QCOMPARE(e->Vista->Fila(F::FilaUsoCFDI).TagString, QStringLiteral("S01"));
    QCOMPARE(d[F::FilaRegimen], QStringLiteral("Sin obligaciones fiscales"));
    QCOMPARE(e->Vista->Fila(F::FilaRegimen).TagString, QStringLiteral("616"));
    QCOMPARE(e->ListaEstados->Cuenta(), 32);
    QCOMPARE(e->ListaMetodosPagos->Cuenta(), 2);
    // Busca() turns a stored key into a position in the list, so the key of the first option must
    // lead back to 0.
    QVERIFY(e->ListaFormasPagos->Busca(e->ListaFormasPagos->Opcion(0).TagString) == 0);
    // Typing the name first also fills the empty legal name.
    EscribeFila(e, F::FilaNombre, "ana ruiz");
    // The legal name was empty, so it takes the typed name, already turned into capitals.
    QCOMPARE(e->Vista->Fila(F::FilaRazonSocial).Description, QStringLiteral("ANA RUIZ"));
    // The required rows draw their captions in red.
    QVERIFY(e->Vista->Fila(F::FilaNombre).Requerido);
    QVERIFY(e->Vista->Fila(F::FilaRegimen).Requerido);
    QVERIFY(!e->Vista->Fila(F::FilaCalle).Requerido);
}

// Creates a customer through the list's own button and follows it into the table, the audit log
// and the reloaded list.
void TstClientes::altaConApostrofoYTelefono() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TClientesF* l = AbreLista();
    l->BotonNuevoClick();
    Espera();
    TClientesEditaF* e = ClientesEditaF;
    QVERIFY(e);
    // The apostrophe would end an SQL text early if the name were pasted into a statement
    // unquoted, so it is followed through the insert, the audit row and the search.
    EscribeFila(e, F::FilaNombre, "o'brien");
    // The telephone is text and keeps its leading zero, while the credit days below are a number:
    // "007" becomes "7".
    EscribeFila(e, F::FilaTelefono, "0667123456");
    QCOMPARE(e->Vista->Fila(F::FilaTelefono).Description, QStringLiteral("0667123456"));
    EscribeFila(e, F::FilaDiasCredito, "007");
    QCOMPARE(e->Vista->Fila(F::FilaDiasCredito).Description, QStringLiteral("7"));
    e->Vista->Fila(F::FilaLimiteCredito).Description.clear(); // an empty credit limit is stored as 0.00
    e->BotonSiguienteClick();
    Espera();
    // A saved editor closes and leaves the global null; a refused one stays open with a message.
    // This check therefore stands for a successful save.
    QVERIFY(!ClientesEditaF);
    const TResultadoBD r =
        env.Sql("select nombre, razonSocial, telefono, EsHombre, limiteCredito, diasCredito, "
                "precioVenta, feUsoCFDI, FERegimenFiscal, cp, calle from Clientes");
    QCOMPARE(r.Filas.size(), 1);
    const auto& f = r.Filas.first();
    QCOMPARE(f[0].toString(), QStringLiteral("O'BRIEN"));
    QCOMPARE(f[1].toString(), QStringLiteral("O'BRIEN"));
    QCOMPARE(f[2].toString(), QStringLiteral("0667123456"));
    // toInt() gives 0 for a null as well. The "Mujer" icon checked further down tells the two
    // apart, because a null shows "Hombre".
    QCOMPARE(f[3].toInt(), 0);
    QCOMPARE(f[4].toDouble(), 0.0);
    QCOMPARE(f[5].toInt(), 7);
    QCOMPARE(f[6].toInt(), 1);
    QCOMPARE(f[7].toString(), QStringLiteral("S01"));
    QCOMPARE(f[8].toString(), QStringLiteral("616"));
    QCOMPARE(f[9].toString(), QStringLiteral("00000"));
    QVERIFY(f[10].isNull()); // an empty row stores no value
    // The doubled quote is SQL's way of writing one apostrophe, so the comment looked for is
    // O'BRIEN.
    QCOMPARE(
        env.Valor("select count(*) from AuditoriasSistema where moduloSistema = 'Catálogos -> Clientes' and "
                  "tipoAuditoria = 'Inserción' and comentarios = 'O''BRIEN'")
            .toInt(),
        1);
    // The list reloaded; the name is found by the search box.
    QCOMPARE(l->Vista->Cuenta(), 1);
    QCOMPARE(l->Vista->Elemento(0).Icono, QStringLiteral("Mujer"));
    l->BuscarTexto->setText("o'brien");
    l->BuscarTextoClickFind();
    Espera();
    QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Registros Filtrados: 1"));
}

// Opens a customer from the list, has one save refused, completes the record and checks both the
// table and the row in the list.
void TstClientes::modificarReescribeRenglon() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    TClientesF* l = AbreLista();
    // Kept for after the save: the row must be rewritten at the same position, not moved or added
    // again.
    const int i = IndicePorNombre(l->Vista, "ANA RUIZ");
    l->Vista->PulsaElemento(i);
    Espera();
    TClientesEditaF* e = ClientesEditaF;
    QVERIFY(e);
    QCOMPARE(e->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Modifica Cliente"));
    QCOMPARE(e->Vista->Fila(F::FilaTelefono).Description, QStringLiteral("0667123456"));
    QCOMPARE(e->Vista->Fila(F::FilaEsHombre).Description, QStringLiteral("NO"));
    // The number of decimals belongs to the field: a withholding of 4 shows six, a credit limit of
    // 5000 shows two.
    QCOMPARE(e->Vista->Fila(F::FilaRetencionIVA).Description, QStringLiteral("4.000000"));
    QCOMPARE(e->Vista->Fila(F::FilaLimiteCredito).Description, QStringLiteral("5000.00"));
    // The stored use and regime are gone from the customer: required again.
    e->Vista->Fila(F::FilaCP).Description = "80000";
    // The postal code is filled beforehand so that the first complaint is about the CFDI use. The
    // refused save leaves the editor open for the steps below.
    e->BotonSiguienteClick();
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("No especificó el Uso del CFDI del Cliente"));
    // Pressing the row brings up its list inside Vista, and only then is an option picked. Busca()
    // turns the SAT key into the option's position.
    e->Vista->PulsaFila(F::FilaUsoCFDI);
    QVERIFY(e->ListaUsosCFDI->isVisibleTo(e->Vista));
    e->ListaUsosCFDI->PulsaOpcion(e->ListaUsosCFDI->Busca("G03"));
    e->Vista->PulsaFila(F::FilaRegimen);
    e->ListaRegimenesFiscales->PulsaOpcion(e->ListaRegimenesFiscales->Busca("612"));
    e->Vista->PulsaFila(F::FilaEsHombre);
    e->ListaGeneros->PulsaOpcion(0); // "SÍ"
    EscribeFila(e, F::FilaCalle, "av juarez");
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ClientesEditaF);
    // The three columns are joined into one text: "G03", "612" and "1" give "G036121". A null in
    // any of them would make the whole text null and fail the check.
    QCOMPARE(
        env.Valor("select feUsoCFDI || FERegimenFiscal || EsHombre from Clientes where nombre = 'ANA RUIZ'")
            .toString(),
        QStringLiteral("G036121"));
    // The row is read back whole: the telephone stays in it.
    QCOMPARE(l->Vista->Elemento(i).Texto,
             QStringLiteral("<b>ANA RUIZ (0667123456)<br><font color=\"#1E90FF\">AV JUAREZ 10</font></b>"));
    // ANA started as "Mujer"; the answer picked in the editor changes the icon without reopening
    // the list.
    QCOMPARE(l->Vista->Elemento(i).Icono, QStringLiteral("Hombre"));
}

// A customer stored without "¿Es Hombre?" shows no answer and keeps none when saved untouched; the
// user's pick is stored.
void TstClientes::esHombreSinRespuestaSeConserva_data() {
    QTest::addColumn<int>("opcion"); // -1 untouched, else the row picked in the list
    QTest::addColumn<QString>("guardado");
    // "nulo" is the word the final query puts in place of a null, so an unanswered customer cannot
    // be mistaken for a stored 0.
    QTest::newRow("sin tocar") << -1 << "nulo";
    QTest::newRow("elige sí") << 0 << "1";
    QTest::newRow("elige no") << 1 << "0";
}

// Saves CARLOS, whose esHombre is null, once for each data row. The other required rows are filled
// the same way each time, so only the answer differs.
void TstClientes::esHombreSinRespuestaSeConserva() {
    QFETCH(int, opcion);
    QFETCH(QString, guardado);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    TClientesF* l = AbreLista();
    l->Vista->PulsaElemento(IndicePorNombre(l->Vista, "CARLOS RUIZ"));
    Espera();
    TClientesEditaF* e = ClientesEditaF;
    QVERIFY(e);
    // Empty means no answer; showing "NO" here would turn the null into a 0 on saving.
    QCOMPARE(e->Vista->Fila(F::FilaEsHombre).Description, QString());
    e->Vista->Fila(F::FilaCP).Description = "80000";
    e->Vista->PulsaFila(F::FilaUsoCFDI);
    e->ListaUsosCFDI->PulsaOpcion(e->ListaUsosCFDI->Busca("G03"));
    e->Vista->PulsaFila(F::FilaRegimen);
    e->ListaRegimenesFiscales->PulsaOpcion(e->ListaRegimenesFiscales->Busca("612"));
    // With -1 the row is not even opened, so the save meets it exactly as it was loaded.
    if (opcion >= 0) {
        e->Vista->PulsaFila(F::FilaEsHombre);
        e->ListaGeneros->PulsaOpcion(opcion);
    }
    e->BotonSiguienteClick();
    Espera();
    QVERIFY(!ClientesEditaF);
    QCOMPARE(
        env.Valor("select ifnull(EsHombre, 'nulo') from Clientes where nombre = 'CARLOS RUIZ'").toString(),
        guardado);
}

// In selection mode, pressing a row hands the customer to the opener instead of opening the
// editor.
void TstClientes::pickerDevuelveCliente() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    TAbridorPrueba venta;
    TClientesF* l = AbreLista();
    // Both fields are set on a list already open, so the mode takes effect when a row is pressed,
    // not when the window is built.
    l->ModoSeleccionCliente = true;
    l->ManejadorPuntoVenta = &venta;
    QuorvandelF->EsAdmin = 0; // picking needs no right
    l->Vista->PulsaElemento(IndicePorNombre(l->Vista, "ANA RUIZ"));
    Espera();
    // Exactly one delivery; the fields compared below were copied into the opener's own record.
    QCOMPARE(venta.devoluciones, 1);
    QCOMPARE(venta.datos.nombre, QStringLiteral("ANA RUIZ"));
    QCOMPARE(venta.datos.domicilio, QStringLiteral("JUAREZ 10"));
    QCOMPARE(venta.datos.limiteCredito, 5000.0);
    QCOMPARE(venta.datos.precioVenta, 3);
    QCOMPARE(venta.datos.email, QStringLiteral("A@B.MX"));
    QCOMPARE(venta.datos.puntos, 1234.5);
    QCOMPARE(venta.datos.diasCredito, 30);
    QCOMPARE(venta.datos.retencionIVA, 4.0);
    QCOMPARE(venta.datos.retencionISR, 10.0);
    // The window may close a little after the delivery, so this retries instead of checking once.
    QTRY_VERIFY(!ClientesF); // the picker closes itself
}

// In selection mode the icon of a row opens the editor, and the customer is delivered only once
// the editor has saved.
void TstClientes::pickerIconoAbreEditorYDevuelve() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    // On the heap because the last step deletes the opener while a picker still points to it.
    auto* cotizacion = new TAbridorPrueba;
    TClientesF* l = AbreLista();
    l->ModoSeleccionCliente = true;
    l->ManejadorCotizaciones = cotizacion;
    const int i = IndicePorNombre(l->Vista, "GARCIA");
    l->ItemBitmapClick(i);
    Espera();
    QVERIFY(ClientesEditaF);
    // Opening the editor alone must not count as a choice.
    QCOMPARE(cotizacion->devoluciones, 0);
    ClientesEditaF->Vista->PulsaFila(F::FilaUsoCFDI);
    // Which use and regime are chosen does not matter here; the first option of each is enough to
    // let the save through.
    ClientesEditaF->ListaUsosCFDI->PulsaOpcion(0);
    ClientesEditaF->Vista->PulsaFila(F::FilaRegimen);
    ClientesEditaF->ListaRegimenesFiscales->PulsaOpcion(0);
    ClientesEditaF->Vista->Fila(F::FilaCP).Description = "80000";
    ClientesEditaF->BotonSiguienteClick();
    Espera();
    QCOMPARE(cotizacion->devoluciones, 1);
    QCOMPARE(cotizacion->datos.nombre, QStringLiteral("ABARROTES GARCIA"));
    QTRY_VERIFY(!ClientesF);
    // An opener that goes away takes itself out of a picker's fields.
    l = AbreLista();
    l->ManejadorCotizaciones = cotizacion;
    delete cotizacion;
    // Without this a picker that outlives its opener would later call into a deleted object.
    QVERIFY(!l->ManejadorCotizaciones);
}

// Each row gives a statement that ties a document to ANA, whose id is bound to :c, and says
// whether she may then be deleted.
void TstClientes::borradoRechazado_data() {
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("borra");
    QTest::newRow("cotización") << "insert into Cotizacion (empresaID, cliente) values (1, :c)" << false;
    QTest::newRow("remisión") << "insert into Remision (empresaID, cliente) values (1, :c)" << false;
    // The document belongs to company 2, so it does not hold back the deletion of a customer of
    // company 1.
    QTest::newRow("de otra empresa") << "insert into Remision (empresaID, cliente) values (2, :c)" << true;
    QTest::newRow("sin documentos") << "" << true;
}

void TstClientes::borradoRechazado() {
    QFETCH(QString, documento);
    QFETCH(bool, borra);
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    CreaClientes(env);
    const int ana = env.Valor("select id from Clientes where nombre = 'ANA RUIZ'").toInt();
    // The row without documents has an empty statement, and there is nothing to run.
    if (!documento.isEmpty())
        env.Sql(documento, {{":c", ana}});
    TClientesF* l = AbreLista();
    l->ItemMoreOptionClick(IndicePorNombre(l->Vista, "ANA RUIZ"));
    Espera();
    // The list and the table are checked separately: a deletion must take the customer out of
    // both, from 3 rows to 2, and a refusal must leave both as they were.
    QCOMPARE(l->Vista->Cuenta(), borra ? 2 : 3);
    QCOMPARE(env.Valor("select count(*) from Clientes where id = :c", {{":c", ana}}).toInt(), borra ? 0 : 1);
    if (!borra)
        QCOMPARE(UltimoMensaje(),
                 QStringLiteral("No puede eliminar un Cliente con Transacciones Registradas"));
    else
        QCOMPARE(l->Vista->TextoPie(), QStringLiteral("Número de Registros: 2"));
}

// QTEST_MAIN supplies the application object the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstClientes)
#include "tst_clientes.moc"
