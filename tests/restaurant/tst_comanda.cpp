// The order cart by diner, the send of a section as one store plan, the kitchen ticket and the bill's
// sizes, closing without an open order and the change of waiter.
#include <QPdfDocument>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTokenDocumento.h"
#include "restaurant/TComandasF.h"
#include "restaurant/logic/CarritoComanda.h"
#include "restaurant/logic/EstadosRestaurante.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "restaurant/logic/TicketCocina.h"
#include "tests/catalogue/Ayudas.h"
#include "tickets/TTicketCuenta.h"
#include "tickets/TTicketDiseno.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketMedidorQt.h"
#include "tickets/TTicketPDF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Builds a cart line at a fixed unit price of 35.50, named after its product number, so Plato(3,
// 1) is "PLATO 3" for diner 1. The totals and ticket texts expected below are worked out from
// these values.
TLineaComanda Plato(int producto, int comensal, int cantidad = 1, const QString& nota = {}) {
    TLineaComanda l;
    l.ProductoID = producto;
    l.Nombre = QStringLiteral("PLATO %1").arg(producto);
    l.Comensal = comensal;
    l.Cantidad = cantidad;
    // The prefix is set even when there is no note, so a dish without one carries the bare "Nota:
    // ". The note checks below depend on that form.
    l.Descripcion = QStringLiteral("Nota: ") + nota;
    l.PrecioUnitario = TDinero::DeTexto(QStringLiteral("35.50"));
    return l;
}

// Reads the first page of the ticket file back as one line of text. Whitespace is collapsed so
// that a search still matches where the layout wrapped or spaced the words. A file that can't be
// loaded gives an empty string, which makes any search for expected text fail.
QString TextoTicket() {
    QPdfDocument pdf;
    if (pdf.load(TTicketPDF::RutaArchivo()) != QPdfDocument::Error::None)
        return QString();
    return pdf.getAllText(0).text().simplified();
}

// The dish tapped, added as it is and the section sent.
void EnviaPlato(TComandasF* c, int producto) {
    // Needs a table already chosen and the screen on its menu. The first wait lets the dish's
    // detail page arrive before the add button is used, and the last lets the store and the ticket
    // finish before the caller reads the database or the file.
    c->ProductoElegido(producto);
    Espera();
    c->BotonAgregarCarritoCompraClick();
    c->BotonCarritoCompraClick();
    c->BotSiguienteExecute();
    Espera();
}

// A restaurant with a default sales customer, its dishes and the kitchen ticket switched on.
void Restaurante(TEntornoPrueba& env) {
    // An update rather than an insert, so it relies on the environment already having a settings
    // row for company 1. The default customer 5 named here is the one inserted next, and the two
    // numbers have to stay equal.
    env.Sql("update Configura set clienteDefaultRem = 5, desglosarem = 4, imprimeComandaAlGrabar = 1, "
            "permiteCambiarVendedorComanda = 1 where empresaID = 1");
    env.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta) values (5, 1, 'PUBLICO', 1)");
    env.Sql("insert into AreasComida (ID, empresaID, area) values (1, 1, 'SALON')");
    env.Sql("insert into Productos (id, empresaID, clave, producto, precio, activo, MostrarKioskoPV) values "
            "(10, 1, 'T', 'TACOS', 35, 1, 1)");
}

// Writes each line as diner:product x quantity in cart order, so "2:10x2 1:10x1" means two of
// product 10 for diner 2, then one for diner 1. As the order is part of the string, comparing it
// also checks how the cart groups its lines.
QString Resumen(const TCarritoComanda& c) {
    QStringList r;
    for (const TLineaComanda& l : c.Lineas())
        r << QStringLiteral("%1:%2x%3").arg(l.Comensal).arg(l.ProductoID).arg(l.Cantidad);
    return r.join(' ');
}
} // namespace

// The tests share some state that outlives each of them: the message history, the ticket file at
// its fixed path and the global data module. A test that reads a message or a ticket therefore
// clears the history or removes the file first where an older one could mislead it. The database
// comes from the TEntornoPrueba that each database test creates for itself.
class TstComanda : public QObject {
    Q_OBJECT
private slots:
    void carrito_data();
    void carrito();
    void notasEIngredientes();
    void ordenNuevaYSeccionSiguiente();
    void reenvioTrasResultadoDesconocidoGuardaUnaVez();
    void mesaTomadaYComandaAjena();
    void ticketDeCocinaLeido();
    void meseroTomaYEnviaDosComensales();
    void ticketDeSeccionConLasNotasGuardadas();
    void tamanosYRayaDeTicketYCuenta_data();
    void tamanosYRayaDeTicketYCuenta();
    void cerrarSinComandaAbiertaLoDice();
    void cambioDeMeseroSoloSiLaEmpresaLoPermite();
    void respuestaPerdidaYOtraMesa();
    void seccionDeUnaComandaSinLineas();

private:
    // Leaves the status out of the insert, so the table starts with the column's default, and a
    // first order on it is accepted as on a free table.
    static void Mesa(TEntornoPrueba& env, int id) {
        env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, activo) values (:i, 1, 1, "
                "'M', 'MESA', 1)",
                {{":i", id}});
    }
    // Fills in a new order by user 1 of company 1. A test that needs a further section, another
    // user or another section number changes those fields on the copy it gets.
    static TComandaPorGuardar Nueva(int nodo, const QVector<TLineaComanda>& lineas) {
        TComandaPorGuardar c;
        c.EmpresaID = 1;
        c.UsuarioID = 1;
        c.NodoID = nodo;
        // The surrounding spaces are there on purpose: the stored notes are expected as "sin
        // prisa".
        c.Observaciones = QStringLiteral("  sin prisa  ");
        c.Personas = 3;
        c.Lineas = lineas;
        // Each call makes a new token, so two calls are two different documents even with equal
        // lines. To imitate a resend, a test must pass the same object twice instead of calling
        // this again.
        c.Token = TTokenDocumento::Genera();
        return c;
    }
};

