#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ComparaDinero.h"

#include "Ayudas.h"
#include "ConexionRelevo.h"
#include "TEntornoPrueba.h"
#include "catalogue/TKitsF.h"
#include "catalogue/logic/KitsBD.h"
#include "catalogue/logic/TCarritoKit.h"
#include "catalogue/logic/TDatosMenuKiosko.h"
#include "core/data/ErrorBD.h"
#include "ui/TCantidadManualF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"

namespace {
TProductoVenta Producto(int id, const QString& nombre) {
    TProductoVenta p;
    p.ID = id;
    p.Clave = QStringLiteral("C%1").arg(id);
    p.producto = nombre;
    p.Unidad = QStringLiteral("PZA");
    return p;
}

QStringList Posiciones(const TCarritoKit& k) {
    QStringList r;
    for (const auto& d : k.Detalles().Renglones())
        r << QStringLiteral("%1:%2").arg(d.posicion).arg(d.ID);
    return r;
}
// Currencies and product lines come with their own catalogues; here only what the statements read.
// A kit (10) and three components (11..13) in line 1 under the root, a line whose parent is missing, and a
// product of another company with a repeated code.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("insert into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica)"
          " values (1, 1, 'Peso', 'MXN', 1, 1)");
    e.Sql("insert into Configura (empresaID) select 1 where not exists"
          " (select 1 from Configura where empresaID = 1)");
    e.Sql("insert into Unidades (id, empresaID, unidad) values (1, 1, 'PZA')");
    e.Sql("insert into Lineas (ID, empresaID, linea, padre) values (1, 1, 'FERRETERIA', 0), (2, 1, 'SUELTA', "
          "99)");
    const char* productos[][4] = {{"10", "K1", "KIT MUEBLE", "1"},
                                  {"11", "T1", "tornillo", "0"},
                                  {"12", "R1", "rondana", "0"},
                                  {"13", "B1", "bisagra", "0"}};
    for (const auto& p : productos)
        e.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, moneda, esPaquete,"
              " Existencia, precio) values (:id, 1, 1, :clave, :producto, 1, 1, :paquete, 5, 2.5)",
              {{"id", p[0]}, {"clave", p[1]}, {"producto", p[2]}, {"paquete", p[3]}});
    e.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, moneda) values"
          " (14, 2, 1, 'T1', 'de otra empresa', 1, 1)");
}
} // namespace

class TstKits : public QObject {
    Q_OBJECT
private slots:
    void carrito() {
        TCarritoKit k;
        k.Elige(99);
        for (int i = 0; i < 3; ++i)
            k.Agrega(Producto(5, "tornillo"));
        QCOMPARE(k.Detalles().RecordCount(), 1);
        QCOMPARE(k.Texto(0), QString("TORNILLO<br><font color=\"#1E90FF\">3.000 PZA</font>"));
        QCOMPARE(k.Insignia(0), QString("3.000"));
        QCOMPARE(k.Pie(), QString("Número Productos= 3.00"));
        const auto& r = k.Detalles().Renglon(0);
        QVERIFY(r.compuestoBase);
        QVERIFY(!r.seleccionado);

        // A kit never holds itself.
        const auto propio = k.Agrega(Producto(99, "kit"));
        QCOMPARE(propio.Rechazo, TCarritoKit::MensajeMismoKit);
        QCOMPARE(k.Detalles().RecordCount(), 1);

        k.Agrega(Producto(6, "tuerca"));
        k.Agrega(Producto(7, "rondana"));
        QVERIFY(k.Borra(1));
        QCOMPARE(Posiciones(k), (QStringList{"1:5", "2:7"}));

        k.Reinicia();
        QCOMPARE(k.KitID(), 0);
        QVERIFY(k.Detalles().IsEmpty());
    }

