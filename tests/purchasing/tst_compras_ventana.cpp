// The purchase picker and editor driven as a user would, against a real server.
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "TiendaCompras.h"
#include "common/EmpresaInicial.h"
#include "purchasing/TComprasF.h"
#include "purchasing/TComprasModulosDiversosF.h"
#include "purchasing/TProveedoresF.h"
#include "server/Migraciones.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TDialogoTarea.h"
#include "ui/TEdicion.h"
#include "ui/TListaVista.h"
#include "ui/TVistaRegistro.h"

class TstComprasVentana : public QObject {
    Q_OBJECT

    static TComprasModulosDiversosF* Abre(int tipo) {
        ComprasModulosDiversosF = new TComprasModulosDiversosF(tipo);
        ComprasModulosDiversosF->show();
        Espera();
        return ComprasModulosDiversosF;
    }
    // VELANTRO_CAPTURAS=folder keeps a picture of the screen at that step to look at.
    static void Captura(QWidget* w, const char* nombre) {
        if (qEnvironmentVariableIsSet("VELANTRO_CAPTURAS"))
            w->grab().save(qEnvironmentVariable("VELANTRO_CAPTURAS") + "/" + nombre + ".png");
    }
    static void Busca(TComprasModulosDiversosF* v, const QString& texto) {
        v->BuscarProducto->setText(texto);
        v->BuscarProductoEnter();
        Espera();
    }

private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() {
        delete ProveedoresF;
        delete ComprasModulosDiversosF;
        delete ComprasF;
        // Every picture a screen asked for is in the resources.
        QVERIFY2(IconosFaltantes().isEmpty(), qPrintable(IconosFaltantes().join(", ")));
    }

    // The pictures the purchase screens name: the kinds, the stock marks, the pickers, the placeholder.
    void imagenesNombradas_data() {
        QTest::addColumn<QString>("nombre");
        for (const char* n : {"Hay", "NoHay", "OrdenCompra", "RecepcionMercancia", "DevolucionMercancia",
                              "Ajustes", "Gastos", "SinFoto", "Proveedor", "FormaPago", "Compartir"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void imagenesNombradas() {
        QFETCH(QString, nombre);
        const QIcon icono = IconoRecurso(nombre);
        QVERIFY(!icono.isNull());
        QVERIFY(!icono.pixmap(40, 40).toImage().isNull());
    }

    // A row without its right shows "ND" and opens nothing; a second kind while an editor is open is
    // refused naming the open one.
    void picker() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        QuorvandelF->EsAdmin = 0;
        QuorvandelF->PermisoOrdenCompra = true;
        QuorvandelF->PermisoRecepcionMercancia = true;
        ComprasF = new TComprasF();
        ComprasF->show();
        Espera();
        QCOMPARE(ComprasF->TablaTipoOperacion->Cuenta(), 5);
        QCOMPARE(ComprasF->TablaTipoOperacion->Elemento(3).Insignia, QStringLiteral("ND"));
        ComprasF->TablaTipoOperacionItemClick(3);
        Espera();
        QVERIFY(!ComprasModulosDiversosF);
        ComprasF->TablaTipoOperacionItemClick(0);
        Espera();
        QVERIFY(ComprasModulosDiversosF);
        QCOMPARE(ComprasModulosDiversosF->TipoOperacion, 0);
        ComprasF->TablaTipoOperacionItemClick(1);
        Espera();
        QCOMPARE(UltimoMensaje(), QStringLiteral("Debe cerrar el módulo de: Orden de Compra"));
        QCOMPARE(ComprasModulosDiversosF->TipoOperacion, 0);
    }

    // A purchase order of three products reaches its checkout page; the same product again raises its
    // line; without a supplier the checkout refuses; a zero cost never reaches it.
    void ordenDeTresProductos() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        TComprasModulosDiversosF* v = Abre(0);
        QCOMPARE(v->Motor().ManejoIVA, 2);
        Busca(v, "ARROZ");
        Busca(v, "7501");
        QCOMPARE(v->Motor().Detalles().RecordCount(), 1);
        QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 2.0);
        Busca(v, "FRIJOL");
        Busca(v, "ENVIO");
        QCOMPARE(v->ProductosUsuario->Cuenta(), 3);
        // Photos are off for purchases on this device: no entry carries a picture, not even the placeholder.
        for (int i = 0; i < 3; ++i)
            QVERIFY(v->ProductosUsuario->Elemento(i).Icono.isEmpty() &&
                    v->ProductosUsuario->Elemento(i).Imagen.isNull());
        // 2 × 10 + 16 % VAT, 20, 50 + 16 %
        QCOMPARE(v->TotalDocumento, TDinero::DeTexto("101.20"));
        QCOMPARE(v->ProductosUsuario->TextoPie(), QStringLiteral("Total= $101.20"));
        Captura(v, "compra-carrito");
        v->GrupoBotonSiguienteClick();
        Captura(v, "compra-cobro");
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->FinalizarTransaccion);
        QCOMPARE(v->EtiquetaSubPanelTituloForma->text(), QStringLiteral("Finalizar Transacción"));
        QVERIFY(v->FilaCheckout(1) < 0 && v->FilaCheckout(2) >= 0 && v->FilaCheckout(7) < 0);
        v->GrupoBotonSiguienteClick();
        QCOMPARE(UltimoMensaje(), QStringLiteral("Debe Seleccionar un Proveedor por Default"));