void TstComanda::carrito_data() {
    // Each step: "+p,d,q" adds product p for diner d, quantity q; "m i"/"n i" more/less; "x i" deletes.
    QTest::addColumn<QString>("pasos");
    QTest::addColumn<QString>("lineas");
    QTest::addColumn<QString>("grupos");
    // Product 4 for diner 2 arrives last but goes right after that diner's other lines, ahead of
    // diner 1's. The groups keep the order in which the diners first appeared, here 2 and then 1.
    QTest::newRow("juntos por comensal") << "+1,2,1 +2,2,1 +3,1,1 +4,2,1"
                                         << "2:1x1 2:2x1 2:4x1 1:3x1"
                                         << "2 1";
    // Values out of range are pulled to the nearest limit, not refused: diner 51 becomes 50 and
    // diner 0 becomes 1, quantity 0 becomes 1 and 100000 becomes 99999.
    QTest::newRow("límites") << "+1,51,0 +2,0,100000"
                             << "50:1x1 1:2x99999"
                             << "50 1";
    // The quantity goes 1, 1, 2, 3, 2: the first "less" stops at 1 and doesn't remove the line,
    // and the later steps count from there.
    QTest::newRow("menos en 1 no cambia, más sin tope") << "+1,1,1 n0 m0 m0 n0"
                                                        << "1:1x2"
                                                        << "1";
    // Deleting diner 3's only line leaves the group in place. When product 5 is added for that
    // diner, the line goes to the end of the lines, yet diner 3 still comes first among the
    // groups.
    QTest::newRow("el grupo queda sin líneas") << "+1,3,1 +2,1,1 x0 +5,3,1"
                                               << "1:2x1 3:5x1"
                                               << "3 1";
}

void TstComanda::carrito() {
    QFETCH(QString, pasos);
    QFETCH(QString, lineas);
    QFETCH(QString, grupos);
    TCarritoComanda c;
    // The first character picks the operation and the rest is its numbers. Only "+" has three of
    // them; the others take one index, counted from 0 over the lines as the earlier steps left
    // them, so "x0" removes whatever is first at that moment.
    for (const QString& p : pasos.split(' ')) {
        const QStringList n = p.mid(1).split(',');
        switch (p.at(0).toLatin1()) {
        case '+':
            c.Agrega(Plato(n[0].toInt(), n[1].toInt(), n[2].toInt()));
            break;
        case 'm':
            c.Mas(n[0].toInt());
            break;
        case 'n':
            c.Menos(n[0].toInt());
            break;
        case 'x':
            c.Quita(n[0].toInt());
            break;
        }
    }
    QCOMPARE(Resumen(c), lineas);
    // The diners are compared apart from the lines because a group can exist with no line, which
    // the line summary can't show.
    QStringList g;
    for (int d : c.Comensales())
        g << QString::number(d);
    QCOMPARE(g.join(' '), grupos);
}

void TstComanda::notasEIngredientes() {
    TCarritoComanda c;
    // The description becomes "Nota: " followed by the note with its spaces. The caption puts the
    // quantity before the name, the note to be stored loses both prefix and outer spaces, and the
    // total is 2 x 35.50 = 71.00.
    c.Agrega(Plato(1, 1, 2, QStringLiteral("  sin cebolla ")));
    QCOMPARE(c.Lineas()[0].Caption(), QStringLiteral("2 PLATO 1"));
    QCOMPARE(c.Lineas()[0].NotaGuardada(), QStringLiteral("sin cebolla"));
    QCOMPARE(c.TextoTotal(), QStringLiteral("Total= $71.00"));
    // Clearing a note puts the bare prefix back and doesn't leave the description empty, and the
    // note to be stored is then empty.
    c.CambiaNota(0, QString());
    QCOMPARE(c.Lineas()[0].Descripcion, QStringLiteral("Nota: "));
    QCOMPARE(c.Lineas()[0].NotaGuardada(), QString());
    TLineaComanda corta = Plato(2, 1);
    // A text shorter than the six characters of "Nota: " has no prefix to cut off. Nothing is
    // stored from it, but the editable note still returns it whole.
    corta.Descripcion = QStringLiteral("Nota");
    QCOMPARE(corta.NotaGuardada(), QString()); // fewer than six characters
    QCOMPARE(corta.NotaEditable(), QStringLiteral("Nota"));

    TLineaComanda kit = Plato(3, 1);
    // The last flag of each ingredient decides whether it is kept: true for 1 and 3, false for 2.
    // The flag before it differs between 1 and 3 without changing the result. Kept ingredients are
    // listed by id and removed ones by name.
    kit.Ingredientes = {{1, "PAN", "PAN", 1, true, true},
                        {2, "QSO", "QUESO", 1, false, false},
                        {3, "JIT", "JITOMATE", 2, false, true}};
    QCOMPARE(kit.IngredientesConservados(), QStringLiteral("1,3"));
    QCOMPARE(kit.IngredientesQuitados(), QStringList{"QUESO"});
    // The kitchen line puts the dish name in lower case but leaves the removed ingredient's name
    // as it was written.
    QCOMPARE(TicketCocina::TextoLinea(kit), QStringLiteral("1 plato 3 - Sin QUESO"));
}

