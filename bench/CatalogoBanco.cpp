/*
 * Builds the catalogue in one transaction: the unit row first, then the products from a single
 * recursive INSERT, then the commit. The overload taking a path opens the file, hands its
 * connection to the other and closes it. A failing statement goes through one helper that reports
 * and rolls back, so no partial catalogue stays.
 */
#include "bench/CatalogoBanco.h"

#include <cstdio>

namespace {

// The message is printed before the ROLLBACK, since that call replaces the connection's last
// error.
bool Falla(sqlite3* db, const char* paso) {
    std::fprintf(stderr, "bench catalogue, %s: %s\n", paso, sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace

bool LlenaCatalogo(sqlite3* db, const TCatalogoBanco& c) {
    // One statement writes every row inside SQLite, so the set-up costs the benches little time.
    static const char* const kProductos =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2 - 1), "
        "palabra(k, w) AS (VALUES (0, 'LECHE'), (1, 'ACEITE'), (2, 'GALLETA'), (3, 'REFRESCO'), "
        "(4, 'DETERGENTE'), (5, 'CAFE'), (6, 'ARROZ'), (7, 'FRIJOL'), (8, 'ATUN'), (9, 'JABON'), "
        "(10, 'PAPEL'), (11, 'SALSA'), (12, 'HARINA'), (13, 'AZUCAR'), (14, 'CLORO'), (15, 'PASTA'), "
        "(16, 'QUESO'), (17, 'YOGUR'), (18, 'CREMA'), (19, 'JUGO'), (20, 'AGUA'), (21, 'SOPA'), "
        "(22, 'CERILLO'), (23, 'VELA'), (24, 'ESCOBA'), (25, 'TRAPO'), (26, 'CUBETA'), (27, 'LAPIZ'), "
        "(28, 'GOMA'), (29, 'TIJERA')) "
        "INSERT INTO Productos (empresaID, linea, clave, producto, codigoBarra, unidad, moneda, Existencia, "
        "manejaInventarios, activo, precio, precio2, precio3, precio4, precio5, porcentajeImpuesto, IEPS, "
        "pCompra, claveSAT, precioAbierto, OrdenKiosko, datoAdicional1, maximo, minimo) "
        "SELECT ?1, ?4 + i % ?5, printf('K%06d', i), w || ' MARCA ' || (i % 97) || ' DE ' || (100 + i % 900) "
        "|| ' GR' || CASE WHEN i % 25000 = 7 THEN ' ZAFIRO' ELSE '' END, printf('75%011d', i * 7), ?3, 1, "
        "i % 7, 1, 1, 10 + i % 50, 10 + i % 50, 10 + i % 50, 10 + i % 50, 10 + i % 50, 16, 0, "
        "5 + i % 13, '50202306', 0, i % 30, 'Dato ' || (i % 50), 100, 5 FROM n JOIN palabra ON k = i % 30";
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Falla(db, "BEGIN");
    sqlite3_stmt* s = nullptr;
    // When the company already has the id, the SELECT yields no row and the step still ends in
    // SQLITE_DONE, so that counts as success.
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Unidades (id, empresaID, unidad) SELECT ?2, ?1, 'PIEZA' WHERE NOT "
                           "EXISTS (SELECT 1 FROM Unidades WHERE id = ?2 AND empresaID = ?1)",
                           -1, &s, nullptr) != SQLITE_OK)
        return Falla(db, "unit");
    sqlite3_bind_int(s, 1, c.Empresa);
    sqlite3_bind_int(s, 2, c.Unidad);
    const bool unidad = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    if (!unidad)
        return Falla(db, "unit");
    if (sqlite3_prepare_v2(db, kProductos, -1, &s, nullptr) != SQLITE_OK)
        return Falla(db, "products");
    sqlite3_bind_int(s, 1, c.Empresa);
    sqlite3_bind_int(s, 2, c.Productos);
    sqlite3_bind_int(s, 3, c.Unidad);
    sqlite3_bind_int(s, 4, c.PrimeraLinea);
    sqlite3_bind_int(s, 5, c.Lineas);
    const bool productos = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    if (!productos)
        return Falla(db, "products");
    // A COMMIT that fails, on a busy database for instance, can leave the transaction open, so it
    // needs the rollback too.
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK || Falla(db, "COMMIT");
}

bool LlenaCatalogo(const char* ruta, const TCatalogoBanco& c) {
    sqlite3* db = nullptr;
    const bool bien = sqlite3_open(ruta, &db) == SQLITE_OK && LlenaCatalogo(db, c);
    // sqlite3_open usually hands back a handle even when it fails, so closing depends on the
    // handle, not on the result.
    if (db)
        sqlite3_close(db);
    return bien;
}
