// The statistics over a shop's year: 100,000 sales notes with three lines and a payment each, plus
// purchases, payments, expenses and petty cash. The chart's nine totals (one request) and the slowest
// drill-down ("Ventas": clear, 14 blocks, purge and read back in one request) through the client: the
// totals against the same statement run by SQLite in-process on the same file, the drill-down against its
// blocks joined row by row in-process on a copy without the schema's indexes, the two alternating.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>
#include <string>

#include "MedicionBanco.h"
#include "ServidorBanco.h"
#include "core/data/TConexionBD.h"
#include "reports/logic/Estadisticas.h"

namespace {

constexpr int kNotas = 100000;
constexpr int kProductos = 500;

bool Ejecuta(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool Llena(const std::string& ruta, const QDate& inicio) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    bool bien =
        Ejecuta(db, "BEGIN") &&
        Ejecuta(db, "INSERT INTO Usuarios (usuarioID, nombre, nUsuario) VALUES "
                    "(2, 'CAJERO', 'cajero')") &&
        Ejecuta(db, "INSERT INTO FEMetodosPago (id, empresaID, descripcion) VALUES (1, 1, 'EFECTIVO'), "
                    "(2, 1, 'TARJETA')") &&
        Ejecuta(db, "INSERT INTO Proveedores (id, empresaID, nombre) VALUES (1, 1, 'PROVEEDOR')");
    for (int l = 1; bien && l <= 10; ++l) {
        char sql[128];
        std::snprintf(sql, sizeof sql, "INSERT INTO Lineas (ID, empresaID, linea) VALUES (%d, 1, 'LINEA %d')",
                      l, l);
        bien = Ejecuta(db, sql);
    }
    for (int c = 1; bien && c <= 200; ++c) {
        char sql[128];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Clientes (Id, empresaID, nombre) VALUES (%d, 1, 'CLIENTE %d')", c, c);
        bien = Ejecuta(db, sql);
    }
    for (int p = 1; bien && p <= kProductos; ++p) {
        char sql[192];
        std::snprintf(
            sql, sizeof sql,
            "INSERT INTO Productos (id, empresaID, linea, clave, producto) VALUES (%d, 1, %d, 'K%d', "
            "'PRODUCTO %d')",
            p, 1 + p % 10, p, p);
        bien = Ejecuta(db, sql);
    }
    sqlite3_stmt *nota = nullptr, *linea = nullptr, *pago = nullptr;
    bien =
        bien &&
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Remision (empresaID, folio, fecha, cancelada, pagada, totalRemision, "
            "costoRemision, usuarioID, feMetodoID, cliente) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, "
            "?7, 1 + ?1 % 2, 1 + ?1 % 200)",
            -1, &nota, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO RemisionDetalle (empresaID, remision, producto, importe, cantidad, "
                           "pCompra) VALUES (1, ?1, ?2, ?3, ?4, ?5)",
                           -1, &linea, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO RemisionPagos (empresaID, remision, feMetodoID, importe, utilizados) "
                           "VALUES (1, ?1, 1, ?2, ?2)",
                           -1, &pago, nullptr) == SQLITE_OK;
    for (int k = 1; bien && k <= kNotas; ++k) {
        const QByteArray fecha = inicio.addDays(k % 365).toString("yyyy-MM-dd 12:00:00").toLatin1();
        double total = 0;
        for (int l = 0; l < 3; ++l) {
            const double importe = 10 + (k * 7 + l) % 90 + 0.25 * l;
            total += importe;
            sqlite3_bind_int(linea, 1, k);
            sqlite3_bind_int(linea, 2, 1 + (k * 13 + l) % kProductos);
            sqlite3_bind_double(linea, 3, importe);
            sqlite3_bind_double(linea, 4, 1 + l);
            sqlite3_bind_double(linea, 5, 3.5);
            bien = bien && sqlite3_step(linea) == SQLITE_DONE;
            sqlite3_reset(linea);
        }
        sqlite3_bind_int(nota, 1, k);
        sqlite3_bind_text(nota, 2, fecha.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(nota, 3, k % 50 == 0 ? 1 : 0);
        sqlite3_bind_int(nota, 4, k % 10 == 0 ? 0 : 1);
        sqlite3_bind_double(nota, 5, total);
        sqlite3_bind_double(nota, 6, total * 0.6);
        sqlite3_bind_int(nota, 7, 1 + k % 2);
        bien = bien && sqlite3_step(nota) == SQLITE_DONE;
        sqlite3_reset(nota);
        sqlite3_bind_int(pago, 1, k);
        sqlite3_bind_double(pago, 2, total);
        bien = bien && sqlite3_step(pago) == SQLITE_DONE;
        sqlite3_reset(pago);
    }
    sqlite3_finalize(nota);
    sqlite3_finalize(linea);
    sqlite3_finalize(pago);
    // Purchases, payments, expenses and petty cash: a few thousand of each over the same year.
    for (int k = 1; bien && k <= 5000; ++k) {
        const QString f = inicio.addDays(k % 365).toString("yyyy-MM-dd 09:00:00");
        const QByteArray sql =
            QStringLiteral(
                "INSERT INTO OrdenCompra (empresaID, folio, fecha, cancelada, pagada, totalOrdenCompra, "
                "usuarioID, feMetodoID, proveedor) VALUES (1, %1, '%2', 0, %3, %4, 1, 1, 1);"
                "INSERT INTO OrdenCompraDetalle (empresaID, ordenCompra, clave, importe) VALUES (1, %1, "
                "'K%5', %4);"
                "INSERT INTO PagosRemision (empresaID, folio, fecha, importe, cancelada, usuarioID, "
                "feMetodoID, cliente) VALUES (1, %1, '%2', 50, 0, 1, 1, 1);"
                "INSERT INTO PagosOrdenCompra (empresaID, folio, fecha, importe, cancelada, usuarioID, "
                "feMetodoID, proveedor) VALUES (1, %1, '%2', 40, 0, 1, 1, 1);"
                "INSERT INTO Gastos (empresaID, folio, fecha, importe, cancelada, usuarioID, feMetodoID, "
                "proveedor, observaciones) VALUES (1, %1, '%2', 30, 0, 1, 1, 1, 'GASTO %6');"
                "INSERT INTO FlujoEfectivo (tipoFlujo, usuarioID, empresaID, importe, comentarios, "
                "fechaOperacion) VALUES (%7, 1, 1, 20, 'MOVIMIENTO', '%2');")
                .arg(k)
                .arg(f)
                .arg(k % 3 == 0 ? 0 : 1)
                .arg(100 + k % 400)
                .arg(1 + k % kProductos)
                .arg(k % 20)
                .arg(k % 2)
                .toLatin1();
        bien = Ejecuta(db, sql.constData());
    }
    bien = bien && Ejecuta(db, "COMMIT") && Ejecuta(db, "ANALYZE");
    sqlite3_close(db);
    return bien;
}

// Binds the statistics' named parameters onto a prepared statement.
void Liga(sqlite3_stmt* st, const TParametrosBD& p) {
    for (const auto& [nombre, valor] : p) {
        const int i = sqlite3_bind_parameter_index(st, (":" + nombre).toUtf8().constData());
        if (i == 0)
            continue;
        if (valor.typeId() == QMetaType::QString) {
            const QByteArray t = valor.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i, valor.toLongLong());
        }
    }
}

// A copy of the filled database without any index the schema adds (the tables' own keys stay): what the
// drill-down's statements cost on the tables alone.
bool CopiaSinIndices(sqlite3* db, const std::string& ruta) {
    std::remove(ruta.c_str());
    const QByteArray vacia = QByteArray("VACUUM INTO '") + QByteArray::fromStdString(ruta) + "'";
    sqlite3* copia = nullptr;
    if (!Ejecuta(db, vacia.constData()) || sqlite3_open(ruta.c_str(), &copia) != SQLITE_OK)
        return false;
    QList<QByteArray> indices;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(copia, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        indices << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    bool bien = true;
    for (const QByteArray& i : indices)
        bien = bien && Ejecuta(copia, ("DROP INDEX \"" + i + "\"").constData());
    bien = bien && Ejecuta(copia, "ANALYZE");
    sqlite3_close(copia);
    return bien;
}

// How SQLite reads the notes, lines and payments in one statement: "covering" when only through indexes
// that hold every column it needs, otherwise the first other way it takes (a scan, a row looked up).
std::string Lectura(sqlite3* db, const QString& sql, const TParametrosBD& p) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr) !=
        SQLITE_OK)
        return sqlite3_errmsg(db);
    Liga(st, p);
    std::string otra;
    while (sqlite3_step(st) == SQLITE_ROW && otra.empty()) {
        const std::string paso = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        // "A" is the note in every sales block; its lines and payments are searched by their note's index.
        const bool documento = paso.rfind("SCAN A", 0) == 0 || paso.rfind("SEARCH A ", 0) == 0 ||
                               paso.rfind("BLOOM FILTER ON A ", 0) == 0 ||
                               paso.find("_empresa_remision") != std::string::npos;
        if (documento && paso.find("COVERING INDEX") == std::string::npos)
            otra = paso;
    }
    sqlite3_finalize(st);
    return otra.empty() ? "covering" : otra;
}

