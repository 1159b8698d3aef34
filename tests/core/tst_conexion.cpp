/*
 * Tests the path from a dataset or batch through TConexionBD to the HTTP server and back into
 * typed fields. Most tests use the real server of TEntornoPrueba; those that need special settings
 * start their own ServidorBD, and ServidorFijo supplies answers written by the test. Parameter
 * names, dates and the encoding of values are checked without a server. The transaction state
 * belongs to the connection, so guards, statements and batches on the same connection act on the
 * same transaction. Failures arrive as ErrorBD, whose tipo tells a refused statement from a
 * protocol, authorization or unknown-outcome error.
 */
#include <QtTest>

#include <httplib.h>
#include <thread>

#include "TEntornoPrueba.h"
#include "core/data/TConsultaBD.h"
#include "core/data/TModuloDeDatos.h"
#include "server/ServidorBD.h"

namespace {

// A server that answers every pipeline with the same text, to see how the connection reads answers that
// the real server would not send.
class ServidorFijo {
public:
    // The handlers are set before the server listens, and the port is bound before the thread
    // starts, so Puerto is already valid when the constructor returns. Binding to any free port
    // keeps parallel runs from colliding.
    explicit ServidorFijo(std::string respuesta, int estado = 200)
        : respuesta_(std::move(respuesta)), estado_(estado) {
        // Answers with an empty object whatever estado_ says, so an error status reaches the
        // client through the pipeline alone and connecting is not affected.
        servidor_.Get("/ReglasNegocio/Quorvandel/v2", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{}", "application/json");
        });
        // The handler keeps this and reads the members from the server's side, so the object must
        // stay where it is for as long as the server runs.
        servidor_.Post("/ReglasNegocio/Quorvandel/v2/pipeline",
                       [this](const httplib::Request&, httplib::Response& r) {
                           r.status = estado_;
                           r.set_content(respuesta_, "application/json");
                       });
        puerto_ = servidor_.bind_to_any_port("127.0.0.1");
        hilo_ = std::thread([this] { servidor_.listen_after_bind(); });
    }
    // stop makes listen_after_bind return, which lets the thread end. The join has to come before
    // the members go: destroying a thread that is still joinable ends the program, and a handler
    // could still be reading respuesta_.
    ~ServidorFijo() {
        servidor_.stop();
        hilo_.join();
    }
    int Puerto() const { return puerto_; }

private:
    std::string respuesta_;
    int estado_;
    httplib::Server servidor_;
    std::thread hilo_;
    int puerto_ = 0;
};

// A pipeline answer whose one statement gives one row with one value, written as `valor`.
std::string RespuestaConValor(const QByteArray& valor) {
    // valor goes into the JSON as it is, without escaping or checking, so that a test can send a
    // broken value on purpose.
    return "{\"baton\":null,\"base_url\":null,\"results\":[{\"type\":\"ok\",\"response\":{\"type\":"
           "\"execute\",\"result\":"
           "{\"cols\":[{\"name\":\"v\",\"decltype\":null}],\"rows\":[[" +
           valor.toStdString() + "]],\"affected_row_count\":0,\"last_insert_rowid\":null}}}]}";
}

} // namespace

// The data module's connection and datasets against a real server.
class TstConexion : public QObject {
    Q_OBJECT
private slots:
    // Names come in order of first appearance and without repeats. What stands inside quotes or
    // after "--" is not a parameter, but the comment ends with its line, so :d after the \n
    // counts. In 'O''Neil:x' the doubled quote keeps the text open, so :x is part of it.
    void nombresDeParametros() {
        QCOMPARE(
            TConsultaBD::NombresParametros("select :a, ':b' as x, :C_1 from t where y = :a -- :z\n and w=:d"),
            (QStringList{"a", "C_1", "d"}));
        QCOMPARE(TConsultaBD::NombresParametros("select 'O''Neil:x' || :n"), QStringList{"n"});
    }

