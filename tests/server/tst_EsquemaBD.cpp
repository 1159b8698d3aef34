// Schema migrations and the set-up of a new database.

#include "server/EsquemaBD.h"
#include "server/HashContrasena.h"
#include "server/InicializaBD.h"
#include "server/ServidorBD.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

namespace {

// Deleter for the handle type below. sqlite3_close_v2 accepts a handle that still has unfinalized
// statements and frees it once they are gone, so a test that returns early from a failed check
// does not leave the close refused.
struct CierraBD {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using BD = std::unique_ptr<sqlite3, CierraBD>;

// Opens the file read-write and creates it if it is missing. SQLite hands back a handle even when
// opening fails, so a bad file shows up at the first statement run on it and not here.
BD Abre(const QString& ruta) {
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    return BD(db);
}

// The migrations numbered below `numero`: a database as it stood before that migration.
std::vector<velantro::Migracion> Antes(const std::vector<velantro::Migracion>& todas, int numero) {
    // The order of the input list is kept and the limit itself is left out: with 22, migrations up
    // to 21 remain. Applying this list, inserting rows and then applying the full list replays an
    // upgrade over existing data.
    std::vector<velantro::Migracion> antes;
    for (const velantro::Migracion& m : todas)
        if (m.numero < numero)
            antes.push_back(m);
    return antes;
}

// sqlite3_exec takes several statements separated by semicolons and stops at the first that fails.
// Without an explicit transaction, those before it stay in effect.
bool Ejecuta(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// First column of the first row as text; "<none>" when there is no row, "<error>" when it fails.
QString Valor(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        return "<error>";
    QString v = "<none>";
    if (sqlite3_step(s) == SQLITE_ROW)
        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return v;
}

// Runs only the server's database preparation, without calling Inicia. The server object is
// destroyed on return, so the error text is copied out first and the caller can then open the file
// with its own connection.
bool PreparaBase(const QString& ruta, std::string* error = nullptr) {
    velantro::ConfiguracionServidor cfg;
    cfg.rutaBD = ruta.toStdString();
    velantro::ServidorBD servidor(cfg);
    const bool bien = servidor.PreparaBase();
    if (error)
        *error = servidor.UltimoError();
    return bien;
}

} // namespace

// Qt Test runs the private slots in order on a single object, and a slot with a matching _data
// slot runs once per row. Tests bring a database to a starting state through the server,
// EsquemaBD::Aplica or InicializaBD, then inspect the file through a separate SQLite connection or
// the one they migrated with. The temporary directory lives as long as the object, which lets rows
// of one table reuse a file.
class TstEsquemaBD : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Never reset between tests, so a name is not handed out twice and no test finds another's
    // data by accident. The first name is bd1.db.
    int archivos_ = 0;
    QString sinDemo_, conDemo_; // the databases --init made, shared by the rows of one table
    // Returns only a path. The file does not exist until something opens or writes it, which
    // matters to the tests that need a new database.
    QString Nueva() { return dir_.filePath(QString("bd%1.db").arg(++archivos_)); }

private slots:
    // The schema version is read through a second connection, so it must really have been stored
    // in the file. WAL mode is a persistent property of the file too, which is why this connection
    // sees it without setting it.
    void baseNuevaLlegaALaUltimaVersion() {
        const QString ruta = Nueva();
        QVERIFY(PreparaBase(ruta));
        BD db = Abre(ruta);
        const int ultima = velantro::EsquemaBD::UltimaVersion(velantro::MigracionesEmbebidas());
        // Guards the next comparison: with no embedded migrations, a version of 0 could match and
        // the test would prove nothing.
        QVERIFY(ultima >= 1);
        QCOMPARE(velantro::EsquemaBD::Version(db.get()), ultima);
        QCOMPARE(Valor(db.get(), "PRAGMA journal_mode"), QString("wal"));
    }

    // Preparation runs at server start, so it must be harmless on a database that is already up to
    // date. The row for company 7 would be lost if a table were created again.
    void reaplicarNoCambiaNada() {
        const QString ruta = Nueva();
        QVERIFY(PreparaBase(ruta));
        {
            // The inner block closes this connection before the server prepares the same file
            // again.
            BD db = Abre(ruta);
            QVERIFY(
                Ejecuta(db.get(), "insert into Empresa (empresaID, nombreEmpresaCorto) values (7, 'SIGUE')"));
        }
        QVERIFY(PreparaBase(ruta));
        BD db = Abre(ruta);
        QCOMPARE(Valor(db.get(), "select nombreEmpresaCorto from Empresa where empresaID = 7"),
                 QString("SIGUE"));
    }