void TstComanda::ordenNuevaYSeccionSiguiente() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Mesa(env, 4);
    TLineaComanda kit = Plato(30, 2);
    kit.Cantidad = 2;
    // Here the cheese is taken out and the tomato kept, on a line of two dishes. The rows expected
    // below are 0 for the cheese, whatever its 1.5 per dish, and 1 x 2 = 2 for the tomato.
    kit.Ingredientes = {{1, "QSO", "QUESO", 1.5, false, false}, {2, "JIT", "JITOMATE", 1, false, true}};
    TComandaPorGuardar c = Nueva(4, {Plato(10, 1, 1, "bien cocido"), Plato(11, 1), kit});
    const TComandaGuardada g = TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, c);
    QCOMPARE(g.estado, TComandaGuardada::Guardada);
    // Joins the whole order into one string, so a single comparison covers every column. A second
    // order would add a comma and another group, and a null in any column would drop the row from
    // the result, so either one fails the check. The id and the folio are both expected to equal
    // the folio returned.
    QCOMPARE(
        env.Valor(
               "select group_concat(id || '/' || folio || '/' || nodoComida || '/' || vendedor || '/' || "
               "usuarioID || '/' || observaciones || '/' || numeroPersonas || '/' || cancelada) from Comanda")
            .toString(),
        QStringLiteral("%1/%1/4/1/1/sin prisa/3/0").arg(g.Folio));
    // Checked only for being set, since its value depends on when the test runs.
    QVERIFY(!env.Valor("select fechaApertura from Comanda").isNull());
    QCOMPARE(env.Valor("select status from NodosComida where id = 4").toInt(), EstadoNodo::Abierta);
    QCOMPARE(
        env.Valor("select tipoAuditoria || '/' || datoNuevo || '/' || moduloSistema from AuditoriasSistema")
            .toString(),
        QStringLiteral("Inserción/%1/Ventas -> Comandas").arg(g.Folio));
    // Positions run from 1 over the whole order and don't restart for each diner, and the first
    // send is section 1. The empty notes appear as empty text; a null would have made the row
    // vanish. The inner select fixes the order of the rows before they are joined.
    QCOMPARE(
        env.Valor(
               "select group_concat(posicion || ':' || producto || ':' || numerocomensal || ':' || seccion "
               "|| ':' || nota || ':' || servida, ' ') from (select * from ComandaDetalle order by posicion)")
            .toString(),
        QStringLiteral("1:10:1:1:bien cocido:0 2:11:1:1::0 3:30:2:1::0"));
    // Only the third line has ingredients, so both rows carry position 3. The removed ingredient
    // keeps its row with quantity 0, so it can still be told from one that was never part of the
    // dish.
    QCOMPARE(
        env.Valor(
               "select group_concat(comanda || ':' || producto || ':' || posicion || ':' || clave || ':' || "
               "cantidad, ' ') from ComandaDetallePaquetes")
            .toString(),
        QStringLiteral("%1:30:3:QSO:0.0 %1:30:3:JIT:2.0").arg(g.Folio));

    // The next section of the same order: no new order, no audit row, positions run on.
    TComandaPorGuardar s = Nueva(4, {Plato(12, 3), Plato(13, 1)});
    // A further section has to name the order it belongs to. With Nueva false, the order's id and
    // folio are taken from the first send's result, which are the same number.
    s.Nueva = false;
    s.ComandaID = s.Folio = int(g.Folio);
    // Taken from an open table whose last section is 1, so the new one is 2, the section the query
    // below selects.
    s.Seccion = NumeracionComanda::SeccionNueva(EstadoNodo::Abierta, 1);
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, s).estado, TComandaGuardada::Guardada);
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 1);
    QCOMPARE(env.Valor("select count(*) from AuditoriasSistema").toInt(), 1);
    // The first send used positions 1 to 3, so the two new lines take 4 and 5 under section 2.
    QCOMPARE(
        env.Valor(
               "select group_concat(posicion || ':' || seccion, ' ') from ComandaDetalle where seccion = 2")
            .toString(),
        QStringLiteral("4:2 5:2"));
}

void TstComanda::reenvioTrasResultadoDesconocidoGuardaUnaVez() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Mesa(env, 4);
    // The first answer never came: the till sends again with the same token.
    const TComandaPorGuardar c = Nueva(4, {Plato(10, 1), Plato(11, 2)});
    // The same object, and so the same token, is sent twice. The second call stores nothing and
    // hands back the first folio, which lets the till carry on as if the first answer had arrived.
    const TComandaGuardada g1 = TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, c);
    const TComandaGuardada g2 = TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, c);
    QCOMPARE(g2.estado, TComandaGuardada::YaEstaba);
    QCOMPARE(g2.Folio, g1.Folio);
    TComandaPorGuardar s = Nueva(4, {Plato(12, 1)});
    s.Nueva = false;
    s.ComandaID = s.Folio = int(g1.Folio);
    s.Seccion = 2;
    // A further section is protected in the same way, through its own token. In total the two
    // dishes of the first send and the one of the section make three lines, although four sends
    // were made.
    TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, s);
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, s).estado, TComandaGuardada::YaEstaba);
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 1);
    QCOMPARE(env.Valor("select count(*) from ComandaDetalle").toInt(), 3);
    QCOMPARE(env.Valor("select count(*) from Comanda where folio = -1").toInt(), 0);
}

