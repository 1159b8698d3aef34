/*
 * Drives the kiosk's sale window from its tiles to a stored sale, over a temporary database. A
 * window test fills a shop with Prepara or PreparaCobro, opens the window, waits until its tiles
 * are loaded, then calls the window's handlers or clicks its buttons and checks the cart, the
 * engine, the settings file and the tables. The window deletes itself when closed, so a QPointer
 * follows it and the test ends by waiting for null. Window numbers, panel sides, payments and the
 * credit rule are tested without a window. Messages land in a shared history, of which the tests
 * read the last entry.
 */
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"
#include "CuadrosKiosko.h"
#include "FiltroProductos.h"
#include "IconoVisible.h"
#include "VentanaPrueba.h"

#include "../catalogue/Ayudas.h"
#include "TEntornoPrueba.h"
#include "core/rules/LadoPanelKiosko.h"
#include "core/session/TContextoSesion.h"
#include "kiosk/TPuntoVentaKioskoF.h"
#include "kiosk/logic/VentanasKiosko.h"
#include "sales/logic/CobroVenta.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaCategoria.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"
#include "ui/TTablaCategorias.h"
#include "ui/TVisorPDFF.h"

namespace {
// A shop in tax mode 2 that does not sell without stock: BEBIDAS (with the sub-line REFRESCOS and two
// products of its own) and ABARROTES at the root; an inactive product and one not offered as a tile.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    // Adds the settings row only if company 1 has none; without a row the update below would
    // change nothing and report no error.
    e.Sql("insert into Configura (empresaID) select 1 where not exists (select 1 from Configura where "
          "empresaID = 1)");
    // Tax mode 2 shows prices with VAT, so COLA's 100 at 16 % reads $116.00. remSinExistencia = 0
    // refuses a sale beyond the stock of a product that keeps one.
    e.Sql("update Configura set desglosarem = 2, remSinExistencia = 0, DecimalesCantKioskoPV = 2, "
          "monedaIDRem = 1"
          " where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    // padre is the line above, 0 at the root: REFRESCOS hangs under BEBIDAS (1).
    e.Sql("insert into Lineas (ID, empresaID, linea, padre) values (1, 1, 'BEBIDAS', 0), (2, 1, 'REFRESCOS', "
          "1),"
          " (3, 1, 'ABARROTES', 0)");
    // The products' order of fields is that of the rows below. Only COLA keeps stock, 2 units;
    // AGUA has none but sells freely because its stock isn't kept. GRATIS costs 0, O'HARA TE has
    // an apostrophe, VIEJO is inactive and OCULTO is not offered as a tile.
    struct P {
        int id, linea;
        const char* nombre;
        double precio, iva, existencia;
        int inventario, kiosko, activo;
    } productos[] = {{20, 2, "COLA", 100, 16, 2, 1, 1, 1}, {21, 1, "AGUA", 10, 0, 0, 0, 1, 1},
                     {22, 1, "GRATIS", 0, 0, 9, 0, 1, 1},  {23, 3, "O'HARA TE", 5, 0, 9, 0, 1, 1},
                     {24, 1, "VIEJO", 5, 0, 9, 0, 1, 0},   {25, 1, "OCULTO", 5, 0, 9, 0, 0, 1}};
    // Levels 2 to 5 are 90, 80, 70 and 60 % of the price, so AGUA at 10 costs 8 at level 3. The
    // values are bound as parameters, so the apostrophe needs no escaping.
    for (const P& p : productos)
        e.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, moneda, precio, "
              "precio2, precio3,"
              " precio4, precio5, porcentajeImpuesto, Existencia, manejaInventarios, MostrarKioskoPV, activo)"
              " values (:id, 1, :linea, :clave, :producto, 1, 1, :precio, :precio * 0.9, :precio * 0.8,"
              " :precio * 0.7, :precio * 0.6, :iva, :existencia, :inventario, :kiosko, :activo)",
              {{"id", p.id},
               {"linea", p.linea},
               {"clave", QStringLiteral("K%1").arg(p.id)},
               {"producto", QString::fromUtf8(p.nombre)},
               {"precio", p.precio},
               {"iva", p.iva},
               {"existencia", p.existencia},
               {"inventario", p.inventario},
               {"kiosko", p.kiosko},
               {"activo", p.activo}});
}

// The marker tells a key that was never written from one stored empty, as PlantillaRemision is.
QString Preferencia(const QString& clave) {
    return Sesion()->ArchivoINI->ReadString(clave, Sesion()->NombreIdentificadorINI,
                                            QStringLiteral("<falta>"));
}

// The newest message, or an empty text when none was given, so that a test may compare without
// checking first.
QString Ultimo() {
    return TMensajes::Historial.isEmpty() ? QString() : TMensajes::Historial.last();
}

// The kiosk windows open, first made first.
QVector<TPuntoVentaKioskoF*> Kioskos() {
    // Qt promises no order for topLevelWidgets, so the windows are sorted by their number. The
    // result is a list of its own, which stays valid while windows are closed in a loop over it.
    QVector<TPuntoVentaKioskoF*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<TPuntoVentaKioskoF*>(w))
            r.append(k);
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->ManejadorVentana < b->ManejadorVentana; });
    return r;
}

// Opens the window with number 1 unless the test gives another.
TPuntoVentaKioskoF* Abre(int numero = 1) {
    return AbreVentana<TPuntoVentaKioskoF>(numero);
}
} // namespace

