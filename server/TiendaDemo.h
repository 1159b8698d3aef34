#pragma once

#include <sqlite3.h>
#include <string>

namespace velantro {

// The demo shop of company 1: product lines with sub-lines and their photos, about sixty products with
// five price levels, units, SAT keys, barcodes, stock and some photos, and ten customers. The photos are
// drawn here and written as PNG. The rows are the administrator's; runs inside the caller's transaction.
bool LlenaTiendaDemo(sqlite3* db, std::string& error);

// A w x h RGBA picture as PNG: a rounded tile of colour `fondo` holding a figure (0 circle, 1 bottle,
// 2 box, 3 bag) in `figura`; the corners stay transparent. Empty on failure.
std::string DibujaPNG(int w, int h, unsigned fondo, unsigned figura, int forma);

} // namespace velantro
