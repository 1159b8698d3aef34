/*
 * Stores records of six kinds through TGuardaRegistro while a relay holds back the server's
 * answers, then checks by counting rows that a retry leaves one copy. A data row brings the store
 * as a Guarda, a query that counts what it leaves, and the counts expected. The test connection
 * goes through the relay, while the counts are read through the test environment. One
 * TGuardaRegistro must serve all attempts at a record, because it carries the pending state and
 * the token from one call to the next. Two further tests cover a store the server refused, first
 * with the refusal lost and then with it heard.
 */
#include <QtTest>

#include <functional>

#include "ConexionRelevo.h"
#include "FixturesAdmin.h"
#include "admin/logic/MonedasBD.h"
#include "admin/logic/PerfilesBD.h"
#include "admin/logic/ProvisionaEmpresa.h"
#include "admin/logic/UsuariosBD.h"
#include "catalogue/logic/ClientesBD.h"
#include "catalogue/logic/ProductoEdicion.h"
#include "core/rules/TPlanRegistro.h"

using Guarda = std::function<int(TConexionBD&, const QString& token)>;
// QTest carries column values in a QVariant, so the function type has to be registered as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Guarda)

namespace {

// The second company of the test: the seed holds company 1, so this one must come out as empresaID
// 2, the number the "empresa" row counts by. Its short name, SUCURSAL, is the other key of that
// query.
TDatosEmpresa Sucursal() {
    TDatosEmpresa d;
    d.NombreEmpresaLargo = "SUCURSAL NORTE";
    d.NombreEmpresaCorto = "SUCURSAL";
    d.RazonSocial = "SUCURSAL SA";
    d.Rfc = "XAXX010101000";
    d.FERegimenFiscal = "616";
    d.CodigoPostal = "00000";
    return d;
}

} // namespace

// A record stored over the real server behind a relay that loses the answer: the server did the work,
// the till never heard. The next attempt settles it from the token before anything else, so the record
// (with its audit row, rights, links or catalogues) is there once, however often it is retried.
class TstRegistrosInciertos : public QObject {
    Q_OBJECT