    void cargaGuardada() {
        TCarritoKit k;
        k.Elige(99);
        TComponenteKit a;
        a.ID = 5;
        a.Cantidad = 2.5_d;
        a.seleccionado = true;
        TComponenteKit propio;
        propio.ID = 99;
        TComponenteKit b;
        b.ID = 6;
        b.Cantidad = 4;
        // The same product stored twice: the first row's quantity plus 1.
        QCOMPARE(k.CargaComponentes({a, propio, b, a}), 3);
        QCOMPARE(Posiciones(k), (QStringList{"1:5", "2:6"}));
        QCOMPARE(k.Detalles().Renglon(0).Cantidad, 3.5);
        QVERIFY(k.Detalles().Renglon(0).seleccionado);
        QVERIFY(!k.Detalles().Renglon(0).compuestoBase);
    }

    void pantalla();
    void filtroDeKits();
    void erroresYFoco();
    // A save whose answer was lost went through on the server: saving again replaces the rows with the
    // same ones, in one batch, so the kit has its components once.
    void respuestaPerdidaYReintento() {
        TEntornoPrueba e;
        Prepara(e);
        TRelevoRetenible relevo(e.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, e, relevo);
        KitsBD bd(c, 1);
        TCarritoKit k;
        k.Elige(10);
        k.Motor().FijaFuente(&bd);
        for (int id : {11, 13, 11})
            k.Agrega(*bd.DetalleProducto(id, QStringLiteral("0")));
        relevo.RetieneRespuestas(true);
        try {
            bd.Guarda(10, k.Detalles());
            QFAIL("the answer was held");
        } catch (const ErrorBD& error) {
            QVERIFY(error.ResultadoIncierto());
        }
        relevo.RetieneRespuestas(false);
        bd.Guarda(10, k.Detalles());
        QCOMPARE(e.Valor("select group_concat(posicion || ':' || clave || ':' || cantidad, ' ') from"
                         " (select * from ProductosPaquetes where id = 10 order by posicion)")
                     .toString(),
                 QString("1:T1:2.0 2:B1:1.0"));
    }
    void guardaYLee() {
        TEntornoPrueba e;
        Prepara(e);
        KitsBD bd(e.Conexion(), 1);
        const auto kits = bd.Kits();
        QCOMPARE(kits.size(), 1);
        QCOMPARE(kits[0].ID, 10);

        TCarritoKit k;
        k.Elige(10);
        k.Motor().FijaFuente(&bd);
        QCOMPARE(k.CargaComponentes(bd.Componentes(10)), 0);
        for (int id : {11, 12, 13, 11})
            k.Agrega(*bd.DetalleProducto(id, QStringLiteral("0")));
        QCOMPARE(k.Detalles().Renglon(0).Unidad, QString("PZA"));
        QVERIFY(k.Borra(1)); // rondana out: tornillo 2, bisagra 1 at positions 1 and 2
        bd.Guarda(10, k.Detalles());
        QCOMPARE(e.Valor("select group_concat(posicion || ':' || clave || ':' || cantidad, ' ') from"
                         " (select * from ProductosPaquetes where id = 10 order by posicion)")
                     .toString(),
                 QString("1:T1:2.0 2:B1:1.0"));

        TCarritoKit leido;
        leido.Elige(10);
        QCOMPARE(leido.CargaComponentes(bd.Componentes(10)), 2);
        QCOMPARE(Posiciones(leido), (QStringList{"1:11", "2:13"}));
        QCOMPARE(leido.Detalles().Renglon(0).Producto, QString("tornillo"));
        QVERIFY(leido.Detalles().Renglon(0).compuestoBase);

        // A save that fails half-way keeps the stored kit: the delete is undone with the inserts.
        TTablaDetalles malo = k.Detalles();
        e.Sql("create trigger sinBisagra before insert on ProductosPaquetes when new.clave = 'B1'"
              " begin select raise(abort, 'no'); end");
        QVERIFY_THROWS_EXCEPTION(ErrorBD, bd.Guarda(10, malo));
        QCOMPARE(e.Valor("select count(*) from ProductosPaquetes where id = 10").toInt(), 2);

        // A search with text, and the tile menu's products without kits; a line whose parent is missing
        // is on no level.
        QCOMPARE(bd.Busca("orni", false).size(), 1);
        QCOMPARE(bd.Busca("orni", true).size(), 4);
        TDatosMenuKiosko menu(e.Conexion(), 1, TDatosMenuKiosko::SinPaquetes);
        QCOMPARE(menu.Lineas(0).size(), 1);
        QCOMPARE(menu.Productos(1).size(), 3);
        QCOMPARE(menu.ObtenPadreLinea("1"), QString("0"));
        QCOMPARE(menu.ObtenPadreLinea("7"), QString("-1"));
    }
};