    // The document inserts the client sends, column for column, must all find their columns.
    void insercionesDelClienteEncuentranSusColumnas_data() {
        QTest::addColumn<QString>("tabla");
        // The column names travel as one string split on single spaces. Adjacent literals are
        // joined by the compiler, so the pieces that continue on the next line must end in a space
        // or two names would fuse into one.
        QTest::addColumn<QString>("columnas");
        QTest::newRow("AuditoriasSistema")
            << "AuditoriasSistema"
            << "tipoAuditoria usuarioID empresaID datoAnterior datoNuevo comentarios "
               "moduloSistema";
        QTest::newRow("Remision")
            << "Remision"
            << "empresaID folio fecha vendedor cliente observaciones descuento cancelada pagada "
               "fechaPago descontoExistencias fechaCaptura subtotalRemision ivaRemision "
               "totalRemision iepsRemision moneda tipoCambio montoPagado feMetodoID costoRemision "
               "puntosRemision usuarioID saldoPendiente plazoPago pagoMixto totalEnvio calificacion "
               "entregaDomicilio enviada entregada totalPropina";
        QTest::newRow("RemisionDetalle")
            << "RemisionDetalle"
            << "id remision producto empresaID cantidad precio descuento importe pCompra "
               "porcentajeImpuesto clave posicion ieps nota pLista moneda mesPagado";
        QTest::newRow("RemisionPagos") << "RemisionPagos"
                                       << "remision empresaID feMetodoID importe moneda utilizados";
        QTest::newRow("Cotizacion")
            << "Cotizacion"
            << "empresaID folio fecha usuarioID vendedor cliente moneda tipoCambio "
               "subtotalCotizacion ivaCotizacion iepsCotizacion descuento totalCotizacion "
               "observaciones fechaCaptura cancelada vigencia";
        QTest::newRow("CotizacionDetalle")
            << "CotizacionDetalle"
            << "id cotizacion producto empresaID cantidad precio importe descuento pCompra "
               "porcentajeImpuesto clave ieps pLista posicion nota moneda";
        QTest::newRow("Requisicion")
            << "Requisicion"
            << "empresaID folio fecha proveedor observaciones cancelada moneda tipoCambio "
               "usuarioID consolidada subtotalRequisicion ivaRequisicion totalRequisicion";
        // SQLite matches column names without regard to ASCII case, so the spelling
        // porcentajeimpuesto here and porcentajeImpuesto in the other detail tables can both
        // resolve.
        QTest::newRow("RequisicionDetalle")
            << "RequisicionDetalle"
            << "id requisicion clave empresaID cantidad posicion costo descuento importe "
               "porcentajeimpuesto";
        QTest::newRow("OrdenCompra")
            << "OrdenCompra"
            << "empresaID folio fecha proveedor observaciones subtotalOrdenCompra "
               "ivaOrdenCompra totalOrdenCompra cancelada pagada saldoPendiente plazoPago "
               "moneda tipoCambio feMetodoID usuarioID fechaPago";
        QTest::newRow("OrdenCompraDetalle")
            << "OrdenCompraDetalle"
            << "id ordenCompra clave empresaID cantidad costo descuento importe "
               "porcentajeImpuesto posicion";
        QTest::newRow("DevolucionOrdenCompra")
            << "DevolucionOrdenCompra"
            << "empresaID folio fecha proveedor observaciones subtotalOrdenCompra "
               "ivaOrdenCompra totalOrdenCompra cancelada moneda tipoCambio "
               "usuarioID feMetodoID";
        QTest::newRow("DevolucionOrdenCompraDetalle")
            << "DevolucionOrdenCompraDetalle"
            << "id devolucionOrdenCompra clave empresaID cantidad costo "
               "descuento importe porcentajeImpuesto posicion";
        QTest::newRow("AjusteProductos")
            << "AjusteProductos"
            << "empresaID folio esAjusteEntrada fecha observaciones cancelada usuarioID";
        QTest::newRow("AjusteProductosDetalle") << "AjusteProductosDetalle"
                                                << "id posicion clave empresaID cantidad";
        QTest::newRow("Usuarios") << "Usuarios"
                                  << "usuarioID nombre nUsuario Contrasena esAdmin activo accesaMovil";
        QTest::newRow("Empresa")
            << "Empresa"
            << "empresaID nombreEmpresaCorto nombreEmpresa Rfc esHombre activo Logotipo1";
        QTest::newRow("UsuariosEmpresa") << "UsuariosEmpresa"
                                         << "usuarioID empresaID";
    }
    void insercionesDelClienteEncuentranSusColumnas() {
        QFETCH(QString, tabla);
        QFETCH(QString, columnas);
        // A static local initialised once, so the rows share one prepared database and the
        // migrations run a single time. QVERIFY cannot be used inside the lambda because it
        // expands to a bare return, so a failed preparation surfaces when a row's insert does not
        // compile.
        static const QString ruta = [this] {
            const QString r = Nueva();
            PreparaBase(r);
            return r;
        }();
        BD db = Abre(ruta);
        const QStringList cols = columnas.split(' ');
        // Builds one named parameter per column. For UsuariosEmpresa the result is "Insert Into
        // UsuariosEmpresa (usuarioID, empresaID) Values (:usuarioID, :empresaID)".
        QStringList params;
        for (const QString& c : cols)
            params << ':' + c;
        const std::string sql = QString("Insert Into %1 (%2) Values (%3)")
                                    .arg(tabla, cols.join(", "), params.join(", "))
                                    .toStdString();
        sqlite3_stmt* s = nullptr;
        // Preparing the statement resolves the table and its columns, so a missing name fails here
        // with SQLite's message naming it, before anything is written.
        QVERIFY2(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK,
                 sqlite3_errmsg(db.get()));
        // Parameters count from 1, and each gets its own position as value: usuarioID 1 and
        // empresaID 2 for UsuariosEmpresa. Integers go into text and date columns as well, since
        // ordinary SQLite tables do not enforce declared types.
        for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i)
            sqlite3_bind_int(s, i, i);
        // The result is kept and the statement finalized before the check, because a failing
        // QVERIFY2 leaves the function at once. SQLITE_DONE means the row also passed the table's
        // constraints.
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        QVERIFY2(rc == SQLITE_DONE, sqlite3_errmsg(db.get()));
    }

