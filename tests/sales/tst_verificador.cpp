#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "TEntornoPrueba.h"
#include "core/session/TContextoSesion.h"
#include "sales/TVerificadorPreciosF.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

namespace {
// Two root lines and an empty one; ABARROTES holds the sub-line GRANOS and a product of its own.
// AGUA is offered on a tile at price 0; the coffees are not on tiles and differ by "%".
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1), (2, 1, 'Dolar', 'USD', 17.5, 0)");
    e.Sql("insert into Configura (empresaID) select 1 where not exists"
          " (select 1 from Configura where empresaID = 1)");
    e.Sql("update Configura set desglosarem = 4 where empresaID = 1");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    e.Sql(
        "insert into Lineas (ID, empresaID, linea, padre) values (1, 1, 'ABARROTES', 0), (2, 1, 'GRANOS', 1),"
        " (3, 1, 'BEBIDAS', 0), (4, 1, 'VACIA', 0)");
    const char* productos[][7] = {
        // id, line, description, price, on tiles, barcode, currency
        {"10", "2", "FRIJOL", "20", "1", "7501", "1"},    {"11", "2", "ARROZ", "15", "1", "7503", "1"},
        {"12", "1", "AZUCAR", "30", "1", "7504", "1"},    {"13", "3", "AGUA", "0", "1", "7505", "1"},
        {"14", "3", "CAFE 100%", "50", "0", "7502", "2"}, {"15", "3", "CAFE 1000", "60", "0", "7506", "1"},
        {"16", "3", "JUGO_X", "5", "0", "7507", "1"},     {"17", "3", "JUGOAX", "6", "0", "7508", "1"}};
    for (const auto& p : productos)
        e.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, moneda, precio,"
              " MostrarKioskoPV, activo, codigoBarra, porcentajeImpuesto) values (:id, 1, :linea, 'K' || :id,"
              " :producto, 1, :moneda, :precio, :kiosko, 1, :barra, 0)",
              {{"id", p[0]},
               {"linea", p[1]},
               {"producto", p[2]},
               {"precio", p[3]},
               {"kiosko", p[4]},
               {"barra", p[5]},
               {"moneda", p[6]}});
}

QString Ini(const QString& clave) {
    TContextoSesion* s = Sesion();
    return s->ArchivoINI->ValueExists(clave, s->NombreIdentificadorINI)
               ? s->ArchivoINI->ReadString(clave, s->NombreIdentificadorINI, QString())
               : QStringLiteral("<falta>");
}

void FijaKiosko(bool valor) {
    TContextoSesion* s = Sesion();
    s->ArchivoINI->WriteBool(QStringLiteral("MostrarKioskoEnVerificador"), s->NombreIdentificadorINI, valor);
}

QStringList Cuadros(TVerificadorPreciosF* f) {
    QStringList r;
    for (const auto& c : f->GrupoKioskoPV->Menu().Cuadros())
        r << (c.Badge.isEmpty() ? c.Title : c.Title + QLatin1Char(' ') + c.Badge);
    return r;
}

void Tecla(QWidget* w, int tecla) {
    QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &suelta);
}
} // namespace

class TstVerificador : public QObject {
    Q_OBJECT
private slots:
    void init() {
        TMensajes::Automatico = true;
        TMensajes::Historial.clear();
    }
    void navegacionCuadros();
    void busquedaYTotal();
    void modoBloqueado();
};

