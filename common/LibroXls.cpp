#include "common/LibroXls.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

using Bytes = std::vector<std::uint8_t>;

void U8(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
void U16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void U32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PonU32(Bytes& b, std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void F64(Bytes& b, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD rather than failing the whole export.
std::u16string Utf16(const std::string& s) {
    std::u16string r;
    r.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            n = 2;
        } else if ((c >> 4) == 0xE) {
            n = 3;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
        }
        if (n > 1) {
            if (i + n > s.size()) {
                cp = 0xFFFD;
                n = 1;
            } else {
                cp = c & (0x7F >> n);
                bool bien = true;
                for (std::size_t k = 1; k < n; ++k) {
                    const unsigned char d = static_cast<unsigned char>(s[i + k]);
                    if ((d >> 6) != 0x2) {
                        bien = false;
                        break;
                    }
                    cp = (cp << 6) | (d & 0x3F);
                }
                if (!bien || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    cp = 0xFFFD;
                    n = 1;
                }
            }
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<char16_t>(cp));
        }
    }
    return r;
}

bool Latin1(const std::u16string& t) {
    for (char16_t c : t)
        if (c > 0xFF)
            return false;
    return true;
}

void Registro(Bytes& b, unsigned tipo, const Bytes& datos) {
    U16(b, tipo);
    U16(b, static_cast<unsigned>(datos.size()));
    b.insert(b.end(), datos.begin(), datos.end());
}

// The characters of a text in the form its flag says: one byte each when every one fits, two otherwise.
void Caracteres(Bytes& b, const std::u16string& t, std::size_t desde, std::size_t hasta, bool doble) {
    for (std::size_t i = desde; i < hasta; ++i) {
        if (doble)
            U16(b, t[i]);
        else
            U8(b, t[i]);
    }
}

// A short text with a one-byte length (sheet and font names).
void TextoCorto(Bytes& b, const std::string& s) {
    const std::u16string t = Utf16(s);
    const bool doble = !Latin1(t);
    U8(b, static_cast<unsigned>(t.size()));
    U8(b, doble ? 1 : 0);
    Caracteres(b, t, 0, t.size(), doble);
}

Bytes Bof(unsigned tipo) {
    Bytes d;
    U16(d, 0x0600); // BIFF8
    U16(d, tipo);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 6);
    return d;
}

constexpr std::size_t LimiteRegistro = 8224;

// The shared string table: the SST record and the CONTINUE records that carry what passes the record
// limit. A text's length and flag never split; its characters split between whole characters, and the
// continuation repeats the flag.
void TablaCadenas(Bytes& flujo, const std::vector<std::u16string>& cadenas, std::uint32_t total) {
    std::vector<Bytes> registros(1);
    U32(registros[0], total);
    U32(registros[0], static_cast<std::uint32_t>(cadenas.size()));
    for (const std::u16string& t : cadenas) {
        const bool doble = !Latin1(t);
        const std::size_t ancho = doble ? 2 : 1;
        if (registros.back().size() + 3 + (t.empty() ? 0 : ancho) > LimiteRegistro)
            registros.emplace_back();
        Bytes* r = &registros.back();
        U16(*r, static_cast<unsigned>(t.size()));
        U8(*r, doble ? 1 : 0);
        std::size_t i = 0;
        while (i < t.size()) {
            const std::size_t cabe = (LimiteRegistro - r->size()) / ancho;
            const std::size_t hasta = std::min(t.size(), i + cabe);
            Caracteres(*r, t, i, hasta, doble);
            i = hasta;
            if (i < t.size()) {
                registros.emplace_back();
                r = &registros.back();
                U8(*r, doble ? 1 : 0);
            }
        }
    }
    for (std::size_t k = 0; k < registros.size(); ++k)
        Registro(flujo, k == 0 ? 0x00FC : 0x003C, registros[k]);
}

} // namespace

bool LibroXls::AgregaHoja(const std::string& nombre, std::vector<Fila> filas) {
    if (nombre.empty() || Utf16(nombre).size() > 31 || filas.size() > MaxFilas)
        return false;
    for (const Fila& f : filas)
        if (f.size() > MaxColumnas)
            return false;
    hojas_.push_back(Hoja{nombre, std::move(filas)});
    return true;
}

