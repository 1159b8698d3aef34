#include <QFile>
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
#include "TEntornoPrueba.h"
#include "VentanaPrueba.h"
#include "core/session/TContextoSesion.h"
#include "quotes/TCotizacionesF.h"
#include "ui/TGrupoKioskoPV.h"
#include "ui/TListaVista.h"
#include "ui/TMensajes.h"
#include "ui/TVisorFotosF.h"

namespace {

// A shop quoting in tax mode 2 without quoting beyond stock: the line MUEBLES with MESA (116, stock 2)
// and SILLA (50), the default quote customer 10 and currency 1.
void Prepara(TEntornoPrueba& e) {
    QVERIFY2(e.Listo(), qPrintable(e.Error()));
    e.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
          "Values (1, 1, 'PESO', 'MXN', 1, 1)");
    e.Sql(
        "Update Configura Set desglosaCot = 2, monedaIDCot = 1, clienteDefaultCot = 10 Where empresaID = 1");
    e.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PZA')");
    e.Sql("Insert Into Lineas (ID, empresaID, linea, padre) Values (1, 1, 'MUEBLES', 0)");
    e.Sql("Insert Into Productos (ID, empresaID, linea, Clave, producto, unidad, moneda, precio, precio2, "
          "porcentajeImpuesto, Existencia, manejaInventarios, MostrarKioskoPV, activo) Values "
          "(1, 1, 1, 'P1', 'MESA', 1, 1, 116, 110, 16, 2, 1, 1, 1), "
          "(2, 1, 1, 'P2', 'SILLA', 1, 1, 50, 45, 16, 10, 1, 1, 1)");
    e.Sql("Insert Into Clientes (Id, empresaID, nombre, precioVenta) Values (10, 1, 'JUAN PEREZ', 1)");
}

QString Preferencia(const QString& clave) {
    return Sesion()->ArchivoINI->ReadString(clave, Sesion()->NombreIdentificadorINI,
                                            QStringLiteral("<falta>"));
}

TCotizacionesF* Abre(int numero = 1) {
    return AbreVentana<TCotizacionesF>(numero);
}

} // namespace

// The quote window as a user drives it, over the real server.
class TstCotizacionesVentana : public QObject {
    Q_OBJECT
private slots:
    void init() { RespuestasAutomaticas(); }
    void cleanup() {
        for (TCotizacionesF* v : TCotizacionesF::Ventanas())
            delete v;
    }

