// Leaving a screen whose store got no answer, over the real server behind a relay that loses the answer:
// the screen settles the store before it lets the work go. The server answers: the user is told whether
// it was stored, and it is there once. The server still does not answer: the user is asked, naming what
// is unknown, and the screen stays unless told to go.
#include <QPointer>
#include <QtTest>
#include <functional>

#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "admin/TMonedasEditaF.h"
#include "catalogue/TClientesEditaF.h"
#include "core/data/TModuloDeDatos.h"
#include "purchasing/TGastosF.h"
#include "sales/TCajaChicaF.h"
#include "shell/TRegistroPantallas.h"
#include "tests/catalogue/Ayudas.h"
#include "ui/TListaSeleccion.h"
#include "ui/TVistaRegistro.h"

namespace {

enum Pantalla { EditorCliente, CajaDeEfectivo, Gasto };
enum Desenlace { Guardado, NoGuardado, SinServidor };
enum Salida { Cierre, Atras, CierreSesion };

// A screen with its work typed in, ready to store.
struct TCaso {
    QPointer<TFormaBase> Forma;
    std::function<void()> Guarda;
    QString Cuenta;       // counts what the store leaves
    QString Clase;        // how the messages name it
    QString Registrado;   // "registrado" or "registrada"
    bool ConFolio = true; // the stored message gives its folio
};

TCaso Abre(TEntornoPrueba& env, Pantalla p) {
    TCaso c;
    switch (p) {
    case EditorCliente: {
        auto* e = new TClientesEditaF();
        e->show();
        Espera();
        EscribeFila(e, TClientesEditaF::FilaNombre, "rosa diaz");
        c.Forma = e;
        c.Guarda = [e] { e->BotonSiguienteClick(); };
        c.Cuenta = "Select Count(*) From Clientes Where nombre = 'ROSA DIAZ'";
        c.Clase = "registro";
        c.Registrado = "registrado";
        c.ConFolio = false;
        break;
    }
    case CajaDeEfectivo: {
        auto* f = new TCajaChicaF();
        f->show();
        f->TablaCajaChica->PulsaFila(0);
        f->CantidadCajaChica->setText("150");
        f->CantidadCajaChicaChange();
        f->TablaCajaChica->PulsaFila(1);
        f->NotaCajaChica->setText("cambio");
        f->NotaCajaChicaChange();
        c.Forma = f;
        c.Guarda = [f] { f->BotonSiguienteClick(); };
        c.Cuenta = "Select Count(*) From FlujoEfectivo";
        c.Clase = "movimiento de caja chica";
        c.Registrado = "registrado";
        break;
    }
    case Gasto: {
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta) Values "
                "(1, 1, 'PESO', 1, 1)");
        env.Sql("Delete From FEMetodosPago");
        env.Sql("Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT) Values (3, 1, "
                "'EFECTIVO', '01')");
        env.Sql("Insert Into Proveedores (id, empresaID, nombre) Values (9, 1, 'DISTRIBUIDORA')");
        auto* f = new TGastosF();
        f->show();
        [&] { QTRY_COMPARE(f->TablaGastos->Fila(2).Description, QString("PESO")); }();
        f->ListaItemClick(f->ListaProveedor, 0);
        f->ListaItemClick(f->ListaFormaPago, 0);
        f->Importe->setText("150");
        f->ImporteChange();
        c.Forma = f;
        c.Guarda = [f] { f->BotonSiguienteClick(); };
        c.Cuenta = "Select Count(*) From Gastos";
        c.Clase = "gasto";
        c.Registrado = "registrado";
        break;
    }
    }
    return c;
}

void Sal(TFormaBase* f, Salida s) {
    switch (s) {
    case Cierre:
        f->BotonCerrarVentanaClick();
        break;
    case Atras: {
        // The back key: the screen's own back path, which ends in close().
        QKeyEvent tecla(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &tecla);
        break;
    }
    case CierreSesion:
        RegistroPantallas::CierraTodas();
        break;
    }
    QTest::qWait(20); // a back path's close waits for its settling outside the close
    Espera();
}

} // namespace