std::vector<std::uint8_t> LibroXls::FlujoLibro() const {
    // Shared strings first: the cells point into the table by index.
    std::unordered_map<std::string, std::uint32_t> indice;
    std::vector<std::u16string> cadenas;
    std::uint32_t total = 0;
    for (const Hoja& h : hojas_)
        for (const Fila& f : h.filas)
            for (const Celda& c : f)
                if (c.tipo == Celda::Tipo::Texto && !c.texto.empty()) {
                    ++total;
                    if (indice.emplace(c.texto, static_cast<std::uint32_t>(cadenas.size())).second)
                        cadenas.push_back(Utf16(c.texto));
                }

    Bytes flujo;
    Registro(flujo, 0x0809, Bof(0x0005));
    Bytes d;
    U16(d, 1200); // texts are Unicode
    Registro(flujo, 0x0042, d);
    d.clear();
    for (unsigned v : {0u, 0u, 0x3A5Cu, 0x23BEu, 0x0038u, 0u, 0u, 1u, 0x0258u})
        U16(d, v);
    Registro(flujo, 0x003D, d); // WINDOW1
    // Four fonts: Excel skips index 4 and expects the first ones to exist.
    for (int k = 0; k < 4; ++k) {
        d.clear();
        U16(d, 200);
        U16(d, 0);
        U16(d, 0x7FFF);
        U16(d, 400);
        U16(d, 0);
        U8(d, 0);
        U8(d, 0);
        U8(d, 0);
        U8(d, 0);
        TextoCorto(d, "Arial");
        Registro(flujo, 0x0031, d);
    }
    // Fifteen style formats and the one cell format (15) every cell uses.
    for (int k = 0; k < 16; ++k) {
        d.clear();
        U16(d, 0);                        // font
        U16(d, 0);                        // number format: General
        U16(d, k < 15 ? 0xFFF5 : 0x0001); // style (parent none) or cell (parent 0), locked
        U8(d, 0x20);                      // aligned to the bottom
        U8(d, 0);
        U8(d, 0);
        U8(d, k < 15 && k > 0 ? 0xF4 : 0x00);
        U32(d, 0);
        U32(d, 0);
        U16(d, 0x20C0);
        Registro(flujo, 0x00E0, d);
    }
    d.clear();
    U16(d, 0x8000);
    U8(d, 0);
    U8(d, 0xFF);
    Registro(flujo, 0x0293, d); // STYLE Normal
    std::vector<std::size_t> posiciones;
    for (const Hoja& h : hojas_) {
        d.clear();
        U32(d, 0); // stream offset of the sheet's BOF, set below
        U8(d, 0);
        U8(d, 0);
        TextoCorto(d, h.nombre);
        posiciones.push_back(flujo.size() + 4);
        Registro(flujo, 0x0085, d);
    }
    TablaCadenas(flujo, cadenas, total);
    Registro(flujo, 0x000A, {});

    for (std::size_t n = 0; n < hojas_.size(); ++n) {
        const Hoja& h = hojas_[n];
        PonU32(flujo, posiciones[n], static_cast<std::uint32_t>(flujo.size()));
        Registro(flujo, 0x0809, Bof(0x0010));
        std::size_t columnas = 0;
        for (const Fila& f : h.filas)
            columnas = std::max(columnas, f.size());
        d.clear();
        U32(d, 0);
        U32(d, static_cast<std::uint32_t>(h.filas.size()));
        U16(d, 0);
        U16(d, static_cast<unsigned>(columnas));
        U16(d, 0);
        Registro(flujo, 0x0200, d); // DIMENSIONS
        d.clear();
        U16(d, n == 0 ? 0x06B6 : 0x00B6);
        for (int k = 0; k < 6; ++k)
            U16(d, k == 2 ? 64 : 0);
        U32(d, 0);
        Registro(flujo, 0x023E, d); // WINDOW2
        for (std::size_t r = 0; r < h.filas.size(); ++r) {
            const Fila& f = h.filas[r];
            for (std::size_t c = 0; c < f.size(); ++c) {
                const Celda& celda = f[c];
                // An empty text is an empty cell: libfreexl refuses a workbook with an empty shared string.
                if (celda.tipo == Celda::Tipo::Vacia ||
                    (celda.tipo == Celda::Tipo::Texto && celda.texto.empty()))
                    continue;
                d.clear();
                U16(d, static_cast<unsigned>(r));
                U16(d, static_cast<unsigned>(c));
                U16(d, 15);
                if (celda.tipo == Celda::Tipo::Texto) {
                    U32(d, indice.at(celda.texto));
                    Registro(flujo, 0x00FD, d); // LABELSST
                } else {
                    F64(d, celda.numero);
                    Registro(flujo, 0x0203, d); // NUMBER
                }
            }
        }
        Registro(flujo, 0x000A, {});
    }
    return flujo;
}