class TstKiosko : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, because some tests leave another automatic answer
    // behind, such as 101 or 102.
    void init() { RespuestasAutomaticas(); }

    void numeracion_data() {
        QTest::addColumn<QVector<int>>("abiertas");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("nueva");
        QTest::addColumn<QStringList>("opciones");
        // A single window offers nothing to go back to, and the next one gets number 2.
        QTest::newRow("sola") << QVector<int>{1} << "Kiosko de Venta 1" << 2 << QStringList{};
        // The next number is the largest plus one and not the first gap: 3 and 5 give 6. The
        // window whose title is passed is left out of the options.
        QTest::newRow("3 y 5") << QVector<int>{3, 5} << "Kiosko de Venta 3" << 6
                               << QStringList{"Kiosko de Venta 5"};
        // The options leave windows out by title, so both windows numbered 1 disappear and only
        // number 2 remains.
        QTest::newRow("dos numero 1")
            << QVector<int>{1, 1, 2} << "Kiosko de Venta 1" << 3 << QStringList{"Kiosko de Venta 2"};
        // On another page the title is "Detalle", which matches no window, so the window's own
        // entry is listed as well.
        QTest::newRow("en otra pagina")
            << QVector<int>{1, 2} << "Detalle" << 3 << QStringList{"Kiosko de Venta 1", "Kiosko de Venta 2"};
    }
    void numeracion() {
        QFETCH(QVector<int>, abiertas);
        QFETCH(QString, titulo);
        QFETCH(int, nueva);
        QFETCH(QStringList, opciones);
        QCOMPARE(VentanasKiosko::SiguienteNumero(abiertas), nueva);
        QCOMPARE(VentanasKiosko::Opciones(abiertas, titulo), opciones);
    }

    void ladosDelPanel() {
        // A code that names no side, above or below the range, falls back to the right.
        QCOMPARE(LadoPanelKiosko::DeCodigo(7), LadoKiosko::Derecha);
        QCOMPARE(LadoPanelKiosko::DeCodigo(-1), LadoKiosko::Derecha);
        QCOMPARE(LadoPanelKiosko::DeCodigo(2), LadoKiosko::Izquierda);
        LadoKiosko l = LadoKiosko::Derecha;
        // Four turns go once around all sides and end where they began.
        for (int i = 0; i < 4; ++i)
            l = LadoPanelKiosko::Siguiente(l);
        QCOMPARE(l, LadoKiosko::Derecha);
        // The panel keeps its thickness when turned: 210 wide at the side becomes 210 high at the
        // bottom, across the full 1024. The check after next turns it to the left, where the 210
        // is its width again.
        const auto abajo = LadoPanelKiosko::MedidaAlGirar(LadoKiosko::Abajo, 210, 500, 1024);
        QCOMPARE(abajo.Ancho, 1024);
        QCOMPARE(abajo.Alto, 210);
        QCOMPARE(LadoPanelKiosko::MedidaAlGirar(LadoKiosko::Izquierda, 1024, 210, 1024).Ancho, 210);
    }

    void tilesLlenanElCarrito();
    void disenoDelPanel();
    void busquedaYCotizacion();
    void detalleConDerechos();
    void ventasEnEspera();
    void cargaDeCotizacion();
    void cotizacionConservaPrecios_data();
    void cotizacionConservaPrecios();
    void filtroDeResultados();
    void fotosDelCarrito();
    void atrasConfirmaElEditor_data();
    void atrasConfirmaElEditor();
    void ventaEnDolaresConOtroVendedor();
    void tasaTecleadaTrasReiniciar_data();
    void tasaTecleadaTrasReiniciar();
    void precioTrasCantidad_data();
    void precioTrasCantidad();
    void mensajeDevuelveElFoco();
    void categorias();
    void descuentoYBorrado();

    void monedero_data() {
        QTest::addColumn<double>("efectivo");
        QTest::addColumn<double>("monedero");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<double>("aplicadoMonedero");
        // The wallet typed first pays up to the total; what it exceeds is no change.
        QTest::newRow("monedero de sobra") << 0.0 << 30.0 << 10.0 << "Cambio= $0.00" << 10.0;
        // 50 + 30 - 60 leaves 20 to give back; the wallet is used in full.
        QTest::newRow("efectivo y monedero") << 50.0 << 30.0 << 60.0 << "Cambio= $20.00" << 30.0;
        // 10 - 5 - 2 leaves 3 to pay.
        QTest::newRow("falta") << 5.0 << 2.0 << 10.0 << "Falta= $3.00" << 2.0;
        QTest::newRow("cambio en efectivo") << 100.0 << 0.0 << 60.0 << "Cambio= $40.00" << 0.0;
    }
    void monedero() {
        // The amounts are read as money and not as plain doubles, which is what the payment rows
        // and the comparisons below work with.
        QFETCH_DINERO(efectivo);
        QFETCH_DINERO(monedero);
        QFETCH_DINERO(total);
        QFETCH(QString, cambio);
        QFETCH_DINERO(aplicadoMonedero);
        // The kiosk's checkout: the wallet (SAT key 05) is the first payment row, cash the second.
        TCobroVenta c(13);
        // Cash is passed first on purpose: the rows are ordered by descending SAT key, so the
        // wallet must still come out on top, as EsMonedero confirms below.
        c.CargaFormasPago({{1, "EFECTIVO", "01", 1}, {2, "MONEDERO ELECTRONICO", "05", 1}}, 1);
        TTotalesDocumento t;
        t.TotalDocumento = total;
        c.FijaTotales(t);
        TCobroVenta::Entrada e;
        e.Total = total;
        // The customer's points, 30, are the most the wallet may pay.
        e.TopeMonedero = 30;
        c.Entra(e);
        const int filaMonedero = TCobroVenta::PrimeraFilaPago;
        QVERIFY(c.EsMonedero(filaMonedero));
        // The wallet is typed before the cash, so it is applied to the whole total and the cash to
        // what is left.
        QVERIFY(c.TecleaImporte(filaMonedero, monedero.Literal()));
        QVERIFY(c.TecleaImporte(filaMonedero + 1, efectivo.Literal()));
        QCOMPARE(c.EtiquetaCambio(), cambio);
        // The part of the wallet that was used and not the one typed: 30 against a total of 10
        // gives 10.
        QCOMPARE(c.Fila(filaMonedero).DataValue, aplicadoMonedero);
        // The cash check counts the wallet the same way.
        QCOMPARE(c.RevisaFinal({5, true, "1", "0", 0, {}}, nullptr).isEmpty(), !cambio.startsWith("Falta"));
        // The wallet takes at most the customer's points, and no more than the total.
        QVERIFY(c.TecleaImporte(filaMonedero, "45"));
        // Of the 45 typed, a total of 60 leaves the 30 points and a total of 10 leaves 10.
        QCOMPARE(c.Fila(filaMonedero).TagFloat, TDinero::Minimo(30, total));
        // Cutting the amount down has to be told to the user, whichever of the two limits applied.
        QVERIFY(!c.AvisoImporte().isEmpty());
    }

    void credito_data() {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<bool>("pasa");
        QTest::newRow("libre") << 0.0 << false << true;
        // 950 owed plus this sale's 100 makes 1050, over the limit of 1000.
        QTest::newRow("saldo que no deja") << 950.0 << false << false;
        // The block counts by itself: nothing is owed here and the sale would fit the limit.
        QTest::newRow("bloqueado sin notas") << 0.0 << true << false;
        QTest::newRow("bloqueado con notas") << 10.0 << true << false;
    }
    void credito() {
        QFETCH_DINERO(saldo);
        QFETCH(bool, bloqueado);
        QFETCH(bool, pasa);
        // The rule answers with the reason for refusing; an empty text lets the sale pass.
        QCOMPARE(ReglaCredito(100, 1000, {saldo, bloqueado}).isEmpty(), pasa);
    }

    void venta();
    void ventanaDeSuTamano();
};