void TstComanda::mesaTomadaYComandaAjena() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    Mesa(env, 4);
    // User 1 opens the table; every later send in this test must leave this one order and its one
    // line as they are.
    const TComandaGuardada g = TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, Nueva(4, {Plato(10, 1)}));
    // A second device that still saw the table free.
    TComandaPorGuardar otra = Nueva(4, {Plato(11, 1)});
    // A different user with a new token, so the refusal comes from the table being taken and not
    // from a repeated document.
    otra.UsuarioID = 2;
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, otra).estado, TComandaGuardada::MesaOcupada);
    // Another waiter's order, and the waiter's own once closed, take no further section.
    TComandaPorGuardar s = Nueva(4, {Plato(12, 1)});
    s.Nueva = false;
    s.ComandaID = s.Folio = int(g.Folio);
    s.UsuarioID = 2;
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, s).estado, TComandaGuardada::SinComanda);
    env.Sql("update Comanda set fechaCierre = datetime('now')");
    // The same object is sent again as the order's own waiter, now that the order is closed. The
    // answer is SinComanda and not YaEstaba, because the refused send before it left no token
    // behind.
    s.UsuarioID = 1;
    QCOMPARE(TGuardaComanda::Guarda(*ModuloDeDatos->ConexionBD, s).estado, TComandaGuardada::SinComanda);
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 1);
    QCOMPARE(env.Valor("select count(*) from ComandaDetalle").toInt(), 1);
    // Four sends were made and only the first was stored, so only its token is recorded. A refused
    // document keeps nothing in the database and can be sent again later with the same token.
    QCOMPARE(env.Valor("select count(*) from TokensDocumentos").toInt(), 1);
}

void TstComanda::ticketDeCocinaLeido() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TTicketEntorno e;
    e.NombreDeUsuario = QStringLiteral("Ana");
    e.IDusuario = 7;
    // Without this, a ticket left by an earlier test could be read as if it were this one.
    QFile::remove(TTicketPDF::RutaArchivo());
    // The notes are blanks only, and the last check expects no "Observaciones" label for them.
    TicketCocina::Escribe(TicketCocina::Ticket(12, 4, "   ", {Plato(1, 2, 1, "sin sal"), Plato(2, 1, 3)}), e);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(TTicketPDF::RutaArchivo()), QPdfDocument::Error::None);
    const QString texto = pdf.getAllText(0).text().simplified();
    // The product total counts lines, not units: one of plate 1 and three of plate 2 give 2. Each
    // text is looked for separately, so their order on the page isn't checked.
    for (const char* t :
         {"Comanda: 12", "Nodo de Comida: 4", "Atendió: Ana (7)", "Comensal 2", "1 plato 1 - nota: sin sal",
          "Comensal 1", "3 plato 2", "Total de Productos: 2", "Emitido desde Quorvandel"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("Observaciones")));
}

namespace {
// A dining room of two tables served to the walk-in customer, the kitchen ticket printed on store; the
// second table's kind is the test's.
void LlenaSalon(TEntornoPrueba& env, const QString& mesa1, const QString& mesa2, int tipo2) {
    // The last message is read from a history shared by all tests, so it is emptied before the
    // screen can add to it. The products are left to the caller, because each test needs its own
    // menu.
    TMensajes::Historial.clear();
    env.Sql("update Configura set clienteDefaultRem = 5, desglosarem = 4, imprimeComandaAlGrabar = 1 where "
            "empresaID = 1");
    env.Sql("insert into Clientes (Id, empresaID, nombre, precioVenta) values (5, 1, 'PUBLICO', 1)");
    env.Sql("insert into AreasComida (ID, empresaID, area) values (1, 1, 'SALON')");
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, tipo, activo) values "
            "(1, 1, 1, '1', :m1, 0, 1), (2, 1, 1, '2', :m2, :t2, 1)",
            {{":m1", mesa1}, {":m2", mesa2}, {":t2", tipo2}});
}

} // namespace