void TstVerificador::navegacionCuadros() {
    TEntornoPrueba e;
    Prepara(e);
    // First start on the device: every key written with its default, the panel hidden.
    {
        QPointer<TVerificadorPreciosF> f = new TVerificadorPreciosF();
        f->show();
        Espera();
        QStringList escritas;
        for (const char* c :
             {"KioskoVerificadorRenglones", "KioskoVerificadorColumnas", "KioskoVerificadorPosicion",
              "KioskoVerificadorDivisor", "KioskoVerificadorAncho", "KioskoVerificadorAlto",
              "MostrarKioskoEnVerificador", "MostrarTecladoVerificadorPrecios"})
            escritas << Ini(c);
        QCOMPARE(escritas, (QStringList{"3", "3", "0", "0", "210", "210", "0", "0"}));
        QVERIFY(!f->GrupoKioskoPV->isVisible());
        QVERIFY(!f->BotonEscaner->isVisible());
        QVERIFY(!f->BotonConsultarTodaBD->isVisible());
        // Turning the tiles on from the side menu builds the root level.
        f->GrupoCentralClick();
        QVERIFY(f->MenuLateralAbierto());
        f->ListaOpcionesMenuLateralItemClick(TOpcionesVerificador::Kiosko);
        QVERIFY(!f->MenuLateralAbierto());
        QCOMPARE(Ini("MostrarKioskoEnVerificador"), QString("1"));
        Espera();
        QVERIFY(f->GrupoKioskoPV->isVisible());
        QCOMPARE(Cuadros(f), (QStringList{"ABARROTES", "BEBIDAS", "VACIA"}));
        f->close();
        QTRY_VERIFY(f.isNull());
    }

    QPointer<TVerificadorPreciosF> f = new TVerificadorPreciosF();
    f->show();
    Espera();
    TGrupoKioskoPV* k = f->GrupoKioskoPV;
    QCOMPARE(Cuadros(f), (QStringList{"ABARROTES", "BEBIDAS", "VACIA"}));
    // A line with sub-lines: back tile to the root, the sub-lines, then its own products.
    k->KioskoProductosItemClick(0);
    QCOMPARE(Cuadros(f), (QStringList{"REGRESAR", "GRANOS", "AZUCAR $30"}));
    // A leaf line: its products behind a back tile to the level that listed it.
    k->KioskoProductosItemClick(1);
    QCOMPARE(Cuadros(f), (QStringList{"REGRESAR", "ARROZ $15", "FRIJOL $20"}));
    k->KioskoProductosItemClick(0);
    QCOMPARE(Cuadros(f), (QStringList{"REGRESAR", "GRANOS", "AZUCAR $30"}));
    k->KioskoProductosItemClick(0);
    QCOMPARE(Cuadros(f), (QStringList{"ABARROTES", "BEBIDAS", "VACIA"}));
    // A line with neither sub-lines nor products leaves the tiles alone.
    k->KioskoProductosItemClick(2);
    QCOMPARE(Cuadros(f), (QStringList{"ABARROTES", "BEBIDAS", "VACIA"}));

    // A tile at price 0 is refused; a product tile twice is one line of 2.
    k->KioskoProductosItemClick(1);
    QCOMPARE(Cuadros(f), (QStringList{"REGRESAR", "AGUA $0"}));
    k->KioskoProductosItemClick(1);
    Espera();
    QCOMPARE(UltimoMensaje(), QString("No se permite introducir Productos con Precio <= 0"));
    QCOMPARE(f->ProductosUsuario->Cuenta(), 0);
    k->KioskoProductosItemClick(0);
    k->KioskoProductosItemClick(0);
    k->KioskoProductosItemClick(1);
    k->KioskoProductosItemClick(2);
    Espera();
    k->KioskoProductosItemClick(2);
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("$40.00"));
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $40.00"));

    // Paging: one row by one column shows one tile a page.
    for (int i = 0; i < 2; ++i) {
        k->MenosRenglonesClick();
        k->MenosColumnasClick();
    }
    k->MenosRenglonesClick(); // at 1 it stays 1, and still writes both keys
    QCOMPARE(Ini("KioskoVerificadorRenglones"), QString("1"));
    QCOMPARE(Ini("KioskoVerificadorColumnas"), QString("1"));
    QVERIFY(k->CuadroEn(0) && !k->CuadroEn(1));
    QCOMPARE(k->CuadroEn(0)->text(), QString("REGRESAR"));
    k->KioskoProductosNextPageClick();
    QCOMPARE(k->CuadroEn(0)->text(), QString("ARROZ"));
    k->MasColumnasClick();
    QCOMPARE(Ini("KioskoVerificadorColumnas"), QString("2"));

    // Four turns of the position button bring the panel back to the right, 210 wide.
    k->PosicionKioskoClick();
    QCOMPARE(Ini("KioskoVerificadorPosicion"), QString("1"));
    QCOMPARE(Ini("KioskoVerificadorDivisor"), QString("1"));
    QCOMPARE(f->Divisor->orientation(), Qt::Vertical);
    QCOMPARE(Ini("KioskoVerificadorAlto"), QString("210"));
    // Opening and closing the strip bring a panel stretched without a save back to the stored height.
    for (int abre = 0; abre < 2; ++abre) {
        const QList<int> tamanos = f->Divisor->sizes();
        f->Divisor->setSizes({tamanos[0] - 40, tamanos[1] + 40});
        QTRY_COMPARE(k->height(), 250);
        k->BotonEncabezado->click();
        QCOMPARE(k->GrupoConfiguracionKiosko->isHidden(), abre == 1);
        QTRY_COMPARE(k->height(), 210);
    }
    for (int i = 0; i < 3; ++i)
        k->PosicionKioskoClick();
    QCOMPARE(Ini("KioskoVerificadorPosicion"), QString("0"));
    QCOMPARE(Ini("KioskoVerificadorAncho"), QString("210"));
    QCOMPARE(f->Divisor->orientation(), Qt::Horizontal);
    QCOMPARE(f->Divisor->indexOf(k), 1);
    f->close();
    QTRY_VERIFY(f.isNull());

    // A stored side outside the four leaves the panel on the right.
    TContextoSesion* s = Sesion();
    s->ArchivoINI->WriteString("KioskoVerificadorPosicion", s->NombreIdentificadorINI, "7");
    f = new TVerificadorPreciosF();
    f->show();
    Espera();
    QCOMPARE(f->Divisor->indexOf(f->GrupoKioskoPV), 1);
    QCOMPARE(f->Divisor->orientation(), Qt::Horizontal);
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstVerificador::busquedaYTotal() {
    TEntornoPrueba e;
    Prepara(e);
    QPointer<TVerificadorPreciosF> f = new TVerificadorPreciosF();
    f->show();
    Espera();

    // A "%" typed is looked for as itself: one coffee, added at once; in dollars it counts as it is.
    QTest::keyClicks(f->BuscarProducto, "100%");
    QTest::keyClick(f->BuscarProducto, Qt::Key_Return);
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 1);
    QCOMPARE(f->ProductosUsuario->Elemento(0).Tag, 14);
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $50.00"));
    QVERIFY(f->BotonBorrar->isVisible());
    // So is "_": JUGOAX is not found by "O_X".
    QTest::keyClicks(f->BuscarProducto, "o_x");
    QTest::keyClick(f->BuscarProducto, Qt::Key_Return);
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(f->ProductosUsuario->Elemento(1).Tag, 16);

    // Several results: the results page; a pick adds it and goes back to the main page.
    QTest::keyClicks(f->BuscarProducto, "cafe");
    QTest::keyClick(f->BuscarProducto, Qt::Key_Return);
    Espera();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
    QCOMPARE(f->Productos->TextoPie(), QString("Total Registros: 2"));
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Consulta de Productos"));
    QVERIFY(!f->BotonBorrar->isVisible());
    f->Productos->PulsaElemento(f->Productos->BuscaTag(15));
    Espera();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QCOMPARE(f->EtiquetaSubPanelTituloForma->text(), QString("Verificador de Precios"));
    QCOMPARE(f->ProductosUsuario->Cuenta(), 3);
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $115.00"));

    // A barcode typed matches no description; read by the camera it adds the product.
    QTest::keyClicks(f->BuscarProducto, "7501");
    QTest::keyClick(f->BuscarProducto, Qt::Key_Return);
    Espera();
    QCOMPARE(UltimoMensaje(), QString("No se localizaron registros con esa Información"));
    f->CargaProductosDetalle->TagString = "7501";
    f->CargaProductosDetalle->TagFloat = 0;
    f->CargaProductosDetalle->Habilita();
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 4);
    QCOMPARE(f->ProductosUsuario->Elemento(3).Tag, 10);
    f->CargaProductosDetalle->TagString = "NO-EXISTE";
    f->CargaProductosDetalle->Habilita();
    Espera();
    QCOMPARE(UltimoMensaje(), QString("No se localizaron Productos con el identificador: NO-EXISTE"));
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $135.00"));

    // Deleting a line renumbers the rest; clearing empties the list and hides the button.
    f->ProductosUsuario->PulsaBorrar(1);
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 3);
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $130.00"));
    QStringList posiciones;
    for (const auto& r : f->Verificador().Motor().Detalles().Renglones())
        posiciones << QStringLiteral("%1:%2").arg(r.posicion).arg(r.ID);
    QCOMPARE(posiciones, (QStringList{"1:14", "2:15", "3:10"}));
    f->BotonBorrarClick();
    Espera();
    QCOMPARE(f->ProductosUsuario->Cuenta(), 0);
    QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $0.00"));
    QCOMPARE(f->ProductosUsuario->TextoPie(), QString("Total= $0.00"));
    QVERIFY(!f->BotonBorrar->isVisible());
    f->close();
    QTRY_VERIFY(f.isNull());
}