void TstKiosko::tilesLlenanElCarrito() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Kiosko de Venta 1"));
    // The tiles arrive after the window is shown, and tapping earlier would find none. Tile 1
    // exists only when both root lines are there.
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros().size(), 2);
    // The lines are sorted by name: ABARROTES was inserted last and comes first.
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros()[0].Title, QString("ABARROTES"));

    // A line with a sub-line and products: back tile, sub-line, then its kiosk products, priced with VAT.
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    const auto& c = f->GrupoKioskoPV->Menu().Cuadros();
    // Back, REFRESCOS, AGUA and GRATIS. VIEJO and OCULTO belong to this line as well but may not
    // appear.
    QCOMPARE(c.size(), 4);
    QCOMPARE(c[0].Title, QString("REGRESAR"));
    QCOMPARE(c[1].Title, QString("REFRESCOS"));
    QCOMPARE(c[2].Title, QString("AGUA"));
    QCOMPARE(c[2].Badge, QString("$10.00"));
    QCOMPARE(c[3].Title, QString("GRATIS"));

    f->GrupoKioskoPV->KioskoProductosItemClick(3);
    QCOMPARE(Ultimo(), QString("No se permite introducir Productos con Precio <= 0"));
    f->GrupoKioskoPV->KioskoProductosItemClick(2);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // The second tap on the same tile raises the quantity of the line already there: 2 x $10.00.
    f->GrupoKioskoPV->KioskoProductosItemClick(2);
    QTRY_COMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("$20.00"));
    QVERIFY(f->ProductosUsuario->Elemento(0).Texto.contains("2.00 PZA"));

    // Two units of a product with stock 2; a third is refused.
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    // The first tile behind REFRESCOS's back tile is COLA: 100 plus 16 % VAT.
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros()[1].Badge, QString("$116.00"));
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    QTRY_COMPARE(f->ProductosUsuario->Elemento(1).Insignia, QString("$232.00"));
    // Emptied so that the message read after the third tap can only come from that tap.
    TMensajes::Historial.clear();
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    QCOMPARE(Ultimo(), QString("No se permite vender SIN existencias"));
    // AGUA's 20 plus COLA's 232; the refused third unit adds nothing.
    QTRY_COMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $252.00"));
    QVERIFY(f->GrupoBotonSiguiente->isVisibleTo(f));

    // Back to the root: the root lines again.
    f->GrupoKioskoPV->KioskoProductosItemClick(0);
    // Two steps back are needed, from REFRESCOS to BEBIDAS and from there to the root.
    f->GrupoKioskoPV->KioskoProductosItemClick(0);
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros()[1].Title, QString("BEBIDAS"));

    // Leaving with lines asks first; "Cancelar" keeps the window and its cart.
    TMensajes::RespuestaAutomatica = 101;
    f->BotonAnterior->click();
    QCOMPARE(Ultimo(), QString("¿Aún así desea salir?"));
    // The question was answered with 101, so the window must still be alive here, cart included.
    QVERIFY(!f.isNull());
    QCOMPARE(f->ProductosUsuario->Cuenta(), 2);
    // Cancelling the sale empties it but leaves the tiles where they are.
    f->ListaOpcionesMenuLateralItemClick(1);
    QCOMPARE(f->ProductosUsuario->Cuenta(), 0);
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros()[1].Title, QString("BEBIDAS"));
    // With the cart empty, back leaves without asking: the automatic answer is still the
    // cancelling one, and yet the window closes.
    f->BotonAnterior->click();
    // The window is deleted in the event loop after it closes, so this waits instead of checking
    // once.
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::disenoDelPanel() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    // Opening the window writes the defaults into the settings file; a key it left out would read
    // as the marker text of Preferencia.
    for (const char* clave : {"KioskoPVRenglones", "KioskoPVColumnas"})
        QCOMPARE(Preferencia(clave), QString("3"));
    for (const char* clave : {"KioskoPVPosicion", "KioskoPVDivisor"})
        QCOMPARE(Preferencia(clave), QString("0"));
    QCOMPARE(Preferencia("KioskoPVAncho"), QString("210"));
    QCOMPARE(Preferencia("KioskoPVAlto"), QString("210"));
    // The receipt's settings, shared with the point of sale, get their defaults on a first start.
    QCOMPARE(Preferencia("PlantillaRemision"), QString());
    QCOMPARE(Preferencia("PapelContinuoRemision"), QString("0"));
    QCOMPARE(Preferencia("IndiceFinalizarTransaccion"), QString("-1"));
    QCOMPARE(Preferencia("NumeroCopiasRemision"), QString("1"));
    // The panel stands second in the horizontal splitter, that is, on the right.
    QCOMPARE(f->Divisor->indexOf(f->GrupoKioskoPV), 1);
    QCOMPARE(f->Divisor->orientation(), Qt::Horizontal);

    // Each call turns the panel one side further: right, bottom, left, and after a fourth side
    // right again.
    f->PosicionKioskoClick();
    QCOMPARE(f->Lado(), LadoKiosko::Abajo);
    QCOMPARE(f->Divisor->orientation(), Qt::Vertical);
    QCOMPARE(Preferencia("KioskoPVPosicion"), QString("1"));
    QCOMPARE(Preferencia("KioskoPVDivisor"), QString("1"));
    // The panel was 210 wide on the right, and this thickness becomes its height at the bottom.
    QCOMPARE(Preferencia("KioskoPVAlto"), QString("210"));
    f->PosicionKioskoClick();
    // On the left the panel comes first in the splitter, so it changes places with the rest and
    // not just its stored code.
    QCOMPARE(f->Divisor->indexOf(f->GrupoKioskoPV), 0);
    QCOMPARE(Preferencia("KioskoPVPosicion"), QString("2"));
    QCOMPARE(Preferencia("KioskoPVAncho"), QString("210"));
    // Moving the divider stores the code of the side the panel is on, 2 at this moment.
    f->DivisorSplitterMoved();
    QCOMPARE(Preferencia("KioskoPVDivisor"), QString("2"));
    // Two more turns, over code 3, close the circle at the right side.
    f->PosicionKioskoClick();
    f->PosicionKioskoClick();
    QCOMPARE(f->Lado(), LadoKiosko::Derecha);
    QCOMPARE(Preferencia("KioskoPVAncho"), QString("210"));

    // Three taps from 3 rows would give 0; the count stops at 1.
    f->GrupoKioskoPV->MenosRenglonesClick();
    f->GrupoKioskoPV->MenosRenglonesClick();
    f->GrupoKioskoPV->MenosRenglonesClick();
    QCOMPARE(Preferencia("KioskoPVRenglones"), QString("1"));
    f->GrupoKioskoPV->MasColumnasClick();
    QCOMPARE(Preferencia("KioskoPVColumnas"), QString("4"));
    // The header's buttons take the height the file holds now, as another window stored it.
    Sesion()->ArchivoINI->WriteString("KioskoPVAlto", Sesion()->NombreIdentificadorINI, "260");
    f->GrupoKioskoPVHeaderDropDownButtonClick();
    QCOMPARE(f->AltoPanel(), 260);
    // A second height, different from the first, shows that this button reads the file again and
    // doesn't reuse the 260.
    Sesion()->ArchivoINI->WriteString("KioskoPVAlto", Sesion()->NombreIdentificadorINI, "230");
    f->GrupoKioskoPVHeaderExpandButtonClick();
    QCOMPARE(f->AltoPanel(), 230);
    f->close();
    QTRY_VERIFY(f.isNull());

    // A side code outside 0..3 leaves the panel on the right.
    Sesion()->ArchivoINI->WriteString("KioskoPVPosicion", Sesion()->NombreIdentificadorINI, "9");
    // The code was written while no window was open, so the new window meets it while starting.
    f = Abre();
    QCOMPARE(f->Lado(), LadoKiosko::Derecha);
    // The single row left by the first window was kept in the settings and is taken up by the next
    // one.
    QCOMPARE(f->GrupoKioskoPV->Diseno().Renglones, 1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::busquedaYCotizacion() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    // The tiles are not tapped in this test; waiting for the first one only makes sure that the
    // window has finished loading.
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));

    // An apostrophe is only text; a single match goes straight into the cart.
    f->BuscarProducto->setText("o'hara");
    f->BuscarProductoKeyDown();
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // The search box is emptied after a match, ready for the next code.
    QCOMPARE(f->BuscarProducto->text(), QString());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);

    // Several matches: the list, whose tap adds; inactive products are not there.
    f->BuscarProducto->setText("a");
    // "a" is found in four active names, GRATIS with its price of 0 among them; the list shows it,
    // and only adding it is refused.
    f->BuscarProductoKeyDown();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Selecciona Producto"));
    QCOMPARE(f->Productos->Cuenta(), 4); // AGUA, COLA, GRATIS, O'HARA TE
    // The list is sorted by name, so entry 1 is COLA; its price includes VAT and, unlike the
    // tile's, has no currency sign.
    QCOMPARE(f->Productos->Elemento(1).Insignia, QString("116.00"));
    f->ProductosItemClick(2);
    QCOMPARE(Ultimo(), QString("No se permite introducir Productos con Precio <= 0"));
    // AGUA, the second line of the cart beside O'HARA TE.
    f->ProductosItemClick(0);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Kiosko de Venta 1"));

    // A quotation's QR text resets the sale and asks for that quotation 150 ms later.
    f->BuscarProducto->setText("  QVCotizacion@57 ");
    // The blanks around the text are dropped and the number after the @ is the quote asked for.
    f->BuscarProductoKeyDown();
    // Tag and TagString hold the same pair that EntregaDocumento takes as its first two values.
    // They are read before the event loop runs again, so the timer can't have fired yet.
    QCOMPARE(f->CargaDocumentoClonar->Tag, 57);
    QCOMPARE(f->CargaDocumentoClonar->TagString, QString("1"));
    QCOMPARE(f->CargaDocumentoClonar->interval(), 150);
    // The cart held two lines, so an empty one shows that the sale was reset before the quote was
    // asked for.
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::detalleConDerechos() {
    TEntornoPrueba e;
    Prepara(e);
    // A cashier whose profile allows levels 1 and 2 and no discounts.
    e.Sql("insert into PerfilesUsuariosVentas (perfilID, precio1, precio2, precio3, descuento) values (7, 1, "
          "1, 0, 0)");
    e.Sql("update Usuarios set perfilID = 7 where usuarioID = 1");
    // An administrator isn't bound by the profile, as the second half shows, so the flag has to be
    // off before the window opens.
    Sesion()->EsAdmin = 0;
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    // The way to COLA: tile 1 is BEBIDAS, then REFRESCOS, then the product. Each tap depends on
    // the tiles left by the one before.
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    f->GrupoKioskoPV->KioskoProductosItemClick(1); // REFRESCOS
    f->GrupoKioskoPV->KioskoProductosItemClick(1); // COLA
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);

    f->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Detalle"));
    QCOMPARE(f->DatosGeneralesProducto->item(7, 1)->text(), QString("$116.00"));
    // The list counts from 0 and the levels from 1, so item 2 is level 3, which the profile
    // denies. Row 10 is the discount.
    QVERIFY(!(f->TablaPrecios->item(2)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(f->DatosGeneralesProducto->item(10, 0)->flags() & Qt::ItemIsEnabled));

    // A denied level is refused when applied, even if its row is reached.
    f->TablaPreciosItemClick(2);
    QCOMPARE(f->Motor().Detalles().Renglon(0).PLista, 1);
    // Item 1 is level 2, which is allowed: 90 plus 16 % VAT gives $104.40.
    f->TablaPreciosItemClick(1);
    QCOMPARE(f->Motor().Detalles().Renglon(0).PLista, 2);
    QCOMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("$104.40"));
    // No discount right: the editor changes nothing.
    f->Descuento->show();
    // The discount's row is disabled, so the editor is shown and filled directly, to prove that
    // the right is checked again when the value is applied.
    f->Descuento->setText("10");
    f->DescuentoChange();
    QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, 0.0);
    // Above the stock of the line: refused, the line stays.
    f->Cantidad->show();
    // COLA has 2 units in stock; 3 is refused, and the quantity stays at 1 rather than going to
    // the largest possible.
    f->Cantidad->setText("3");
    f->CantidadChange();
    QCOMPARE(Ultimo(), QString("No se permite vender SIN existencias"));
    QCOMPARE(f->Motor().Detalles().Renglon(0).Cantidad, 1.0);

    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());

    // An administrator may discount, but never above 100 %.
    Sesion()->EsAdmin = 1;
    // A new window is opened for the administrator, as the rights are to be those of the new flag.
    f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    f->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    QVERIFY(f->TablaPrecios->item(2)->flags() & Qt::ItemIsEnabled);
    f->Descuento->show();
    // A discount out of range is dropped and not cut to 100, so the line stays at 0.
    f->Descuento->setText("150");
    f->DescuentoChange();
    QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, 0.0);
    f->Descuento->show();
    f->Descuento->setText("50");
    f->DescuentoChange();
    // Half of $116.00, so the discount is taken from the price with VAT and at level 1 again, this
    // being a new line.
    QCOMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("$58.00"));
    QCOMPARE(f->EtiquetaFoto->text(), QString());
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::ventasEnEspera() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    // Alone, a held sale opens the next window at once.
    f->VentaEnEsperaClick();
    // No dialog comes up here, since there is no other window to choose.
    QTRY_COMPARE(Kioskos().size(), 2);
    // The list is sorted by window number, so the new window comes second.
    QPointer<TPuntoVentaKioskoF> segunda = Kioskos().at(1);
    QCOMPARE(segunda->ManejadorVentana, 2);
    QCOMPARE(segunda->EtiquetaSubPanelTituloForma->text(), QString("Kiosko de Venta 2"));
    QCOMPARE(segunda->windowTitle(), QString("Kiosko de Venta 2"));

    // With two windows the dialog lists the other one; "Aceptar" without a choice is refused.
    f->GrupoVentaEsperaClick();
    // The window that asks is not among its own choices.
    QCOMPARE(f->OpcionesVentaEnEspera, QStringList{"Kiosko de Venta 2"});
    QCOMPARE(Ultimo(), QString("Debe seleccionar una Opción"));
    // "Venta Nueva" takes the largest number plus one.
    TMensajes::RespuestaAutomatica = 102;
    f->GrupoVentaEsperaClick();
    QTRY_COMPARE(Kioskos().size(), 3);
    QCOMPARE(Kioskos().at(2)->ManejadorVentana, 3);
    // Kioskos is evaluated once, before the loop, so closing the windows doesn't disturb it.
    for (TPuntoVentaKioskoF* k : Kioskos())
        k->close();
    QTRY_VERIFY(f.isNull() && segunda.isNull());
}