void TstComanda::meseroTomaYEnviaDosComensales() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    LlenaSalon(env, QStringLiteral("MESA 1"), QStringLiteral("MESA 2"), 1);
    // Product 11 is marked to be shown in the menu but isn't active, the case in which a dish can
    // be tapped and still must not open.
    env.Sql("insert into Productos (id, empresaID, clave, producto, precio, activo, MostrarKioskoPV) values "
            "(10, 1, 'T', 'TACOS', 35, 1, 1), (11, 1, 'I', 'INACTIVO', 5, 0, 1)");
    // A small plain red picture, encoded to PNG in memory. The bytes serve twice: they are stored
    // as the dish's photo and later compared with what the cart line carries, while the plain
    // colour makes the drawn picture easy to recognise.
    QImage imagen(16, 16, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    env.Sql("insert into ProductosFotos (ID, Posicion, Foto) values (10, 1, :f)", {{":f", png}});
    QFile::remove(TTicketPDF::RutaArchivo());
    TComandasF* c = TComandasF::Abre();
    Espera();
    {
        // Each choice of the picker opens a screen of its own.
        QPointer<TComandasF> otra = TComandasF::Abre();
        Espera();
        QVERIFY(otra && otra != c && c->isVisible());
        delete otra;
    }
    QCOMPARE(c->Mesas().size(), 2);
    QCOMPARE(c->AreasComida->TextoPie(), QStringLiteral("Nodos de Comida: 2"));
    // Tapping a free table asks for the number of people before going on to the menu. Zero stops
    // there with a message, while 1 is enough, and notes made only of spaces don't hold the order
    // back.
    c->AreasComidaItemClick(0);
    c->NumeroPersonas->setText(QStringLiteral("0"));
    c->BotSiguienteExecute();
    QCOMPARE(UltimoMensaje(), QStringLiteral("Debe introducir un número de personas mayor a 1"));
    c->NumeroPersonas->setText(QStringLiteral("1"));
    c->ObservacionesComanda->setText(QStringLiteral("   "));
    c->BotSiguienteExecute();
    Espera();
    QCOMPARE(c->PaginadorDatos->currentWidget(), c->ConsultaKiosko);
    // An inactive product cannot be opened: the screen stays on the menu.
    c->ProductoElegido(11);
    Espera();
    QCOMPARE(c->PaginadorDatos->currentWidget(), c->ConsultaKiosko);
    // Diner 2 comes first so that the cart has to keep the order of arrival, not the order of the
    // numbers. The quantity equals the diner number, giving two for diner 2 and one for diner 1,
    // so a mix-up of the lines would show.
    for (int comensal : {2, 1}) {
        c->ProductoElegido(10);
        Espera();
        QCOMPARE(c->PaginadorDatos->currentWidget(), c->ConsultaProductosDetalles);
        c->NumeroComensal->setValue(comensal);
        c->Cantidad->setValue(comensal);
        c->BotonAgregarCarritoCompraClick();
    }
    QCOMPARE(Resumen(c->Carrito()), QStringLiteral("2:10x2 1:10x1"));
    // Each line carries the dish's first photo, and the cart shows it.
    QCOMPARE(c->Carrito().Lineas()[0].Foto, png);
    Espera(); // the rows of the cart drawn before are gone
    // The photo labels are found by their object name, so the name given when the cart row is
    // drawn has to stay "Foto". One label per line is expected, since both lines are of the same
    // dish.
    const QList<QLabel*> fotos = c->ProductosUsuario->findChildren<QLabel*>("Foto");
    QCOMPARE(fotos.size(), 2);
    QCOMPARE(fotos[0]->pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
    // Three units at the product's price of 35, taken from the database row, make 105.00.
    QCOMPARE(c->Carrito().TextoTotal(), QStringLiteral("Total= $105.00"));
    // Meanwhile another device opened the same table: nothing is stored and the cart is kept.
    env.Sql("update NodosComida set status = 1 where id = 1");
    c->BotonCarritoCompraClick();
    c->BotSiguienteExecute();
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("El Nodo de Comida ya fue abierto desde otro dispositivo. Los "
                                             "platillos se conservan: elija el Nodo de Comida al que se "
                                             "enviarán"));
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 0);
    QCOMPARE(c->Carrito().Cuenta(), 2);
    // The waiter sends from the second table, with the dishes kept.
    c->AreasComidaItemClick(1);
    QCOMPARE(Resumen(c->Carrito()), QStringLiteral("2:10x2 1:10x1"));
    c->BotSiguienteExecute();
    Espera();
    c->ProductoElegido(10);
    Espera();
    c->BotonAgregarCarritoCompraClick();
    c->BotonCarritoCompraClick();
    c->BotSiguienteExecute();
    Espera();
    // One string holds the table and whether folio and id agree, where 1 means they do. With no
    // comma in it, it also shows that the refused send left no order behind.
    QCOMPARE(env.Valor("select nodoComida || '/' || (folio = id) from Comanda").toString(),
             QStringLiteral("2/1"));
    // Two and one units kept from the first table plus one added on the second make four.
    QCOMPARE(env.Valor("select sum(cantidad) from ComandaDetalle").toInt(), 4);
    QCOMPARE(env.Valor("select status from NodosComida where id = 2").toInt(), EstadoNodo::Abierta);
    // The cart is emptied only once the order is stored. The ticket file was removed at the start,
    // so its presence here shows that this send wrote it.
    QVERIFY(c->Carrito().Vacio());
    QVERIFY(QFile::exists(TTicketPDF::RutaArchivo()));
    QCOMPARE(c->Mesas()[1].Insignia, QStringLiteral("ND"));
    // Tapping the open table again goes on to its menu, where the account can be closed.
    c->AreasComidaItemClick(1);
    Espera();
    QCOMPARE(c->PaginadorDatos->currentWidget(), c->ConsultaKiosko);
    QVERIFY(c->BotonPagar->isVisibleTo(c));
    // ...and can be seen there: its icon is not drawn in the bar's own blue.
    const QImage icono = c->BotonPagar->icon().pixmap(32, 32).toImage();
    int distintos = 0;
    for (int y = 0; y < icono.height(); ++y)
        for (int x = 0; x < icono.width(); ++x) {
            const QColor p = icono.pixelColor(x, y);
            if (p.alpha() > 128 && qAbs(p.red() - 0x1E) + qAbs(p.green() - 0x90) + qAbs(p.blue() - 0xFF) > 90)
                ++distintos;
        }
    QVERIFY2(distintos > 100, qPrintable(QString::number(distintos)));
    // The screen is deleted here, before the environment goes out of scope at the end of the
    // function.
    delete c;
}

