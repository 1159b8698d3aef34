#include <QtTest>

#include "ConexionRelevo.h"
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "core/rules/TCancelaDocumento.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TTokenDocumento.h"
#include "sales/logic/CajaChicaBD.h"

// Writes whose answer is lost, over the real server behind a relay that holds the traffic: the token
// tells afterwards whether the write was done, and the retry with the same token does it once.
class TstEscrituraIncierta : public QObject {
    Q_OBJECT

    enum Escritura { CajaChica, CancelaRemision, CancelaPagoRemision, CancelaPagoProveedor };

    // A sales note of 3 stocked units (stock 10 before it), paid on account by payment 3 of 30 that left
    // it settled; a goods receipt paid the same way by supplier payment 3.
    static void Llena(TEntornoPrueba& env) {
        env.Sql("Insert Into Productos (id, empresaID, clave, producto, Existencia, manejaInventarios) "
                "Values (1, 1, 'A1', 'REFRESCO', 10, 1)");
        env.Sql("Insert Into Remision (empresaID, folio, cliente, totalRemision, saldoPendiente, fechaPago) "
                "Values (1, 5, 0, 30, 0, '2026-01-02 10:00:00')");
        env.Sql("Insert Into RemisionDetalle (id, remision, producto, empresaID, cantidad, clave, posicion) "
                "Values (1, 5, 1, 1, 3, 'A1', 1)");
        env.Sql("Insert Into PagosRemision (empresaID, folio, importe, importeAplicado, folioRemision) "
                "Values (1, 3, 30, 30, 5)");
        env.Sql("Insert Into OrdenCompra (empresaID, folio, saldoPendiente, fechaPago) Values (1, 6, 0, "
                "'2026-01-02 10:00:00')");
        env.Sql("Insert Into PagosOrdenCompra (empresaID, folio, importe, importeAplicado, folioOrdenCompra) "
                "Values (1, 3, 30, 30, 6)");
    }

    static TDocumentoVisor Documento(Escritura e) {
        if (e == CancelaRemision)
            return TDocumentosVisor::Documento(0, 1);
        return TDocumentosVisor::Documento(e == CancelaPagoRemision ? 2 : 3, 0);
    }
    static qint64 Folio(Escritura e) { return e == CancelaRemision ? 5 : 3; }

    // One attempt with the token: true when the server said it was done now or by an earlier attempt
    // with that token; raises ErrorBD::ResultadoDesconocido (petty cash) or answers `incierta` when the
    // answer never came.
    static bool Escribe(TConexionBD& c, Escritura e, const QString& token, bool& incierta, QString& mensaje) {
        incierta = false;
        if (e == CajaChica) {
            try {
                const TMovimientoGuardado g = CajaChicaBD(&c, 1).Guarda(
                    1, {QStringLiteral("150.00"), QStringLiteral("cambio"), false}, token);
                mensaje = g.YaEstaba ? QStringLiteral("ya estaba") : QString();
                return g.ID > 0;
            } catch (const ErrorBD& x) {
                incierta = x.ResultadoIncierto();
                mensaje = x.mensaje();
                return false;
            }
        }
        const TCancelaDocumento::Resultado r =
            TCancelaDocumento::Cancela(c, Documento(e), 1, Folio(e), 1, QStringLiteral("duplicado"), token);
        incierta = r.Incierta;
        mensaje = r.Mensaje;
        return r.Exito;
    }

    static TClaseDocumento Clase(Escritura e) {
        return e == CajaChica ? CajaChica::Clase() : TCancelaDocumento::Clase(Documento(e));
    }