void TstKiosko::cargaDeCotizacion() {
    TEntornoPrueba e;
    Prepara(e);
    // Quote 5 is open: its remision is null. Quote 6 already carries a sale's number and must be
    // refused.
    e.Sql("insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, cancelada, vigencia, "
          "fechaCaptura,"
          " remision) values (1, 5, datetime('now'), 0, 'ENTREGA EN TIENDA', 0, 15, datetime('now'), null),"
          " (1, 6, datetime('now'), 0, '', 0, 15, datetime('now'), 9)");
    // Quote 5 has AGUA on two lines, 2 and 1 units, at a quoted price of 9 where today's is 10.
    e.Sql("insert into CotizacionDetalle (cotizacion, empresaID, producto, cantidad, precio, posicion, nota) "
          "values"
          " (5, 1, 21, 2, 9, 1, ''), (5, 1, 21, 1, 9, 2, ''), (6, 1, 21, 1, 9, 1, '')");
    // A product with several photos is still one line of its quantity.
    e.Sql("insert into ProductosFotos (ID, Posicion) values (21, 1), (21, 2), (21, 3)");
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));

    // Two lines of one product become one cart line, whatever its photos; the quote stays linked to the sale.
    f->EntregaDocumento({5, QStringLiteral("1"), 0});
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // 2 + 1 units. If the three photos repeated the lines, the result would be 9.
    QCOMPARE(f->Motor().Detalles().Renglon(0).Cantidad, 3.0);
    // 3 x 10: the third value passed above is 0, so the quote comes in at today's price and not at
    // the quoted 9.
    QCOMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("$30.00"));
    QCOMPARE(f->ObservacionesDocumento(), QString("ENTREGA EN TIENDA"));
    // The timer's tags keep the quote's number after loading; they are the link that has to be
    // gone once the sale is cancelled.
    QCOMPARE(f->CargaDocumentoClonar->Tag, 5);
    QCOMPARE(f->CargaDocumentoClonar->TagString, QString("1"));
    // Cancelling the sale drops the link.
    f->ListaOpcionesMenuLateralItemClick(1);
    QCOMPARE(f->CargaDocumentoClonar->Tag, 0);
    QCOMPARE(f->ObservacionesDocumento(), QString());

    // A quote already sold is refused and loads nothing.
    f->EntregaDocumento({6, QStringLiteral("1"), 0});
    QTRY_COMPARE(Ultimo(), QString("La cotización ya ha sido remisionada, NO podrá continuar."));
    QCOMPARE(f->ProductosUsuario->Cuenta(), 0);
    // The refused quote must leave no link either, or the next sale would be tied to it.
    QCOMPARE(f->CargaDocumentoClonar->TagString, QString());
    f->close();
    QTRY_VERIFY(f.isNull());
}

// A quote loaded keeping its prices ("No" to today's prices, choice 101) keeps them when its customer is
// handed back at another price level; loaded at today's prices, the customer's level re-prices it.
void TstKiosko::cotizacionConservaPrecios_data() {
    QTest::addColumn<double>("eleccion");
    QTest::addColumn<QString>("precio");
    // The quoted price is 9, which is none of AGUA's levels (10, 9, 8, 7, 6) that this customer
    // has: level 3 would give 8.
    QTest::newRow("precios cotizados") << double(TEntregaDocumento::PreciosCotizados) << "$9.00";
    QTest::newRow("precios actuales") << 0.0 << "$8.00"; // AGUA's level 3
}

void TstKiosko::cotizacionConservaPrecios() {
    QFETCH(double, eleccion);
    QFETCH(QString, precio);
    TEntornoPrueba e;
    Prepara(e);
    e.Sql("insert into Clientes (id, empresaID, nombre, precioVenta) values (40, 1, 'MAYORISTA', 3)");
    // The quote is 30 days old and valid for 15, so it has run out, which is when the choice
    // between old and new prices matters.
    e.Sql("insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, cancelada, vigencia, "
          "fechaCaptura, remision) values (1, 7, datetime('now', '-30 days'), 40, '', 0, 15, "
          "datetime('now', '-30 days'), null)");
    e.Sql("insert into CotizacionDetalle (cotizacion, empresaID, producto, cantidad, precio, posicion, nota) "
          "values (7, 1, 21, 2, 9, 1, '')");
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
    f->EntregaDocumento({7, QStringLiteral("1"), eleccion});
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    QTRY_COMPARE(f->DatosClienteSeleccionado.ID, 40);
    // The quote's customer is handed back by a timer after the lines are loaded. Reading the price
    // earlier would miss the moment in which the customer's level could change it.
    QTRY_VERIFY(!f->DevuelveSeleccionClientes->isActive());
    QCOMPARE(f->Motor().Detalles().Renglon(0).Precio.Moneda(), precio);
    // Two units: 2 x 9 with the quoted prices, 2 x 8 with today's.
    QCOMPARE(f->ProductosUsuario->Elemento(0).Insignia, eleccion > 0 ? QString("$18.00") : QString("$16.00"));
    f->close();
    QTRY_VERIFY(f.isNull());
}