void TstVerificador::modoBloqueado() {
    TEntornoPrueba e;
    Prepara(e);
    FijaKiosko(true);
    Sesion()->EsAdmin = 0;
    QPointer<TVerificadorPreciosF> f = new TVerificadorPreciosF();
    VerificadorPreciosF = f;
    f->show();
    Espera();
    QVERIFY(f->Bloqueado());
    QVERIFY(!f->BotonAnterior->isVisible());
    QVERIFY(f->GrupoKioskoPV->isVisible());
    QVERIFY(!f->GrupoKioskoPV->BotonEncabezado->isVisible());
    QCOMPARE(f->Divisor->handleWidth(), 0);
    QVERIFY(!f->Divisor->handle(1)->isEnabled());
    f->GrupoCentralClick();
    QVERIFY(!f->MenuLateralAbierto());
    f->ListaOpcionesMenuLateralItemClick(TOpcionesVerificador::Kiosko);
    QCOMPARE(Ini("MostrarKioskoEnVerificador"), QString("1"));
    f->PosicionKioskoClick();
    QCOMPARE(Ini("KioskoVerificadorPosicion"), QString("0"));
    // Neither the device's back key nor Escape lets a customer out.
    Tecla(f, Qt::Key_Back);
    Tecla(f, Qt::Key_Escape);
    Espera();
    QVERIFY(!f.isNull());
    // From the results page the key still leads back to the main page.
    QTest::keyClicks(f->BuscarProducto, "cafe");
    QTest::keyClick(f->BuscarProducto, Qt::Key_Return);
    Espera();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
    Tecla(f, Qt::Key_Back);
    Espera();
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QVERIFY(!f.isNull());
    delete f.data();
    QVERIFY(!VerificadorPreciosF);

    // An administrator leaves by the back key.
    Sesion()->EsAdmin = 1;
    f = new TVerificadorPreciosF();
    f->show();
    Espera();
    QVERIFY(f->BotonAnterior->isVisible());
    QVERIFY(f->GrupoKioskoPV->BotonEncabezado->isVisible());
    Tecla(f, Qt::Key_Back);
    QTRY_VERIFY(f.isNull());
}

QTEST_MAIN(TstVerificador)
#include "tst_verificador.moc"