    static void Siembra(TEntornoPrueba& env) {
        CreaTablasVecinas(env);
        SiembraEmpresaUno(env);
        env.Sql("Insert Into Lineas (empresaID, linea, usuarioID, padre) Values (1, 'PRODUCTOS', 1, 0)");
    }

private slots:
    // Each lambda builds its record afresh from constants and passes on the token it is given, so
    // two calls with one token send the same record. The count queries join their numbers with
    // "/", which lets one string comparison check them all.
    void respuestaPerdidaYReintento_data() {
        QTest::addColumn<Guarda>("guarda");
        // What must be there once: the record, its audit row and what it carries, counted.
        QTest::addColumn<QString>("cuenta");
        // An empty value means the counts aren't fixed here: the test then reads them after the
        // first store and holds the repeat to them.
        QTest::addColumn<QString>("esperado");

        QTest::newRow("cliente")
            << Guarda([](TConexionBD& c, const QString& token) {
                   return ClientesBD(&c, 1).Inserta(
                       1, "ROSA DIAZ", {{"nombre", "ROSA DIAZ"}, {"rfc", "DIRR800101AB1"}}, token);
               })
            << "Select (Select Count(*) From Clientes Where nombre = 'ROSA DIAZ') || '/' || (Select Count(*) "
               "From AuditoriasSistema Where comentarios = 'ROSA DIAZ')"
            << "1/1";
        // "1/1/1" is one product, one audit row and one photo row. The photo is looked up by the
        // id of the product stored, so a photo filed under another id would count as 0.
        QTest::newRow("producto")
            << Guarda([](TConexionBD& c, const QString& token) {
                   TProductoEdicion p;
                   p.clave = "PAN1";
                   p.producto = "PAN BLANCO";
                   p.unidad = 1;
                   p.moneda = 1;
                   return ProductoEdicionBD(&c, 1).Inserta(1, 1, p, AccionFoto::Guarda, "FOTO", "MINI",
                                                           token);
               })
            << "Select (Select Count(*) From Productos Where clave = 'PAN1') || '/' || (Select Count(*) From "
               "AuditoriasSistema Where comentarios = 'PAN BLANCO') || '/' || (Select Count(*) From "
               "ProductosFotos Where ID = (Select id From Productos Where clave = 'PAN1'))"
            << "1/1/1";
        // Max(id) sits between the two counts, so "1/4/1" reads as one YEN, stored with id 4, and
        // one audit row. A currency stored under a different number fails even though the count is
        // right.
        QTest::newRow("moneda")
            << Guarda([](TConexionBD& c, const QString& token) {
                   TMoneda m;
                   m.Descripcion = "YEN";
                   m.AbreviacionPAC = "JPY";
                   m.TipoCambioCompra = TDinero(1);
                   m.TipoCambioVenta = TDinero(1);
                   return MonedasBD(&c).Inserta(1, 1, m, token);
               })
            << "Select (Select Count(*) || '/' || Max(id) From Monedas Where empresaID = 1 and descripcion = "
               "'YEN') || '/' || (Select Count(*) From AuditoriasSistema Where comentarios = 'YEN')"
            << "1/4/1";
        // All rights are granted, so the permission rows with acceso = 4 are as many as Derecho
        // has entries. That number is left out of the test, hence the empty expected value.
        QTest::newRow("perfil")
            << Guarda([](TConexionBD& c, const QString& token) {
                   TPerfilDatos d;
                   d.Nombre = "Cajeros";
                   d.Derecho.fill(true);
                   return PerfilesBD(&c).Inserta(d, 1, 1, token);
               })
            << "Select (Select Count(*) From PerfilesUsuarios Where nombre = 'Cajeros') || '/' || (Select "
               "Count(*) From PermisosSistema P, PerfilesUsuarios U Where P.perfilID = U.perfilID and "
               "U.nombre "
               "= 'Cajeros' and P.acceso = 4) || '/' || (Select Count(*) From PerfilesUsuariosVentas V, "
               "PerfilesUsuarios U Where V.perfilID = U.perfilID and U.nombre = 'Cajeros')"
            << QString();
        // The second 1 is the link to the company. It is there because the seed has a single
        // company; with two, a new user gets no link.
        QTest::newRow("usuario")
            << Guarda([](TConexionBD& c, const QString& token) {
                   TUsuarioDatos d;
                   d.Nombre = "LUIS";
                   d.NUsuario = "LUIS";
                   d.Contrasena = "Clave#2024";
                   d.EsAdmin = true;
                   return UsuariosBD(&c).Inserta(d, 1, 1, token);
               })
            << "Select (Select Count(*) From Usuarios Where nUsuario = 'LUIS') || '/' || (Select Count(*) "
               "From UsuariosEmpresa E, Usuarios U Where E.usuarioID = U.usuarioID and U.nUsuario = 'LUIS')"
            << "1/1";
        // "1/1/2/1" is the company itself and what is created with it under empresaID 2: one
        // Configura row, two units and one customer.
        QTest::newRow("empresa")
            << Guarda([](TConexionBD& c, const QString& token) {
                   return ProvisionaEmpresa(c).Ejecuta(1, Sucursal(), token);
               })
            << "Select (Select Count(*) From Empresa Where nombreEmpresaCorto = 'SUCURSAL') || '/' || "
               "(Select "
               "Count(*) From Configura Where empresaID = 2) || '/' || (Select Count(*) From Unidades Where "
               "empresaID = 2) || '/' || (Select Count(*) From Clientes Where empresaID = 2)"
            << "1/1/2/1";
    }