// A sale from the tiles stored over the real server, its receipt shown; a customer blocked for credit
// without open notes refused credit.
void TstKiosko::venta() {
    TEntornoPrueba e;
    Prepara(e);
    // Clears the payment methods the database starts with, so that the rows of the checkout are
    // known.
    e.Sql("delete from FEMetodosPago");
    e.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
          " (1, 1, 'EFECTIVO', '01', 1), (2, 1, 'MONEDERO ELECTRONICO', '05', 1)");
    // ANA has 30 points, a limit of 1000 and nothing owed, so the block on her credit is the one
    // thing that can stop the sale at the end.
    e.Sql("insert into Clientes (id, empresaID, nombre, precioVenta, Puntos, limiteCredito, diasCredito,"
          " bloquearCredito) values (10, 1, 'PUBLICO', 1, 0, 0, 0, 0), (11, 1, 'ANA', 1, 30, 1000, 15, 1)");
    e.Sql("update Configura set clienteDefaultRem = 10, tipoPagoRemision = 0 where empresaID = 1");
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    // The default customer of the settings is chosen as soon as the window opens.
    QCOMPARE(f->DatosClienteSeleccionado.ID, 10);
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    f->GrupoKioskoPV->KioskoProductosItemClick(2); // AGUA, $10.00
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);

    // The same button leads from the cart to the checkout and, on the checkout page, stores the
    // sale.
    f->GrupoBotonSiguienteClick();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Finalizar Transacción"));
    // The payment rows run in descending SAT key: the wallet (05) first, then cash (01).
    QCOMPARE(f->Cobro().Fila(f->FilaPago(1)).Caption, QString("EFECTIVO"));
    // Tenders an amount the way a user does: tap the payment's row, type, confirm. The index
    // counts payment methods, and FilaPago turns it into a table row.
    auto paga = [&](int indice, const QString& importe) {
        f->TablaFinalizarTransaccionItemClick(f->FilaPago(indice));
        f->ImportePago->setText(importe);
        f->ImportePagoChange();
    };
    paga(1, "5");
    QCOMPARE(f->EtiquetaCambio->text(), QString("Falta= $5.00"));
    // With 5 of 10 paid, the button must refuse and stay on the page, so that the payment can be
    // corrected.
    f->GrupoBotonSiguienteClick();
    QCOMPARE(Ultimo(), QString("No se cubre el Total de la Remisión con la(s) forma(s) de pago"));
    // Typing again replaces the 5 and doesn't add to it: 20 - 10 gives a change of 10.
    paga(1, "20");
    QCOMPARE(f->EtiquetaCambio->text(), QString("Cambio= $10.00"));

    // "Almacenar y Visualizar PDF": stored once, the cart reset, the receipt in the viewer.
    f->RadioFinalizarOperacion = 1;
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
    // Counted in the table itself, so a sale stored twice would show.
    QCOMPARE(e.Valor("select count(*) from Remision").toInt(), 1);
    // importe is what was handed over, 20, and utilizados the part that paid the sale, 10; the
    // difference is the change.
    QCOMPARE(e.Valor("select importe || ':' || utilizados from RemisionPagos").toString(),
             QString("20.0:10.0"));
    QCOMPARE(e.Valor("select count(*) from RemisionDetalle where producto = 21").toInt(), 1);
    // The way of finishing is remembered on the device; on a first start this key holds "-1".
    QCOMPARE(Preferencia("IndiceFinalizarTransaccion"), QString("201"));
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QTRY_VERIFY(VisorPDFF);
    QCOMPARE(VisorPDFF->NombreArchivoPDF, QString("Remisión_1.pdf"));
    VisorPDFF->close();

    // A customer blocked for credit is refused credit even without unpaid notes.
    TDatosClientes ana;
    // The points are left out on purpose: the check below expects 30, so they have to come from
    // the database and not from the data handed over.
    ana.ID = 11;
    ana.nombre = "ANA";
    ana.precioVenta = 1;
    ana.limiteCredito = 1000;
    ana.diasCredito = 15;
    f->RecibeCliente(ana);
    QTRY_COMPARE(f->EtiquetaNombreCliente->text(), QString("ANA"));
    QCOMPARE(f->DatosClienteSeleccionado.puntos, 30.0);
    // Storing the sale left the tiles of BEBIDAS in place, so tile 2 is still AGUA.
    f->GrupoKioskoPV->KioskoProductosItemClick(2);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // The first call opens the checkout; the second tries to store with nothing tendered, which
    // makes it a sale on credit.
    f->GrupoBotonSiguienteClick();
    f->GrupoBotonSiguienteClick();
    QCOMPARE(Ultimo(), QString("El cliente tiene el crédito bloqueado"));
    // Still the one sale from before: the refusal stored nothing.
    QCOMPARE(e.Valor("select count(*) from Remision").toInt(), 1);
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

// The window keeps the size it was given through the cart and the checkout, with a long product name
// and long amounts; KIOSKO_PRUEBA_PNG=<prefix> saves what it looks like.
void TstKiosko::ventanaDeSuTamano() {
    TEntornoPrueba e;
    Prepara(e);
    e.Sql("delete from FEMetodosPago");
    // One method has a very long name, which has to wrap in its narrow column.
    e.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
          " (1, 1, 'EFECTIVO', '01', 1), (2, 1, 'TARJETA DE CREDITO', '04', 1),"
          " (3, 1, 'TRANSFERENCIA ELECTRONICA DE FONDOS', '03', 1)");
    e.Sql("insert into Clientes (id, empresaID, nombre, precioVenta) values (10, 1, 'PUBLICO', 1)");
    e.Sql("update Configura set clienteDefaultRem = 10, tipoPagoRemision = 0 where empresaID = 1");
    // Changed before the window opens, because the tiles are built from the database when they are
    // loaded.
    e.Sql("update Productos set producto = 'AGUA DE NARANJA NATURAL EMBOTELLADA 1 LITRO', precio = 1234.5 "
          "where id = 21");
    QPointer<TPuntoVentaKioskoF> f = Abre();
    f->resize(431, 748);
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    // The size is read back and not taken from the resize call, as the window system may have
    // adjusted it.
    const QSize tamano = f->size();
    // When the variable is not set the text is empty and no picture is written; the checks are the
    // same either way.
    const QString png = qEnvironmentVariable("KIOSKO_PRUEBA_PNG");
    f->GrupoKioskoPV->KioskoProductosItemClick(1);
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(2));
    QCoreApplication::processEvents();
    // Every line of every tile fits its tile: a long word is written smaller, never cut at both edges.
    const QString falla = RevisaTitulosCuadros(f->GrupoKioskoPV);
    QVERIFY2(falla.isEmpty(), qPrintable(falla));
    f->GrupoKioskoPV->KioskoProductosItemClick(2);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // Delivers the layout requests still waiting, so that the size compared is the one after the
    // new line was laid out and not before.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (!png.isEmpty())
        f->grab().save(png + "-carrito.png");
    QCOMPARE(f->size(), tamano);
    f->GrupoBotonSiguienteClick();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    f->TablaFinalizarTransaccionItemClick(f->FilaPago(1));
    // A tender of 99999.99 also makes the change a long amount, which puts the labels under the
    // checkout to the test.
    f->ImportePago->setText("99999.99");
    f->ImportePagoChange();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (!png.isEmpty())
        f->grab().save(png + "-cobro.png");
    QCOMPARE(f->size(), tamano);
    // The payment methods' captions wrap in their rows instead of being cut ("TRANSFEREN…").
    QTableWidget* t = f->TablaFinalizarTransaccion;
    // Hidden rows and rows without a caption have no text to measure.
    for (int i = 0; i < t->rowCount(); ++i) {
        if (t->isRowHidden(i) || !t->item(i, 0))
            continue;
        // Measures the caption wrapped to the column's width less 8 pixels for margins. The 10000
        // is only a height that never limits the text; what counts is the height it turns out to
        // need.
        const QRect necesita = QFontMetrics(t->font()).boundingRect(QRect(0, 0, t->columnWidth(0) - 8, 10000),
                                                                    Qt::TextWordWrap, t->item(i, 0)->text());
        QVERIFY2(necesita.height() <= t->rowHeight(i), qPrintable(t->item(i, 0)->text()));
    }
    // A label passes if its text fits in one line or if it is allowed to wrap.
    for (QLabel* l : {f->EtiquetaTotalRemision, f->EtiquetaCambio})
        QVERIFY2(l->width() >= l->minimumSizeHint().width() || l->wordWrap(), qPrintable(l->text()));
    f->close();
    QTRY_VERIFY(f.isNull());
}