class TstSalidaIncierta : public QObject {
    Q_OBJECT

private slots:
    void init() {
        TMensajes::Automatico = true;
        TMensajes::RespuestaAutomatica = 100;
        TMensajes::Historial.clear();
    }

    void salidaTrasRespuestaPerdida_data() {
        QTest::addColumn<int>("pantalla");
        QTest::addColumn<int>("desenlace");
        QTest::addColumn<int>("salida");
        const char* pantallas[] = {"cliente", "caja chica", "gasto"};
        const char* desenlaces[] = {"guardado", "no guardado", "sin servidor"};
        const char* salidas[] = {"cierre", "atrás", "cierre de sesión"};
        for (int p = 0; p < 3; ++p)
            for (int d = 0; d < 3; ++d)
                for (int s = 0; s < 3; ++s)
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1, %2, %3").arg(pantallas[p], desenlaces[d], salidas[s])))
                        << p << d << s;
    }
    void salidaTrasRespuestaPerdida() {
        QFETCH(int, pantalla);
        QFETCH(int, desenlace);
        QFETCH(int, salida);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("Update Configura Set FolioGasto = 7");
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        relevo.Desvia(*ModuloDeDatos->ConexionBD);
        TCaso c = Abre(env, Pantalla(pantalla));
        QVERIFY(c.Forma);
        if (desenlace == NoGuardado)
            env.Sql("Create Trigger FallaDePrueba Before Insert On TokensDocumentos Begin "
                    "Select Raise(Abort, 'falla de prueba'); End");

        relevo.RetieneRespuestas(true);
        TMensajes::Historial.clear();
        c.Guarda();
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
        Espera();
        QVERIFY2(UltimoMensaje().contains("Verifique si se realizó") ||
                     UltimoMensaje().contains("pudo quedar registrado"),
                 qPrintable(UltimoMensaje()));
        QVERIFY(c.Forma);
        relevo.RetieneRespuestas(false);
        if (desenlace == NoGuardado)
            env.Sql("Drop Trigger FallaDePrueba");
        const int esperado = desenlace == NoGuardado ? 0 : 1;
        QCOMPARE(env.Valor(c.Cuenta).toInt(), esperado);

        const QString anterior = QStringLiteral("%1 anterior").arg(c.Clase);
        if (desenlace == SinServidor) {
            // Asked, and "Cancelar": the screen stays with its work, the store still unknown. (No server
            // at all: a look-up held by a stalled one would keep its lock until its stream expires.)
            TConexionBD& conexion = *ModuloDeDatos->ConexionBD;
            const QString uri = conexion.ServerUri;
            conexion.SetConnected(false);
            conexion.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
            TMensajes::Historial.clear();
            TMensajes::RespuestaAutomatica = 101;
            Sal(c.Forma, Salida(salida));
            QVERIFY(c.Forma);
            QVERIFY(c.Forma->HayIncierto());
            QCOMPARE(TMensajes::Historial.size(), 1);
            QCOMPARE(UltimoMensaje(), QStringLiteral("El servidor aún no responde: no se sabe si el %1 "
                                                     "quedó %2. Si sale, verifique si se realizó antes de "
                                                     "repetirla. ¿Aún así desea salir?")
                                          .arg(anterior, c.Registrado));
            conexion.SetConnected(false);
            conexion.ServerUri = uri;
            conexion.SetConnected(true);
            TMensajes::RespuestaAutomatica = 100;
        }

        TMensajes::Historial.clear();
        Sal(c.Forma, Salida(salida));
        QVERIFY2(!c.Forma, qPrintable(TMensajes::Historial.join(" | ")));
        QVERIFY(!TMensajes::Historial.isEmpty());
        const QString dicho = TMensajes::Historial.first();
        if (esperado == 1) {
            QVERIFY2(dicho.startsWith(QStringLiteral("El %1 sí quedó %2").arg(anterior, c.Registrado)),
                     qPrintable(dicho));
            if (c.ConFolio)
                QVERIFY2(dicho.contains("con el folio"), qPrintable(dicho));
        } else {
            QCOMPARE(dicho, QStringLiteral("El %1 no quedó %2").arg(anterior, c.Registrado));
        }
        QCOMPARE(env.Valor(c.Cuenta).toInt(), esperado);
        QCOMPARE(env.Valor("Select Count(*) From TokensDocumentos").toInt(), esperado);
    }

