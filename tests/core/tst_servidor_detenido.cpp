#include <QtTest>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ConexionRelevo.h"
#include "TEntornoPrueba.h"
#include "TRelevoRetenible.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TTokenDocumento.h"
#include "shell/TCuadroLogeo.h"
#include "shell/TMenuPrimarioF.h"
#include "shell/TQuorvandelF.h"
#include "ui/TIndicadorOcupado.h"
#include "ui/TMensajes.h"

// The till in front of a server that stops answering: a stopped server is played by a relay that holds
// the traffic between the client and the real in-process server.
namespace {
qint64 EscribeRemision(TConexionBD& c, qint64 folio) {
    c.Ejecuta("Insert Into Remision (empresaID, folio, totalRemision) Values (1, :folio, 150.5)",
              {{":folio", folio}});
    return folio;
}

ErrorBD::Tipo TipoDeError(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorBD& e) {
        return e.tipo();
    }
    return static_cast<ErrorBD::Tipo>(-1);
}
} // namespace

class TstServidorDetenido : public QObject {
    Q_OBJECT
private slots:
    void init() { TMensajes::Historial.clear(); }
    void cleanup() { delete MenuPrimarioF; }

    // The window says it is working at once, and the message comes within the connection time; once the
    // server answers again, signing in works without starting the client again.
    void inicioDeSesionConServidorDetenido() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        QuorvandelF->show();
        TCuadroLogeo* c = QuorvandelF->VentanaDeLogeo;
        c->ServidorUsuario->setText("127.0.0.1");
        c->ServidorPuerto->setText(QString::number(relevo.Puerto()));
        c->NombreUsuario->setText("admin");
        c->ContrasenaUsuario->setText("Secreta#123");
        QCOMPARE(QuorvandelF->TiempoConexionBD, 3);

        relevo.RetieneSolicitudes(true);
        QElapsedTimer reloj;
        reloj.start();
        QTest::mouseClick(c->AuthenticateRectBTN, Qt::LeftButton);
        QVERIFY(TIndicadorOcupado::Visible());
        QCOMPARE(TIndicadorOcupado::Texto(), QString("Validando Credenciales de Acceso"));
        QCOMPARE(TIndicadorOcupado::Actual()->window(), QuorvandelF);
        QTRY_VERIFY_WITH_TIMEOUT(!TMensajes::Historial.isEmpty(), 20000);
        const qint64 espera = reloj.elapsed();
        qInfo("Espera hasta el mensaje con el servidor detenido: %lld ms", espera);
        // A stopped server took the connection and never answered: the typed data are not blamed.
        QCOMPARE(
            TMensajes::Historial.last(),
            QString("El servidor no respondió. Verifique que esté en funcionamiento e intente de nuevo."));
        QVERIFY2(espera < 3000 + 1500, qPrintable(QString::number(espera)));
        QTRY_VERIFY(!TIndicadorOcupado::Visible());
        QVERIFY(!MenuPrimarioF);

        relevo.RetieneSolicitudes(false);
        QTest::mouseClick(c->AuthenticateRectBTN, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(MenuPrimarioF, qPrintable(TMensajes::Historial.join(" / ")), 10000);
        QCOMPARE(QuorvandelF->EmpresaIDSeleccionada, QString("1"));
        QCOMPARE(QuorvandelF->Intentos, 0);
    }

    // The COMMIT reached the server but its answer did not reach the till: the caller hears that the
    // result is unknown, and the token tells it the sale is stored, so it is not stored twice.
    void commitSinRespuestaYElTokenEncuentraElDocumento() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        const TTokenDocumento token(1, QStringLiteral("Remision"));
        QCOMPARE(token.Token().size(), 36);
        QVERIFY(TTokenDocumento::Genera() != token.Token());
        {
            TTransaccionBD t(c);
            EscribeRemision(c, 7);
            token.Registra(c, 7);
            relevo.RetieneRespuestas(true);
            try {
                t.Confirma();
                QFAIL("the commit answered");
            } catch (const ErrorBD& e) {
                QCOMPARE(e.tipo(), ErrorBD::ResultadoDesconocido);
                QVERIFY(e.ResultadoIncierto());
                QVERIFY(e.mensaje().contains("se desconoce el resultado"));
            }
            QVERIFY(!c.EnTransaccion());
            relevo.LimpiaEnviado();
        }
        QVERIFY2(!relevo.Enviado().contains("ROLLBACK"), relevo.Enviado().constData());
        relevo.RetieneRespuestas(false);

        QCOMPARE(token.BuscaFolio(c), std::optional<qint64>(7));
        bool escrito = false;
        const auto g = token.Guarda(c, [&] {
            escrito = true;
            return EscribeRemision(c, 8);
        });
        QVERIFY(g.YaEstaba);
        QCOMPARE(g.Folio, qint64(7));
        QVERIFY(!escrito);
        QCOMPARE(env.Valor("select count(*) from Remision").toInt(), 1);
        QVERIFY(!c.EnTransaccion());