// The results list narrows by any word typed, anywhere in a row, as the sale window's does.
void TstKiosko::filtroDeResultados() {
    TEntornoPrueba e;
    Prepara(e);
    InsertaProductosFiltro(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
    f->BotonConsultarTodaBDClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
    // Read from the list and not written as a number, since the helper above decides how many
    // products there are.
    const int todos = f->Productos->Cuenta();
    // Makes sure there is something to narrow; with very few products a filter that did nothing
    // might pass.
    QVERIFY(todos > 3);
    // Each filter starts from the full list: it is cleared again, and the footer must return to
    // the total before the next one.
    for (const auto& [filtro, quedan] : CasosFiltroProductos()) {
        f->BuscarTextoProducto->setText(filtro);
        f->BuscarTextoProductoClickFind();
        QTRY_COMPARE(f->Productos->TextoPie(), QString("Registros Filtrados: %1").arg(quedan));
        f->BuscarTextoProductoClickClear();
        QTRY_COMPARE(f->Productos->TextoPie(), QString("Número de Registros: %1").arg(todos));
    }
    // The filter bar's "Ocultar" hides the list as back does: the cart page, the search box focused.
    auto* ocultar = f->ConsultaProductos->findChild<QToolButton*>("BotonOcultar");
    QVERIFY(ocultar);
    QCOMPARE(ocultar->text(), QString("Ocultar"));
    QCOMPARE(ocultar->width(), 60);
    f->activateWindow();
    ocultar->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    // Leaving the page empties the list, so no old results are left behind.
    QCOMPARE(f->Productos->Cuenta(), 0);
    QCOMPARE(f->focusWidget(), f->BuscarProducto);
    f->close();
    QTRY_VERIFY(f.isNull());
}

namespace {
// Builds a small green picture as PNG bytes in memory. The buffer isn't opened here, because Qt's
// image writer opens a closed device by itself.
QByteArray Png(int lado) {
    QByteArray b;
    QBuffer buf(&b);
    QImage imagen(lado, lado, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    imagen.save(&buf, "PNG");
    return b;
}

// Compares identity and not pixels: cacheKey is equal for copies that share the same data. It
// therefore relies on IconoRecurso handing out the same picture at each call.
bool EsMarcador(const TElementoLista& e) {
    return !e.Imagen.isNull() && e.Imagen.cacheKey() == IconoRecurso("Sinimagen").cacheKey();
}
} // namespace

// With photos on, a picked product shows its thumbnail and one without shows the placeholder; a loaded
// quote's lines too.
void TstKiosko::fotosDelCarrito() {
    TEntornoPrueba e;
    Prepara(e);
    // Only COLA (20) has a photo; AGUA and O'HARA TE have to fall back to the placeholder.
    e.Sql("insert into ProductosFotos (ID, Posicion, Miniatura) values (20, 1, :png)", {{"png", Png(8)}});
    e.Sql("insert into Cotizacion (empresaID, folio, fecha, cliente, observaciones, cancelada, vigencia, "
          "fechaCaptura) values (1, 5, datetime('now'), 0, '', 0, 15, datetime('now'))");
    e.Sql("insert into CotizacionDetalle (cotizacion, empresaID, producto, cantidad, precio, posicion, nota) "
          "values (5, 1, 20, 1, 100, 1, ''), (5, 1, 23, 1, 5, 2, '')");
    // Set before the window opens, so that it holds for the first product added.
    Sesion()->MostrarFotografiaEnVentas = true;
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
    // ProductoElegido adds a product by its id, without going through the tiles.
    f->ProductoElegido(20);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    f->ProductoElegido(21);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    QVERIFY(!f->ProductosUsuario->Elemento(0).Imagen.isNull());
    QVERIFY(!EsMarcador(f->ProductosUsuario->Elemento(0)));
    QVERIFY(EsMarcador(f->ProductosUsuario->Elemento(1)));

    f->ListaOpcionesMenuLateralItemClick(1);
    // The quote's lines come in another way than tapped products, and have to carry the same
    // pictures, in the order of their positions: 20 first, then 23.
    f->EntregaDocumento({5, QStringLiteral("1"), 0});
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    QVERIFY(!f->ProductosUsuario->Elemento(0).Imagen.isNull() &&
            !EsMarcador(f->ProductosUsuario->Elemento(0)));
    QVERIFY(EsMarcador(f->ProductosUsuario->Elemento(1)));

    // With photos off the entries carry none.
    Sesion()->MostrarFotografiaEnVentas = false;
    // The setting is changed with the window open, so it has to be looked at when a line is added
    // and not only at the start.
    f->ListaOpcionesMenuLateralItemClick(1);
    f->ProductoElegido(20);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    QVERIFY(f->ProductosUsuario->Elemento(0).Imagen.isNull());
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

namespace {
// A shop with pesos and dollars (a dollar is worth its rate in pesos), cash only, a walk-in customer and a
// second seller.
void PreparaCobro(TEntornoPrueba& e) {
    Prepara(e);
    // multiplica = 0 makes the rate a divisor: at 20 pesos a dollar, a sale of 10.00 pesos costs
    // 0.50 dollars.
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (2, 1, 'Dólar', 'USD', 20, 0)");
    // With cash as the one payment method, FilaPago(0) is the cash row in the tests that follow.
    e.Sql("delete from FEMetodosPago");
    e.Sql("insert into FEMetodosPago (ID, empresaID, descripcion, claveSAT, usaCuenta) values"
          " (1, 1, 'EFECTIVO', '01', 1)");
    e.Sql("insert into Clientes (id, empresaID, nombre, precioVenta, diasCredito) values (10, 1, 'PUBLICO', "
          "1, 0)");
    // Also lets the seller be changed at checkout, which the sale by BETO needs.
    e.Sql("update Configura set clienteDefaultRem = 10, tipoPagoRemision = 0, permiteCambiarVendedorRem = 1 "
          "where empresaID = 1");
    e.Sql("insert into Usuarios (usuarioID, nombre, nUsuario, activo) values (2, 'BETO', 'beto', 1)");
}

// The checkout of a kiosk with AGUA ($10.00) in the cart.
QPointer<TPuntoVentaKioskoF> AbreCobro() {
    // The QTRY macros return without a value and so can't be used in a function that returns one;
    // qWaitFor takes their place. If a wait runs out, the window is returned as it is, and the
    // caller's check of the current page fails.
    QPointer<TPuntoVentaKioskoF> f = Abre();
    if (!QTest::qWaitFor([&] { return f->GrupoKioskoPV->CuadroEn(1) != nullptr; }))
        return f;
    f->ProductoElegido(21);
    if (QTest::qWaitFor([&] { return f->ProductosUsuario->Cuenta() == 1; }))
        f->GrupoBotonSiguienteClick();
    return f;
}

// Column 1 is the row's value; column 0 holds its caption.
QString Descripcion(TPuntoVentaKioskoF* f, int fila) {
    return f->TablaFinalizarTransaccion->item(fila, 1)->text();
}

// Tenders 1.00 in the first payment method and stores the sale without a receipt.
void PagaYAlmacena(TPuntoVentaKioskoF* f) {
    // Serves sales in dollars, where AGUA costs 0.50 at a rate of 20 and 0.51 at 19.50, so that
    // 1.00 covers the total.
    f->TablaFinalizarTransaccionItemClick(f->FilaPago(0));
    f->ImportePago->setText("1");
    f->ImportePagoChange();
    f->RadioFinalizarOperacion = 2;
    f->GrupoBotonSiguienteClick();
}
} // namespace

void TstKiosko::atrasConfirmaElEditor_data() {
    QTest::addColumn<int>("fila");
    // The editor's object name, by which the test finds it on the page.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("descripcion");
    QTest::newRow("días") << int(TCobroVenta::FilaDias) << "PlazoPago"
                          << "3"
                          << "3";
    // The value comes back formatted as money, which shows that it was taken over and not just
    // left as typed.
    QTest::newRow("tipo de cambio") << int(TCobroVenta::FilaTipoCambio) << "TipoCambio"
                                    << "18.50"
                                    << "$18.50";
    QTest::newRow("observaciones") << int(TCobroVenta::FilaObservaciones) << "Observaciones"
                                   << "SIN BOLSA"
                                   << "SIN BOLSA";
    QTest::newRow("copias") << int(TCobroVenta::FilaCopias) << "NumeroCopias"
                            << "2"
                            << "2";
    QTest::newRow("importe") << int(TCobroVenta::PrimeraFilaPago) << "ImportePago"
                             << "50"
                             << "$50.00";
}

// Back with a checkout row's editor open commits what was typed and closes the editor, the page stays;
// the next button hides while the editor is open. A second back returns to the cart.
void TstKiosko::atrasConfirmaElEditor() {
    QFETCH(int, fila);
    QFETCH(QString, editor);
    QFETCH(QString, texto);
    QFETCH(QString, descripcion);
    TEntornoPrueba e;
    PreparaCobro(e);
    QPointer<TPuntoVentaKioskoF> f = AbreCobro();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    QVERIFY(f->GrupoBotonSiguiente->isVisible());
    f->TablaFinalizarTransaccionItemClick(fila);
    auto* edicion = f->FinalizarTransaccion->findChild<QLineEdit*>(editor);
    QVERIFY(edicion && !edicion->isHidden());
    // While an editor is open the next button is hidden, so the sale can't be stored with a value
    // still unconfirmed.
    QVERIFY(f->EditorCobroAbierto());
    QVERIFY(!f->GrupoBotonSiguiente->isVisible());
    edicion->setText(texto);
    // No Enter is sent: the back button alone has to take the text over.
    f->BotonAnterior->click();
    QTRY_VERIFY(edicion->isHidden());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    QCOMPARE(Descripcion(f, fila), descripcion);
    QVERIFY(f->GrupoBotonSiguiente->isVisible());
    // With no editor open any more, the same button now leaves the page.
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

// In dollars at a rate typed at checkout, sold by the other seller: stored so; a rate that is no number
// says so and changes nothing; the copies typed are kept on the device.
void TstKiosko::ventaEnDolaresConOtroVendedor() {
    TEntornoPrueba e;
    PreparaCobro(e);
    QPointer<TPuntoVentaKioskoF> f = AbreCobro();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    QVERIFY(!f->TablaFinalizarTransaccion->isRowHidden(TCobroVenta::FilaMoneda));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaMoneda), QString("Peso"));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaVendedor), QString("ADMINISTRADOR"));

    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaMoneda);
    QVERIFY(!f->ListaMoneda->isHidden());
    // Peso and dollar, in that order; entry 1 is the dollar.
    QCOMPARE(f->ListaMoneda->count(), 2);
    f->ListaMonedaItemClick(1);
    QVERIFY(f->ListaMoneda->isHidden());
    QCOMPARE(Descripcion(f, TCobroVenta::FilaMoneda), QString("Dólar"));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$20.00"));
    // 10.00 pesos / 20. The row's rate is the dollar's from the table as long as none is typed.
    QCOMPARE(f->EtiquetaTotalRemision->text(), QString("Total= $0.50"));

    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaTipoCambio);
    f->TipoCambio->setText("veinte");
    f->TipoCambioChange();
    // The message names the text that couldn't be read, and the editor can still be used for the
    // next try.
    QCOMPARE(Ultimo(), TEditoresCobro::MensajeConversion("veinte"));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$20.00"));
    f->TipoCambio->setText("12.5");
    f->TipoCambioChange();
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$12.50"));
    // 10.00 / 12.5; a new rate recalculates the total at once.
    QCOMPARE(f->EtiquetaTotalRemision->text(), QString("Total= $0.80"));

    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaVendedor);
    QVERIFY(!f->ListaUsuarios->isHidden());
    // Looked up by name, as the position depends on which users the database starts with.
    const auto beto = f->ListaUsuarios->findItems("BETO", Qt::MatchExactly);
    QCOMPARE(beto.size(), 1);
    f->ListaUsuariosItemClick(f->ListaUsuarios->row(beto.first()));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaVendedor), QString("BETO"));

    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaCopias);
    f->NumeroCopias->setText("3");
    f->NumeroCopiasChange();
    QCOMPARE(Descripcion(f, TCobroVenta::FilaCopias), QString("3"));
    // Unlike the other rows of the checkout, the copies are written to the settings file at once,
    // without waiting for the sale.
    QCOMPARE(Preferencia("NumeroCopiasRemision"), QString("3"));

    // The tender is in the sale's currency: 1.00 - 0.80 leaves 0.20 dollars.
    f->TablaFinalizarTransaccionItemClick(f->FilaPago(0));
    f->ImportePago->setText("1");
    f->ImportePagoChange();
    QCOMPARE(f->EtiquetaCambio->text(), QString("Cambio= $0.20"));
    if (const QString png = qEnvironmentVariable("KIOSKO_PRUEBA_PNG"); !png.isEmpty()) {
        QCoreApplication::processEvents();
        f->grab().save(png + "-dolares.png");
    }
    f->RadioFinalizarOperacion = 2;
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
    // BETO is user 2 and the dollar currency 2; the rate is the typed one, and the total is stored
    // in dollars.
    QCOMPARE(e.Valor("select vendedor || ':' || moneda || ':' || tipoCambio || ':' || totalRemision "
                     "from Remision")
                 .toString(),
             QString("2:2:12.5:0.8"));
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::tasaTecleadaTrasReiniciar_data() {
    QTest::addColumn<bool>("cliente"); // the customer hand-back re-selects the currency, else the store
    QTest::newRow("tras almacenar") << false;
    QTest::newRow("al devolver el cliente") << true;
}