        v->BotonAnteriorClick();
        Espera();
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->CarritoCompra);
        v->Motor().CambiaPrecio(2, TDinero()); // refused: a cost must be above 0
        v->Motor().Detalles().BuscaProducto(2)->PCompra = 0;
        v->GrupoBotonSiguienteClick();
        QCOMPARE(UltimoMensaje(), QStringLiteral("Hay productos con Costo Cero, No podrá continuar"));
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->CarritoCompra);
    }

    // A receipt loaded from an order takes its supplier and lines, stores on credit under the
    // supplier's limit, marks the order and resets to an empty cart without a supplier.
    void recibeOrdenYGuarda() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        TiendaCompras::OrdenAbierta(env);
        TComprasModulosDiversosF* v = Abre(1);
        v->MenuLateralClick(v->BotonRecibirOrdenCompra);
        Espera();
        QCOMPARE(v->ListaOrdenesCompra->Cuenta(), 1);
        QCOMPARE(v->ListaOrdenesCompra->TextoPie(), QStringLiteral("Número de Órdenes: 1"));
        v->ListaOrdenesCompraItemClick(0);
        Espera();
        QCOMPARE(v->Proveedor().ID, 5);
        QCOMPARE(v->EtiquetaNombreProveedor->text(), QStringLiteral("ABARROTES DEL NORTE"));
        QCOMPARE(v->Motor().Detalles().Renglon(0).Cantidad, 3.0);
        QCOMPARE(v->TotalDocumento, TDinero(30)); // FRIJOL has no VAT

        v->GrupoBotonSiguienteClick();
        v->TablaFinalizarTransaccion->PulsaFila(v->FilaCheckout(1));
        v->PlazoPago->setText("30");
        v->PlazoPagoChange();
        v->GrupoBotonSiguienteClick();
        v->FinalizarOperacion->EstableceRadio(202);
        v->FinalizarOperacionDialogButtonClick(100);
        Espera();
        QCOMPARE(env.Valor("Select pagada || ',' || saldoPendiente || ',' || plazoPago From OrdenCompra")
                     .toString(),
                 QString("0,30.0,30"));
        QCOMPARE(env.Valor("Select consolidada From Requisicion Where folio = 12").toInt(), 1);
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 6.0);
        QCOMPARE(v->ProductosUsuario->Cuenta(), 0);
        QCOMPARE(v->ProductosUsuario->TextoPie(), QStringLiteral("Total= $0.00"));
        QCOMPARE(v->Proveedor().ID, 0);
        QVERIFY(v->EtiquetaNombreProveedor->text().isEmpty());
        QCOMPARE(v->OrdenCompraRecibida, 0);
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->CarritoCompra);
        QCOMPARE(QuorvandelF->LeeEntero("IndiceFinalizarTransaccion", -1), 202);
    }

    // The global discount needs its right when it is applied, not only to show its button.
    void descuentoGlobalSinDerecho() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        QuorvandelF->EsAdmin = 0;
        QuorvandelF->PermisoOrdenCompra = true;
        TComprasModulosDiversosF* v = Abre(0);
        Busca(v, "FRIJOL");
        QCOMPARE(v->TotalDocumento, TDinero(20));
        v->MenuLateralClick(v->BotonDescuentoGlobal);
        QCOMPARE(UltimoMensaje(), QStringLiteral("No tiene permiso para aplicar descuentos"));
        v->CantidadDescuentoGlobal->setText("50");
        v->PreguntaDescuentoGlobalDialogButtonClick(100);
        QCOMPARE(UltimoMensaje(), QStringLiteral("No tiene permiso para aplicar descuentos"));
        QCOMPARE(v->TotalDocumento, TDinero(20));
        QuorvandelF->EsAdmin = 1;
        v->PreguntaDescuentoGlobalDialogButtonClick(100);
        QCOMPARE(v->TotalDocumento, TDinero(10));
    }

    // A company set up as the first company is (its peso, and its configuration pointed at it): a user
    // who is not an administrator receives an order without typing a rate.
    void recibeOrdenSinAdministrador() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql(QString::fromStdString(EmpresaInicial::MonedaPeso(1)));
        env.Sql(QString::fromStdString(EmpresaInicial::UnidadPieza(1)));
        for (const velantro::Migracion& m : velantro::MigracionesEmbebidas())
            if (m.numero == 20)
                for (QString paso : QString::fromStdString(m.sql).split(";\n")) {
                    QStringList lineas;
                    for (const QString& l : paso.split('\n'))
                        if (!l.trimmed().startsWith("--"))
                            lineas << l;
                    paso = lineas.join('\n').trimmed();
                    if (!paso.isEmpty())
                        env.Sql(paso);
                }
        QVERIFY(env.Valor("Select monedaIDRM From Configura Where empresaID = 1").toInt() > 0);
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (5, 1, 'ABARROTES DEL NORTE')");
        env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, unidad, moneda, Existencia, "
                "manejaInventarios, pCompra, porcentajeImpuesto, activo) Values "
                "(2, 1, 'P2', 'FRIJOL', (Select min(id) From Unidades), 1, 3, 1, 10, 0, 1)");
        env.Sql(
            "Insert Into Requisicion (empresaID, folio, fecha, proveedor, moneda, cancelada, consolidada, "
            "totalRequisicion) Values (1, 12, '2026-03-04', 5, 1, 0, 0, 30)");
        env.Sql(
            "Insert Into RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, costo) "
            "Values (12, 12, 'P2', 1, 3, 1, 10)");
        QuorvandelF->EsAdmin = 0;
        QuorvandelF->PermisoRecepcionMercancia = true;
        TComprasModulosDiversosF* v = Abre(1);
        v->MenuLateralClick(v->BotonRecibirOrdenCompra);
        Espera();
        v->ListaOrdenesCompraItemClick(0);
        Espera();
        QCOMPARE(v->TotalDocumento, TDinero(30));
        v->GrupoBotonSiguienteClick();
        QCOMPARE(v->PaginadorDatos->currentWidget(), v->FinalizarTransaccion);
        QCOMPARE(v->TablaFinalizarTransaccion->Fila(v->FilaCheckout(3)).Description, QStringLiteral("$1.00"));
        v->GrupoBotonSiguienteClick();
        v->FinalizarOperacion->EstableceRadio(202);
        v->FinalizarOperacionDialogButtonClick(100);
        Espera();
        QCOMPARE(env.Valor("Select count(*) || ',' || tipoCambio From OrdenCompra").toString(),
                 QString("1,1.0"));
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 2").toDouble(), 6.0);
    }

    // A document's rate is its currency's: after a receipt in dollars at a typed rate, the next receipt
    // goes back to pesos at the peso's rate, and its payable is not converted by the dollar's rate.
    void recepcionTrasDocumentoEnDolares() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        env.Sql(
            "Insert Into Requisicion (empresaID, folio, fecha, proveedor, moneda, cancelada, consolidada, "
            "totalRequisicion) Values (1, 12, '2026-03-04', 5, 1, 0, 0, 30), (1, 13, '2026-03-05', 5, 1, 0, "
            "0, 20)");
        env.Sql("Insert Into RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, "
                "costo) Values (12, 12, 'P2', 1, 3, 1, 10), (13, 13, 'P2', 1, 2, 1, 10)");
        TComprasModulosDiversosF* v = Abre(1);
        auto recibe = [&](int orden, bool enDolares) {
            v->MenuLateralClick(v->BotonRecibirOrdenCompra);
            Espera();
            int fila = -1;
            for (int i = 0; i < v->ListaOrdenesCompra->Cuenta(); ++i)
                if (v->ListaOrdenesCompra->Elemento(i).Tag == orden)
                    fila = i;
            QVERIFY(fila >= 0);
            v->ListaOrdenesCompraItemClick(fila);
            Espera();
            v->GrupoBotonSiguienteClick();
            QCOMPARE(v->PaginadorDatos->currentWidget(), v->FinalizarTransaccion);
            if (enDolares) {
                v->ListaMonedaItemClick(1);
                v->TipoCambio->setText("17.25");
                v->TipoCambioChange();
            } else {
                QCOMPARE(v->TipoCambio->text(), QStringLiteral("1"));
            }
            v->GrupoBotonSiguienteClick();
            v->FinalizarOperacion->EstableceRadio(202);
            v->FinalizarOperacionDialogButtonClick(100);
            Espera();
        };
        recibe(12, true);
        QCOMPARE(env.Valor("Select count(*) From OrdenCompra").toInt(), 1);
        recibe(13, false);
        QCOMPARE(env.Valor("Select group_concat(moneda || '@' || tipoCambio, ' ') From (Select * From "
                           "OrdenCompra Order By folio)")
                     .toString(),
                 QString("2@17.25 1@1.0"));
    }

    // An adjustment goes from its checkout to the finish question without supplier or currency, and
    // stores the direction chosen with "¿Es Entrada?".
    void ajuste() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TiendaCompras::Llena(env);
        TComprasModulosDiversosF* v = Abre(3);
        QVERIFY(!v->BotonSeleccionaProveedor->isVisibleTo(v->MenuLateral) &&
                !v->EtiquetaNombreProveedor->isVisibleTo(v));
        Busca(v, "QUESO");
        v->GrupoBotonSiguienteClick();
        const int entrada = v->FilaCheckout(7);
        QVERIFY(entrada >= 0 && v->FilaCheckout(2) < 0);
        v->TablaFinalizarTransaccion->PulsaFila(entrada);
        QCOMPARE(v->TablaFinalizarTransaccion->Fila(entrada).Description, QStringLiteral("SÍ"));
        v->GrupoBotonSiguienteClick();
        v->FinalizarOperacion->EstableceRadio(202);
        v->FinalizarOperacionDialogButtonClick(100);
        Espera();
        QCOMPARE(env.Valor("Select Existencia From Productos Where ID = 4").toDouble(), 9.0);
        QCOMPARE(env.Valor("Select esAjusteEntrada From AjusteProductos").toInt(), 1);
    }
};

QTEST_MAIN(TstComprasVentana)
#include "tst_compras_ventana.moc"