        // A new document's token is not there; storing it writes it once, with its token.
        const TTokenDocumento otro(1, QStringLiteral("Remision"));
        QCOMPARE(otro.BuscaFolio(c), std::nullopt);
        const auto g2 = otro.Guarda(c, [&] { return EscribeRemision(c, 8); });
        QVERIFY(!g2.YaEstaba);
        QCOMPARE(g2.Folio, qint64(8));
        QCOMPARE(otro.BuscaFolio(c), std::optional<qint64>(8));
        QCOMPARE(env.Valor("select count(*) from TokensDocumentos").toInt(), 2);
        // The same token under another company or kind is another document.
        QCOMPARE(TTokenDocumento(2, "Remision", token.Token()).BuscaFolio(c), std::nullopt);
        QCOMPARE(TTokenDocumento(1, "Cotizacion", token.Token()).BuscaFolio(c), std::nullopt);
        // Registering outside a transaction, or a token twice, is refused.
        QCOMPARE(TipoDeError([&] { token.Registra(c, 9); }), ErrorBD::Sentencia);
        QCOMPARE(TipoDeError([&] {
                     TTransaccionBD t(c);
                     token.Registra(c, 9);
                 }),
                 ErrorBD::Sentencia);
    }

    // A statement inside a transaction that gets no answer ends the transaction: no ROLLBACK goes to a
    // new stream, and the next statement runs on a fresh stream that holds no transaction.
    void tiempoAgotadoEnTransaccion() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        {
            TTransaccionBD t(c);
            c.Ejecuta("insert into UsuariosEmpresa (usuarioID, empresaID) values (8, 8)");
            relevo.RetieneSolicitudes(true);
            QElapsedTimer reloj;
            reloj.start();
            QCOMPARE(TipoDeError([&] {
                         c.Ejecuta("insert into UsuariosEmpresa (usuarioID, empresaID) values (9, 9)");
                     }),
                     ErrorBD::ResultadoDesconocido);
            QVERIFY(reloj.elapsed() < 1000 + 1000);
            QVERIFY(!c.EnTransaccion());
            QCOMPARE(TipoDeError([&] { t.Confirma(); }), ErrorBD::Sentencia); // nothing left to commit
            relevo.LimpiaEnviado();
        }
        relevo.RetieneSolicitudes(false); // the held insert reaches the abandoned stream, as after SIGCONT
        QCOMPARE(
            c.Ejecuta("select count(*) from UsuariosEmpresa where usuarioID in (8, 9)").Filas[0][0].toInt(),
            0);
        QVERIFY(!c.EnTransaccion());
        const QByteArray enviado = relevo.Enviado();
        QVERIFY2(!enviado.contains("ROLLBACK") && !enviado.contains("COMMIT"), enviado.constData());
        QVERIFY(enviado.contains("\"baton\":null")); // a new stream
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID in (8, 9)").toInt(), 0);
    }

    // Outside a transaction an answer that comes late is never read as the answer to the next request.
    void respuestaTardiaNoSeConfunde() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        relevo.RetieneRespuestas(true);
        QCOMPARE(TipoDeError([&] { c.Ejecuta("select 'primera'"); }), ErrorBD::ResultadoDesconocido);
        relevo.RetieneRespuestas(false);
        QCOMPARE(c.Ejecuta("select 'segunda'").Filas[0][0].toString(), QString("segunda"));
        QCOMPARE(TipoDeError([&] {
                     TConexionBD nadie;
                     nadie.ServerUri = "http://127.0.0.1:1/ReglasNegocio/Quorvandel/";
                     nadie.SetConnected(true);
                 }),
                 ErrorBD::Conexion);
    }

    // The indicator takes the clicks meant for its window while shown, and goes by itself when a step
    // forgot to end it.
    void indicadorBloqueaLaEntrada() {
        QWidget ventana;
        ventana.resize(420, 748);
        auto* boton = new QPushButton("x", &ventana);
        int clics = 0;
        connect(boton, &QPushButton::clicked, [&] { ++clics; });
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        TIndicadorOcupado::Muestra("Cargando Información");
        QVERIFY(TIndicadorOcupado::Visible());
        QCOMPARE(TIndicadorOcupado::Actual()->geometry(), ventana.rect());
        QCOMPARE(TIndicadorOcupado::Actual()->Barra->maximum(), 0);
        QTest::mouseClick(boton, Qt::LeftButton);
        QTest::keyClick(boton, Qt::Key_Space);
        QCOMPARE(clics, 0);
        TIndicadorOcupado::Oculta();
        QTRY_VERIFY(TIndicadorOcupado::Actual()->isHidden());
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(clics, 1);

        TIndicadorOcupado::Muestra("Cargando Información"); // no TerminarHiloProgreso follows
        QTRY_VERIFY_WITH_TIMEOUT(TIndicadorOcupado::Actual()->isHidden(), 5000);
    }
};

QTEST_MAIN(TstServidorDetenido)
#include "tst_servidor_detenido.moc"