    // The order matters: lose the answer, ask while the server is out of reach, then retry with
    // answers flowing. The same registro goes through all three calls.
    void respuestaPerdidaYReintento() {
        QFETCH(Guarda, guarda);
        QFETCH(QString, cuenta);
        QFETCH(QString, esperado);
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Siembra(env);
        TRelevoRetenible relevo(env.Puerto());
        QVERIFY(relevo.Listo());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);

        TGuardaRegistro registro;
        int llamadas = 0;
        // Counts how often the guard really runs the store, as opposed to settling the matter from
        // the token. It must still be 1 after the third call.
        auto intento = [&](const QString& token) -> std::optional<int> {
            ++llamadas;
            return guarda(c, token);
        };
        using Estado = TGuardaRegistro::TDesenlace::Estado;
        // Requests still get through, so the record is written, but no answer comes back. The
        // guard can't tell success from failure and must report Incierto, not a refusal.
        relevo.RetieneRespuestas(true);
        const auto perdida = registro.Guarda(&c, 1, intento);
        QCOMPARE(perdida.estado, Estado::Incierto);
        QCOMPARE(
            perdida.Mensaje,
            QStringLiteral("Error al Registrar la transacción. Verifique si se realizó antes de repetirla"));
        QVERIFY(registro.Pendiente());

        // While the server cannot be asked, nothing is tried.
        TConexionBD sinServidor;
        // Nothing is expected to listen on port 1, so the question about the token fails. The
        // guard has to stay uncertain and leave the callback alone: running it now could store a
        // second record.
        sinServidor.ServerUri = QStringLiteral("http://127.0.0.1:1/ReglasNegocio/Quorvandel/");
        const auto espera = registro.Guarda(&sinServidor, 1, intento);
        QCOMPARE(espera.estado, Estado::SigueIncierto);
        QVERIFY2(espera.Mensaje.contains("aún no responde"), qPrintable(espera.Mensaje));
        QCOMPARE(llamadas, 1);

        relevo.RetieneRespuestas(false);
        // The server now answers for the token, so the guard reports Guardado with the id of the
        // first attempt without calling intento again.
        const auto reintento = registro.Guarda(&c, 1, intento);
        QCOMPARE(reintento.estado, Estado::Guardado);
        QVERIFY(reintento.ID > 0);
        // A profile's rights are many: what the one store left is what must stay.
        if (esperado.isEmpty())
            esperado = env.Valor(cuenta).toString();
        // Checks the shape of the counts: one record, and no later count of zero, so "1/12/0"
        // would fail. For the profile this is the real check, since esperado has just been read
        // from the same query.
        QVERIFY2(esperado.startsWith("1/") && !esperado.contains("/0"), qPrintable(esperado));
        QCOMPARE(env.Valor(cuenta).toString(), esperado);
        QVERIFY(!registro.Pendiente());