std::vector<std::uint8_t> LibroXls::ArchivoCompuesto(const std::vector<std::uint8_t>& original) {
    constexpr std::uint32_t Libre = 0xFFFFFFFF, FinCadena = 0xFFFFFFFE, SectorFat = 0xFFFFFFFD,
                            SectorDifat = 0xFFFFFFFC;
    constexpr std::size_t Sector = 512;
    // A stream under 4,096 bytes would go to the mini stream; padding it keeps one allocation table.
    Bytes flujo = original;
    if (flujo.size() < 4096)
        flujo.resize(4096, 0);
    const std::size_t tamano = flujo.size();
    flujo.resize((tamano + Sector - 1) / Sector * Sector, 0);
    const std::uint32_t s = static_cast<std::uint32_t>(flujo.size() / Sector);

    // Allocation sectors (128 entries each) for the stream, the directory, themselves and the sectors
    // that list them past the 109 the header holds.
    std::uint32_t f = 1, dif = 0;
    for (;; ++f) {
        dif = f > 109 ? (f - 109 + 126) / 127 : 0;
        if (static_cast<std::uint64_t>(f) * 128 >= static_cast<std::uint64_t>(s) + 1 + f + dif)
            break;
    }
    const std::uint32_t dir = s, primerFat = s + 1, primerDifat = s + 1 + f;

    Bytes r{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    r.reserve(Sector * (1 + s + 1 + f + dif));
    r.resize(r.size() + 16, 0);
    U16(r, 0x003E);
    U16(r, 0x0003);
    U16(r, 0xFFFE);
    U16(r, 9);
    U16(r, 6);
    r.insert(r.end(), 6, 0);
    U32(r, 0);
    U32(r, f);
    U32(r, dir);
    U32(r, 0);
    U32(r, 4096);
    U32(r, FinCadena);
    U32(r, 0);
    U32(r, dif ? primerDifat : FinCadena);
    U32(r, dif);
    for (std::uint32_t k = 0; k < 109; ++k)
        U32(r, k < f ? primerFat + k : Libre);

    r.insert(r.end(), flujo.begin(), flujo.end());

    // Directory: the root and the Workbook stream, two unused entries.
    auto entrada = [&r](const char* nombre, unsigned tipo, std::uint32_t hijo, std::uint32_t inicio,
                        std::uint32_t bytes) {
        Bytes e;
        const std::size_t n = std::strlen(nombre);
        for (std::size_t i = 0; i < 32; ++i)
            U16(e, i < n ? static_cast<unsigned char>(nombre[i]) : 0);
        U16(e, n ? static_cast<unsigned>((n + 1) * 2) : 0);
        U8(e, tipo);
        U8(e, n ? 1 : 0);
        U32(e, Libre);
        U32(e, Libre);
        U32(e, hijo);
        e.insert(e.end(), 16 + 4 + 16, 0);
        U32(e, inicio);
        U32(e, bytes);
        U32(e, 0);
        r.insert(r.end(), e.begin(), e.end());
    };
    entrada("Root Entry", 5, 1, FinCadena, 0);
    entrada("Workbook", 2, Libre, 0, static_cast<std::uint32_t>(tamano));
    entrada("", 0, Libre, 0, 0);
    entrada("", 0, Libre, 0, 0);

    std::vector<std::uint32_t> fat(static_cast<std::size_t>(f) * 128, Libre);
    for (std::uint32_t k = 0; k < s; ++k)
        fat[k] = k + 1 < s ? k + 1 : FinCadena;
    fat[dir] = FinCadena;
    for (std::uint32_t k = 0; k < f; ++k)
        fat[primerFat + k] = SectorFat;
    for (std::uint32_t k = 0; k < dif; ++k)
        fat[primerDifat + k] = SectorDifat;
    for (std::uint32_t v : fat)
        U32(r, v);

    for (std::uint32_t k = 0; k < dif; ++k) {
        for (std::uint32_t i = 0; i < 127; ++i) {
            const std::uint32_t n = 109 + k * 127 + i;
            U32(r, n < f ? primerFat + n : Libre);
        }
        U32(r, k + 1 < dif ? primerDifat + k + 1 : FinCadena);
    }
    return r;
}

std::vector<std::uint8_t> LibroXls::Genera() const {
    return ArchivoCompuesto(FlujoLibro());
}

bool LibroXls::Guarda(const std::string& ruta) const {
    const Bytes datos = Genera();
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f)
        return false;
    const bool escrito = std::fwrite(datos.data(), 1, datos.size(), f) == datos.size();
    const bool cerrado = std::fclose(f) == 0;
    if (!(escrito && cerrado))
        std::remove(ruta.c_str());
    return escrito && cerrado;
}