    // The server still does not answer and the user lets the work go: the screen closes, and the store
    // the server did is there once (nothing else was sent).
    void sinServidorElUsuarioSale() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        relevo.Desvia(*ModuloDeDatos->ConexionBD);
        TCaso c = Abre(env, CajaDeEfectivo);
        relevo.RetieneRespuestas(true);
        c.Guarda();
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
        QCOMPARE(
            UltimoMensaje(),
            QStringLiteral("Error al Registrar la transacción. Verifique si se realizó antes de repetirla"));
        relevo.RetieneRespuestas(false);
        relevo.RetieneSolicitudes(true);
        TMensajes::Historial.clear();
        Sal(c.Forma, Cierre);
        QVERIFY(!c.Forma);
        QCOMPARE(TMensajes::Historial.size(), 1);
        QVERIFY(UltimoMensaje().contains("no se sabe si el movimiento de caja chica anterior quedó"));
        relevo.RetieneSolicitudes(false);
        QCOMPARE(env.Valor("Select Count(*) From FlujoEfectivo").toInt(), 1);
    }

    // A change whose answer was lost is stored; the user changes the row again and saves: what is on
    // screen is stored over it, not left at what the lost attempt sent.
    void cambioTrasRespuestaPerdida_data() {
        QTest::addColumn<bool>("otraVez"); // the rate changed again after the lost answer
        QTest::addColumn<double>("esperado");
        QTest::newRow("19 perdido, luego 20") << true << 20.0;
        QTest::newRow("19 perdido, el mismo 19") << false << 19.0;
    }
    void cambioTrasRespuestaPerdida() {
        QFETCH(bool, otraVez);
        QFETCH(double, esperado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("Insert Into Monedas (id, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, "
                "tipoCambioVenta) Values (2, 1, 'DOLAR', 'USD', 17, 17)");
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        relevo.Desvia(*ModuloDeDatos->ConexionBD);
        QPointer<TMonedasEditaF> e = new TMonedasEditaF(2);
        e->show();
        QTRY_COMPARE(e->Vista->Fila(0).Description, QStringLiteral("DOLAR"));
        Espera();
        EscribeFila(e, 3, "19");
        relevo.RetieneRespuestas(true);
        e->BotonSiguienteClick();
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 10000);
        Espera();
        relevo.RetieneRespuestas(false);
        QVERIFY(e);
        QCOMPARE(env.Valor("Select tipoCambioVenta From Monedas Where id = 2").toDouble(), 19.0);
        if (otraVez)
            EscribeFila(e, 3, "20");
        TMensajes::Historial.clear();
        e->BotonSiguienteClick();
        Espera();
        QVERIFY(!e);
        QCOMPARE(env.Valor("Select tipoCambioVenta From Monedas Where id = 2").toDouble(), esperado);
        // The lost change is told only when it is what stands.
        QCOMPARE(TMensajes::Historial.contains("El registro anterior sí quedó registrado"), !otraVez);
        QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema Where comentarios = 'DOLAR'").toInt(),
                 otraVez ? 2 : 1);
    }
};

QTEST_MAIN(TstSalidaIncierta)
#include "tst_salida_incierta.moc"