// With dollars as the default currency, a rate typed at checkout stays with them: the next sale, after
// the reset or a customer's hand-back, shows and stores it.
void TstKiosko::tasaTecleadaTrasReiniciar() {
    QFETCH(bool, cliente);
    TEntornoPrueba e;
    PreparaCobro(e);
    // Changed after PreparaCobro and before the window opens, so the sale starts in dollars
    // without anyone choosing them.
    e.Sql("update Configura set monedaIDRem = 2 where empresaID = 1");
    QPointer<TPuntoVentaKioskoF> f = AbreCobro();
    QCOMPARE(Descripcion(f, TCobroVenta::FilaMoneda), QString("Dólar"));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$20.00"));
    f->TablaFinalizarTransaccionItemClick(TCobroVenta::FilaTipoCambio);
    f->TipoCambio->setText("19.50");
    f->TipoCambioChange();
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$19.50"));
    if (cliente) {
        // Hands back the customer already chosen, so the currency being selected again is the one
        // thing that could change the rate.
        TDatosClientes c = f->DatosClienteSeleccionado;
        f->RecibeCliente(c);
        // The hand-back runs on a timer; the rate is only worth checking once the timer has
        // finished.
        QTRY_VERIFY(!f->DevuelveSeleccionClientes->isActive());
        // The engine's own rate. The table still says 20, so reading it again from there would
        // show here.
        QCOMPARE(f->Motor().MonedaDocumento().TipoCambio, 19.5_d);
        // Leaves the checkout and comes back to it, so that its rows are filled anew before they
        // are read below.
        f->BotonAnterior->click();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
        f->GrupoBotonSiguienteClick();
    } else {
        PagaYAlmacena(f);
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
        QCOMPARE(e.Valor("select tipoCambio from Remision").toString(), QString("19.5"));
        // Storing emptied the cart, so the second sale needs a product before the checkout can
        // open.
        f->ProductoElegido(21);
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        f->GrupoBotonSiguienteClick();
    }
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    QCOMPARE(Descripcion(f, TCobroVenta::FilaMoneda), QString("Dólar"));
    QCOMPARE(Descripcion(f, TCobroVenta::FilaTipoCambio), QString("$19.50"));
    // Without the customer branch a second sale is stored as well, because a row may show the
    // right rate while the stored sale carries another.
    if (!cliente) {
        PagaYAlmacena(f);
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
        QCOMPARE(e.Valor("select group_concat(tipoCambio) from Remision").toString(), QString("19.5,19.5"));
    }
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstKiosko::precioTrasCantidad_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("rangos");
    QTest::addColumn<QString>("precio"); // the "Precio" row once the quantity is 2
    // COLA: 100.00 plus 16 % VAT; its range from 2 units sells at 80.00.
    QTest::newRow("modo 1 sin rangos") << 1 << false << "$100.00";
    QTest::newRow("modo 2 sin rangos") << 2 << false << "$116.00";
    // With ranges the row shows the range's price as it is, without currency sign and, also in
    // mode 2, without VAT: 80.00 and not 92.80.
    QTest::newRow("modo 1 con rangos") << 1 << true << "80.00";
    QTest::newRow("modo 2 con rangos") << 2 << true << "80.00";
}