    // The inserts leave columns out on purpose and then read what the schema's defaults put there.
    // The closing loop aims its updates at id 0, so what it tests is that the cancellation columns
    // exist on those tables, not that a row changes.
    void valoresQueLaBaseLlena() {
        const QString ruta = Nueva();
        QVERIFY(PreparaBase(ruta));
        BD db = Abre(ruta);
        QVERIFY(Ejecuta(db.get(), "Insert Into AuditoriasSistema (tipoAuditoria) Values ('Inserción')"));
        // The default must be text such as 2024-05-01 13:45:00, with a space and whole seconds.
        // The anchors reject a fraction, a time zone or a T separator.
        QVERIFY(Valor(db.get(), "select fechaOperacion from AuditoriasSistema")
                    .contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")));
        QCOMPARE(Valor(db.get(), "select auditoriaID from AuditoriasSistema"), QString("1"));

        QVERIFY(Ejecuta(db.get(), "Insert Into Configura (empresaID) Values (1)"));
        // Twelve folio counters expected to start at 1 add up to 12. A counter without a default
        // would be null and turn the whole sum null, so one query covers them together.
        QCOMPARE(Valor(db.get(),
                       "select FolioCot + FolioRem + FolioFact + FolioNC + FolioRM + FolioOC + "
                       "FolioDevolucionOC + FolioAjustes + FolioGasto + folioPagosRemision + folioPagosOC + "
                       "folioComanda from Configura"),
                 QString("12"));
        // In SQL || joins text and is not a logical or: three flags of 1 read as "111", and a
        // single 0 or null would change the result.
        QCOMPARE(Valor(db.get(), "select desglosarem || desglosaCot || desglosaRM from Configura"),
                 QString("111"));

        // The payment insert of a sales note, with its three computed columns.
        QVERIFY(Ejecuta(
            db.get(),
            "Insert Into PagosRemision (empresaID, folio, importe, idRemision, folioRemision, observaciones, "
            "cliente, feMetodoID, usuarioID, moneda, tipoCambio, descripcion, importeAplicado, "
            "factorAplicado) Values (1, 1, 150.5, 3, 42, '', 1, 1, 1, 1, 1, 'Pago a remisión ' || 42, "
            "150.5, 1)"));
        // factorAplicado is inserted as the integer 1 and comes back as 1.0, which shows the
        // column stores a real number. Cancelada was not in the insert, so its 0 is the default.
        QCOMPARE(Valor(db.get(),
                       "select descripcion || '|' || importeAplicado || '|' || factorAplicado || '|' || "
                       "Cancelada from PagosRemision"),
                 QString("Pago a remisión 42|150.5|1.0|0"));
        QVERIFY(Valor(db.get(), "select fecha from PagosRemision") != "<none>");

        // Cancellation columns on every document header.
        for (const char* t : {"Remision", "PagosRemision", "Cotizacion", "Requisicion", "OrdenCompra",
                              "DevolucionOrdenCompra", "AjusteProductos"})
            QVERIFY2(
                Ejecuta(db.get(), std::string("update ") + t +
                                      " set Cancelada = 1, fechaCancelacion = datetime('now','localtime'), "
                                      "motivoCancelacion = 'x', usuarioIDCancelacion = 1 where id = 0"),
                t);
    }

    // Each migration must be all or nothing, together with its version number. The second one
    // creates Dos and then fails on a missing table: Dos has to disappear, while Uno and version 1
    // from the completed first migration remain.
    void migracionFallidaSeRevierte() {
        const QString ruta = Nueva();
        BD db = Abre(ruta);
        const std::vector<velantro::Migracion> migraciones = {
            {1, "001_uno.sql", "create table Uno (x);"},
            {2, "002_dos.sql", "create table Dos (y); insert into NoExiste values (1);"},
        };
        std::string error;
        QVERIFY(!velantro::EsquemaBD::Aplica(db.get(), migraciones, error));
        // The message has to name the migration file, which tells whoever starts the server which
        // step failed.
        QVERIFY(QString::fromStdString(error).contains("002_dos.sql"));
        QCOMPARE(velantro::EsquemaBD::Version(db.get()), 1);
        QCOMPARE(Valor(db.get(), "select count(*) from sqlite_master where name = 'Dos'"), QString("0"));
        QCOMPARE(Valor(db.get(), "select count(*) from sqlite_master where name = 'Uno'"), QString("1"));
    }

    void servidorNoArrancaConEsquemaRoto_data() {
        QTest::addColumn<QString>("preparacion");
        QTest::addColumn<QString>("enElError");
        // The database has a table Empresa but still version 0, so the first migration runs and
        // collides with it. Its file name is expected in the error.
        QTest::newRow("tabla que choca con la primera migración") << "create table Empresa (otra)"
                                                                  << "001_base.sql";
        // user_version is where the schema version is kept. A number above the last known
        // migration means a newer server has used the file, and this one must refuse it instead of
        // running on an unknown schema.
        QTest::newRow("versión más nueva que el servidor") << "PRAGMA user_version = 999999"
                                                           << "999999";
        QTest::newRow("archivo que no es base de datos") << ""
                                                         << "";
    }
    void servidorNoArrancaConEsquemaRoto() {
        QFETCH(QString, preparacion);
        QFETCH(QString, enElError);
        const QString ruta = Nueva();
        // An empty preparacion selects the branch that writes raw bytes; otherwise the text is run
        // as SQL on a new database.
        if (preparacion.isEmpty()) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // An SQLite file starts with a fixed header, so 4096 letters are rejected when the
            // file is first read. The QFile closes at the end of this block, which flushes the
            // bytes before the server opens the path.
            f.write(QByteArray(4096, 'z'));
        } else {
            BD db = Abre(ruta);
            QVERIFY(Ejecuta(db.get(), preparacion.toStdString()));
        }
        velantro::ConfiguracionServidor cfg;
        cfg.rutaBD = ruta.toStdString();
        cfg.puerto = 0;
        cfg.usuario = "u";
        cfg.contrasena = "p";
        velantro::ServidorBD servidor(cfg);
        QVERIFY(!servidor.Inicia());
        // Checking the text as well as the failed start keeps a refusal for an unrelated reason
        // from passing the rows that expect a specific message.
        QVERIFY(QString::fromStdString(servidor.UltimoError()).contains(enElError));
        // A refused start must leave no part of the schema behind, so the Usuarios table must not
        // exist. The file of raw bytes cannot be queried, hence the condition.
        if (!preparacion.isEmpty()) {
            BD db = Abre(ruta);
            QCOMPARE(Valor(db.get(), "select count(*) from sqlite_master where name = 'Usuarios'"),
                     QString("0"));
        }
    }