void TstKits::pantalla() {
    TEntornoPrueba e;
    Prepara(e);
    TMensajes::Automatico = true;
    TMensajes::Historial.clear();
    QPointer<TKitsF> f = new TKitsF();
    KitsF = f;
    f->show();
    QTRY_COMPARE(f->ListaKits->Cuenta(), 1);
    QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
    QCOMPARE(f->GrupoKioskoPV->CuadroEn(0)->text(), QString("FERRETERIA"));

    // No kit chosen: a tile only says so.
    f->GrupoKioskoPV->KioskoProductosItemClick(0);
    QCOMPARE(UltimoMensaje(), QString("Debe Seleccionar un KIT"));
    QCOMPARE(f->GrupoKioskoPV->CuadroEn(0)->text(), QString("FERRETERIA"));

    f->ListaKitsItemClick(0);
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QCOMPARE(f->EtiquetaNombreKit->text(), QString("KIT MUEBLE"));
    QVERIFY(!f->GrupoBotonSiguiente->isVisible());

    // The line's products (kits left out), then the same tile twice.
    f->GrupoKioskoPV->KioskoProductosItemClick(0);
    QCOMPARE(f->GrupoKioskoPV->CuadroEn(0)->text(), QString("REGRESAR"));
    QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros().size(), 4);
    f->GrupoKioskoPV->KioskoProductosItemClick(3); // tornillo, by description
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    f->GrupoKioskoPV->KioskoProductosItemClick(3);
    QTRY_COMPARE(f->ProductosUsuario->Elemento(0).Insignia, QString("2.000"));
    f->GrupoKioskoPV->KioskoProductosItemClick(1); // bisagra
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(f->ProductosUsuario->TextoPie(), QString("Número Productos= 3.00"));
    QVERIFY(f->GrupoBotonSiguiente->isVisible());

    // The badge opens the keypad on that row; "5", "Enter" rewrites the row and the footer.
    f->ProductosUsuario->PulsaInsignia(1);
    QVERIFY(CantidadManualF);
    QCOMPARE(CantidadManualF->Cantidad->text(), QString("1.000000"));
    QVERIFY(CantidadManualF->ValorComponenteBase->isChecked());
    CantidadManualF->TecladoButtonUpChanged("5");
    CantidadManualF->TecladoButtonUpChanged("Enter");
    QTRY_VERIFY(!CantidadManualF);
    QCOMPARE(f->ProductosUsuario->Elemento(1).Insignia, QString("5.000"));
    QCOMPARE(f->ProductosUsuario->TextoPie(), QString("Número Productos= 7.00"));

    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaKits);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
    QCOMPARE(e.Valor("select group_concat(posicion || ':' || clave || ':' || cantidad, ' ') from"
                     " (select * from ProductosPaquetes where id = 10 order by posicion)")
                 .toString(),
             QString("1:T1:2.0 2:B1:5.0"));

    // Chosen again, the kit comes back as stored.
    f->ListaKitsItemClick(0);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);
    QCOMPARE(f->ProductosUsuario->Elemento(1).Insignia, QString("5.000"));
    f->close();
    QTRY_VERIFY(f.isNull());
}

