#pragma once
#include <sqlite3.h>

// The benches' catalogue, one shape for all of them: `Productos` active, priced products of one company,
// each named by one of 30 common words ("LECHE MARCA 3 DE 250 GR"), so a search for one word matches one
// product in 30 (3,334 of 100,000) and one in 25,000 also carries the rare word "ZAFIRO". Product i (from
// 0) has the key "K" and i in six digits, the barcode "75" and i × 7 in eleven digits, the line
// PrimeraLinea + i % Lineas, a stock of i % 7, the prices 10 + i % 50 at every level and 16 % VAT, in
// currency 1. The unit row "PIEZA" is added when the company has none with that id.
struct TCatalogoBanco {
    int Empresa = 1;
    int Productos = 100000;
    int Unidad = 1;
    int PrimeraLinea = 1;
    int Lineas = 40;
};

// Fills it in one transaction on an open connection to the bench's database; false (and the reason on
// stderr) when a statement failed.
bool LlenaCatalogo(sqlite3* db, const TCatalogoBanco& catalogo = {});
// The same on the database file.
bool LlenaCatalogo(const char* ruta, const TCatalogoBanco& catalogo = {});