    // The two migrations differ in file and table and share only the number 1. Version 0
    // afterwards shows the list is rejected before its first entry is recorded; otherwise one of
    // the two would count as applied and the other be skipped.
    void numerosDeMigracionRepetidosRechazados() {
        BD db = Abre(Nueva());
        std::string error;
        QVERIFY(!velantro::EsquemaBD::Aplica(
            db.get(), {{1, "001_a.sql", "create table A (x);"}, {1, "001_b.sql", "create table B (x);"}},
            error));
        QCOMPARE(velantro::EsquemaBD::Version(db.get()), 0);
    }

    void inicializaEmpresaYAdministrador() {
        velantro::OpcionesInicializacion op;
        op.rutaBD = Nueva().toStdString();
        // The apostrophe would end a SQL literal if the name were pasted into a statement
        // unescaped, so the exact comparison further down also tests how the name is written.
        op.nombreEmpresa = "TIENDA D'ÁVILA";
        std::string generada, error;
        QVERIFY2(velantro::InicializaBD::Ejecuta(op, generada, error), error.c_str());
        // No administrator password was set in the options, so one is generated and handed back
        // through this string. The database keeps only its hash, so the caller has no later chance
        // to read it.
        QVERIFY(generada.size() >= 12);
        BD db = Abre(QString::fromStdString(op.rutaBD));
        // The three flags join to "111", and the user number after the bar must be 1, the id used
        // below to look up the company link.
        QCOMPARE(Valor(db.get(), "select esAdmin || activo || accesaMovil || '|' || usuarioID from Usuarios "
                                 "where nUsuario = 'admin'"),
                 QString("111|1"));
        QCOMPARE(Valor(db.get(), "select count(*) from Usuarios"), QString("1"));
        const QString hash = Valor(db.get(), "select Contrasena from Usuarios where nUsuario = 'admin'");
        QVERIFY(velantro::HashContrasena::Verifica(generada, hash.toStdString()));
        // The negative check matters as much as the positive one: a verifier that accepted
        // anything would pass the line above.
        QVERIFY(!velantro::HashContrasena::Verifica(generada + "x", hash.toStdString()));
        // group_concat lists the linked companies, so a link to a second company would read "1,2"
        // and fail, as would a missing link.
        QCOMPARE(Valor(db.get(), "select group_concat(empresaID) from UsuariosEmpresa where usuarioID = 1"),
                 QString("1"));
        QCOMPARE(
            Valor(db.get(), "select nombreEmpresaCorto || '|' || activo from Empresa where empresaID = 1"),
            QString("TIENDA D'ÁVILA|1"));
        QCOMPARE(Valor(db.get(), "select count(*) from Configura where empresaID = 1"), QString("1"));

        std::string otra;
        // A second run on the same path must fail without side effects: no new user, and no
        // password reported that would not open the existing account. A fresh string is used
        // because generada still holds the first password.
        QVERIFY(!velantro::InicializaBD::Ejecuta(op, otra, error));
        QVERIFY(otra.empty());
        QCOMPARE(Valor(db.get(), "select count(*) from Usuarios"), QString("1"));
    }