    // What the write leaves when done once.
    static void VerificaUnaVez(TEntornoPrueba& env, Escritura e) {
        QCOMPARE(env.Valor("Select Count(*) From TokensDocumentos").toInt(), 1);
        switch (e) {
        case CajaChica:
            QCOMPARE(env.Valor("Select Count(*) From FlujoEfectivo").toInt(), 1);
            QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema Where moduloSistema = "
                               "'Ventas -> Caja Chica' and datoNuevo = (Select Cast(id As Text) From "
                               "FlujoEfectivo)")
                         .toInt(),
                     1);
            QCOMPARE(env.Valor("Select folio From TokensDocumentos").toLongLong(),
                     env.Valor("Select id From FlujoEfectivo").toLongLong());
            break;
        case CancelaRemision:
            QCOMPARE(env.Valor("Select cancelada From Remision Where folio = 5").toInt(), 1);
            QCOMPARE(env.Valor("Select Existencia From Productos Where id = 1").toDouble(), 13.0);
            QCOMPARE(env.Valor("Select Count(*) From AuditoriasSistema").toInt(), 1);
            break;
        case CancelaPagoRemision:
        case CancelaPagoProveedor: {
            const QString pago = e == CancelaPagoRemision ? "PagosRemision" : "PagosOrdenCompra";
            const QString documento =
                e == CancelaPagoRemision ? "Remision Where folio = 5" : "OrdenCompra Where folio = 6";
            QCOMPARE(env.Valor("Select cancelada From " + pago + " Where folio = 3").toInt(), 1);
            // The paid document's balance comes back once, and it is no longer settled.
            QCOMPARE(env.Valor("Select saldoPendiente From " + documento).toDouble(), 30.0);
            QVERIFY(env.Valor("Select fechaPago From " + documento).isNull());
            break;
        }
        }
    }

private slots:
    // hecha: the server did the write whose answer was lost; otherwise it failed there. Either way the
    // token settles it and the retry with the same token leaves the write done once, and says it is done
    // (a cancellation never answers that it was cancelled already by someone else).
    void respuestaPerdidaYReintento_data() {
        QTest::addColumn<int>("escritura");
        QTest::addColumn<bool>("hecha");
        const struct {
            const char* nombre;
            Escritura e;
        } filas[] = {{"caja chica", CajaChica},
                     {"cancelación de remisión", CancelaRemision},
                     {"cancelación de pago de remisión", CancelaPagoRemision},
                     {"cancelación de pago a proveedor", CancelaPagoProveedor}};
        for (const auto& f : filas) {
            QTest::newRow(qPrintable(QString::fromUtf8(f.nombre) + ", hecha")) << int(f.e) << true;
            QTest::newRow(qPrintable(QString::fromUtf8(f.nombre) + ", fallida en el servidor"))
                << int(f.e) << false;
        }
    }
    void respuestaPerdidaYReintento() {
        QFETCH(int, escritura);
        QFETCH(bool, hecha);
        const Escritura e = Escritura(escritura);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        if (!hecha)
            env.Sql("Create Trigger FallaDePrueba Before Insert On TokensDocumentos Begin "
                    "Select Raise(Abort, 'falla de prueba'); End");

        const QString token = TTokenDocumento::Genera();
        bool incierta = false;
        QString mensaje;
        relevo.RetieneRespuestas(true);
        QVERIFY(!Escribe(c, e, token, incierta, mensaje));
        QVERIFY2(incierta, qPrintable(mensaje));
        relevo.RetieneRespuestas(false);
        if (!hecha)
            env.Sql("Drop Trigger FallaDePrueba");

        TDocumentoIncierto<int> pendiente;
        pendiente.Registra(1, Clase(e), token, 0);
        const TDesenlaceIncierto d = pendiente.Liquida(c);
        QCOMPARE(d.estado,
                 hecha ? TDesenlaceIncierto::Estado::Guardada : TDesenlaceIncierto::Estado::NoGuardada);
        if (hecha && e != CajaChica)
            QCOMPARE(d.Folio, Folio(e));

        QVERIFY2(Escribe(c, e, token, incierta, mensaje), qPrintable(mensaje));
        if (e == CajaChica)
            QCOMPARE(mensaje, hecha ? QString("ya estaba") : QString());
        else
            QVERIFY2(mensaje.endsWith("Cancelad(o)a Exitosamente"), qPrintable(mensaje));
        // Once more with the same token: still done, still once.
        QVERIFY2(Escribe(c, e, token, incierta, mensaje), qPrintable(mensaje));
        VerificaUnaVez(env, e);
    }

    // Another cancellation of a document this one did not cancel is refused as before, and moves
    // nothing a second time.
    void otraCancelacionRechazada() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Llena(env);
        bool incierta = false;
        QString mensaje;
        QVERIFY(Escribe(env.Conexion(), CancelaPagoRemision, TTokenDocumento::Genera(), incierta, mensaje));
        QVERIFY(!Escribe(env.Conexion(), CancelaPagoRemision, TTokenDocumento::Genera(), incierta, mensaje));
        QCOMPARE(mensaje, QString("PagosRemision: 3 ya estaba cancelado(a)"));
        VerificaUnaVez(env, CancelaPagoRemision);
    }
};

QTEST_MAIN(TstEscrituraIncierta)
#include "tst_escritura_incierta.moc"