void TstComanda::ticketDeSeccionConLasNotasGuardadas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TMensajes::Historial.clear();
    Restaurante(env);
    // Table 2 holds this waiter's open order with notes of its own.
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, activo, status) values "
            "(1, 1, 1, '1', 'MESA 1', 1, 0), (2, 1, 1, '2', 'MESA 2', 1, 1)");
    // Order 5 belongs to user 1 and has notes that differ from the ones typed for table 1, so the
    // ticket shows which source was used.
    env.Sql("insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, cancelada, "
            "observaciones, numeroPersonas) values (5, 1, 5, 2, 1, 1, 0, 'para llevar', 2)");
    // The detail's id repeats the order's id, which is why the later query can filter by id = 5
    // and get all the lines of the order. This line is section 1, so the next send must be 2.
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (5, 5, 1, 10, 1, 1, 1, 1)");
    TComandasF* c = TComandasF::Abre();
    Espera();
    c->AreasComidaItemClick(0);
    c->NumeroPersonas->setText(QStringLiteral("2"));
    c->ObservacionesComanda->setText(QStringLiteral("sin picante"));
    c->BotSiguienteExecute();
    Espera();
    EnviaPlato(c, 10);
    // The notes are typed in lower case and printed with a capital first letter, so the text
    // looked for differs from the text entered.
    QVERIFY2(TextoTicket().contains(QStringLiteral("Observaciones: Sin picante")), qPrintable(TextoTicket()));
    // A further section of the other table: its ticket carries that order's notes, whatever the screen
    // still holds from the first one.
    QCOMPARE(c->ObservacionesComanda->text(), QStringLiteral("sin picante"));
    // An open table goes straight to its menu, so the notes field isn't filled in again and keeps
    // the first table's text.
    c->AreasComidaItemClick(1);
    Espera();
    EnviaPlato(c, 10);
    QCOMPARE(env.Valor("select max(seccion) from ComandaDetalle where id = 5").toInt(), 2);
    const QString texto = TextoTicket();
    QVERIFY2(texto.contains(QStringLiteral("Comanda: 5")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Observaciones: Para llevar")), qPrintable(texto));
    // Looks for "picante" alone, so the first table's notes would be caught whether or not their
    // first word had been capitalised.
    QVERIFY2(!texto.contains(QStringLiteral("picante")), qPrintable(texto));
    delete c;
}

void TstComanda::tamanosYRayaDeTicketYCuenta_data() {
    // Font sizes of the settings are in 1/96 inch: 16 prints at 12 points, 13 at 9 (9.75 truncated) and
    // 0 counts as 12, so at 9.
    QTest::addColumn<bool>("cuenta");
    QTest::addColumn<QString>("primero"); // the block of the first drawing step
    QTest::addColumn<QString>("tamanos"); // block=points of its texts
    QTest::newRow("ticket de cocina") << false << "Cabecera"
                                      << "Cabecera=12 Detalle=9 Cierre=9";
    QTest::newRow("cuenta de la mesa") << true << "Empresa"
                                       << "Empresa=9 Cabecera=12 Detalle=9 Cierre=9";
}

void TstComanda::tamanosYRayaDeTicketYCuenta() {
    QFETCH(bool, cuenta);
    QFETCH(QString, primero);
    QFETCH(QString, tamanos);
    TTicketEntorno e;
    // Converted by 72/96 and cut to whole points: 13 gives 9.75 and then 9, 16 gives 12, and 12
    // gives 9. The four settings differ, so a block that used another block's setting could show
    // up as a wrong size.
    e.TamanoFuenteDatosEmpresa = 13;
    e.TamanoFuenteCabecera = 16;
    e.TamanoFuenteDatosDetalle = 12;
    e.TamanoFuentePiePagina = 0;
    e.NombreEmpresaLargo = QStringLiteral("La Fonda");
    TTicketDatos d;
    if (cuenta) {
        TTicketCuenta t;
        t.Folio = QStringLiteral("3");
        t.Lineas.append({1, 2, QStringLiteral("TACOS"), TDinero(70)});
        d = t.Contenido();
    } else {
        d = TicketCocina::Ticket(3, 1, QString(), {Plato(1, 1)}).Contenido();
    }
    TTicketMedidorQt medidor;
    // Lays the document out without printing it or writing a file, so sizes and positions can be
    // read directly from the drawing steps. Both kinds of document go through the same design code
    // and differ only in the content handed to it.
    const TTicketDocumento doc = TTicketDiseno(e, medidor).Compone(d);
    QVERIFY(!doc.Operaciones.isEmpty());
    // The kitchen ticket has no company block, and no rule above its first line either.
    QCOMPARE(doc.Operaciones.first().Bloque, primero);
    // The first step starts at the very top, so a missing company block leaves no empty space
    // where it would have been.
    QCOMPARE(doc.Operaciones.first().Rect.top(), 0.0);
    // Gathers the distinct text sizes of each block. Comparing with a set of one value requires
    // all the texts of the block to share that size, and a block with no text gives an empty set
    // and fails too. Steps that draw something other than text are left out.
    QMap<QString, QSet<double>> vistos;
    for (const TTicketOperacion& o : doc.Operaciones)
        if (o.Tipo == TTicketOperacion::OpTexto || o.Tipo == TTicketOperacion::OpTextoEnvuelto)
            vistos[o.Bloque].insert(o.Estilo.Tamano);
    for (const QString& par : tamanos.split(' ')) {
        const QStringList kv = par.split('=');
        QCOMPARE(vistos.value(kv[0]), QSet<double>{kv[1].toDouble()});
    }
}

void TstComanda::cerrarSinComandaAbiertaLoDice() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TMensajes::Historial.clear();
    TMensajes::RespuestaAutomatica = 100;
    Restaurante(env);
    // Shown open, but no order of this waiter is open there (changed on another device).
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, activo, status) values "
            "(1, 1, 1, '1', 'MESA 1', 1, 1)");
    TComandasF* c = TComandasF::Abre();
    Espera();
    c->AreasComidaItemClick(0);
    Espera();
    QVERIFY(c->BotonPagar->isVisibleTo(c));
    // While the layout buttons are shown, the account is not offered for closing.
    c->GrupoKioskoPV->BotonEncabezado->click();
    QVERIFY(c->GrupoKioskoPV->GrupoConfiguracionKiosko->isVisibleTo(c));
    QVERIFY(!c->BotonPagar->isVisibleTo(c));
    c->GrupoKioskoPV->BotonEncabezado->click();
    QVERIFY(c->BotonPagar->isVisibleTo(c));
    // With no order found, the waiter is told and taken back to the tables. The table's status
    // stays open in the database: failing to find one's own order is no reason to free a table
    // that may be in use by someone else.
    c->BotonPagarClick();
    Espera();
    QCOMPARE(UltimoMensaje(),
             QStringLiteral("No se encontró una comanda abierta de este mesero en el Nodo de Comida"));
    QCOMPARE(c->PaginadorDatos->currentWidget(), c->ConsultaAreasComida);
    QVERIFY(c->AreasComida->isVisibleTo(c));
    QCOMPARE(env.Valor("select status from NodosComida where id = 1").toInt(), EstadoNodo::Abierta);
    delete c;
}