    void inicializaConContrasenaDadaYDemo() {
        velantro::OpcionesInicializacion op;
        op.rutaBD = Nueva().toStdString();
        // The ñ takes two bytes in UTF-8, so this also checks that setting and verifying the
        // password treat non-ASCII text alike.
        op.contrasenaAdmin = "Dada#2024ñ";
        op.demo = true;
        std::string generada, error;
        QVERIFY2(velantro::InicializaBD::Ejecuta(op, generada, error), error.c_str());
        // A supplied password is not echoed back; the output string is filled only when one had to
        // be generated.
        QVERIFY(generada.empty());
        BD db = Abre(QString::fromStdString(op.rutaBD));
        QVERIFY(velantro::HashContrasena::Verifica(
            op.contrasenaAdmin,
            Valor(db.get(), "select Contrasena from Usuarios where nUsuario = 'admin'").toStdString()));
        // The join counts active companies that have a configuration row, so a demo company
        // without one would lower the 2 and a duplicate row would raise it.
        QCOMPARE(
            Valor(db.get(),
                  "select count(*) from Empresa e join Configura c using (empresaID) where e.activo = 1"),
            QString("2"));
    }

    // The first company, demo or not, gets what a new company gets: its configuration points at its own
    // peso, cash, unit PIEZA and walk-in customer, and it has its print-settings row.
    void primeraEmpresaComoNueva_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("esperado"); // a query of company 1's catalogues
        const QString moneda = "select id from Monedas where empresaID = 1 and abreviacionPAC = 'MXN'";
        const QString metodo =
            "select id from FEMetodosPago where empresaID = 1 and descripcion = 'EFECTIVO'";
        // Several catalogue rows may match, so min(id) settles on the lowest one. The customer
        // query does the same, and its leading % accepts any text before PUBLICO EN GENERAL.
        const QString unidad = "select min(id) from Unidades where empresaID = 1 and unidad = 'PIEZA'";
        const QString cliente = "select min(id) from Clientes where empresaID = 1 and nombre like '%PUBLICO "
                                "EN GENERAL'";
        // Fourteen columns for each of the two kinds of database, 28 rows in all. The "demo "
        // prefix keeps the row names distinct.
        for (const bool demo : {false, true}) {
            const char* d = demo ? "demo " : "";
            for (const char* c : {"monedaIDProductos", "monedaIDCot", "monedaIDRem", "monedaIDRM",
                                  "monedaIDFac", "monedaIDNom"})
                QTest::addRow("%s%s", d, c) << demo << c << moneda;
            for (const char* c : {"femetodoidrem", "FEmetodoIDRM", "feMetodoIDCxCRem"})
                QTest::addRow("%s%s", d, c) << demo << c << metodo;
            QTest::addRow("%sunidadIDProductos", d) << demo << "unidadIDProductos" << unidad;
            QTest::addRow("%sclienteDefaultRem", d) << demo << "clienteDefaultRem" << cliente;
            QTest::addRow("%sClienteDefaultCot", d) << demo << "ClienteDefaultCot" << cliente;
            // Fixed values are written as queries too, so the test body can run esperado the same
            // way for all rows.
            QTest::addRow("%sID", d) << demo << "ID"
                                     << "select 1";
            QTest::addRow("%sDecimalesCantKioskoPV", d) << demo << "DecimalesCantKioskoPV"
                                                        << "select 3";
        }
    }
    void primeraEmpresaComoNueva() {
        QFETCH(bool, demo);
        QFETCH(QString, columna);
        QFETCH(QString, esperado);
        // A reference to the member, so the assignment below is remembered for later rows and
        // initialisation runs once per kind of database. The path is stored only after success; if
        // initialisation fails, the next row tries again with a new file.
        QString& ruta = demo ? conDemo_ : sinDemo_;
        if (ruta.isEmpty()) {
            velantro::OpcionesInicializacion op;
            op.rutaBD = Nueva().toStdString();
            op.contrasenaAdmin = "Prueba#1234";
            op.demo = demo;
            std::string generada, error;
            QVERIFY2(velantro::InicializaBD::Ejecuta(op, generada, error), error.c_str());
            ruta = QString::fromStdString(op.rutaBD);
        }
        BD db = Abre(ruta);
        // A column name cannot be a bound parameter, so it is pasted into the query. It comes only
        // from the table above.
        const QString valor =
            Valor(db.get(), ("select " + columna + " from Configura where empresaID = 1").toStdString());
        QVERIFY2(valor.toInt() > 0, qPrintable(valor));
        QCOMPARE(valor, Valor(db.get(), esperado.toStdString()));
        QCOMPARE(Valor(db.get(), "select count(*) from ConfiguraImpresiones where empresaID = 1"),
                 QString("1"));
        QCOMPARE(
            Valor(db.get(), "select count(*) from AreasComida where empresaID = 1 and area = 'PRINCIPAL'"),
            QString("1"));
        // The peso sells at rate 1, so a receipt or a sale shows a rate nobody has to type.
        QCOMPARE(Valor(db.get(), "select tipoCambioCompra || '|' || tipoCambioVenta from Monedas where "
                                 "empresaID = 1 and abreviacionPAC = 'MXN'"),
                 QString("1.0|1.0"));
        // Company 2 is checked against a literal currency id, unlike company 1, whose ids are
        // looked up. The count after the bar is its single print-settings row.
        if (demo) // the restaurant company too
            QCOMPARE(Valor(db.get(),
                           "select monedaIDProductos || '|' || (select count(*) from "
                           "ConfiguraImpresiones where empresaID = 2) from Configura where empresaID = 2"),
                     QString("9101|1"));
    }

    // An older database is mended where a value is empty and the company has the catalogue row; a value
    // the shop set stays, and a company without a peso keeps its empty currency.
    void migracionApuntaCatalogosVacios() {
        const QString ruta = Nueva();
        BD db = Abre(ruta);
        std::vector<velantro::Migracion> antes, todas = velantro::MigracionesEmbebidas();
        // Stops at migration 19, so the rows inserted below are already there when 20 and later
        // ones run.
        for (const velantro::Migracion& m : todas)
            if (m.numero < 20)
                antes.push_back(m);
        std::string error;
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), antes, error), error.c_str());
        // Company 1 mixes the cases: currencies already set to 5 and 4, a unit of 0, and other
        // references not given. Company 2 has a unit but no currency, and is the only one with a
        // print-settings row.
        QVERIFY(
            Ejecuta(db.get(),
                    "insert into Empresa (empresaID, nombreEmpresaCorto, activo) values (1, 'UNO', 1), "
                    "(2, 'DOS', 1);"
                    "insert into Configura (empresaID, monedaIDRem, unidadIDProductos) values (1, 5, 0), "
                    "(2, null, null);"
                    "insert into Monedas (id, empresaID, descripcion, abreviacionPAC) values "
                    "(4, 1, 'DOLAR', 'USD'), (5, 1, 'PESO', 'MXN');"
                    "insert into Unidades (empresaID, unidad) values (1, 'KILO'), (1, 'PIEZA'), (2, 'PIEZA');"
                    "insert into Clientes (Id, empresaID, nombre) values (30, 1, 'ANA'), "
                    "(31, 1, 'VENTA AL PUBLICO EN GENERAL');"
                    "insert into ConfiguraImpresiones (empresaID, imprimeQRCotizacion) values (2, 1);"
                    "update Configura set monedaIDCot = 4 where empresaID = 1;"));
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), todas, error), error.c_str());
        // The unset currencies become the peso, 5, and monedaIDRem was 5 already, giving 555; the
        // dollar chosen for monedaIDCot stays 4. The unit 0 counts as empty and becomes PIEZA, the
        // second unit inserted. Both default customers become 31, and the final 1 is a true
        // comparison with the EFECTIVO row, which this test does not insert itself.
        QCOMPARE(Valor(db.get(),
                       "select monedaIDProductos || monedaIDRM || monedaIDRem || '|' || monedaIDCot || "
                       "'|' || unidadIDProductos || '|' || clienteDefaultRem || ClienteDefaultCot || "
                       "'|' || (feMetodoIDRM = (select id from FEMetodosPago where empresaID = 1 and "
                       "descripcion = 'EFECTIVO')) from Configura where empresaID = 1"),
                 QString("555|4|2|3131|1"));
        // Company 2 gets unit 3, its own PIEZA and not company 1's row 2, so the lookup must
        // filter by company.
        QCOMPARE(Valor(db.get(), "select ifnull(monedaIDProductos, 'vacía') || '|' || unidadIDProductos from "
                                 "Configura where empresaID = 2"),
                 QString("vacía|3"));
        // Company 1 gains a row with 0, and company 2's existing 1 is not overwritten. The ordered
        // subquery fixes the order in which group_concat joins them.
        QCOMPARE(Valor(db.get(),
                       "select group_concat(empresaID || ':' || imprimeQRCotizacion) from (select * "
                       "from ConfiguraImpresiones order by empresaID)"),
                 QString("1:0,2:1"));
    }

    // Texts the old cleaning left with lower-case letters are brought to today's form; a text with a
    // lower-case consonant was not written by the cleaning and stays as it is.
    void migracionMayusculasDeTextosLimpios_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cliente") << "Clientes"
                                 << "nombre" << QString::fromUtf8("MARiA LoPEZ")
                                 << QString::fromUtf8("MARIA LOPEZ");
        // SQLite's built-in upper() changes only ASCII letters, so ñ and the accented vowels have
        // to be converted separately; this row fails if only upper() is applied.
        QTest::newRow("cliente ñ") << "Clientes"
                                   << "nombre" << QString::fromUtf8("JOSE MUñOZ")
                                   << QString::fromUtf8("JOSE MUÑOZ");
        QTest::newRow("cliente estado")
            << "Clientes"
            << "municipio" << QString::fromUtf8("QUEReTARO") << QString::fromUtf8("QUERETARO");
        // The lower-case r in María marks the text as typed by someone, so neither its case nor
        // its accents may change.
        QTest::newRow("cliente importado")
            << "Clientes"
            << "nombre" << QString::fromUtf8("María López") << QString::fromUtf8("María López");
        QTest::newRow("cliente limpio")
            << "Clientes"
            << "nombre" << QString::fromUtf8("PEÑA 2") << QString::fromUtf8("PEÑA 2");
        QTest::newRow("proveedor ü") << "Proveedores"
                                     << "nombre" << QString::fromUtf8("GüERO Y CIA")
                                     << QString::fromUtf8("GÜERO Y CIA");
        QTest::newRow("unidad") << "Unidades"
                                << "unidad" << QString::fromUtf8("METRO CuBICO")
                                << QString::fromUtf8("METRO CUBICO");
        QTest::newRow("usuario") << "Usuarios"
                                 << "nUsuario" << QString::fromUtf8("PEñA") << QString::fromUtf8("PEÑA");
        QTest::newRow("empresa") << "Empresa"
                                 << "nombreEmpresaCorto" << QString::fromUtf8("CAFe LA ESTACIoN")
                                 << QString::fromUtf8("CAFE LA ESTACION");
        // Product texts keep their accents: é becomes É, not E. The customer rows have already
        // lost theirs, and MARiA becomes plain MARIA.
        QTest::newRow("producto") << "Productos"
                                  << "producto" << QString::fromUtf8("CAFé DE OLLA JALAPEñO")
                                  << QString::fromUtf8("CAFÉ DE OLLA JALAPEÑO");
        QTest::newRow("producto importado")
            << "Productos"
            << "producto" << QString::fromUtf8("Café de olla") << QString::fromUtf8("Café de olla");
        QTest::newRow("producto sin acento")
            << "Productos"
            << "producto" << QString::fromUtf8("PAN DULCE") << QString::fromUtf8("PAN DULCE");
        QTest::newRow("línea") << "Lineas"
                               << "linea" << QString::fromUtf8("BEBIDAS FRíAS")
                               << QString::fromUtf8("BEBIDAS FRÍAS");
        QTest::newRow("vacío") << "Clientes"
                               << "calle" << QString() << QString();
    }
    void migracionMayusculasDeTextosLimpios() {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, guardado);
        QFETCH(QString, esperado);
        const QString ruta = Nueva();
        BD db = Abre(ruta);
        const std::vector<velantro::Migracion> todas = velantro::MigracionesEmbebidas();
        std::string error;
        // Brings the schema up to migration 21, so the text can be stored in its old form before
        // the conversion runs.
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), Antes(todas, 22), error), error.c_str());
        sqlite3_stmt* s = nullptr;
        // A catalogue row belongs to a company.
        const bool empresa =
            Valor(db.get(), QString("select count(*) from pragma_table_info('%1') where name = 'empresaID'")
                                .arg(tabla)
                                .toStdString()) == "1";
        // Table and column names are spliced in, while the text itself is bound, so accents and
        // quotes reach the table unchanged. Both templates use the same two placeholders, which
        // lets one arg call serve either.
        const QByteArray sql = (empresa ? QString("insert into %1 (empresaID, %2) values (1, ?)")
                                        : QString("insert into %1 (%2) values (?)"))
                                   .arg(tabla, columna)
                                   .toUtf8();
        QCOMPARE(sqlite3_prepare_v2(db.get(), sql.constData(), -1, &s, nullptr), SQLITE_OK);
        const QByteArray texto = guardado.toUtf8();
        // A null QString is stored as SQL null, and the migration must leave it null instead of
        // turning it into empty text. SQLITE_TRANSIENT makes SQLite take its own copy of the
        // bytes.
        if (guardado.isNull())
            sqlite3_bind_null(s, 1);
        else
            sqlite3_bind_text(s, 1, texto.constData(), texto.size(), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), todas, error), error.c_str());
        // ifnull makes a stored null visible as "<null>". Valor reads only the first row, so the
        // inserted row has to come first in its table.
        const std::string leido =
            QString("select ifnull(%2, '<null>') from %1").arg(tabla, columna).toStdString();
        QCOMPARE(Valor(db.get(), leido), esperado.isNull() ? QString("<null>") : esperado);
    }

    // Sign-in names are unique: a name the old cleaning left half upper-cased that would become another
    // user's name is left as it is, and the migration (and so the server's start) goes through.
    void migracionMayusculasRespetaUsuariosUnicos() {
        const QString ruta = Nueva();
        BD db = Abre(ruta);
        const std::vector<velantro::Migracion> todas = velantro::MigracionesEmbebidas();
        std::string error;
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), Antes(todas, 22), error), error.c_str());
        // JOSe would become JOSE, which is taken. MARiA and MARIa would both become MARIA: nobody
        // has that name yet, but they would collide with each other. Only PEñA has a free target.
        const QByteArray filas =
            QString::fromUtf8("insert into Usuarios (nUsuario) values ('JOSE'), ('JOSe'), "
                              "('PEñA'), ('MARiA'), ('MARIa')")
                .toUtf8();
        QCOMPARE(sqlite3_exec(db.get(), filas.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY2(velantro::EsquemaBD::Aplica(db.get(), todas, error), error.c_str());
        // The four names in conflict come back untouched and PEñA becomes PEÑA. Sorting by
        // usuarioID in the subquery gives the order of insertion, and an admin user is left out of
        // the list.
        QCOMPARE(Valor(db.get(), "select group_concat(nUsuario, ',') from (select nUsuario from Usuarios "
                                 "where nUsuario <> 'admin' order by usuarioID)"),
                 QString::fromUtf8("JOSE,JOSe,PEÑA,MARiA,MARIa"));
    }

    // Setting up a company must not take over a file that already holds someone else's tables,
    // even though its schema version is 0 like that of a new database.
    void inicializaRechazaArchivoConDatos() {
        const QString ruta = Nueva();
        {
            BD db = Abre(ruta);
            QVERIFY(Ejecuta(db.get(), "create table Ajena (x); insert into Ajena values (1)"));
        }
        velantro::OpcionesInicializacion op;
        op.rutaBD = ruta.toStdString();
        std::string generada, error;
        QVERIFY(!velantro::InicializaBD::Ejecuta(op, generada, error));
        BD db = Abre(ruta);
        // The version is still 0, so the refusal came before any migration was recorded in the
        // foreign file.
        QCOMPARE(velantro::EsquemaBD::Version(db.get()), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstEsquemaBD)
#include "tst_EsquemaBD.moc"