// Runs one statement to its end in-process; the number of rows it gave.
int Corre(sqlite3* db, const QString& sql, const TParametrosBD& p) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return -1;
    }
    Liga(st, p);
    int filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++filas;
    sqlite3_finalize(st);
    return filas;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServidorBanco servidor;
    if (!servidor.Listo()) {
        std::fprintf(stderr, "server: %s\n", servidor.Error().c_str());
        return 1;
    }
    const QDate inicio = QDate::currentDate().addDays(-364);
    // The drill-down's statements as the server runs them and as the reference joins them row by row, for
    // reading plans by hand on VELANTRO_BANCO_COPIA (parameters :empresa 1, :usuario 1, :inicio, :fin).
    if (const QByteArray ruta = qgetenv("VELANTRO_BANCO_SENTENCIAS"); !ruta.isEmpty()) {
        for (const auto& [sufijo, sentencias] :
             {std::pair{".servidor.sql", Estadisticas::SentenciasDetalle(0, true, false)},
              std::pair{".referencia.sql", Estadisticas::Bloques(0, true, false, false)}}) {
            if (FILE* f = std::fopen((ruta + sufijo).constData(), "w")) {
                for (const QString& s : sentencias)
                    std::fprintf(f, "%s;\n", s.toUtf8().constData());
                std::fclose(f);
            }
        }
    }
    std::printf(
        "Statistics over %d sales notes (3 lines and a payment each) and 5,000 of each other document,\n"
        "a year of days; medians of 15, alternating with SQLite in-process on the same file:\n",
        kNotas);
    if (!Llena(servidor.RutaBD(), inicio))
        return 1;
    auto conexion = servidor.NuevaConexion();
    EstadisticasBD bd(conexion.get());
    TConsultaEstadistica c;
    c.EmpresaID = 1;
    c.UsuarioID = 1;
    c.EsAdmin = true;
    c.Inicio = inicio;
    c.Fin = QDate::currentDate();

    sqlite3* db = nullptr;
    sqlite3_open(servidor.RutaBD().c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    // A copy of the filled database to study the statements' plans by hand.
    if (const QByteArray copia = qgetenv("VELANTRO_BANCO_COPIA"); !copia.isEmpty()) {
        std::remove(copia.constData());
        Ejecuta(db, ("VACUUM INTO '" + copia + "'").constData());
    }

    TTotalesEstadistica t;
    const auto [totalesServidor, totalesLocal] = Compara(
        15, [&] { t = bd.Totales(c); },
        [&] {
            const QString sql = Estadisticas::SentenciaTotales(true);
            Corre(db, sql, Estadisticas::Parametros(sql, c));
        });
    const double r1 = totalesServidor / totalesLocal;
    std::printf(
        "  chart, nine totals in one request: %.1f ms vs %.1f ms in-process, ratio %.2f (target <= 1.5: %s)"
        "; Ventas %s\n",
        totalesServidor, totalesLocal, r1, r1 <= 1.5 ? "met" : "NOT met", qPrintable(t.Ventas.Moneda()));

    // The drill-down against its statements joined row by row, in-process, on a copy of the same data with
    // none of the schema's indexes: what the indexes and the sums by key buy together.
    const std::string rutaSinIndices = servidor.RutaBD() + ".sin-indices";
    if (!CopiaSinIndices(db, rutaSinIndices))
        return 1;
    sqlite3* sinIndices = nullptr;
    sqlite3_open(rutaSinIndices.c_str(), &sinIndices);
    int renglones = 0;
    const QStringList delServidor = Estadisticas::SentenciasDetalle(0, true, false);
    const QStringList unaPorUna = Estadisticas::Bloques(0, true, false, false);
    const TParametrosBD usuario = {{QStringLiteral("usuario"), 1}};
    auto detalleLocal = [&](sqlite3* base, const QStringList& sentencias) {
        Ejecuta(base, "BEGIN IMMEDIATE");
        Corre(base, "Delete From ResultadosGraficasTemporales where usuarioID = :usuario", usuario);
        for (const QString& s : sentencias)
            Corre(base, s, Estadisticas::Parametros(s, c));
        Corre(base,
              "Delete From ResultadosGraficasTemporales where Descripcion is null and usuarioID = :usuario",
              usuario);
        const int n = Corre(base,
                            "Select TipoColumna, Descripcion, ValorDinero, ValorPorcentaje, Registros from "
                            "ResultadosGraficasTemporales where usuarioID = :usuario Order By rowid",
                            usuario);
        Ejecuta(base, "COMMIT");
        return n;
    };
    const auto [detalleServidor, detalleReferencia] = Compara(
        15, [&] { renglones = bd.Detalle(c, 0).size(); }, [&] { detalleLocal(sinIndices, unaPorUna); },
        false);
    const double r2 = detalleServidor / detalleReferencia;
    // The same drill-down read all in one request on one stream, alternating with the screen's own reading
    // (its passes by key side by side): what reading side by side buys on this machine now.
    EstadisticasBD unFlujo(conexion.get());
    unFlujo.Flujos = 1;
    const auto [detalleUnFlujo, detalleLadoALado] = Compara(
        7, [&] { unFlujo.Detalle(c, 0); }, [&] { bd.Detalle(c, 0); }, false);
    // The same statements in-process on the server's own file, for where the time goes.
    const auto [detalleIndices, detalleReferencia2] = Compara(
        5, [&] { detalleLocal(db, delServidor); }, [&] { detalleLocal(sinIndices, unaPorUna); });
    // Where the drill-down's time goes: each statement alone, in-process, as the server runs it, and each
    // block joined row by row without indexes.
    if (!qEnvironmentVariableIsEmpty("VELANTRO_BANCO_BLOQUES")) {
        for (const auto& [base, sentencias] :
             {std::pair{db, delServidor}, std::pair{sinIndices, unaPorUna}}) {
            std::printf("    %s:\n",
                        base == db ? "as the server runs them" : "joined row by row, no indexes");
            for (const QString& s : sentencias) {
                QElapsedTimer t;
                t.start();
                Corre(base, s, Estadisticas::Parametros(s, c));
                std::printf("    %7.1f ms  %s\n", t.nsecsElapsed() / 1e6, qPrintable(s.left(100)));
            }
        }
    }
    std::string lecturas;
    for (const QString& s : delServidor) {
        if (!s.contains(QStringLiteral(" FROM ")))
            continue;
        const std::string l = Lectura(db, s, Estadisticas::Parametros(s, c));
        if (l != "covering")
            lecturas += (lecturas.empty() ? "" : "; ") + l;
    }
    std::printf(
        "  drill-down \"Ventas\" (%d rows) as the screen reads it (lines and payments by key in parts on "
        "%d streams side by side, the rest in one request): %.1f ms vs %.1f ms in-process joined row by "
        "row on the tables without indexes, ratio %.2f (target <= 0.3: %s); all in one request on one stream "
        "%.1f ms (%.2f of side by side), its statements in-process on the server's file %.1f ms (%.2f); "
        "notes, lines and payments read %s\n",
        renglones, bd.Flujos, detalleServidor, detalleReferencia, r2, r2 <= 0.3 ? "met" : "NOT met",
        detalleUnFlujo, detalleUnFlujo / detalleLadoALado, detalleIndices,
        detalleIndices / detalleReferencia2,
        lecturas.empty() ? "through covering indexes only" : ("also by: " + lecturas).c_str());
    sqlite3_close(sinIndices);
    std::remove(rutaSinIndices.c_str());
    sqlite3_close(db);
    return 0;
}
