// The accounts receivable portfolio over 10,000 customers and 100,000 sales notes: the statement
// through the account data class, the connection and the server, against the same statement prepared
// and stepped by SQLite in-process on the same file in the same run, each row read into the same
// record (median of 15, the two sides alternating). Then a payment on account: the requests it takes
// and its time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "ServidorBanco.h"
#include "bench/MedicionBanco.h"
#include "core/data/TConexionBD.h"
#include "core/rules/ReglasPagoCuenta.h"
#include "core/rules/TCuentasBD.h"
#include "core/rules/TGuardaPagoCuenta.h"
#include "core/rules/TTokenDocumento.h"

namespace {

constexpr int kClientes = 10000;
constexpr int kNotas = 100000;

// A third of the notes were sold on credit and a ninth of those are settled already, so about 30,000
// notes are open, spread over every customer.
bool Llena(const std::string& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    // BEGIN opens one transaction that holds both insert loops until the COMMIT after them, so the
    // 110,000 rows don't each pay for a commit of their own. OR IGNORE lets the settings, currency
    // and payment method inserts pass over a row that already exists.
    bool bien =
        sqlite3_exec(db,
                     "BEGIN; INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO'); "
                     "INSERT OR IGNORE INTO Configura (empresaID) VALUES (1); INSERT OR IGNORE INTO Monedas "
                     "(id, empresaID, "
                     "descripcion, abreviacionPAC, tipoCambioVenta, tipoCambioCompra, multiplica) VALUES "
                     "(1, 1, 'PESO', 'MXN', 1, 1, 1); INSERT OR IGNORE INTO FEMetodosPago (id, empresaID, "
                     "descripcion, "
                     "claveSAT) VALUES (1, 1, 'EFECTIVO', '01');",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* c = nullptr;
    // If the prepare fails, c stays null and the first step can't return SQLITE_DONE, so bien
    // turns false and the loop ends.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Clientes (Id, empresaID, nombre, rfc, esHombre, limiteCredito, "
                       "bloquearCredito) VALUES (?1, 1, ?2, ?3, ?4, 5000, ?5)",
                       -1, &c, nullptr);
    for (int i = 1; bien && i <= kClientes; ++i) {
        char nombre[48], rfc[16];
        std::snprintf(nombre, sizeof nombre, "CLIENTE %05d DE LA TIENDA", i);
        // Every fourth customer gets a 12-character rfc and the others one of 13: customer 4 is
        // EMP000000004, customer 5 is PER0000000005. Both fit the 16 bytes with their terminator.
        std::snprintf(rfc, sizeof rfc, i % 4 == 0 ? "EMP%09d" : "PER%010d", i);
        sqlite3_bind_int(c, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the buffer lives for just one pass of
        // the loop.
        sqlite3_bind_text(c, 2, nombre, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 3, rfc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(c, 4, i % 2);
        sqlite3_bind_int(c, 5, i % 50 == 0 ? 1 : 0);
        bien = sqlite3_step(c) == SQLITE_DONE;
        // The statement must be reset before its parameters can be bound again for the next row.
        sqlite3_reset(c);
    }
    sqlite3_finalize(c);
    sqlite3_stmt* n = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Remision (empresaID, folio, fecha, cliente, cancelada, pagada, totalRemision, "
        "moneda, tipoCambio, saldoPendiente, plazoPago) VALUES (1, ?1, '2026-01-10 10:00:00', ?2, "
        "?3, ?4, ?5, 1, 1, ?6, 30)",
        -1, &n, nullptr);
    for (int i = 1; bien && i <= kNotas; ++i) {
        const bool credito = i % 3 == 0;
        const double total = 100 + i % 50;
        sqlite3_bind_int(n, 1, i);
        // The remainder deals ten notes to each customer. Customer 1 gets notes 10000, 20000 and
        // so on up to 100000.
        sqlite3_bind_int(n, 2, 1 + i % kClientes);
        sqlite3_bind_int(n, 3, i % 97 == 0 ? 1 : 0);
        sqlite3_bind_int(n, 4, credito ? 0 : 1);
        sqlite3_bind_double(n, 5, total);
        // Only a credit note whose number isn't a multiple of 9 keeps a balance: note 3 owes its
        // whole total of 103, while note 9 owes 0 although its pagada is also 0. Customer 1 is
        // left owing on notes 30000 and 60000, 100 each.
        sqlite3_bind_double(n, 6, credito && i % 9 != 0 ? total : 0);
        bien = sqlite3_step(n) == SQLITE_DONE;
        sqlite3_reset(n);
    }
    sqlite3_finalize(n);
    // ANALYZE runs once the rows are in, so the planner's statistics describe the full tables.
    bien = bien && sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!bien)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    // After a failure the transaction is still open, and closing the connection rolls it back.
    sqlite3_close(db);
    return bien;
}

// The portfolio statement in-process: prepared, bound, stepped, and its answer read into the records.
int EnProceso(sqlite3* db) {
    // The SQL text comes from the account data class itself, and preparing it is part of each
    // timed run.
    const QByteArray sql = TCuentasBD::SentenciaResumen(TTipoCuenta::PorCobrar).toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, ":EmpresaID"), 1);
    QVector<TParteCuenta> v;
    // The whole portfolio arrives as text in the first column of a single row, which LeeResumen
    // turns into records. QString copies that text before the finalize invalidates SQLite's
    // pointer.
    if (sqlite3_step(s) == SQLITE_ROW)
        v = TCuentasBD::LeeResumen(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    sqlite3_finalize(s);
    return int(v.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServidorBanco servidor;
    // The fill runs only when the server is ready, and a failure of either ends the program.
    if (!servidor.Listo() || !Llena(servidor.RutaBD())) {
        std::fprintf(stderr, "no bench database: %s\n", servidor.Error().c_str());
        return 1;
    }
    auto conexion = servidor.NuevaConexion();
    const TCuentasBD cuentas(*conexion, TTipoCuenta::PorCobrar, 1);
    sqlite3* db = nullptr;
    sqlite3_open_v2(servidor.RutaBD().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);

    int filasServidor = 0, filasLocal = 0;
    // Each run overwrites its row count, so the check printed below compares the last run of each
    // side.
    const auto [servidorMs, localMs] = Compara(
        15, [&] { filasServidor = cuentas.Resumen().size(); }, [&] { filasLocal = EnProceso(db); });
    sqlite3_close(db);
    std::printf("Accounts receivable portfolio over %d customers and %d notes (median of 15):\n", kClientes,
                kNotas);
    std::printf("  %d customers: %.2f ms vs %.2f ms in-process: ratio %.2f (target <= 1.5)%s\n",
                filasServidor, servidorMs, localMs, servidorMs / localMs,
                filasServidor == filasLocal ? "" : " (ROW COUNTS DIFFER)");

    // A payment on account of one note, stored whole.
    const QVector<TDocumentoCuenta> notas = cuentas.Documentos(1);
    if (notas.isEmpty())
        return 1;
    TCapturaPago c;
    c.HayMetodo = c.HayMoneda = true;
    c.ImporteTexto = QStringLiteral("10");
    c.MonedaPago = c.MonedaDocumento = 1;
    c.TipoCambioPago = c.TipoCambioDocumento = 1;
    // The payment of 10 is checked against the first note's balance, with the same currency and a
    // rate of 1 on both sides.
    c.Saldo = notas.first().Saldo;
    const TPagoRevisado r = ReglasPagoCuenta::Revisa(c);
    TPagoPorGuardar p;
    p.EmpresaID = p.UsuarioID = p.MetodoID = p.MonedaID = 1;
    p.DocumentoID = notas.first().ID;
    p.FolioDocumento = notas.first().Folio;
    p.ParteID = 1;
    p.TipoCambio = 1;
    p.Importe = r.Importe;
    p.Aplicado = r.Aplicado;
    std::vector<double> tiempos;
    quint64 viajes = 0;
    for (int i = 0; i < 15; ++i) {
        // Each pass carries a new token, generated before the clock starts; the rest of the
        // payment stays the same.
        p.Token = TTokenDocumento::Genera();
        const quint64 antes = TConexionBD::Solicitudes();
        QElapsedTimer t;
        t.start();
        TGuardaPagoCuenta::Guarda(*conexion, p);
        tiempos.push_back(t.nsecsElapsed() / 1e6);
        // The counter is read before and after the save, and the difference is its requests. Only
        // the last pass's figure is printed, beside the median time of all 15.
        viajes = TConexionBD::Solicitudes() - antes;
    }
    std::printf(
        "  a payment on account: %llu request(s) (target 1), %.2f ms (median of 15, synchronous full)\n",
        static_cast<unsigned long long>(viajes), Mediana(tiempos));
    return 0;
}