// The kit list is filtered on Enter or the find button, never while typing; a filter goes once the box is
// cleared, by its button or by erasing its last character.
void TstKits::filtroDeKits() {
    TEntornoPrueba e;
    Prepara(e);
    e.Sql("insert into Productos (id, empresaID, linea, clave, producto, unidad, moneda, esPaquete) values"
          " (20, 1, 1, 'K2', 'ABRAZADERA DOBLE', 1, 1, 1), (21, 1, 1, 'K3', 'ARANDELA SURTIDA', 1, 1, 1)");
    TMensajes::Automatico = true;
    QPointer<TKitsF> f = new TKitsF();
    KitsF = f;
    f->show();
    QTRY_COMPARE(f->ListaKits->Cuenta(), 3);
    const auto mostrados = [&] { return CuentaElementosFiltrados(f->ListaKits); };
    QTest::keyClicks(f->BuscarTexto, "ab");
    Espera();
    QCOMPARE(mostrados(), 3);
    QVERIFY(!f->ListaKits->Filtrando());
    QTest::keyClick(f->BuscarTexto, Qt::Key_Return);
    QTRY_COMPARE(mostrados(), 1);
    QCOMPARE(f->ListaKits->TextoPie(), QString("Registros Filtrados: 1"));
    QTest::keyClick(f->BuscarTexto, Qt::Key_Backspace); // "a": nothing filters until Enter
    Espera();
    QCOMPARE(mostrados(), 1);
    QTest::keyClick(f->BuscarTexto, Qt::Key_Backspace); // the last character: the filter goes
    QTRY_COMPARE(mostrados(), 3);
    QCOMPARE(f->BuscarTexto->text(), QString());
    QCOMPARE(f->ListaKits->TextoPie(), QString("Número de Registros: 3"));
    // A typo empties the list until the box is cleared by its button.
    QTest::keyClicks(f->BuscarTexto, "xq");
    QTest::keyClick(f->BuscarTexto, Qt::Key_Return);
    QTRY_COMPARE(mostrados(), 0);
    f->BuscarTexto->findChild<QAction*>("BuscarTextoClear")->trigger();
    QTRY_COMPARE(mostrados(), 3);
    QCOMPARE(f->BuscarTexto->text(), QString());
    // The typed text is cleaned as the stored names were.
    f->BuscarTexto->setText(QStringLiteral("muéble"));
    f->BuscarTexto->findChild<QAction*>("BuscarTextoFind")->trigger();
    QTRY_COMPARE(mostrados(), 1);
    QVERIFY(f->ListaKits->TextoMostrado(1).contains("KIT MUEBLE"));
    f->close();
    QTRY_VERIFY(f.isNull());
}

// Failed reads and saves sound as errors; "Aceptar" on a message puts the focus back in the search.
void TstKits::erroresYFoco() {
    TEntornoPrueba e;
    Prepara(e);
    TMensajes::Automatico = true;
    TMensajes::Historial.clear();
    const QString errorDatos = QStringLiteral("Error al obtener los datos, Intente de nuevo");
    const auto sonoError = [] { return !Sonidos().isEmpty() && Sonidos().last() == "Error.mp3"; };

    e.Sql("alter table Productos rename to ProductosFuera");
    QPointer<TKitsF> f = new TKitsF();
    KitsF = f;
    f->show();
    QTRY_COMPARE(UltimoMensaje(), errorDatos);
    QVERIFY(sonoError());
    f->close();
    QTRY_VERIFY(f.isNull());
    e.Sql("alter table ProductosFuera rename to Productos");

    f = new TKitsF();
    KitsF = f;
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTRY_COMPARE(f->ListaKits->Cuenta(), 1);
    e.Sql("alter table ProductosPaquetes rename to PaquetesFuera");
    TMensajes::Historial.clear();
    f->ListaKitsItemClick(0);
    QTRY_COMPARE(UltimoMensaje(), errorDatos);
    QVERIFY(sonoError());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QTRY_VERIFY(f->BuscarProducto->hasFocus());

    // A code that finds nothing sends the focus to the cart, and "Aceptar" back to the search.
    f->CargaProductosDetalle->TagString = QStringLiteral("NOEXISTE");
    f->CargaProductosDetalle->Habilita();
    QTRY_COMPARE(UltimoMensaje(),
                 QStringLiteral("No se localizaron Productos con el identificador: NOEXISTE"));
    QTRY_VERIFY(f->BuscarProducto->hasFocus());

    f->ProductoElegido(11);
    QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
    f->ProductosUsuario->setFocus();
    f->GrupoBotonSiguienteClick();
    QTRY_COMPARE(UltimoMensaje(), QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
    QVERIFY(sonoError());
    QCOMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
    QCOMPARE(f->ProductosUsuario->Cuenta(), 1);
    QTRY_VERIFY(f->BuscarProducto->hasFocus());
    delete f;
}

QTEST_MAIN(TstKits)
#include "tst_kits.moc"
