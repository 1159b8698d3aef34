/*
 * Fills an SQLite database with a sample shop and paints its pictures pixel by pixel. The data are
 * static arrays whose rows refer to one another by position; as each line or unit is inserted, its
 * row id is kept in a local array, and later rows turn positions into ids through it. That fixes
 * the order: lines and units go in before the products that point to them. The inserts are
 * prepared once, bound afresh for each row and run by one helper, and the first failed step ends
 * the filling with SQLite's message.
 */
#include "server/TiendaDemo.h"

#include <cmath>
#include <cstdint>
#include <png.h>
#include <vector>

namespace velantro {

namespace {

// Owns one prepared statement and finalizes it at the end of its scope. A failed prepare leaves
// `s` null, which the constructor doesn't report: binding to a null statement does nothing but
// return an error code, and Paso then counts it as a failure. Copying is disabled because two
// owners would finalize the same statement twice.
struct Sentencia {
    sqlite3_stmt* s = nullptr;
    Sentencia(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Sentencia() { sqlite3_finalize(s); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so temporaries may be passed. An empty string
// is stored as empty text, not as NULL.
void Texto(sqlite3_stmt* s, int i, const std::string& t) {
    sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}
void Blob(sqlite3_stmt* s, int i, const std::string& b) {
    // DibujaPNG returns an empty string when it fails, so a picture that couldn't be drawn is
    // stored as NULL and the row is still inserted.
    if (b.empty())
        sqlite3_bind_null(s, i);
    else
        sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}
// Runs a statement that returns no rows: anything but SQLITE_DONE is a failure, a row included.
// Afterwards the statement is ready for the next row of data.
bool Paso(sqlite3* db, sqlite3_stmt* s, std::string& error) {
    const bool bien = s && sqlite3_step(s) == SQLITE_DONE;
    // The message is taken before the reset, while the connection still describes this step.
    if (!bien)
        error = sqlite3_errmsg(db);
    if (s) {
        // A statement that was stepped must be reset before it takes new bindings. Clearing them
        // sets every parameter to NULL, so a parameter left unbound for the next row is stored as
        // NULL instead of repeating the previous row's value.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    return bien;
}

// EAN-13 of a Mexican prefix (750) with its check digit.
std::string CodigoBarras(int n) {
    // Twelve digits and the terminating zero fill the buffer exactly, so `n` must have at most six
    // digits; a longer number would lose its last ones.
    char base[13];
    snprintf(base, sizeof base, "750100%06d", n);
    int suma = 0;
    // The weights alternate 1, 3 from the left. For n = 1 the digits are 750100000001 and the sum
    // is 7 + 15 + 3 + 3 = 28.
    for (int i = 0; i < 12; ++i)
        suma += (base[i] - '0') * (i % 2 ? 3 : 1);
    // The check digit brings the sum up to a multiple of ten: 28 gives 2, hence 7501000000012. The
    // outer remainder matters when the sum is already a multiple: n = 5 sums to 40, and 10 - 0
    // must become the digit 0.
    return std::string(base) + char('0' + (10 - suma % 10) % 10);
}

// Tells whether a point belongs to the figure. `y` grows downwards, as the pixel rows do, and
// working in fractions of the tile gives the same drawing at 24 pixels as at 320.
bool DentroFigura(int forma, double x, double y) { // x, y in 0..1 within the tile
    const double dx = x - 0.5, dy = y - 0.5;
    switch (forma) {
    case 1: // bottle: neck and body
        // Neck and body share the edge y = 0.35, which is counted in the body so that no row of
        // pixels between them is left out.
        return (std::fabs(dx) < 0.07 && y > 0.15 && y < 0.35) ||
               (std::fabs(dx) < 0.17 && y >= 0.35 && y < 0.85);
    case 2: // box
        return std::fabs(dx) < 0.27 && std::fabs(dy) < 0.22;
    case 3: // bag: a trapezium with a knot
        // The bag widens downwards: its half width goes from 0.12 at y = 0.32 to 0.12 + 0.5 * 0.35
        // = 0.295 at y = 0.82.
        return (y > 0.32 && y < 0.82 && std::fabs(dx) < 0.12 + (y - 0.32) * 0.35) ||
               (std::fabs(dx) < 0.06 && y > 0.22 && y <= 0.32);
    default:
        // A circle of radius 0.3, compared squared (0.09) to avoid the root. Any number without a
        // case of its own is drawn as this circle too.
        return dx * dx + dy * dy < 0.09;
    }
}

} // namespace

// Colours are 0xRRGGBB without alpha. Both sizes must be positive.
std::string DibujaPNG(int w, int h, unsigned fondo, unsigned figura, int forma) {
    // Zero in all four channels is a transparent pixel, so the corners need no painting later. The
    // cast comes first so that the product is computed in size_t and not in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    // The rounding follows the width alone, so a tile that isn't square still gets circular
    // corners.
    const double radio = 0.12 * w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rounded corners: outside the rounding the pixel stays transparent.
            const double cx = std::fmin(std::fmax(x + 0.5, radio), w - radio);
            // The pixel's centre is clamped to the rectangle that lies `radio` inside the tile.
            // The distance to the clamped point is zero in the middle, and grows in both
            // directions at once only near a corner.
            const double cy = std::fmin(std::fmax(y + 0.5, radio), h - radio);
            // In a 128 x 128 tile `radio` is 15.36. Pixel (0, 0) is 14.86 away in each direction,
            // and 441.6 exceeds 235.9, so it is skipped; pixel (0, 64) is 14.86 away in one only,
            // and 220.8 is within, so the straight edge is painted.
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) > radio * radio)
                continue;
            const unsigned c = DentroFigura(forma, (x + 0.5) / w, (y + 0.5) / h) ? figura : fondo;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // PNG_FORMAT_RGBA wants the bytes in this order in memory: 0xE67E22 becomes E6, 7E, 22
            // and then full opacity.
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = 0xFF;
        }
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t largo = 0;
    // With no buffer given, this call only works out how many bytes the PNG takes and leaves the
    // count in `largo`. The row stride of 0 stands for rows packed one after another, as `px` has
    // them.
    if (!png_image_write_to_memory(&img, nullptr, &largo, 0, px.data(), 0, nullptr))
        return {};
    std::string salida(largo, '\0');
    // Here `largo` goes in as the room available and comes out as the bytes written, to which the
    // string is then cut.
    if (!png_image_write_to_memory(&img, salida.data(), &largo, 0, px.data(), 0, nullptr))
        return {};
    salida.resize(largo);
    return salida;
}

// On false, `error` is set and the rows inserted so far are still in place. Nothing looks for an
// earlier filling, so a second call tries to insert the same rows again.
bool LlenaTiendaDemo(sqlite3* db, std::string& error) {
    // Stays 0 when there is no user 'admin' or the query fails; the filling goes on with that
    // value and reports no error.
    int usuarioID = 0;
    {
        Sentencia q(db, "SELECT usuarioID FROM Usuarios WHERE nUsuario = 'admin'");
        if (q.s && sqlite3_step(q.s) == SQLITE_ROW)
            usuarioID = sqlite3_column_int(q.s, 0);
    }
    // One product line; its colour and figure serve both its own picture and the photos of its
    // products.
    struct Linea {
        const char* nombre;
        int padre; // index into this table, -1 = root
        unsigned color;
        int forma;
    };
    // A parent must stand before its sub-lines, because its row id is looked up while they are
    // inserted. Products name their line by position here, and the product loop tests positions 6,
    // 9 and 10 directly, so a new line belongs at the end.
    static const Linea lineas[] = {
        {"ABARROTES", -1, 0xE67E22, 2}, {"BEBIDAS", -1, 0x2980B9, 1},   {"LACTEOS", -1, 0xF1C40F, 1},
        {"LIMPIEZA", -1, 0x16A085, 1},  {"PAPELERIA", -1, 0x8E44AD, 2}, {"ENLATADOS", 0, 0xD35400, 0},
        {"GRANOS", 0, 0xA04000, 3},     {"REFRESCOS", 1, 0xC0392B, 1},  {"AGUAS", 1, 0x5DADE2, 1},
        {"QUESOS", 2, 0xF39C12, 0},     {"SERVICIOS", -1, 0x7F8C8D, 0},
    };
    constexpr int nLineas = sizeof lineas / sizeof lineas[0];
    int idLinea[nLineas];
    {
        Sentencia ins(db, "INSERT INTO Lineas (empresaID, linea, padre, usuarioID, Foto, Miniatura) "
                          "VALUES (1, ?1, ?2, ?3, ?4, ?5)");
        for (int i = 0; i < nLineas; ++i) {
            const Linea& l = lineas[i];
            Texto(ins.s, 1, l.nombre);
            // A root line is stored with parent 0. ENLATADOS has `padre` 0, the position of
            // ABARROTES, and gets the row id that line was given.
            sqlite3_bind_int(ins.s, 2, l.padre < 0 ? 0 : idLinea[l.padre]);
            sqlite3_bind_int(ins.s, 3, usuarioID);
            Blob(ins.s, 4, DibujaPNG(128, 128, l.color, 0xFFFFFF, l.forma));
            Blob(ins.s, 5, DibujaPNG(24, 24, l.color, 0xFFFFFF, l.forma));
            if (!Paso(db, ins.s, error))
                return false;
            // The id is read straight after the insert, since the next insert on this connection
            // replaces it.
            idLinea[i] = static_cast<int>(sqlite3_last_insert_rowid(db));
        }
    }
    // Products refer to these by position too, and position 1, the kilogram, helps decide which
    // products are weighed. The count 6 is written out in the array and the loop below, which must
    // follow a change here.
    static const char* const unidades[][2] = {{"PIEZA", "H87"}, {"KILOGRAMO", "KGM"}, {"LITRO", "LTR"},
                                              {"CAJA", "XBX"},  {"PAQUETE", "XPK"},   {"SERVICIO", "E48"}};
    int idUnidad[6];
    {
        Sentencia ins(db,
                      "INSERT INTO Unidades (empresaID, usuarioID, unidad, claveSAT) VALUES (1, ?1, ?2, ?3)");
        for (int i = 0; i < 6; ++i) {
            sqlite3_bind_int(ins.s, 1, usuarioID);
            Texto(ins.s, 2, unidades[i][0]);
            Texto(ins.s, 3, unidades[i][1]);
            if (!Paso(db, ins.s, error))
                return false;
            idUnidad[i] = static_cast<int>(sqlite3_last_insert_rowid(db));
        }
    }
    {
        // The first unit, PIEZA, is put in company 1's settings. An UPDATE that matches no row
        // still ends with SQLITE_DONE, so a missing settings row isn't noticed.
        Sentencia cfg(db, "UPDATE Configura SET unidadIDProductos = ?1 WHERE empresaID = 1");
        sqlite3_bind_int(cfg.s, 1, idUnidad[0]);
        if (!Paso(db, cfg.s, error))
            return false;
    }
    // name, line index, unit index, SAT key, price, stock, VAT %
    struct Producto {
        const char* nombre;
        // Positions in `lineas` and `unidades`, not row ids.
        int linea, unidad;
        const char* sat;
        double precio, existencia, iva;
    };
    // A product's place gives it its key, its barcode and whether it has a photo, so a row put in
    // the middle changes all three for the rows after it.
    static const Producto productos[] = {
        {"ATUN EN AGUA 140 G", 5, 0, "50121500", 21.5, 48, 0},
        {"ATUN EN ACEITE 140 G", 5, 0, "50121500", 22.9, 36, 0},
        {"CHILES JALAPENOS 220 G", 5, 0, "50461800", 18.0, 30, 0},
        {"ELOTE AMARILLO 400 G", 5, 0, "50461800", 19.5, 0, 0},
        {"SARDINAS EN TOMATE 425 G", 5, 0, "50121500", 32.0, 12, 0},
        {"FRIJOL NEGRO 1 KG", 6, 1, "50401800", 38.0, 25.5, 0},
        {"FRIJOL PINTO 1 KG", 6, 1, "50401800", 36.5, 18, 0},
        {"ARROZ SUPER EXTRA 1 KG", 6, 1, "50221100", 29.9, 40, 0},
        {"LENTEJA 500 G", 6, 0, "50401800", 24.0, 15, 0},
        {"AZUCAR ESTANDAR 1 KG", 0, 1, "50161500", 31.0, 60, 0},
        {"ACEITE VEGETAL 1 L", 0, 2, "50151500", 45.0, 22, 0},
        {"SAL DE MESA 1 KG", 0, 1, "50171500", 12.5, 35, 0},
        {"HARINA DE TRIGO 1 KG", 0, 1, "50221200", 22.0, 28, 0},
        {"CAFE SOLUBLE 200 G", 0, 0, "50201700", 98.0, 14, 0},
        {"GALLETAS MARIAS 170 G", 0, 4, "50181900", 16.0, 50, 0},
        {"PASTA PARA SOPA 200 G", 0, 0, "50192100", 9.5, 80, 0},
        {"REFRESCO COLA 600 ML", 7, 0, "50202306", 18.0, 96, 16},
        {"REFRESCO COLA 2 L", 7, 0, "50202306", 38.0, 48, 16},
        {"REFRESCO NARANJA 600 ML", 7, 0, "50202306", 17.0, 40, 16},
        {"REFRESCO LIMA LIMON 600 ML", 7, 0, "50202306", 17.0, 0, 16},
        {"REFRESCO MANZANA 2 L", 7, 0, "50202306", 35.0, 20, 16},
        {"AGUA NATURAL 1 L", 8, 0, "50202301", 12.0, 120, 0},
        {"AGUA NATURAL 600 ML", 8, 0, "50202301", 9.0, 144, 0},
        {"AGUA MINERAL 355 ML", 8, 0, "50202301", 14.0, 60, 16},
        {"GARRAFON DE AGUA 20 L", 8, 0, "50202301", 42.0, 10, 0},
        {"JUGO DE NARANJA 1 L", 1, 2, "50202304", 32.0, 24, 0},
        {"BEBIDA ISOTONICA 600 ML", 1, 0, "50202300", 22.0, 30, 16},
        {"LECHE ENTERA 1 L", 2, 2, "50131700", 26.5, 72, 0},
        {"LECHE DESLACTOSADA 1 L", 2, 2, "50131700", 28.5, 48, 0},
        {"YOGUR NATURAL 1 KG", 2, 1, "50131800", 42.0, 12, 0},
        {"CREMA ACIDA 450 ML", 2, 0, "50131800", 34.0, 9, 0},
        {"MANTEQUILLA 90 G", 2, 0, "50131600", 24.0, 0, 0},
        {"QUESO FRESCO 400 G", 9, 0, "50131800", 58.0, 8, 0},
        {"QUESO OAXACA", 9, 1, "50131800", 165.0, 3.75, 0},
        {"QUESO MANCHEGO", 9, 1, "50131800", 189.0, 2.5, 0},
        {"QUESO PANELA 400 G", 9, 0, "50131800", 62.0, 6, 0},
        {"DETERGENTE EN POLVO 1 KG", 3, 1, "47131800", 39.0, 30, 16},
        {"CLORO 1 L", 3, 2, "47131800", 18.5, 45, 16},
        {"JABON DE TOCADOR 150 G", 3, 0, "53131608", 15.0, 60, 16},
        {"LAVATRASTES LIQUIDO 750 ML", 3, 0, "47131800", 29.0, 25, 16},
        {"SUAVIZANTE DE TELAS 850 ML", 3, 0, "47131800", 33.0, 18, 16},
        {"PAPEL HIGIENICO 4 ROLLOS", 3, 4, "14111700", 36.0, 40, 16},
        {"ESCOBA DE MIJO", 3, 0, "47131600", 65.0, 7, 16},
        {"FRANELA GRIS", 3, 0, "47131500", 12.0, 0, 16},
        {"CUADERNO PROFESIONAL 100 H", 4, 0, "14111500", 45.0, 35, 16},
        {"LAPIZ DEL 2", 4, 0, "44121700", 6.5, 200, 16},
        {"BOLIGRAFO AZUL", 4, 0, "44121700", 7.0, 150, 16},
        {"BOLIGRAFO NEGRO", 4, 0, "44121700", 7.0, 120, 16},
        {"GOMA BLANCA", 4, 0, "44121600", 5.0, 90, 16},
        {"TIJERAS ESCOLARES", 4, 0, "44121600", 25.0, 20, 16},
        {"PEGAMENTO EN BARRA 21 G", 4, 0, "31201600", 19.0, 40, 16},
        {"HOJAS BLANCAS CARTA 500", 4, 4, "14111500", 115.0, 10, 16},
        {"CAJA DE CLIPS", 4, 3, "44122100", 14.0, 30, 16},
        {"MARCADOR PERMANENTE", 4, 0, "44121700", 18.0, 45, 16},
        {"RECARGA TIEMPO AIRE 50", 10, 5, "81161700", 50.0, 0, 0},
        {"RECARGA TIEMPO AIRE 100", 10, 5, "81161700", 100.0, 0, 0},
        {"PAGO DE SERVICIO", 10, 5, "84141600", 10.0, 0, 16},
        {"FOTOCOPIA CARTA", 10, 5, "82121500", 1.5, 0, 16},
        {"IMPRESION A COLOR", 10, 5, "82121500", 6.0, 0, 16},
        {"ENVOLTURA DE REGALO", 10, 5, "82121500", 25.0, 0, 16},
    };
    constexpr int nProductos = sizeof productos / sizeof productos[0];
    // The numbers bound below are those of the ?N parameters, not column positions: fixed values
    // such as the company and the currency stand between them in the list.
    Sentencia ins(
        db, "INSERT INTO Productos (empresaID, linea, clave, producto, unidad, moneda, claveSAT, Existencia, "
            "pCompra, manejaInventarios, requiereAutorizacionVenta, manejaSeries, esPaquete, Recurrente, "
            "caduca, MostrarKioskoPV, utilizaBascula, precio, precio2, precio3, precio4, precio5, "
            "precioAbierto, porcentajeImpuesto, IEPS, codigoBarra, bonificaPuntos, porcentajeBonificacion, "
            "maximo, minimo, Peso, usuarioID, activo) VALUES (1, ?1, ?2, ?3, ?4, 1, ?5, ?6, ?7, ?8, 0, 0, 0, "
            "0, 0, 1, ?9, ?10, ?11, ?12, ?13, ?14, 0, ?15, 0, ?16, 0, 0, ?17, ?18, 0, ?19, 1)");
    Sentencia foto(db, "INSERT INTO ProductosFotos (ID, Posicion, Foto, Miniatura) VALUES (?1, 1, ?2, ?3)");
    for (int i = 0; i < nProductos; ++i) {
        const Producto& p = productos[i];
        // Position 10 is SERVICIOS: its products keep no inventory, have an empty barcode and get
        // zero as both stock limits.
        const bool servicio = p.linea == 10;
        // Sold by weight: the unit must be the kilogram and the line GRANOS or QUESOS. QUESO
        // OAXACA qualifies; QUESO FRESCO 400 G is counted in pieces, and AZUCAR ESTANDAR 1 KG
        // belongs to another line.
        const bool granel = p.unidad == 1 && (p.linea == 9 || p.linea == 6);
        // Five price levels, each a little lower than the one before it, to the cent.
        auto nivel = [&](double f) { return std::round(p.precio * f * 100.0) / 100.0; };
        char clave[16];
        // Keys count from one, padded to four digits: P0001, P0002 and so on.
        snprintf(clave, sizeof clave, "P%04d", i + 1);
        sqlite3_bind_int(ins.s, 1, idLinea[p.linea]);
        Texto(ins.s, 2, clave);
        Texto(ins.s, 3, p.nombre);
        sqlite3_bind_int(ins.s, 4, idUnidad[p.unidad]);
        Texto(ins.s, 5, p.sat);
        sqlite3_bind_double(ins.s, 6, p.existencia);
        // The purchase cost is taken as 70 % of the price: 26.60 for a price of 38.00.
        sqlite3_bind_double(ins.s, 7, nivel(0.7));
        sqlite3_bind_int(ins.s, 8, servicio ? 0 : 1);
        sqlite3_bind_int(ins.s, 9, granel ? 1 : 0);
        sqlite3_bind_double(ins.s, 10, p.precio);
        // For a price of 38.00 the four lower levels come to 36.86, 35.72, 34.58 and 33.44.
        sqlite3_bind_double(ins.s, 11, nivel(0.97));
        sqlite3_bind_double(ins.s, 12, nivel(0.94));
        sqlite3_bind_double(ins.s, 13, nivel(0.91));
        sqlite3_bind_double(ins.s, 14, nivel(0.88));
        sqlite3_bind_double(ins.s, 15, p.iva);
        Texto(ins.s, 16, servicio ? std::string() : CodigoBarras(i + 1));
        // The maximum is twice the stock plus ten, rounded up to a whole number: 25.5 gives 61,
        // and a product out of stock still gets 10.
        sqlite3_bind_double(ins.s, 17, servicio ? 0 : std::ceil(p.existencia * 2 + 10));
        sqlite3_bind_double(ins.s, 18, servicio ? 0 : 5);
        sqlite3_bind_int(ins.s, 19, usuarioID);
        if (!Paso(db, ins.s, error))
            return false;
        // Every third product has its photo: the whole picture and its 128 x 128 thumbnail.
        if (i % 3 == 0) {
            const Linea& l = lineas[p.linea];
            // The reverse of the line pictures: here the line's colour goes to the figure, on a
            // white tile.
            const unsigned fondo = 0xFFFFFF, figura = l.color;
            // The last row id is still the product's at this point; it has to be bound before the
            // photo's own insert runs.
            sqlite3_bind_int64(foto.s, 1, sqlite3_last_insert_rowid(db));
            Blob(foto.s, 2, DibujaPNG(320, 320, fondo, figura, l.forma));
            Blob(foto.s, 3, DibujaPNG(128, 128, fondo, figura, l.forma));
            if (!Paso(db, foto.s, error))
                return false;
        }
    }
    struct Cliente {
        // Empty strings in these fields are stored as empty text.
        const char *nombre, *telefono, *calle, *numero, *rfc, *cp, *email;
        // `nivel` is stored as the customer's sale price, and runs from 1 to 5 in this table.
        int nivel, hombre;
        double limite;
        int dias;
        double puntos;
    };
    static const Cliente clientes[] = {
        {"PUBLICO EN GENERAL", "", "", "", "XAXX010101000", "00000", "", 1, 1, 0, 0, 0},
        {"MARIA LOPEZ HERNANDEZ", "5512345678", "AV. JUAREZ", "120", "LOHM800101AB1", "06000",
         "maria@example.com", 1, 0, 2000, 15, 35.5},
        {"JUAN PEREZ GARCIA", "5523456789", "CALLE MORELOS", "45", "PEGJ750512CD2", "06700",
         "juan@example.com", 2, 1, 5000, 30, 120},
        {"ABARROTES LA ESPERANZA", "3331234567", "AV. HIDALGO", "880", "AES990101EF3", "44100",
         "compras@example.com", 3, 1, 20000, 30, 0},
        {"ROSA MARTINEZ RUIZ", "8181234567", "CALLE ALLENDE", "7", "MARR900303GH4", "64000", "", 1, 0, 0, 0,
         12},
        {"CARLOS SANCHEZ DIAZ", "2221234567", "PRIV. LAS FLORES", "3", "SADC850707IJ5", "72000",
         "carlos@example.com", 2, 1, 3000, 15, 0},
        {"TIENDITA DON PEPE", "4421234567", "AV. CONSTITUCION", "210", "TDP050505KL6", "76000", "", 4, 1,
         15000, 45, 0},
        {"LAURA GOMEZ TORRES", "9991234567", "CALLE 60", "501", "GOTL920909MN7", "97000", "laura@example.com",
         1, 0, 1000, 7, 48},
        {"RESTAURANTE EL PORTAL", "6621234567", "BLVD. KINO", "1500", "REP100101OP8", "83000",
         "portal@example.com", 5, 1, 50000, 30, 0},
        {"PEDRO RAMIREZ FLORES", "6141234567", "CALLE VICTORIA", "88", "RAFP880808QR9", "31000", "", 1, 1, 0,
         0, 5},
    };
    // ?2 appears twice, so the one bound name fills both `nombre` and `razonSocial`.
    Sentencia cli(
        db,
        "INSERT INTO Clientes (empresaID, usuarioID, nombre, telefono, calle, numeroExterior, rfc, email, "
        "precioVenta, EsHombre, limiteCredito, diasCredito, Puntos, pais, razonSocial, cp, feUsoCFDI, "
        "FERegimenFiscal, personaFisica) "
        "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'MEXICO', ?2, ?13, ?14, ?15, ?16)");
    for (const Cliente& c : clientes) {
        sqlite3_bind_int(cli.s, 1, usuarioID);
        Texto(cli.s, 2, c.nombre);
        Texto(cli.s, 3, c.telefono);
        Texto(cli.s, 4, c.calle);
        Texto(cli.s, 5, c.numero);
        Texto(cli.s, 6, c.rfc);
        Texto(cli.s, 7, c.email);
        sqlite3_bind_int(cli.s, 8, c.nivel);
        sqlite3_bind_int(cli.s, 9, c.hombre);
        sqlite3_bind_double(cli.s, 10, c.limite);
        sqlite3_bind_int(cli.s, 11, c.dias);
        sqlite3_bind_double(cli.s, 12, c.puntos);
        // What the customer editor asks for before it saves: the legal name, the postal code, the CFDI use
        // and the fiscal regime (the walk-in customer's generic RFC has its own, a 12-character RFC is a
        // company's, 13 a person's).
        const std::string rfc = c.rfc;
        // The generic RFC has 13 characters itself, so both flags are true for the walk-in
        // customer.
        const bool publico = rfc == "XAXX010101000", fisica = rfc.size() == 13;
        Texto(cli.s, 13, c.cp);
        Texto(cli.s, 14, publico ? "S01" : "G03");
        // `publico` has to be tested first, or the walk-in customer would get 612. AES990101EF3,
        // with 12 characters, gets 601, and LOHM800101AB1, with 13, gets 612.
        Texto(cli.s, 15, publico ? "616" : fisica ? "612" : "601");
        sqlite3_bind_int(cli.s, 16, fisica ? 1 : 0);
        if (!Paso(db, cli.s, error))
            return false;
    }
    return true;
}

} // namespace velantro
