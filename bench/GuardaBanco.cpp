/*
 * Prepares the shop the store benches write into, makes the lines of their documents, and
 * afterwards prints the timings and checks what was stored. The shop is filled through a
 * connection of its own, closed before the in-process one is opened for the caller. The checks are
 * plain SQL reads, and a separate run stores plans back to back in-process to give a rate in
 * documents per second.
 */
#include "GuardaBanco.h"

#include <QString>
#include <QtGlobal>

// Unset or non-numeric text reads as 0, so it takes the default just as zero and negative values
// do.
int CifraBanco(const char* variable, int porOmision) {
    const int valor = qEnvironmentVariableIntValue(variable);
    return valor > 0 ? valor : porOmision;
}

bool LlenaTiendaBanco(const std::string& ruta, double existencia) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.c_str(), &db) != SQLITE_OK)
        return false;
    bool bien =
        Ejecuta(db, "BEGIN") &&
        Ejecuta(db, "INSERT INTO Empresa (empresaID, nombreEmpresaCorto) VALUES (1, 'BANCO')") &&
        Ejecuta(db, "INSERT INTO Configura (empresaID) VALUES (1)") &&
        Ejecuta(db, "INSERT INTO Clientes (Id, empresaID, nombre, Puntos) VALUES (1, 1, 'CLIENTE', 0)");
    // Products 10, 20, 30 and 40 keep no inventory. CantidadMovida skips the same ids by ID % 10,
    // so both rules must change together. After a failure, closing the connection rolls the open
    // transaction back.
    for (int i = 1; bien && i <= kProductosBanco; ++i) {
        char sql[256];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Productos (ID, empresaID, Clave, producto, Existencia, manejaInventarios, "
                      "pCompra) VALUES (%d, 1, 'K%04d', 'PRODUCTO %d', %.1f, %d, 0)",
                      i, i, i, existencia, i % 10 == 0 ? 0 : 1);
        bien = Ejecuta(db, sql);
    }
    bien = bien && Ejecuta(db, "COMMIT");
    sqlite3_close(db);
    return bien;
}

TRenglonDetalle RenglonBanco(int k, int l) {
    TRenglonDetalle r;
    r.ID = 1 + (k * 7 + l) % kProductosBanco;
    r.clave = QStringLiteral("K%1").arg(r.ID, 4, 10, QLatin1Char('0'));
    r.Cantidad = 1 + (k + l) % 3;
    r.posicion = l + 1;
    return r;
}

bool PreparaBanco(ServidorBanco& servidor, double existencia, sqlite3*& db) {
    if (!servidor.Listo() || !LlenaTiendaBanco(servidor.RutaBD(), existencia)) {
        std::fprintf(stderr, "bench server: %s\n", servidor.Error().c_str());
        return false;
    }
    db = AbreEnProceso(servidor);
    return db != nullptr;
}

void ImprimeGuarda(const char* documento, int veces, const TMedicionGuarda& m, int maxSolicitudes) {
    // m.Solicitudes is the highest count of a single store. With a limit of 1 the match is exact,
    // so a store that made no request misses the target.
    const bool solicitudes = maxSolicitudes == 1 ? m.Solicitudes == 1 : m.Solicitudes <= maxSolicitudes;
    const double ratio = m.Servidor / m.Proceso;
    std::printf("store of a %d-line %s, median of %d: %.2f ms through the server, %.0f HTTP request(s) "
                "(target %s%d: %s); the same statements in-process in one transaction %.2f ms: ratio %.2f "
                "(target <= 1.5: %s)\n",
                kLineasBanco, documento, veces, m.Servidor, m.Solicitudes,
                maxSolicitudes == 1 ? "" : "<= ", maxSolicitudes, solicitudes ? "met" : "NOT MET", m.Proceso,
                ratio, ratio <= 1.5 ? "met" : "NOT MET");
}

double ExistenciaBanco(sqlite3* db) {
    return Escalar(db, "SELECT Total(Existencia) FROM Productos WHERE manejaInventarios = 1");
}

TRevisionBanco RevisaDocumentos(sqlite3* db, const char* tabla, const char* contador, double antes,
                                const char* incompletas) {
    const std::string t = tabla;
    TRevisionBanco r;
    r.Guardados = Escalar(db, ("SELECT Count(*) FROM " + t).c_str()) - antes;
    // Folios 5, 5, 6 give 3 - 2 = 1 duplicate; with a last folio of 6, a counter at 7 gives a
    // distance of 0.
    r.Duplicados = Escalar(db, ("SELECT Count(*) - Count(Distinct folio) FROM " + t).c_str());
    r.Incompletos = Escalar(db, incompletas);
    r.Contador = Escalar(
        db, ("SELECT " + std::string(contador) + " - 1 - (SELECT Max(folio) FROM " + t + ") FROM Configura")
                .c_str());
    return r;
}

double SeguidosEnProceso(const ServidorBanco& servidor, const std::vector<TLoteBD>& lotes,
                         int porTransaccion) {
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(servidor.RutaBD(), false, error);
    if (!db || !velantro::PreparaConexionCliente(db, "NORMAL", error)) {
        std::fprintf(stderr, "in-process: %s\n", error.c_str());
        sqlite3_close_v2(db);
        return 0;
    }
    std::map<QString, sqlite3_stmt*> guardadas;
    QElapsedTimer reloj;
    reloj.start();
    bool bien = true;
    const size_t n = size_t(std::max(porTransaccion, 1));
    for (size_t i = 0; bien && i < lotes.size(); ++i) {
        // Alone, a plan gets its own BEGIN IMMEDIATE and COMMIT from EnProceso.
        if (n == 1) {
            bien = EnProceso(db, lotes[i], &guardadas);
            continue;
        }
        // With 7 plans in groups of 3, transactions begin at i = 0, 3 and 6 and commit at 2, 5 and
        // 6; the last plan closes a short group.
        if (i % n == 0)
            bien = Ejecuta(db, "BEGIN IMMEDIATE");
        bien = bien && EnProceso(db, lotes[i], &guardadas, true);
        if (bien && (i % n == n - 1 || i + 1 == lotes.size()))
            bien = Ejecuta(db, "COMMIT");
    }
    // Read before the clean-up, so finalizing the kept statements is not timed.
    const double segundos = reloj.nsecsElapsed() / 1e9;
    for (auto& [sql, s] : guardadas)
        sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return bien ? double(lotes.size()) / segundos : 0;
}