void TstComanda::cambioDeMeseroSoloSiLaEmpresaLoPermite() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    TMensajes::Historial.clear();
    TMensajes::RespuestaAutomatica = 100;
    Restaurante(env);
    // Has to come after Restaurante, which switches the permission on.
    env.Sql("update Configura set permiteCambiarVendedorComanda = 0 where empresaID = 1");
    env.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, activo, accesaMovil) values (2, 'BETO', "
            "'beto', 1, 1)");
    // The second waiter is tied to the company here and is the one chosen below as entry 0 of the
    // list, which is why the order's waiter is expected to become 2.
    env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (2, 1)");
    env.Sql("insert into NodosComida (id, empresaID, area, clave, descripcion, activo, status) values "
            "(1, 1, 1, '1', 'MESA 1', 1, 1)");
    env.Sql("insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, cancelada) values "
            "(5, 1, 5, 1, 1, 1, 0)");
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (5, 5, 1, 10, 1, 1, 1, 1)");
    // Queries the database on every call, so each check sees what was stored and not what the
    // screen believes.
    const auto vendedor = [&] { return env.Valor("select vendedor from Comanda where id = 5").toInt(); };
    TComandasF* c = TComandasF::Abre();
    Espera();
    // Switched off: no button, and the change itself refuses.
    c->AreasComidaItemClick(0);
    Espera();
    QVERIFY(!c->GrupoCambiarMesero->isVisibleTo(c));
    // Called directly although the button is hidden, which shows that the refusal doesn't depend
    // on the button being out of reach.
    c->MeserosItemClick(0);
    QCOMPARE(UltimoMensaje(), QStringLiteral("La empresa no permite cambiar el mesero de una comanda"));
    QCOMPARE(vendedor(), 1);
    // Switched on when the tables were read, off again by the time the waiter chooses: the update
    // itself reads the company's switch.
    env.Sql("update Configura set permiteCambiarVendedorComanda = 1 where empresaID = 1");
    // The screen keeps the permission it read with the tables, so the button appears only after a
    // reload.
    c->GrupoRecargarAreasComidaClick();
    Espera();
    c->AreasComidaItemClick(0);
    Espera();
    QVERIFY(c->GrupoCambiarMesero->isVisibleTo(c));
    // From here the screen and the database disagree: the button is visible and the list opens,
    // yet the order keeps waiter 1.
    env.Sql("update Configura set permiteCambiarVendedorComanda = 0 where empresaID = 1");
    c->GrupoCambiarMeseroClick();
    c->MeserosItemClick(0);
    Espera();
    QCOMPARE(vendedor(), 1);
    // Now the permission is on both when the tables are read and when the change is stored, the
    // only combination of the three in this test that changes the waiter.
    env.Sql("update Configura set permiteCambiarVendedorComanda = 1 where empresaID = 1");
    c->GrupoRecargarAreasComidaClick();
    Espera();
    c->AreasComidaItemClick(0);
    Espera();
    c->GrupoCambiarMeseroClick();
    c->MeserosItemClick(0);
    Espera();
    QCOMPARE(vendedor(), 2);
    QVERIFY(!c->Mesas()[0].Habilitado); // now another waiter's
    delete c;
}