    // A pick from a search's results adds the product and stays on the results, for the next pick.
    void eleccionDesdeResultados() {
        TEntornoPrueba env;
        Prepara(env);
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        f->BuscarProducto->setText("A"); // MESA and SILLA
        f->BuscarProductoKeyDown();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
        QTRY_COMPARE(f->Productos->Cuenta(), 2);
        for (int i = 0; i < 2; ++i) {
            f->Productos->Selecciona(i);
            f->ProductosItemClick(i);
            QTRY_COMPARE(f->Motor().Detalles().RecordCount(), i + 1);
            QCOMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductos);
            QCOMPARE(f->Productos->Cuenta(), 2);
        }
    }

    // From a tile and a search to a discounted line, through checkout to a stored quote.
    void cotizaYAlmacena() {
        TEntornoPrueba env;
        Prepara(env);
        Sesion()->PermiteCotizarSinExistencia = false;
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        // A first run writes the quote keys with their defaults.
        QCOMPARE(Preferencia("PlantillaCotizacion"), QString());
        QCOMPARE(Preferencia("IndiceFinalizarTransaccion"), QString("-1"));
        QCOMPARE(Preferencia("NumeroCopiasCotizacion"), QString("1"));
        QCOMPARE(Preferencia("KioskoPVRenglones"), QString("3"));
        {
            // ... and saves them: they are in the file, not only in memory.
            QFile archivo(Sesion()->ArchivoINI->FileName());
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(archivo.readAll());
            for (const char* clave : {"PlantillaCotizacion", "PapelContinuoCotizacion",
                                      "IndiceFinalizarTransaccion", "NumeroCopiasCotizacion"})
                QVERIFY2(texto.contains(QLatin1String(clave)), clave);
        }
        QCOMPARE(f->Motor().ManejoIVA, 2);
        QCOMPARE(f->DatosClienteSeleccionado.ID, 10);

        QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
        f->GrupoKioskoPV->KioskoProductosItemClick(0); // MUEBLES: its products
        QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(1));
        QCOMPARE(f->GrupoKioskoPV->Menu().Cuadros()[1].Badge, QString("$134.56"));
        f->GrupoKioskoPV->KioskoProductosItemClick(1); // MESA
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        f->GrupoKioskoPV->KioskoProductosItemClick(1);
        QTRY_COMPARE(f->Motor().Detalles().Renglon(0).Cantidad, TDinero(2));
        // Stock 2: the third is refused.
        f->GrupoKioskoPV->KioskoProductosItemClick(1);
        QTRY_VERIFY(TMensajes::Historial.contains("No se permite cotizar SIN existencias"));
        QCOMPARE(f->Motor().Detalles().Renglon(0).Cantidad, 2.0);

        f->BuscarProducto->setText("SILLA");
        f->BuscarProductoKeyDown();
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 2);

        // The line's discount on the product page.
        f->ProductosUsuarioItemAccessoryClick(0);
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->ConsultaProductosDetalles);
        {
            // A touch on the page's photo opens the photo viewer for the page's product.
            QVERIFY(!VisorFotosF);
            QTest::mouseClick(f->ImagenProducto, Qt::LeftButton);
            QTRY_VERIFY(VisorFotosF);
            delete VisorFotosF;
        }
        f->DatosGeneralesProductoItemClick(10);
        f->Descuento->setText("10");
        f->DescuentoChange();
        QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, 10.0);
        // 2 × 116 × 1.16 less 10 %, and 50 × 1.16.
        QCOMPARE(f->EtiquetaTotalVenta->text(), QString("Total= $300.21"));
        f->BotonAnteriorClick();
        QTRY_COMPARE(f->PaginadorDatos->currentWidget(), f->CarritoCompra);
        if (qEnvironmentVariableIsSet("COTIZACION_PNG"))
            f->grab().save(qEnvironmentVariable("COTIZACION_PNG") + "/carrito.png");

        f->GrupoBotonSiguienteClick();
        QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
        QCOMPARE(
            f->TablaFinalizarTransaccion->item(TCotizacionesF::RenglonCobro(TCotizacionesF::FIva), 1)->text(),
            QString("$41.41"));
        // The three groups captioned over their rows.
        const auto grupo = [f](int fila) {
            return f->TablaFinalizarTransaccion->item(TCotizacionesF::RenglonCobro(fila) - 1, 0)->text();
        };
        QCOMPARE(grupo(TCotizacionesF::FVigencia), QString("Especifique Datos Finales"));
        QCOMPARE(grupo(TCotizacionesF::FCopias), QString::fromUtf8("Parámetros de Impresión"));
        QCOMPARE(grupo(TCotizacionesF::FImporte), QString::fromUtf8("Resumen de Operación"));
        if (qEnvironmentVariableIsSet("COTIZACION_PNG"))
            f->grab().save(qEnvironmentVariable("COTIZACION_PNG") + "/cobro.png");
        f->RadioFinalizarOperacion = 2; // "Almacenar Únicamente"
        f->GrupoBotonSiguienteClick();
        QTRY_COMPARE(env.Valor("Select Count(*) From Cotizacion").toInt(), 1);
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
        QCOMPARE(Preferencia("IndiceFinalizarTransaccion"), QString("202"));
        QCOMPARE(env.Valor("Select totalCotizacion From Cotizacion").toDouble(), 300.21);
        QCOMPARE(env.Valor("Select cliente From Cotizacion").toInt(), 10);
        QCOMPARE(env.Valor("Select descuento From CotizacionDetalle Where producto = 1").toDouble(), 10.0);
    }

    // The global discount takes 0 to 100; anything else is refused with the line discount's message.
    void descuentoGlobal_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("descuento"); // -1: refused
        QTest::newRow("dentro") << "25" << 25.0;
        QTest::newRow("cien") << "100" << 100.0;
        QTest::newRow("sobre cien") << "100.5" << -1.0;
        QTest::newRow("ilegible") << "1.2.3" << -1.0;
    }
    void descuentoGlobal() {
        QFETCH(QString, texto);
        QFETCH(double, descuento);
        TEntornoPrueba env;
        Prepara(env);
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        f->BuscarProducto->setText("SILLA");
        f->BuscarProductoKeyDown();
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        f->CantidadDescuentoGlobal->setText(texto);
        f->PreguntaDescuentoGlobalDialogButtonClick(100);
        const bool refusado = descuento < 0;
        QCOMPARE(TMensajes::Historial.contains("El descuento debe estar entre 0 y 100 %"), refusado);
        QCOMPARE(f->Motor().Detalles().Renglon(0).Descuento, refusado ? 0.0 : descuento);
    }

    // The rate and the salesperson are checked when applied, not only by the rows a user cannot open.
    void derechosAlAplicar() {
        TEntornoPrueba env;
        Prepara(env);
        env.Sql(
            "Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioVenta, multiplica) "
            "Values (2, 1, 'DOLAR', 'USD', 18, 1)");
        env.Sql(
            "Insert Into Usuarios (usuarioID, nombre, nUsuario, esAdmin, activo) Values (2, 'BETO', 'beto', "
            "0, 1)");
        env.Sql("Insert Into UsuariosEmpresa (usuarioID, empresaID) Values (2, 1)");
        Sesion()->EsAdmin = 0;
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        f->BuscarProducto->setText("SILLA");
        f->BuscarProductoKeyDown();
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        f->GrupoBotonSiguienteClick();
        QCOMPARE(f->PaginadorDatos->currentWidget(), f->FinalizarTransaccion);
        QVERIFY(f->TablaFinalizarTransaccion->isRowHidden(
            TCotizacionesF::RenglonCobro(TCotizacionesF::FVendedor)));
        const int vendedor = f->ListaUsuarios->currentRow();
        QVERIFY(vendedor >= 0);
        QCOMPARE(f->ListaUsuarios->count(), 2);
        f->ListaUsuariosItemClick(1 - vendedor);
        QCOMPARE(f->ListaUsuarios->currentRow(), vendedor);
        f->TipoCambio->setText("20");
        f->TipoCambioChange();
        QCOMPARE(f->Motor().MonedaDocumento().TipoCambio, TDinero(1));
        Sesion()->EsAdmin = 1;
        f->ListaUsuariosItemClick(1 - vendedor);
        QCOMPARE(f->ListaUsuarios->currentRow(), 1 - vendedor);
        f->TipoCambio->setText("20");
        f->TipoCambioChange();
        QCOMPARE(f->Motor().MonedaDocumento().TipoCambio, TDinero(20));
    }

    // "Aceptar" in the message dialog takes the user back to the product search.
    void mensajeDevuelveLaBusqueda() {
        TEntornoPrueba env;
        Prepara(env);
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->VentaEnEspera->setFocus();
        QTRY_VERIFY(f->VentaEnEspera->hasFocus());
        f->MuestraMensaje(QStringLiteral("No hay datos por mostrar"));
        QTRY_VERIFY(f->BuscarProducto->hasFocus());
    }

    // The tile panel turns right, bottom, left, top and back, storing the new side's sizes; its header
    // buttons bring it back to the stored height; at the window's own size no tile cuts a name.
    void panelDeMosaicos() {
        TEntornoPrueba env;
        Prepara(env);
        env.Sql("Update Productos Set producto = 'ACEITE VEGETAL 1 L' Where ID = 1");
        env.Sql("Update Productos Set producto = 'AZUCAR ESTANDAR 1 KG' Where ID = 2");
        TCotizacionesF* f = Abre();
        f->resize(420, 748);
        QTRY_VERIFY(f->Iniciada());
        QCOMPARE(f->Divisor->indexOf(f->GrupoKioskoPV), 1);
        const int pantalla = f->screen()->geometry().width();
        struct Paso {
            const char* posicion;
            int ancho;
            int indice;
            Qt::Orientation orientacion;
        };
        const Paso pasos[] = {{"1", pantalla, 1, Qt::Vertical},
                              {"2", 210, 0, Qt::Horizontal},
                              {"3", pantalla, 0, Qt::Vertical},
                              {"0", 210, 1, Qt::Horizontal}};
        for (const Paso& p : pasos) {
            f->PosicionKioskoClick();
            QCOMPARE(Preferencia("KioskoPVPosicion"), QString(p.posicion));
            QCOMPARE(Preferencia("KioskoPVDivisor"), QString(p.posicion));
            QCOMPARE(Preferencia("KioskoPVAncho"), QString::number(p.ancho));
            // Across the window 210 high; down a side, as high as the panel stands there.
            const int alto = p.orientacion == Qt::Vertical ? 210 : f->Divisor->height();
            QCOMPARE(Preferencia("KioskoPVAlto"), QString::number(alto));
            QCOMPARE(f->Divisor->indexOf(f->GrupoKioskoPV), p.indice);
            QCOMPARE(f->Divisor->orientation(), p.orientacion);
        }
        // Moving the splitter writes the panel's own width and height, both.
        f->show();
        QCoreApplication::processEvents();
        f->Divisor->setSizes({f->Divisor->width() - 250, 250});
        QCoreApplication::processEvents();
        f->DivisorSplitterMoved();
        QCOMPARE(Preferencia("KioskoPVAncho"), QString::number(f->GrupoKioskoPV->width()));
        QCOMPARE(Preferencia("KioskoPVAlto"), QString::number(f->GrupoKioskoPV->height()));
        QVERIFY(f->GrupoKioskoPV->height() > 210);

        f->PosicionKioskoClick(); // bottom: the header buttons set its height
        QCoreApplication::processEvents();
        f->Divisor->setSizes({500, 80});
        f->GrupoKioskoPVHeaderDropDownButtonClick();
        QVERIFY(f->GrupoKioskoPV->GrupoConfiguracionKiosko->isVisibleTo(f->GrupoKioskoPV));
        QCOMPARE(f->Divisor->sizes().at(1), 210);
        f->Divisor->setSizes({500, 80});
        f->GrupoKioskoPVHeaderExpandButtonClick();
        QVERIFY(!f->GrupoKioskoPV->GrupoConfiguracionKiosko->isVisibleTo(f->GrupoKioskoPV));
        QCOMPARE(f->Divisor->sizes().at(1), 210);
        for (int i = 0; i < 3; ++i)
            f->PosicionKioskoClick();

        QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(0));
        f->GrupoKioskoPV->KioskoProductosItemClick(0);
        QTRY_VERIFY(f->GrupoKioskoPV->CuadroEn(2));
        QCoreApplication::processEvents();
        if (qEnvironmentVariableIsSet("COTIZACION_PNG"))
            f->grab().save(qEnvironmentVariable("COTIZACION_PNG") + "/mosaicos.png");
        const QString falla = RevisaTitulosCuadros(f->GrupoKioskoPV);
        QVERIFY2(falla.isEmpty(), qPrintable(falla));
        QCOMPARE(f->width(), 420);
    }

    // Back with products asks first; windows on hold number from the highest open.
    void salidaYEspera() {
        TEntornoPrueba env;
        Prepara(env);
        QPointer<TCotizacionesF> f = Abre();
        QTRY_VERIFY(f->Iniciada());
        f->BuscarProducto->setText("SILLA");
        f->BuscarProductoKeyDown();
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        TMensajes::RespuestaAutomatica = 101;
        f->BotonAnteriorClick();
        QVERIFY(TMensajes::Historial.contains(" Aún así desea salir?"));
        QCOMPARE(f->ProductosUsuario->Cuenta(), 1);

        // One window: a second opens at once.
        f->GrupoVentaEsperaClick();
        QCOMPARE(TCotizacionesF::Ventanas().size(), 2);
        QCOMPARE(TCotizacionesF::Ventanas().last()->ManejadorVentana, 2);
        // Two: the dialog lists the other, and "Cotización Nueva" opens window 3.
        TMensajes::RespuestaAutomatica = 102;
        f->GrupoVentaEsperaClick();
        QCOMPARE(f->OpcionesCotizacionEnEspera, QStringList{"Cotización 2"});
        QTRY_COMPARE(TCotizacionesF::Ventanas().size(), 3);
        QCOMPARE(TCotizacionesF::Ventanas().last()->windowTitle(), QString("Cotización 3"));
        // "Aceptar" without a choice.
        TMensajes::RespuestaAutomatica = 100;
        f->RadioCotizacionEnEspera = -1;
        f->GrupoVentaEsperaClick();
        QVERIFY(TMensajes::Historial.contains("Debe seleccionar una Opción"));

        TMensajes::RespuestaAutomatica = 100;
        f->BotonAnteriorClick(); // "Aceptar": the quote goes and the window closes
        QTRY_VERIFY(f.isNull());
    }

    // An edit stores under the loaded folio; an edit whose picker never answered stores a new quote.
    void edicion() {
        TEntornoPrueba env;
        Prepara(env);
        TCotizacionesF::AbreCotizaciones = [](TCotizacionesF*) { return true; };
        TCotizacionesF* f = Abre();
        QTRY_VERIFY(f->Iniciada());
        auto almacena = [&](int cuantas) {
            f->BuscarProducto->setText("SILLA");
            f->BuscarProductoKeyDown();
            QTRY_VERIFY(f->ProductosUsuario->Cuenta() > 0);
            f->GrupoBotonSiguienteClick();
            f->RadioFinalizarOperacion = 2;
            f->GrupoBotonSiguienteClick();
            QTRY_COMPARE(env.Valor("Select Count(*) From Cotizacion").toInt(), cuantas);
            QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 0);
        };
        almacena(1);
        f->ListaOpcionesMenuLateralItemClick(6); // edit, and the picker closed unchosen
        QCOMPARE(f->ModoCarga(), 6);
        QTRY_COMPARE(f->ReiniciarVentas->isActive(), false);
        almacena(2);
        QCOMPARE(env.Valor("Select Max(folio) From Cotizacion").toInt(), 2);

        f->ListaOpcionesMenuLateralItemClick(6);
        QTRY_COMPARE(f->ReiniciarVentas->isActive(), false);
        env.Sql("Update CotizacionDetalle Set nota = ' sin armar ' Where cotizacion = 1");
        f->EntregaDocumento({1, QStringLiteral("1"), 101});
        QTRY_COMPARE(f->ProductosUsuario->Cuenta(), 1);
        // A loaded line's entry shows its note as a new entry does: in capitals, without blanks around.
        QVERIFY2(f->ProductosUsuario->Elemento(0).Texto.startsWith("SILLA SIN ARMAR<br>"),
                 qPrintable(f->ProductosUsuario->Elemento(0).Texto));
        QCOMPARE(f->FolioEditado(), 1);
        QCOMPARE(f->EtiquetaNombreCliente->text(), QString("JUAN PEREZ"));
        f->GrupoBotonSiguienteClick();
        f->GrupoBotonSiguienteClick();
        QTRY_COMPARE(f->ModoCarga(), 5);
        QCOMPARE(env.Valor("Select Count(*) From Cotizacion").toInt(), 2);
        QCOMPARE(env.Valor("Select Count(*) From CotizacionDetalle Where cotizacion = 1").toInt(), 1);
        QCOMPARE(env.Valor("Select Max(folio) From Cotizacion").toInt(), 2);
        TCotizacionesF::AbreCotizaciones = nullptr;
    }
};

QTEST_MAIN(TstCotizacionesVentana)
#include "tst_cotizaciones_ventana.moc"
