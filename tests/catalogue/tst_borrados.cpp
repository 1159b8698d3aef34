// Deleting a catalogue record while a document that names it is stored from another device: the check
// and the delete are one batch, so the document either comes first and refuses the delete in its own
// words, or comes after the record is gone.
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include "ConexionRelevo.h"
#include "catalogue/logic/ClientesBD.h"
#include "catalogue/logic/LineasBD.h"
#include "catalogue/logic/ProductosBD.h"
#include "catalogue/logic/UnidadesBD.h"
#include "core/data/TModuloDeDatos.h"

using Borra = std::function<QString(TConexionBD&)>;
Q_DECLARE_METATYPE(Borra)

class TstBorrados : public QObject {
    Q_OBJECT
private slots:
    void documentoMientrasSeBorra_data() {
        QTest::addColumn<Borra>("borra");
        QTest::addColumn<QString>("documento"); // stored on the second connection meanwhile
        QTest::addColumn<QString>("cuenta");    // the record, still there
        QTest::addColumn<QString>("motivo");
        QTest::newRow("unidad") << Borra([](TConexionBD& c) { return UnidadesBD(&c, 1).Borra(30); })
                                << "Insert Into Productos (empresaID, clave, unidad) Values (1, 'P9', 30)"
                                << "Select Count(*) From Unidades Where id = 30"
                                << "No puede eliminar la Unidad de Medida con Transacciones Registradas";
        QTest::newRow("cliente") << Borra([](TConexionBD& c) { return ClientesBD(&c, 1).Borra(7); })
                                 << "Insert Into Remision (empresaID, folio, cliente) Values (1, 40, 7)"
                                 << "Select Count(*) From Clientes Where id = 7"
                                 << "No puede eliminar un Cliente con Transacciones Registradas";
        QTest::newRow("producto") << Borra([](TConexionBD& c) {
            return ProductosBD(&c).Borra(1, QStringLiteral("A1"));
        }) << "Insert Into CotizacionDetalle (empresaID, clave) Values (1, 'A1')"
                                  << "Select Count(*) From Productos Where clave = 'A1'"
                                  << "No puede eliminar un Producto con Transacciones Registradas";
        QTest::newRow("línea") << Borra([](TConexionBD& c) { return LineasBD(&c).Elimina(1, 21); })
                               << "Insert Into Productos (empresaID, clave, linea) Values (1, 'P9', 21)"
                               << "Select Count(*) From Lineas Where id = 21"
                               << "No puede Eliminar una Línea con Productos Asociados.";
    }

    void documentoMientrasSeBorra() {
        QFETCH(Borra, borra);
        QFETCH(QString, documento);
        QFETCH(QString, cuenta);
        QFETCH(QString, motivo);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        env.Sql("Insert Into Unidades (id, empresaID, unidad, claveSAT) Values (30, 1, 'CAJA', 'XBX')");
        env.Sql("Insert Into Clientes (id, empresaID, nombre) Values (7, 1, 'ANA')");
        env.Sql("Insert Into Lineas (id, empresaID, linea, padre) Values (20, 1, 'BEBIDAS', 0), "
                "(21, 1, 'JUGOS', 0)");
        env.Sql("Insert Into Productos (id, empresaID, clave, producto, unidad, linea) Values (1, 1, 'A1', "
                "'AGUA', 1, 20)");
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        c.TiempoRespuestaMs = 10000;

        // The delete leaves this till and waits on the way; the other device's document is stored
        // first, and only then does the delete reach the server.
        relevo.RetieneSolicitudes(true);
        std::atomic<bool> guardado{false};
        QString falla;
        std::thread otro([&] {
            try {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                TConexionBD d;
                d.ServerUri =
                    QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
                d.UserName = env.UsuarioServicio();
                d.Password = env.ContrasenaServicio();
                d.SetConnected(true);
                d.Ejecuta(documento);
                guardado = true;
            } catch (const ErrorBD& e) {
                falla = e.mensaje();
            }
            relevo.RetieneSolicitudes(false);
        });
        QString r;
        try {
            r = borra(c);
        } catch (const ErrorBD& e) {
            r = QStringLiteral("ErrorBD: ") + e.mensaje();
        }
        otro.join();
        QVERIFY2(falla.isEmpty(), qPrintable(falla));
        QVERIFY(guardado.load());
        QCOMPARE(r, motivo);
        QCOMPARE(env.Valor(cuenta).toInt(), 1);

        // Once the document is gone the same delete goes through, and a repeat finds nothing to refuse.
        env.Sql("Delete From Remision");
        env.Sql("Delete From CotizacionDetalle");
        env.Sql("Delete From Productos Where clave = 'P9'");
        QCOMPARE(borra(c), QString());
        QCOMPARE(env.Valor(cuenta).toInt(), 0);
        QCOMPARE(borra(c), QString());
    }
};

QTEST_MAIN(TstBorrados)
#include "tst_borrados.moc"