// A table's order whose answer is lost after the server stored it, then the reload and another table's
// order: each is stored once as it was sent, the first one told by its folio with its own kitchen
// ticket; dishes added to a table after its lost answer go as the next section of its stored order.
void TstComanda::respuestaPerdidaYOtraMesa() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    LlenaSalon(env, QStringLiteral("MESA A"), QStringLiteral("MESA B"), 0);
    env.Sql(
        "insert into Productos (id, empresaID, clave, producto, precio, activo, MostrarKioskoPV) values "
        "(10, 1, 'T', 'TACOS', 35, 1, 1), (11, 1, 'A', 'AGUA', 15, 1, 1), (12, 1, 'F', 'FLAN', 20, 1, 1)");
    // Stands between the till and the server and can hold back the answers. That gives the case
    // wanted here: the server has stored the order, but the till can't know it.
    TRelevoRetenible relevo(env.Puerto());
    QVERIFY(relevo.Listo());
    TConexionBD& conexion = *ModuloDeDatos->ConexionBD;
    // The connection is closed before its address is changed to the relay's and opened again
    // afterwards. The one second limits keep each withheld answer from stalling the test for long.
    conexion.SetConnected(false);
    conexion.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(relevo.Puerto());
    conexion.TiempoConexionMs = 1000;
    conexion.TiempoRespuestaMs = 1000;
    conexion.SetConnected(true);
    auto texto = [] {
        QPdfDocument pdf;
        return pdf.load(TTicketPDF::RutaArchivo()) == QPdfDocument::Error::None
                   ? pdf.getAllText(0).text().simplified()
                   : QString();
    };
    TComandasF* c = TComandasF::Abre();
    Espera();
    // Leaves the diner as the screen has it, which is why the summary further down shows diner 1.
    auto agrega = [&](int producto, int cantidad) {
        c->ProductoElegido(producto);
        Espera();
        c->Cantidad->setValue(cantidad);
        c->BotonAgregarCarritoCompraClick();
    };
    // For a free table only, since it fills in the number of people; a table that is already open
    // is tapped directly further down.
    auto abreLibre = [&](int mesa) {
        c->AreasComidaItemClick(mesa);
        c->NumeroPersonas->setText(QStringLiteral("2"));
        c->BotSiguienteExecute();
        Espera();
    };
    // Doesn't check the outcome, because some of the sends below are meant to fail. The caller
    // reads the message, the cart or the database.
    auto envia = [&] {
        c->BotonCarritoCompraClick();
        c->BotSiguienteExecute();
        Espera();
    };

    abreLibre(0);
    agrega(10, 2);
    // The answers are held only while sending, so the calls before and after it work as usual.
    relevo.RetieneRespuestas(true);
    envia();
    relevo.RetieneRespuestas(false);
    QCOMPARE(UltimoMensaje(), QStringLiteral("Error al Registrar la comanda, Intente de nuevo"));
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 1); // stored; the answer was lost

    // The reload settles it first: A's folio, A's kitchen ticket; then table B's own order.
    QFile::remove(TTicketPDF::RutaArchivo());
    c->GrupoRecargarAreasComidaClick();
    Espera();
    QCOMPARE(UltimoMensaje(), QStringLiteral("La comanda anterior sí quedó registrada con el folio 1"));
    QString ticket = texto();
    for (const char* t : {"Comanda: 1", "Nodo de Comida: 1", "2 tacos"})
        QVERIFY2(ticket.contains(QString::fromUtf8(t)), qPrintable(ticket));
    QCOMPARE(c->Mesas()[0].status, EstadoNodo::Abierta);
    // Table B's order must not take over anything from the one just settled, so it is expected to
    // have its own folio, its own table and no tacos on its ticket.
    abreLibre(1);
    agrega(11, 3);
    envia();
    ticket = texto();
    for (const char* t : {"Comanda: 2", "Nodo de Comida: 2", "3 agua"})
        QVERIFY2(ticket.contains(QString::fromUtf8(t)), qPrintable(ticket));
    QVERIFY2(!ticket.contains("tacos"), qPrintable(ticket));
    QCOMPARE(env.Valor("select group_concat(folio || ':' || nodoComida, ' ') from (select * from Comanda "
                       "order by folio)")
                 .toString(),
             QStringLiteral("1:1 2:2"));
    // Shows that A's two tacos were stored once, in spite of the lost answer and the reload, and
    // that B's water went to order 2. Each order starts at section 1.
    QCOMPARE(env.Valor("select group_concat(comanda || ':' || producto || 'x' || cantidad || ':' || seccion, "
                       "' ') from (select * from ComandaDetalle order by comanda, posicion)")
                 .toString(),
             QStringLiteral("1:10x2.0:1 2:11x3.0:1"));

    // Table B again: a section lost, a dish added after it, and sent again: the lost section as it was
    // sent, the added dish as the next one.
    c->AreasComidaItemClick(1);
    Espera();
    // The flan is sent as section 2 and its answer is lost, so it stays in the cart. The tacos
    // added afterwards are in the cart with it but were never part of what the server received.
    agrega(12, 1);
    relevo.RetieneRespuestas(true);
    envia();
    relevo.RetieneRespuestas(false);
    agrega(10, 1);
    // This send first settles the lost one. The flan turns out to be stored and leaves the cart,
    // and the tacos stay there, not yet sent, with a message saying so. The next send stores them
    // as section 3.
    envia();
    QCOMPARE(UltimoMensaje(), QStringLiteral("La comanda anterior sí quedó registrada con el folio 2. Los "
                                             "platillos que no incluye quedan en una sección nueva"));
    QCOMPARE(Resumen(c->Carrito()), QStringLiteral("1:10x1"));
    envia();
    QVERIFY(c->Carrito().Vacio());
    // One row for each dish in sections 1, 2 and 3: the flan isn't repeated, and the tacos aren't
    // mixed into the section that was already stored.
    QCOMPARE(env.Valor("select group_concat(producto || 'x' || cantidad || ':' || seccion, ' ') from (select "
                       "* from ComandaDetalle where comanda = 2 order by posicion)")
                 .toString(),
             QStringLiteral("11x3.0:1 12x1.0:2 10x1.0:3"));
    QCOMPARE(env.Valor("select count(*) from Comanda").toInt(), 2);
    delete c;
}

// An open order without lines yet sends its first section as 1, not as the section the table tapped
// before would have taken next.
void TstComanda::seccionDeUnaComandaSinLineas() {
    TEntornoPrueba env;
    QVERIFY2(env.Listo(), qPrintable(env.Error()));
    LlenaSalon(env, QStringLiteral("MESA 1"), QStringLiteral("MESA 2"), 1);
    // Both tables are set open so that tapping either one looks for its order and doesn't ask for
    // the number of people.
    env.Sql("update NodosComida set status = 1");
    env.Sql("insert into Comanda (id, empresaID, folio, nodoComida, vendedor, usuarioID, cancelada) values "
            "(7, 1, 7, 1, 1, 1, 0), (8, 1, 8, 2, 1, 1, 0)");
    // Only order 7 gets lines, in sections 1 and 2. Order 8 is left without any, so there is no
    // last section to count from.
    env.Sql(
        "insert into ComandaDetalle (id, comanda, empresaID, producto, cantidad, posicion, numerocomensal, "
        "seccion) values (7, 7, 1, 10, 1, 1, 1, 1), (7, 7, 1, 10, 1, 2, 1, 2)");
    TComandasF* c = TComandasF::Abre();
    Espera();
    QCOMPARE(c->Mesas().size(), 2);
    // The table with lines has to be tapped first: it leaves a 3 behind (last section 2 plus one),
    // which would show up as a wrong value on the second table if it weren't set again. The second
    // table must give 1.
    c->AreasComidaItemClick(0);
    Espera();
    QCOMPARE(c->SeccionSeleccionada(), 3);
    c->AreasComidaItemClick(1);
    Espera();
    QCOMPARE(c->SeccionSeleccionada(), 1);
    delete c;
}

// Supplies the main function with a Qt application object, which the widgets used in these tests
// need before any of them is created.
QTEST_MAIN(TstComanda)
#include "tst_comanda.moc"