    // A date and time read from a text comes out as the formats SQLite and the screens write give it,
    // whether read by its digits or by the formats: every case against QDateTime::fromString's own answer.
    void fechasDeTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("formato"); // the first format that reads it; empty: none does
        QTest::newRow("sqlite") << "2026-03-05 07:08:09"
                                << "yyyy-MM-dd hh:mm:ss";
        QTest::newRow("medianoche") << "2026-12-31 00:00:00"
                                    << "yyyy-MM-dd hh:mm:ss";
        QTest::newRow("espacios") << "  2026-03-05 23:59:59 "
                                  << "yyyy-MM-dd hh:mm:ss";
        QTest::newRow("bisiesto") << "2024-02-29 12:00:00"
                                  << "yyyy-MM-dd hh:mm:ss";
        // Same day and time as the row above but in 2025, which has no 29 February. Together with
        // hour 24, second 60 and month 13 it shows that digits in the right places are not enough:
        // their ranges count too.
        QTest::newRow("no bisiesto") << "2025-02-29 12:00:00"
                                     << "";
        QTest::newRow("hora 24") << "2026-03-05 24:00:00"
                                 << "";
        QTest::newRow("segundo 60") << "2026-03-05 10:00:60"
                                    << "";
        QTest::newRow("mes 13") << "2026-13-05 10:00:00"
                                << "";
        QTest::newRow("letra") << "2026-03-0x 10:00:00"
                               << "";
        // "+3" would pass as a number in a lenient conversion, so both characters of the month
        // must be digits.
        QTest::newRow("signo") << "2026-+3-05 10:00:00"
                               << "";
        QTest::newRow("milisegundos") << "2026-03-05 10:00:00.250"
                                      << "yyyy-MM-dd hh:mm:ss.zzz";
        QTest::newRow("con T") << "2026-03-05T10:00:00"
                               << "yyyy-MM-ddThh:mm:ss";
        QTest::newRow("sin segundos") << "2026-03-05 10:00"
                                      << "yyyy-MM-dd hh:mm";
        QTest::newRow("solo fecha") << "2026-03-05"
                                    << "yyyy-MM-dd";
        QTest::newRow("otro separador") << "2026/03/05 10:00:00"
                                        << "";
        QTest::newRow("vacio") << ""
                               << "";
    }
    void fechasDeTexto() {
        QFETCH(QString, texto);
        QFETCH(QString, formato);
        const QDateTime d = TCampoBD(QVariant(texto)).AsDateTime();
        if (formato.isEmpty()) {
            QVERIFY(!d.isValid());
            return;
        }
        // The expected value is read from the trimmed text, as the field ignores outer blanks. It
        // must be valid itself, or a wrong format in the table would go unnoticed.
        const QDateTime esperada = QDateTime::fromString(texto.trimmed(), formato);
        QVERIFY(esperada.isValid());
        QCOMPARE(d, esperada);
        // QDateTime's equality compares moments, so two values with different time specifications
        // can still be equal; the specification is compared apart.
        QCOMPARE(d.timeSpec(), esperada.timeSpec());
    }

    // Rows read one after another, as a result's column is: a repeated time, a different one, an
    // invalid one between two equal ones, and the same text again after another form; each row gets
    // its own value, never the one before it.
    void fechasSeguidas() {
        const QStringList textos{
            "2026-03-05 10:00:00", "2026-03-05 10:00:00", "2026-03-05 10:00:01", "2026-02-30 10:00:00",
            "2026-03-05 10:00:01", "2026-03-05 10:00",    "2026-03-05 10:00:00", "",
            "2025-12-31 23:59:59"};
        for (const QString& t : textos) {
            const QDateTime d = TCampoBD(QVariant(t)).AsDateTime();
            // Worked out for each row on its own, with nothing carried over. "2026-03-05 10:00"
            // fails the format with seconds and is read by the shorter one, while 30 February and
            // the empty text fail both and must come out invalid.
            QDateTime esperada = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!esperada.isValid())
                esperada = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm"));
            QCOMPARE(d.isValid(), esperada.isValid());
            if (esperada.isValid())
                QCOMPARE(d, esperada);
        }
    }

    // Sends a text with an apostrophe, semicolons, comment marks and accents as a bound value. It
    // must come back letter for letter and never act as SQL.
    void apostrofeYTiposIdaYVuelta() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConsultaBD q(&env.Conexion());
        q.SQL
            << "Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoAnterior, datoNuevo,"
            << " comentarios, moduloSistema) Values (:tipo, :usuario, 1, :ant, :nuevo, :com, :mod)";
        q.SetParam("tipo", QStringLiteral("Inserción"));
        q.SetParam("usuario", 1);
        q.SetParam("ANT", QVariant()); // names are matched without regard to case
        q.SetParam("nuevo", 7);
        q.SetParam("com", QStringLiteral("O'Neil; DROP TABLE Usuarios; -- ñandú"));
        q.SetParam("mod", QStringLiteral("Catálogos -> Clientes"));
        QCOMPARE(q.ExecSQL(), 1);
        const qlonglong id = q.LastInsertId().toLongLong();
        QVERIFY(id > 0);

        // SQL gathers lines, so it has to be cleared before another statement or the new text
        // would be added to the old one.
        q.SQL.clear();
        q.SQL << "select last_insert_rowid() as id";
        q.Open();
        // last_insert_rowid is kept per database connection, so the two ids can agree only if both
        // statements ran on the same one at the server. The field is also found as "ID" although
        // the column is named id.
        QCOMPARE(q.FieldByName("ID").AsLargeInt(), id);

        q.SQL.clear();
        q.SQL << "Select comentarios, datoAnterior, datoNuevo, moduloSistema From AuditoriasSistema"
              << "Where comentarios = :com";
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("Comentarios").AsString(),
                 QStringLiteral("O'Neil; DROP TABLE Usuarios; -- ñandú"));
        QVERIFY(q.FieldByName("datoAnterior").IsNull());
        QCOMPARE(q.FieldByName("datonuevo").AsInteger(), 7);
        // The table is still there with its one user, so the DROP TABLE inside the comment was
        // stored and not run.
        QVERIFY(env.Valor("select count(*) from Usuarios").toInt() == 1);
        // An unknown column raises an error instead of passing for NULL, so a misspelt name cannot
        // look like an empty field.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, q.FieldByName("noExiste"));
    }

    // Values without a name go by position (?1, ?2, ...), each kind as it went, beside named ones in
    // one batch; too many of them is the server's refusal, not a value dropped.
    void valoresPosicionales() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TLoteBD lote;
        // typeof shows what reached SQLite: 2.5 arrived as a real, and the empty QVariant as a
        // true null rather than an empty text. ?2 and ?4 are used twice but given once.
        lote.Agrega("Select ?1, ?2, ?3, ?4, typeof(?2), typeof(?4)", {{QString(), 5},
                                                                      {QString(), 2.5},
                                                                      {QString(), QStringLiteral("O'Neil ñ")},
                                                                      {QString(), QVariant()}});
        // The named value comes first in the list although ?1 comes first in the text. Positions
        // are counted among the nameless values alone, so 9 is still ?1.
        lote.Agrega("Select ?1, :a", {{":a", QStringLiteral("x")}, {QString(), 9}});
        const TResultadoLoteBD r = env.Conexion().EjecutaLote(lote);
        QVERIFY(r.Completo);
        QCOMPARE(r.Pasos[0].Resultado.Filas[0],
                 (QVector<QVariant>{5, 2.5, QStringLiteral("O'Neil ñ"), QVariant(), QStringLiteral("real"),
                                    QStringLiteral("null")}));
        QCOMPARE(r.Pasos[1].Resultado.Filas[0], (QVector<QVariant>{9, QStringLiteral("x")}));
        // The statement has one place and gets two values.
        QVERIFY_THROWS_EXCEPTION(ErrorBD,
                                 env.Conexion().Ejecuta("Select ?1", {{QString(), 1}, {QString(), 2}}));
    }

    // Parameter names with or without their ':', plain or not ASCII, each bound to its own value.
    void nombresEnLaSolicitud() {
        // The list mixes names with and without ':' while the statement writes all of them with
        // it. "año" also needs its ñ matched between the statement's text and the request.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        const TResultadoBD r = env.Conexion().Ejecuta(QStringLiteral("select :año as a, :b as b, :c_1 as c"),
                                                      {{QStringLiteral("año"), 1},
                                                       {QStringLiteral(":b"), QStringLiteral("dos")},
                                                       {QStringLiteral("c_1"), 3.5}});
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0], (QVector<QVariant>{qlonglong(1), QStringLiteral("dos"), 3.5}));
    }

    void recorridoYLocate() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConsultaBD q(&env.Conexion());
        q.SQL << "select 1 as n, 'Uno' as t union all select 2, 'Dos' union all select 3, 'Tres' order by 1";
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        QStringList vistos;
        // The usual walk over a dataset: First goes to the first row, Next moves on, and Eof turns
        // true after the last row has been read.
        for (q.First(); !q.Eof(); q.Next())
            vistos << q.FieldByName("t").AsString();
        QCOMPARE(vistos, (QStringList{"Uno", "Dos", "Tres"}));
        // Locate finds "Dos" when asked for "dos" in column "T", so case matters neither in the
        // value nor in the name, and it leaves the dataset on the row found. Without a match it
        // returns false.
        QVERIFY(q.Locate("T", "dos"));
        QCOMPARE(q.FieldByName("n").AsInteger(), 2);
        QVERIFY(!q.Locate("t", "cuatro"));
        q.SQL.clear();
        // 9007199254740993 is 2^53 + 1, which a double cannot hold; an integer that passed through
        // one on its way would come back as 9007199254740992.
        q.SQL << "select 1.5 as f, x'00ff' as b, null as z, 9007199254740993 as grande";
        q.Open();
        QCOMPARE(q.FieldByName("f").AsFloat(), 1.5);
        // The length is given because the first byte is zero; read as a C string, the expected
        // value would be empty.
        QCOMPARE(q.FieldByName("b").AsBytes(), QByteArray("\x00\xff", 2));
        QVERIFY(q.FieldByName("z").IsNull());
        QCOMPARE(q.FieldByName("grande").AsLargeInt(), Q_INT64_C(9007199254740993));
    }

    // The payment's description, applied amount and factor are not among the parameters, so they
    // must be worked out in the database. The description uses folioRemision, 42, and not the
    // payment's own folio, 3. With an exchange rate of 1.0 the applied amount is the 150.25 paid.
    void registraPagoColumnasCalculadas() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConsultaBD pago(ModuloDeDatos->ConexionBD);
        pago.SQL << TModuloDeDatos::TextoRegistraPago();
        TConsultaBD* q = &pago;
        q->SetParam("empresaID", 1);
        q->SetParam("folio", 3);
        q->SetParam("importe", 150.25);
        q->SetParam("idRemision", 10);
        q->SetParam("folioRemision", 42);
        q->SetParam("observaciones", "");
        q->SetParam("cliente", 1);
        q->SetParam("feMetodoID", 1);
        q->SetParam("usuarioID", 1);
        q->SetParam("moneda", 1);
        q->SetParam("tipoCambio", 1.0);
        QCOMPARE(q->ExecSQL(), 1);
        const TResultadoBD r =
            env.Sql("select descripcion, importeAplicado, factorAplicado from PagosRemision");
        QCOMPARE(r.Filas.size(), 1);
        QCOMPARE(r.Filas[0][0].toString(), QStringLiteral("Pago a remisión 42"));
        QCOMPARE(r.Filas[0][1].toDouble(), 150.25);
        QCOMPARE(r.Filas[0][2].toDouble(), 1.0);
    }

    // The guard decides by how its block ends: without Confirma its destructor rolls back, with it
    // the work stays. The count of 1 inside the block shows that the row had really been written
    // before it was undone.
    void transaccionDeshechaNoDejaNada() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        {
            TTransaccionBD t(env.Conexion());
            env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (5, 5)");
            QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = 5").toInt(), 1);
        } // no Confirma: rolled back
        QVERIFY(!env.Conexion().EnTransaccion());
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = 5").toInt(), 0);
        {
            TTransaccionBD t(env.Conexion());
            env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (6, 6)");
            t.Confirma();
        }
        QCOMPARE(env.Valor("select count(*) from UsuariosEmpresa where usuarioID = 6").toInt(), 1);
    }

    // A guard made inside an open transaction joins it: the outer one commits everything, and an inner
    // one left unconfirmed takes the outer work back with it (its Confirma then refuses to report success).
    void transaccionAnidadaSeUne() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        auto cuenta = [&env](int u) {
            return env.Valor(QString("select count(*) from UsuariosEmpresa where usuarioID = %1").arg(u))
                .toInt();
        };
        {
            TTransaccionBD externa(env.Conexion());
            env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (7, 7)");
            {
                TTransaccionBD interna(env.Conexion());
                // Unida tells that this guard did not open the transaction but joined the outer
                // one.
                QVERIFY(interna.Unida());
                env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (8, 8)");
                interna.Confirma();
            }
            QVERIFY(env.Conexion().EnTransaccion()); // the inner Confirma left the commit to the outer guard
            externa.Confirma();
        }
        QCOMPARE(cuenta(7), 1);
        QCOMPARE(cuenta(8), 1);
        {
            // The second half leaves the inner guard without Confirma while the outer one goes on.
            TTransaccionBD externa(env.Conexion());
            env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (9, 9)");
            {
                TTransaccionBD interna(env.Conexion());
                env.Sql("insert into UsuariosEmpresa (usuarioID, empresaID) values (10, 10)");
            } // an inner failure: no Confirma
            // The inner guard has already rolled everything back, although the outer guard is
            // still alive.
            QVERIFY(!env.Conexion().EnTransaccion());
            // Row 9 is gone by now, so returning normally would tell the caller that it had been
            // stored.
            QVERIFY_THROWS_EXCEPTION(ErrorBD, externa.Confirma());
        }
        QCOMPARE(cuenta(9), 0);
        QCOMPARE(cuenta(10), 0);
    }

    // Several reads in one request: each result in its place with its own columns, parameters bound per
    // statement; a refused statement raises with the server's message; nothing at all sends nothing.
    void variasEnUnaSolicitud() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConexionBD& c = env.Conexion();
        // The counter is shared by all connections and keeps growing, so the tests compare
        // differences. A query between the two readings would be counted too.
        quint64 antes = TConexionBD::Solicitudes();
        // User 99 does not exist, and its read still gets a place with no rows. The results can
        // therefore be taken by the position of their statement.
        const QVector<TResultadoBD> r =
            c.EjecutaVarias({{"select nUsuario, esAdmin from Usuarios where usuarioID = :u", {{":u", 1}}},
                             {"select :a + :b as suma", {{":a", 2}, {":b", 3}}},
                             {"select nUsuario from Usuarios where usuarioID = :u", {{":u", 99}}}});
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].Columnas, QStringList({"nUsuario", "esAdmin"}));
        QCOMPARE(r[0].Filas.size(), 1);
        QCOMPARE(r[0].Filas[0][0].toString(), QStringLiteral("admin"));
        QCOMPARE(r[1].Columnas, QStringList({"suma"}));
        QCOMPARE(r[1].Filas[0][0].toInt(), 5);
        QVERIFY(r[2].Filas.isEmpty());

        // The first statement is good and the second is not: the whole call raises and the first
        // result is not handed out. QFAIL returns from the slot rather than throwing, so the catch
        // below does not hide it.
        try {
            c.EjecutaVarias({{"select 1", {}}, {"select * from TablaQueNoExiste", {}}});
            QFAIL("a refused statement must raise");
        } catch (const ErrorBD& e) {
            QCOMPARE(e.tipo(), ErrorBD::Sentencia);
            QVERIFY2(e.mensaje().contains("TablaQueNoExiste"), qPrintable(e.mensaje()));
        }
        antes = TConexionBD::Solicitudes();
        QVERIFY(c.EjecutaVarias({}).isEmpty());
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(0));
        // The stream goes on after the refusal.
        QCOMPARE(c.Ejecuta("select 7").Filas[0][0].toInt(), 7);
    }

    // A batch goes in one request and is its own transaction: all of it commits, or a failing step
    // skips the rest and rolls back what ran before it; a step on a failure's condition still runs.
    void loteEnUnaSolicitud() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        TConexionBD& c = env.Conexion();
        // Counts ids above 20 so that rows the environment may have in the table do not matter.
        auto cuenta = [&env] {
            return env.Valor("select count(*) from UsuariosEmpresa where usuarioID > 20").toInt();
        };
        TLoteBD bueno;
        bueno.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (:u, 1)", {{":u", 21}});
        bueno.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (:u, 1)", {{":u", 22}});
        // Agrega returns the step's index, which is where its result stands in Pasos. This read is
        // step 2 and sees both rows inserted before it in the same batch.
        const int lectura = bueno.Agrega("select count(*) from UsuariosEmpresa where usuarioID > 20");
        const quint64 antes = TConexionBD::Solicitudes();
        TResultadoLoteBD r = c.EjecutaLote(bueno);
        QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(1));
        QVERIFY(r.Completo);
        QCOMPARE(r.PrimerFallo(), -1);
        QCOMPARE(r.Pasos.size(), 3);
        QCOMPARE(r.Pasos[0].Resultado.FilasAfectadas, qint64(1));
        QCOMPARE(r.Pasos[lectura].Resultado.Filas[0][0].toInt(), 2);
        QVERIFY(!c.EnTransaccion());
        QCOMPARE(cuenta(), 2);

        // Step 1 fails, and each later step shows one outcome. The plain insert is skipped, the
        // read conditioned on the failure runs, and the one conditioned on success is skipped. The
        // rows 21 and 22 of the good batch stay in the table.
        TLoteBD malo;
        malo.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (23, 1)");
        const int falla = malo.Agrega("insert into TablaQueNoExiste values (1)");
        const int omitido = malo.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (24, 1)");
        const int siFalla = malo.AgregaSi(TCondicionLote::Fallido(falla), "select 'leido'");
        const int siBien = malo.AgregaSi(TCondicionLote::Correcto(falla), "select 'no'");
        // True here because step 0 succeeded and step falla did not. The second half alone would
        // not tell whether Y looks at both of its conditions.
        const int compuesto =
            malo.AgregaSi(TCondicionLote::Y({TCondicionLote::Correcto(0),
                                             TCondicionLote::No(TCondicionLote::Correcto(falla))}),
                          "select 'y'");
        r = c.EjecutaLote(malo);
        QVERIFY(!r.Completo);
        QCOMPARE(r.PrimerFallo(), falla);
        QVERIFY(r.Pasos[0].Correcto());
        QVERIFY(r.Pasos[falla].Fallido());
        QCOMPARE(r.Pasos[falla].Codigo, QStringLiteral("SQLITE_ERROR"));
        QVERIFY(r.Pasos[falla].Error.contains("TablaQueNoExiste"));
        // A skipped step is Omitido and not Fallido, which lets PrimerFallo point to the step that
        // caused the trouble.
        QCOMPARE(r.Pasos[omitido].estado, TResultadoPasoBD::Estado::Omitido);
        QCOMPARE(r.Pasos[siFalla].Resultado.Filas[0][0].toString(), QStringLiteral("leido"));
        QCOMPARE(r.Pasos[siBien].estado, TResultadoPasoBD::Estado::Omitido);
        QVERIFY(r.Pasos[compuesto].Correcto());
        QVERIFY(!c.EnTransaccion());
        QCOMPARE(cuenta(), 2); // 23 was rolled back with the rest
        // A constraint's step carries SQLite's extended code, which the server sends apart from the
        // primary one ("SQLITE_CONSTRAINT"): the stores tell a missing value from a taken key by it.
        TLoteBD sinUsuario;
        // A null user breaks the column's NOT NULL rule, which is the case whose extended code is
        // checked below.
        const int nulo =
            sinUsuario.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (null, 1)");
        r = c.EjecutaLote(sinUsuario);
        QVERIFY(r.Pasos[nulo].Fallido());
        QCOMPARE(r.Pasos[nulo].Codigo, QStringLiteral("SQLITE_CONSTRAINT_NOTNULL"));

        // Inside the caller's transaction the batch joins it, and the caller's rollback takes it back.
        {
            TTransaccionBD t(c);
            r = c.EjecutaLote(malo);
            QVERIFY(!r.Completo);
            QCOMPARE(r.PrimerFallo(), falla);
            QVERIFY(c.EnTransaccion()); // what ran before the failure waits for the owner's decision
            TLoteBD otro;
            otro.Agrega("insert into UsuariosEmpresa (usuarioID, empresaID) values (25, 1)");
            QVERIFY(c.EjecutaLote(otro).Completo);
            // 21 and 22 were committed earlier; 23 ran before the failure and is still pending,
            // and 25 came with the second batch. That makes four until the guard leaves without
            // Confirma and two remain.
            QCOMPARE(cuenta(), 4);
        }
        QCOMPARE(cuenta(), 2);
    }

    // A batch that repeats a statement sends its text once; a server that keeps no texts (it may be
    // set so) gets the batch again with its texts in place, and each row is stored once either way.
    // The rows of every kind of value come back as they were, in a batch's reads as in a statement's.
    void textoRepetidoDelLote() {
        // Runs the same work against a server that keeps up to 256 statement texts and against one
        // that keeps none.
        for (const size_t textos : {size_t(256), size_t(0)}) {
            // Declared before the server and the connection, so it is destroyed after them and the
            // directory goes once the database in it is no longer in use.
            QTemporaryDir dir;
            velantro::ConfiguracionServidor cfg;
            cfg.rutaBD = dir.filePath("textos.db").toStdString();
            // Port 0 lets the system pick a free one; servidor.Puerto() tells which after Inicia.
            cfg.puerto = 0;
            cfg.usuario = "servicio";
            cfg.contrasena = "clave-textos";
            cfg.maxTextosSql = textos;
            velantro::ServidorBD servidor(cfg);
            QVERIFY2(servidor.Inicia(), servidor.UltimoError().c_str());
            TConexionBD c;
            c.ServerUri =
                QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor.Puerto());
            c.UserName = "servicio";
            c.Password = "clave-textos";
            c.SetConnected(true);
            c.Ejecuta("create table Nota (n integer, texto text, precio real, datos blob, nada)");
            const QString inserta = QStringLiteral("insert into Nota (n, texto, precio, datos, nada) values "
                                                   "(:n, :texto, :precio, :datos, :nada)");
            TLoteBD lote;
            // Three steps share one text and differ in their values, which include quotes, a line
            // end, a backslash, a zero byte and a null.
            for (int i = 0; i < 3; ++i)
                lote.Agrega(inserta, {{":n", i},
                                      {":texto", QStringLiteral("ñandú \"%1\"\n\\").arg(i)},
                                      {":precio", 12.5 + i},
                                      {":datos", QByteArray("\x00\xff", 2)},
                                      {":nada", QVariant()}});
            // -9007199254740993 lies just past what a double holds exactly, so it shows whether
            // integers in a batch's answer keep all their digits.
            const int lectura =
                lote.Agrega("select n, texto, precio, datos, nada, -9007199254740993 from Nota "
                            "order by n");
            const quint64 antes = TConexionBD::Solicitudes();
            const TResultadoLoteBD r = c.EjecutaLote(lote);
            QVERIFY(r.Completo);
            // With kept texts one request is enough. With none the first request is turned down
            // and the batch is sent again in full, which makes two.
            QCOMPARE(TConexionBD::Solicitudes() - antes, quint64(textos ? 1 : 2));
            const auto& filas = r.Pasos[lectura].Resultado.Filas;
            QCOMPARE(filas.size(), 3);
            QCOMPARE(filas[2][0].toLongLong(), 2LL);
            QCOMPARE(filas[2][1].toString(), QStringLiteral("ñandú \"2\"\n\\"));
            QCOMPARE(filas[2][2].toDouble(), 14.5);
            QCOMPARE(filas[2][3].toByteArray(), QByteArray("\x00\xff", 2));
            QVERIFY(filas[2][4].isNull());
            QCOMPARE(filas[2][5].toLongLong(), Q_INT64_C(-9007199254740993));
            // Had the refused attempt stored anything before the second one ran, the count would
            // be more than 3.
            QCOMPARE(c.Ejecuta("select count(*) from Nota").Filas.value(0).value(0).toInt(), 3);
        }
    }

    // The server closes a stream left idle (1 s here): outside a transaction the next statement opens
    // a new one without the caller noticing; inside one, the transaction is lost and the caller is
    // told, never given a fresh stream in its place.
    void flujoExpiradoSeReabre() {
        // The server drops idle streams after one second. The test watches its count of open
        // streams to know when that has happened, and does not rely on a fixed wait.
        QTemporaryDir dir;
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = dir.filePath("expira.db").toStdString();
        cfg.puerto = 0;
        cfg.usuario = "servicio";
        cfg.contrasena = "clave-expira";
        cfg.inactividadSegundos = 1;
        cfg.expiraTransaccionSegundos = 1;
        velantro::ServidorBD servidor(cfg);
        QVERIFY2(servidor.Inicia(), servidor.UltimoError().c_str());
        TConexionBD c;
        c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor.Puerto());
        c.UserName = "servicio";
        c.Password = "clave-expira";
        c.SetConnected(true);
        c.Ejecuta("create table Nota (x)");
        QCOMPARE(servidor.FlujosAbiertos(), size_t(1));
        // Asks the server object and not the connection, because a statement sent to find out
        // would itself use the stream. The check is repeated for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(servidor.FlujosAbiertos(), size_t(0), 5000);
        // Sent on a stream the server has already closed. The connection opens another and sends
        // it again, and the count of 1 shows that the insert ran once.
        c.Ejecuta("insert into Nota values (1)");
        QCOMPARE(c.Ejecuta("select count(*) from Nota").Filas.value(0).value(0).toInt(), 1);

        // From here the insert of 2 is uncommitted when the stream expires, so the server loses it
        // along with the transaction.
        c.IniciaTransaccion();
        c.Ejecuta("insert into Nota values (2)");
        QTRY_COMPARE_WITH_TIMEOUT(servidor.FlujosAbiertos(), size_t(0), 5000);
        // Repeating this on a new stream would store 3 on its own, outside the transaction the
        // caller believes in, so it must raise instead.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, c.Ejecuta("insert into Nota values (3)"));
        QVERIFY(!c.EnTransaccion());
        // Neither 2 nor 3 is stored, and the connection works again once the failure has been
        // reported.
        QCOMPARE(c.Ejecuta("select count(*) from Nota").Filas.value(0).value(0).toInt(), 1);
    }

    // Values as the answer's text may write them, read as the server meant them; a malformed answer
    // refused with the reason.
    void valoresDeLasRespuestas_data() {
        // valor is the JSON of a single value, put unchanged into the answer. A row with an empty
        // error must give esperado, with the same type; the others must raise exactly that
        // message.
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<QString>("error");
        const auto caso = [](const char* nombre, const char* valor, const QVariant& esperado,
                             const QString& error = QString()) {
            QTest::newRow(nombre) << QByteArray(valor) << esperado << error;
        };
        caso("escapes", "{\"type\":\"text\",\"value\":\"a\\\"b\\\\c\\n\\t\\u0001\\/ O'Neil\"}",
             QString::fromUtf8("a\"b\\c\n\t\x01/ O'Neil"));
        caso("surrogate pair and accent escaped",
             "{\"type\":\"text\",\"value\":\"\\ud83d\\ude00 \\u00f1and\\u00fa\"}",
             QString::fromUtf8("\U0001F600 ñandú"));
        caso("utf-8 as it stands", "{\"type\":\"text\",\"value\":\"\xF0\x9F\x98\x80 ñandú\"}",
             QString::fromUtf8("\U0001F600 ñandú"));
        // The text has three characters with a zero in the middle; treating it as a C string
        // anywhere would cut it to "a".
        caso("nul inside a text", "{\"type\":\"text\",\"value\":\"a\\u0000b\"}",
             QString(QStringLiteral("a") + QChar(0) + "b"));
        caso("empty text", "{\"type\":\"text\",\"value\":\"\"}", QString(""));
        caso("blob", "{\"type\":\"blob\",\"base64\":\"AAEC/w==\"}", QByteArray("\x00\x01\x02\xff", 4));
        caso("largest integer", "{\"type\":\"integer\",\"value\":\"9223372036854775807\"}",
             QVariant(qlonglong(9223372036854775807LL)));
        caso("smallest integer", "{\"type\":\"integer\",\"value\":\"-9223372036854775808\"}",
             QVariant(std::numeric_limits<qlonglong>::min()));
        // The digits exceed 64-bit integers, but the declared type is float, so the number must be
        // read as a real and not refused or wrapped.
        caso("real written as a huge whole number",
             "{\"type\":\"float\",\"value\":123456789012345678901234567890}",
             QVariant(123456789012345678901234567890.0));
        caso("real past 2^64 written whole", "{\"type\":\"float\",\"value\":18446744073709551616}",
             QVariant(18446744073709551616.0));
        // Written without a decimal point, yet the type says float: the result must be a double
        // and not an integer.
        caso("real written whole", "{\"type\":\"float\",\"value\":-12}", QVariant(-12.0));
        caso("largest real", "{\"type\":\"float\",\"value\":1.7976931348623157e308}",
             QVariant(1.7976931348623157e308));
        caso("smallest real", "{\"type\":\"float\",\"value\":5e-324}", QVariant(5e-324));
        caso("null", "{\"type\":\"null\"}", QVariant());
        caso("unknown keys skipped", "{\"x\":1,\"type\":\"text\",\"y\":null,\"value\":\"z\"}", QString("z"));
        // The general message, with the HTTP status, is for answers that cannot be read as the
        // expected JSON. The "Valor inválido" messages are for JSON that reads well but holds a
        // value that breaks the rules.
        const QString noValida = QStringLiteral("Respuesta no válida del servidor (200)");
        // One more than the largest 64-bit integer: refused, not wrapped round to a negative
        // number.
        caso("integer out of range", "{\"type\":\"integer\",\"value\":\"9223372036854775808\"}", QVariant(),
             QStringLiteral("Valor inválido: entero fuera de rango"));
        caso("integer as a number", "{\"type\":\"integer\",\"value\":5}", QVariant(),
             QStringLiteral("Valor inválido: un entero viaja como texto decimal"));
        caso("unknown type", "{\"type\":\"fecha\",\"value\":\"2026-01-01\"}", QVariant(),
             QStringLiteral("Valor inválido: tipo desconocido"));
        caso("bad base64", "{\"type\":\"blob\",\"base64\":\"%%%\"}", QVariant(),
             QStringLiteral("Valor inválido: \"base64\" mal codificado"));
        caso("lone surrogate", "{\"type\":\"text\",\"value\":\"\\ud800\"}", QVariant(), noValida);
        // 0xC3 opens a two-byte character and 0x28 cannot continue it.
        caso("invalid utf-8", "{\"type\":\"text\",\"value\":\"\xC3\x28\"}", QVariant(), noValida);
        caso("value not an object", "\"texto\"", QVariant(), noValida);
        caso("nested value", "{\"type\":\"text\",\"value\":{\"a\":1}}", QVariant(), noValida);
        // The value's string is left open, so it swallows the start of the text that follows it in
        // the answer, and the JSON no longer fits together.
        caso("truncated", "{\"type\":\"text\",\"value\":\"a", QVariant(), noValida);
    }

    void valoresDeLasRespuestas() {
        QFETCH(QByteArray, valor);
        QFETCH(QVariant, esperado);
        QFETCH(QString, error);
        ServidorFijo servidor(RespuestaConValor(valor));
        TConexionBD c;
        c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor.Puerto());
        c.SetConnected(true);
        try {
            const TResultadoBD r = c.Ejecuta("select 1");
            // Reaching this line means that the answer was accepted, which is wrong for a row that
            // expects an error.
            QVERIFY2(error.isEmpty(), "no error");
            QCOMPARE(r.Columnas, QStringList{"v"});
            QCOMPARE(r.Filas.size(), 1);
            QCOMPARE(r.Filas[0].size(), 1);
            const QVariant& v = r.Filas[0][0];
            // QVariant can find an integer and a real of the same value equal, so the types are
            // compared first.
            QCOMPARE(v.typeId(), esperado.typeId());
            QCOMPARE(v, esperado);
            // 0.0 and -0.0 compare equal, so the sign is looked at apart.
            if (esperado.typeId() == QMetaType::Double)
                QCOMPARE(std::signbit(v.toDouble()), std::signbit(esperado.toDouble()));
        } catch (const ErrorBD& e) {
            // An error in a row that expects a value fails here and shows the error's own text.
            QVERIFY2(!error.isEmpty(), qPrintable(e.mensaje()));
            QCOMPARE(e.tipo(), ErrorBD::Protocolo);
            QCOMPARE(e.mensaje(), error);
        }
    }

    // Bound values as the request writes them: the shared encoder's text, byte for byte, whatever
    // the value's type and characters.
    void valoresEnLaSolicitud_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QByteArray>("esperado");
        const auto caso = [](const char* nombre, const QVariant& valor, const char* esperado) {
            QTest::newRow(nombre) << valor << QByteArray(esperado);
        };
        caso("invalid", QVariant(), "{\"type\":\"null\"}");
        // A QString that is null goes as SQL NULL, while the "empty text" row further down, a
        // QString that is empty but not null, stays a text. The two must not be confused.
        caso("null text", QVariant(QMetaType(QMetaType::QString)), "{\"type\":\"null\"}");
        caso("true", QVariant(true), "{\"type\":\"integer\",\"value\":\"1\"}");
        caso("false", QVariant(false), "{\"type\":\"integer\",\"value\":\"0\"}");
        caso("int", QVariant(-42), "{\"type\":\"integer\",\"value\":\"-42\"}");
        caso("largest integer", QVariant(std::numeric_limits<qlonglong>::max()),
             "{\"type\":\"integer\",\"value\":\"9223372036854775807\"}");
        caso("smallest integer", QVariant(std::numeric_limits<qlonglong>::min()),
             "{\"type\":\"integer\",\"value\":\"-9223372036854775808\"}");
        // 2^64 - 1 has the same 64 bits as -1, and that is what is sent; SQLite has no unsigned
        // integer.
        caso("unsigned past int64 wraps as before", QVariant(qulonglong(18446744073709551615ULL)),
             "{\"type\":\"integer\",\"value\":\"-1\"}");
        caso("real", QVariant(0.1), "{\"type\":\"float\",\"value\":0.1}");
        // The ".0" stays, so a whole real keeps the look of a real in the request.
        caso("whole real", QVariant(20.0), "{\"type\":\"float\",\"value\":20.0}");
        caso("negative zero", QVariant(-0.0), "{\"type\":\"float\",\"value\":-0.0}");
        caso("money", QVariant(17.241379), "{\"type\":\"float\",\"value\":17.241379}");
        caso("huge real", QVariant(1.7976931348623157e308),
             "{\"type\":\"float\",\"value\":1.7976931348623157e+308}");
        caso("tiny real", QVariant(5e-324), "{\"type\":\"float\",\"value\":5e-324}");
        // JSON cannot write an infinite number, so the value becomes null while the type still
        // says float.
        caso("infinity", QVariant(std::numeric_limits<double>::infinity()),
             "{\"type\":\"float\",\"value\":null}");
        caso("float", QVariant(1.5f), "{\"type\":\"float\",\"value\":1.5}");
        caso("text", QVariant(QStringLiteral("K0001")), "{\"type\":\"text\",\"value\":\"K0001\"}");
        caso("empty text", QVariant(QString("")), "{\"type\":\"text\",\"value\":\"\"}");
        caso("escapes", QVariant(QString::fromUtf8("a\"b\\c\n\t\r\b\f\x01\x1f\x7f/ O'Neil")),
             "{\"type\":\"text\",\"value\":\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f\x7f/ O'Neil\"}");
        caso("accents and emoji", QVariant(QString::fromUtf8("ñandú \U0001F600")),
             "{\"type\":\"text\",\"value\":\"ñandú \xF0\x9F\x98\x80\"}");
        // Here base64 comes before type, unlike the other kinds, where type comes first. The
        // comparison is by bytes, so the order of the keys counts.
        caso("blob", QVariant(QByteArray("\x00\x01\x02\xff", 4)),
             "{\"base64\":\"AAEC/w==\",\"type\":\"blob\"}");
        // Dates and times travel as text in the form SQLite's own date functions use, so they sort
        // and compare correctly as text.
        caso("date and time", QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
             "{\"type\":\"text\",\"value\":\"2026-03-04 05:06:07\"}");
        caso("date", QVariant(QDate(2026, 12, 31)), "{\"type\":\"text\",\"value\":\"2026-12-31\"}");
        caso("time", QVariant(QTime(23, 59, 1)), "{\"type\":\"text\",\"value\":\"23:59:01\"}");
    }

    void valoresEnLaSolicitud() {
        QFETCH(QVariant, valor);
        QFETCH(QByteArray, esperado);
        QCOMPARE(TConexionBD::ValorAJson(valor), esperado);
    }

    // A refusal is a failure; a commit the server made but whose sync the disk refused is an unknown
    // outcome, which a document store settles by its token.
    void rechazosDelServidor_data() {
        // estado is the HTTP status, cuerpo the answer's body and tipo the kind of ErrorBD the
        // caller must get.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("tipo");
        // Shares status 500 with the next row, so the code in the body and not the status
        // separates an unknown outcome from a plain failure. The caller must not take this one as
        // proof that nothing was stored.
        QTest::newRow("disco") << 500
                               << QByteArray(R"({"message":"El disco no confirmó","code":"SERVER_IO_ERROR"})")
                               << int(ErrorBD::ResultadoDesconocido);
        QTest::newRow("interno") << 500 << QByteArray(R"({"message":"Error interno","code":"SERVER_ERROR"})")
                                 << int(ErrorBD::Protocolo);
        QTest::newRow("sin memoria") << 503
                                     << QByteArray(
                                            R"({"message":"Sin memoria","code":"SERVER_OUT_OF_MEMORY"})")
                                     << int(ErrorBD::Protocolo);
    }
    void rechazosDelServidor() {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, tipo);
        ServidorFijo servidor(cuerpo.toStdString(), estado);
        TConexionBD c;
        c.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(servidor.Puerto());
        c.SetConnected(true);
        try {
            c.Ejecuta("insert into t values (1)");
            QFAIL("no error");
        } catch (const ErrorBD& e) {
            QCOMPARE(int(e.tipo()), tipo);
            // The message has to carry the HTTP status, whatever the kind of error.
            QVERIFY2(e.mensaje().contains(QString::number(estado)), qPrintable(e.mensaje()));
        }
    }

    // Goes through a refused statement, a wrong password and a server that cannot be reached. Each
    // must raise ErrorBD, and the first must leave the connection usable.
    void fallasLevantanErrorBD() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        try {
            env.Sql("select * from TablaQueNoExiste");
            QFAIL("no error");
        } catch (const ErrorBD& e) {
            QCOMPARE(e.tipo(), ErrorBD::Sentencia);
        }
        // The stream survives a failing statement.
        QCOMPARE(env.Valor("select 2").toInt(), 2);

        // Address and user are right and only the password is wrong, so the refusal can be put
        // down to it. It comes while connecting, before a statement is sent.
        TConexionBD otra;
        otra.ServerUri = QStringLiteral("http://127.0.0.1:%1/ReglasNegocio/Quorvandel/").arg(env.Puerto());
        otra.UserName = env.UsuarioServicio();
        otra.Password = "equivocada";
        try {
            otra.SetConnected(true);
            QFAIL("no error");
        } catch (const ErrorBD& e) {
            QCOMPARE(e.tipo(), ErrorBD::Autorizacion);
        }
        TConexionBD nadie;
        // Limits the attempt to two seconds, so the test does not hang where the system drops the
        // connection instead of refusing it.
        nadie.TiempoConexionMs = 2000;
        nadie.ServerUri = "http://127.0.0.1:1/ReglasNegocio/Quorvandel/";
        QVERIFY_THROWS_EXCEPTION(ErrorBD, nadie.SetConnected(true));
        // A failed attempt must leave the connection marked as closed.
        QVERIFY(!nadie.Connected());
    }
};

QTEST_MAIN(TstConexion)
#include "tst_conexion.moc"