// A quantity typed on the detail page and left with back is kept; the "Precio" row then shows the
// line's new price for a product with ranges, and stays as it was for one without.
void TstKiosko::precioTrasCantidad() {
    QFETCH(int, modo);
    QFETCH(bool, rangos);
    QFETCH(QString, precio);
    TEntornoPrueba e;
    Prepara(e);
    // Overrides the mode 2 set by Prepara; both updates come before the window opens.
    e.Sql("update Configura set desglosarem = :modo where empresaID = 1", {{"modo", modo}});
    // Raises COLA's stock from 2 to 50, so that stock plays no part in the result.
    e.Sql("update Productos set Existencia = 50 where id = 20");
    if (rangos)
        e.Sql("insert into ProductosRangosPrecios (empresaID, productoID, rango, precioVenta) values (1, 20, "
              "2, 80)");
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    f->ProductoElegido(20);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    f->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    // At quantity 1 the range from 2 units doesn't apply yet, so this price depends on the tax
    // mode alone.
    const QString antes = f->DatosGeneralesProducto->item(7, 1)->text();
    QCOMPARE(antes, modo == 1 ? QString("$100.00") : QString("$116.00"));

    f->DatosGeneralesProductoItemClick(8);
    QVERIFY(f->Cantidad->isVisible());
    f->Cantidad->setText("2");
    // Back is used here and not Enter, as it has to confirm the quantity before anything else.
    f->BotonAnterior->click();
    QTRY_VERIFY(f->Cantidad->isHidden());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    QCOMPARE(f->Motor().Detalles().Renglon(0).Cantidad, 2.0);
    QCOMPARE(f->DatosGeneralesProducto->item(8, 1)->text(), QString("2.00"));
    QCOMPARE(f->DatosGeneralesProducto->item(7, 1)->text(), precio);
    // The engine keeps the price without VAT in both modes, so 100 stands here even where the row
    // says $116.00.
    QCOMPARE(f->Motor().Detalles().Renglon(0).Precio, rangos ? 80.0 : 100.0);
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

// "Aceptar" of a message gives the search box the focus back, so that a scanner's next code lands there.
void TstKiosko::mensajeDevuelveElFoco() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
    f->activateWindow();
    // Takes the focus away from the search box first; otherwise the last check would pass without
    // anything having moved it.
    f->ProductosUsuario->setFocus();
    QCOMPARE(f->focusWidget(), f->ProductosUsuario);
    // Counts messages and doesn't compare texts, so an equal message from an earlier test can't be
    // mistaken for this one.
    const qsizetype mensajes = TMensajes::Historial.size();
    f->ProductoElegido(22); // GRATIS, at price 0: refused with a message
    QTRY_VERIFY(TMensajes::Historial.size() > mensajes);
    QCOMPARE(f->ProductosUsuario->Cuenta(), 0);
    QCOMPARE(f->focusWidget(), f->BuscarProducto);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

// The checkout's and the detail page's rows sit under their groups' captions; the captions take no row
// numbers, and a tap on one opens nothing.
void TstKiosko::categorias() {
    TEntornoPrueba e;
    PreparaCobro(e);
    QPointer<TPuntoVentaKioskoF> f = AbreCobro();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
    auto* cobro = qobject_cast<TTablaCategorias*>(f->TablaFinalizarTransaccion);
    QVERIFY(cobro);
    // Pairs of a row and the caption expected above it. An empty caption means that the row
    // follows others of its group and has no band of its own.
    const QVector<QPair<int, QString>> grupos = {{TCobroVenta::FilaDias, "Especifique Datos Finales"},
                                                 {TCobroVenta::FilaMoneda, ""},
                                                 {TCobroVenta::FilaObservaciones, ""},
                                                 {TCobroVenta::FilaCopias, "Parámetros de Impresión"},
                                                 {f->FilaPago(0), "Especifique Forma de Pago"},
                                                 {f->Cobro().FilaResumen(0), "Resumen de Operación"},
                                                 {f->Cobro().FilaResumen(1), ""}};
    // A row with a caption has to hold the band and at least one line of its own text below it.
    const int linea = QFontMetrics(cobro->font()).height();
    for (const auto& [fila, caption] : grupos) {
        QCOMPARE(cobro->CategoriaSobre(fila), caption);
        if (!caption.isEmpty())
            QVERIFY2(cobro->rowHeight(fila) >= cobro->AltoBanda() + linea, qPrintable(caption));
    }
    // The row number still leads to the payment itself, which it wouldn't if captions took up
    // rows.
    QCOMPARE(cobro->item(f->FilaPago(0), 0)->text(), QString("EFECTIVO"));
    // 2 pixels below the top of the row lies inside its caption band, where a tap must do nothing.
    const QPoint banda(10, cobro->rowViewportPosition(TCobroVenta::FilaDias) + 2);
    QTest::mouseClick(cobro->viewport(), Qt::LeftButton, {}, banda);
    QVERIFY(f->PlazoPago->isHidden());
    // The same row, just below the band: here the tap opens the editor.
    QTest::mouseClick(cobro->viewport(), Qt::LeftButton, {}, banda + QPoint(0, cobro->AltoBanda() + 2));
    QVERIFY(!f->PlazoPago->isHidden());
    // The first back closes the editor and the second one leaves the page, so both are needed.
    f->BotonAnterior->click();
    QTRY_VERIFY(f->PlazoPago->isHidden());
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);

    f->ProductosUsuarioItemAccessoryClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
    auto* datos = qobject_cast<TTablaCategorias*>(f->DatosGeneralesProducto);
    QVERIFY(datos);
    QCOMPARE(datos->CategoriaSobre(0), QString("Detalles del Producto"));
    QCOMPARE(datos->CategoriaSobre(1), QString());
    // The second group begins at the price row, 7; the quantity in row 8 belongs to it and has no
    // caption.
    QCOMPARE(datos->CategoriaSobre(7), QString("Especifique: Cantidad, Precio y Nota"));
    QCOMPARE(datos->CategoriaSobre(8), QString());
    QCOMPARE(datos->item(7, 0)->text(), QString("Precio"));
    // The band makes the first row of a group taller than the next one.
    QVERIFY(datos->rowHeight(7) > datos->rowHeight(8));
    auto* precios = qobject_cast<TListaCategoria*>(f->TablaPrecios);
    QVERIFY(precios);
    QCOMPARE(precios->Categoria(), QString("Seleccione el Precio de Venta"));
    // All five price levels are listed; the caption isn't counted as an entry.
    QCOMPARE(precios->count(), 5);
    f->BotonAnterior->click();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    f->ListaOpcionesMenuLateralItemClick(1);
    f->close();
    QTRY_VERIFY(f.isNull());
}

// A global discount out of range is refused with the sale window's message; deleting a line sounds; the
// cart button of the title bar can be seen.
void TstKiosko::descuentoYBorrado() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TPuntoVentaKioskoF> f = Abre();
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
    f->ProductoElegido(21);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    // The title bar's cart button shows on the bar's blue.
    QVERIFY(PixelesVisiblesSobreAzul(f->BotonCarritoCompra->icon()) > 100);
    f->CantidadDescuentoGlobal->setText("150");
    // 100 is the dialog's accepting button, so the value typed above goes through the range check.
    f->PreguntaDescuentoGlobalDialogButtonClick(100);
    QCOMPARE(Ultimo(), QString("El descuento debe estar entre 0 y 100 %"));
    QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, 0.0);
    f->CantidadDescuentoGlobal->setText("10");
    // The same path with a value in range: the discount reaches the cart's line, which shows that
    // the refusal before came from the value.
    f->PreguntaDescuentoGlobalDialogButtonClick(100);
    QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, 10.0);

    // Forgets the sounds of adding the product, so that the one found below belongs to the
    // deletion.
    QuorvandelF->ReproductorAudio->Reproducidos.clear();
    f->ProductosUsuarioItemMoreOptionClick(0);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
    QVERIFY(Sonidos().contains("FinalizarComanda.mp3"));
    f->close();
    QTRY_VERIFY(f.isNull());
}

QTEST_MAIN(TstKiosko)
#include "tst_kiosko.moc"