        // Anterior tells that the record comes from the earlier attempt and not from this call.
        QVERIFY(reintento.Anterior);
        QCOMPARE(llamadas, 1);
        // A blind repeat of the same attempt's token writes nothing either, and answers the same id.
        const QString token =
            env.Valor("Select token From TokensDocumentos Where tipoDocumento = 'Registro'").toString();
        // Calls the store directly, past the guard, so here it is the insert itself that must
        // recognise the token. For the profile, the comparison after it is the one that would show
        // doubled rights.
        QCOMPARE(guarda(c, token), reintento.ID);
        QCOMPARE(env.Valor(cuenta).toString(), esperado);
    }

    // The answer was lost and the server had refused the store: nothing is there, so the next attempt
    // stores it with the same token, once.
    void respuestaPerdidaDeUnRegistroNoGuardado() {
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Siembra(env);
        TRelevoRetenible relevo(env.Puerto());
        TConexionBD c;
        ApuntaAlRelevo(c, env, relevo);
        // The trigger makes the audit insert fail. The customer is written together with its audit
        // row, so it has to be undone too, as the count of 0 further down confirms.
        env.Sql("Create Trigger FallaDePrueba Before Insert On AuditoriasSistema Begin "
                "Select Raise(Abort, 'falla de prueba'); End");
        TGuardaRegistro registro;
        // Keeps the token of each run of the callback, to show afterwards that the retry used the
        // first one again.
        QStringList tokens;
        auto intento = [&](const QString& token) -> std::optional<int> {
            tokens << token;
            return ClientesBD(&c, 1).Inserta(1, "ROSA DIAZ", {{"nombre", "ROSA DIAZ"}}, token);
        };
        relevo.RetieneRespuestas(true);
        // The refusal is lost like any other answer, so the guard sees the same silence as after a
        // successful store and must say Incierto.
        QCOMPARE(registro.Guarda(&c, 1, intento).estado, TGuardaRegistro::TDesenlace::Estado::Incierto);
        relevo.RetieneRespuestas(false);
        // Dropped before the retry, which would otherwise be refused for the same reason.
        env.Sql("Drop Trigger FallaDePrueba");
        QCOMPARE(env.Valor("Select Count(*) From Clientes Where nombre = 'ROSA DIAZ'").toInt(), 0);

        const auto d = registro.Guarda(&c, 1, intento);
        QCOMPARE(d.estado, TGuardaRegistro::TDesenlace::Estado::Guardado);
        // Here the token leads to nothing stored, so the callback runs a second time and the
        // record belongs to this call: Anterior is false and tokens holds two equal entries.
        QVERIFY(!d.Anterior);
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(tokens[1], tokens[0]);
        QCOMPARE(env.Valor("Select Count(*) From Clientes Where nombre = 'ROSA DIAZ'").toInt(), 1);
        // The audit row points to its record through datoNuevo, which holds the customer's id as
        // text. Comparing the two shows that they come from the same store.
        QCOMPARE(
            env.Valor("Select Cast(Id As Text) From Clientes Where nombre = 'ROSA DIAZ'").toString(),
            env.Valor("Select datoNuevo From AuditoriasSistema Where comentarios = 'ROSA DIAZ'").toString());
    }

    // A refusal is told as one, with nothing stored (not even the audit row) and nothing left pending.
    void rechazoNoQuedaPendiente() {
        // No relay here: the refusal reaches the guard, which can be definite and answer
        // Rechazado.
        TEntornoPrueba env;
        QVERIFY2(env.Listo(), qPrintable(env.Error()));
        Siembra(env);
        env.Sql("Create Trigger FallaDePrueba Before Insert On AuditoriasSistema Begin "
                "Select Raise(Abort, 'falla de prueba'); End");
        TGuardaRegistro registro;
        const auto d = registro.Guarda(&env.Conexion(), 1, [&](const QString& token) -> std::optional<int> {
            return ClientesBD(&env.Conexion(), 1).Inserta(1, "ROSA DIAZ", {{"nombre", "ROSA DIAZ"}}, token);
        });
        QCOMPARE(d.estado, TGuardaRegistro::TDesenlace::Estado::Rechazado);
        QCOMPARE(d.Mensaje, QStringLiteral("Error al Registrar la transacción, Intente de nuevo"));
        // Mensaje is the fixed text for the user, while Error keeps the server's own reason, here
        // the text raised by the trigger.
        QVERIFY2(d.Error.contains("falla de prueba"), qPrintable(d.Error));
        QVERIFY(!registro.Pendiente());
        QCOMPARE(env.Valor("Select Count(*) From Clientes Where nombre = 'ROSA DIAZ'").toInt(), 0);
        // The token must be undone with the rest. If it stayed behind, a later question about it
        // could take the refused record for a stored one.
        QCOMPARE(env.Valor("Select Count(*) From TokensDocumentos").toInt(), 0);
    }
};

QTEST_MAIN(TstRegistrosInciertos)
#include "tst_registros_inciertos.moc"
