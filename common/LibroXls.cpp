#include "common/LibroXls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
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

bool Latin1(std::u16string_view t) {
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
void Caracteres(Bytes& b, std::u16string_view t, std::size_t desde, std::size_t hasta, bool doble) {
    const std::size_t n = hasta - desde;
    const std::size_t inicio = b.size();
    b.resize(inicio + n * (doble ? 2 : 1));
    std::uint8_t* p = b.data() + inicio;
    for (std::size_t i = desde; i < hasta; ++i) {
        *p++ = static_cast<std::uint8_t>(t[i]);
        if (doble)
            *p++ = static_cast<std::uint8_t>(t[i] >> 8);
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
// continuation repeats the flag. Written in place: a catalogue's table runs to megabytes.
void TablaCadenas(Bytes& flujo, const std::vector<std::u16string_view>& cadenas, std::uint32_t total) {
    std::size_t registro = flujo.size(); // where the record being filled starts
    auto abre = [&flujo, &registro](unsigned tipo) {
        registro = flujo.size();
        U16(flujo, tipo);
        U16(flujo, 0); // its length, set when it closes
    };
    auto cierra = [&flujo, &registro] {
        const std::size_t largo = flujo.size() - registro - 4;
        flujo[registro + 2] = static_cast<std::uint8_t>(largo);
        flujo[registro + 3] = static_cast<std::uint8_t>(largo >> 8);
    };
    auto usados = [&flujo, &registro] { return flujo.size() - registro - 4; };
    abre(0x00FC);
    U32(flujo, total);
    U32(flujo, static_cast<std::uint32_t>(cadenas.size()));
    for (std::u16string_view t : cadenas) {
        const bool doble = !Latin1(t);
        const std::size_t ancho = doble ? 2 : 1;
        if (usados() + 3 + (t.empty() ? 0 : ancho) > LimiteRegistro) {
            cierra();
            abre(0x003C);
        }
        U16(flujo, static_cast<unsigned>(t.size()));
        U8(flujo, doble ? 1 : 0);
        std::size_t i = 0;
        while (i < t.size()) {
            const std::size_t cabe = (LimiteRegistro - usados()) / ancho;
            const std::size_t hasta = std::min(t.size(), i + cabe);
            Caracteres(flujo, t, i, hasta, doble);
            i = hasta;
            if (i < t.size()) {
                cierra();
                abre(0x003C);
                U8(flujo, doble ? 1 : 0);
            }
        }
    }
    cierra();
}

// A cell record (LABELSST or NUMBER) written straight into the stream: there is one per cell.
void RegistroCelda(Bytes& b, unsigned tipo, unsigned fila, unsigned columna, const std::uint8_t* valor,
                   std::size_t bytes) {
    const std::size_t inicio = b.size();
    b.resize(inicio + 10 + bytes);
    std::uint8_t* p = b.data() + inicio;
    const unsigned largo = static_cast<unsigned>(6 + bytes);
    const unsigned campos[] = {tipo, largo, fila, columna, 15};
    for (unsigned v : campos) {
        *p++ = static_cast<std::uint8_t>(v);
        *p++ = static_cast<std::uint8_t>(v >> 8);
    }
    std::memcpy(p, valor, bytes);
}

// The compound file around a Workbook stream of `tamano` bytes: the header sector, and what follows
// the stream (padded to whole sectors) — the directory and the allocation sectors.
struct Envoltura {
    Bytes cabecera, cola;
    std::size_t relleno = 0; // zero bytes between the stream and the directory
};

Envoltura Envuelve(std::size_t original) {
    constexpr std::uint32_t Libre = 0xFFFFFFFF, FinCadena = 0xFFFFFFFE, SectorFat = 0xFFFFFFFD,
                            SectorDifat = 0xFFFFFFFC;
    constexpr std::size_t Sector = 512;
    // A stream under 4,096 bytes would go to the mini stream; padding it keeps one allocation table.
    const std::size_t tamano = std::max<std::size_t>(original, 4096);
    const std::size_t ocupado = (tamano + Sector - 1) / Sector * Sector;
    const std::uint32_t s = static_cast<std::uint32_t>(ocupado / Sector);
    Envoltura e;
    e.relleno = ocupado - original;

    // Allocation sectors (128 entries each) for the stream, the directory, themselves and the sectors
    // that list them past the 109 the header holds.
    std::uint32_t f = 1, dif = 0;
    for (;; ++f) {
        dif = f > 109 ? (f - 109 + 126) / 127 : 0;
        if (static_cast<std::uint64_t>(f) * 128 >= static_cast<std::uint64_t>(s) + 1 + f + dif)
            break;
    }
    const std::uint32_t dir = s, primerFat = s + 1, primerDifat = s + 1 + f;

    Bytes& r = e.cabecera;
    r = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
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

    Bytes& c = e.cola;
    c.reserve(Sector * (1 + f + dif));
    // Directory: the root and the Workbook stream, two unused entries.
    auto entrada = [&c](const char* nombre, unsigned tipo, std::uint32_t hijo, std::uint32_t inicio,
                        std::uint32_t bytes) {
        const std::size_t n = std::strlen(nombre);
        for (std::size_t i = 0; i < 32; ++i)
            U16(c, i < n ? static_cast<unsigned char>(nombre[i]) : 0);
        U16(c, n ? static_cast<unsigned>((n + 1) * 2) : 0);
        U8(c, tipo);
        U8(c, n ? 1 : 0);
        U32(c, Libre);
        U32(c, Libre);
        U32(c, hijo);
        c.insert(c.end(), 16 + 4 + 16, 0);
        U32(c, inicio);
        U32(c, bytes);
        U32(c, 0);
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
        U32(c, v);

    for (std::uint32_t k = 0; k < dif; ++k) {
        for (std::uint32_t i = 0; i < 127; ++i) {
            const std::uint32_t n = 109 + k * 127 + i;
            U32(c, n < f ? primerFat + n : Libre);
        }
        U32(c, k + 1 < dif ? primerDifat + k + 1 : FinCadena);
    }
    return e;
}

} // namespace

LibroXls::Celda LibroXls::Celda::Texto(const std::string& utf8) {
    return Texto(Utf16(utf8));
}

namespace {

// The rows a caller handed over, as a source.
class FuenteFilas : public LibroXls::Fuente {
public:
    explicit FuenteFilas(const std::vector<LibroXls::Fila>& filas) : filas_(filas) {
        for (const LibroXls::Fila& f : filas_)
            columnas_ = std::max(columnas_, f.size());
    }
    std::size_t Filas() const override { return filas_.size(); }
    std::size_t Columnas() const override { return columnas_; }
    LibroXls::Celda::Tipo Tipo(std::size_t r, std::size_t c) const override {
        return c < filas_[r].size() ? filas_[r][c].tipo : LibroXls::Celda::Tipo::Vacia;
    }
    double Numero(std::size_t r, std::size_t c) const override { return filas_[r][c].numero; }
    std::u16string_view Texto(std::size_t r, std::size_t c) const override { return filas_[r][c].texto; }

private:
    const std::vector<LibroXls::Fila>& filas_;
    std::size_t columnas_ = 0;
};

} // namespace

bool LibroXls::AgregaHoja(const std::string& nombre, const Fuente& fuente) {
    if (nombre.empty() || Utf16(nombre).size() > 31 || fuente.Filas() > MaxFilas ||
        fuente.Columnas() > MaxColumnas)
        return false;
    hojas_.push_back(Hoja{nombre, {}, &fuente});
    return true;
}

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
    std::vector<std::unique_ptr<FuenteFilas>> propias;
    std::vector<const Fuente*> fuentes;
    for (const Hoja& h : hojas_) {
        if (!h.fuente)
            propias.push_back(std::make_unique<FuenteFilas>(h.filas));
        fuentes.push_back(h.fuente ? h.fuente : propias.back().get());
    }
    // Shared strings first: the cells point into the table by index, kept in cell order so the
    // sheets are written without a second look-up. The keys are views of the cells' own texts.
    std::size_t celdas = 0;
    for (const Fuente* f : fuentes)
        celdas += f->Filas() * f->Columnas();
    std::unordered_map<std::u16string_view, std::uint32_t> indice;
    indice.reserve(celdas / 4);
    std::vector<std::u16string_view> cadenas;
    std::vector<std::uint32_t> indices;
    indices.reserve(celdas / 2);
    std::size_t bytesCadenas = 0;
    for (const Fuente* f : fuentes)
        for (std::size_t r = 0, filas = f->Filas(), columnas = f->Columnas(); r < filas; ++r)
            for (std::size_t c = 0; c < columnas; ++c) {
                if (f->Tipo(r, c) != Celda::Tipo::Texto)
                    continue;
                const std::u16string_view t = f->Texto(r, c);
                if (t.empty())
                    continue;
                const auto [it, nueva] = indice.emplace(t, static_cast<std::uint32_t>(cadenas.size()));
                if (nueva) {
                    cadenas.push_back(t);
                    bytesCadenas += 3 + 2 * t.size();
                }
                indices.push_back(it->second);
            }
    const std::uint32_t total = static_cast<std::uint32_t>(indices.size());

    Bytes flujo;
    flujo.reserve(4096 + bytesCadenas + bytesCadenas / LimiteRegistro * 5 + 18 * celdas + 64 * hojas_.size());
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

    std::size_t siguienteTexto = 0;
    for (std::size_t n = 0; n < hojas_.size(); ++n) {
        const Fuente& h = *fuentes[n];
        PonU32(flujo, posiciones[n], static_cast<std::uint32_t>(flujo.size()));
        Registro(flujo, 0x0809, Bof(0x0010));
        const std::size_t filas = h.Filas(), columnas = h.Columnas();
        d.clear();
        U32(d, 0);
        U32(d, static_cast<std::uint32_t>(filas));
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
        for (std::size_t r = 0; r < filas; ++r) {
            for (std::size_t c = 0; c < columnas; ++c) {
                const Celda::Tipo tipo = h.Tipo(r, c);
                // An empty text is an empty cell: libfreexl refuses a workbook with an empty shared string.
                if (tipo == Celda::Tipo::Texto && !h.Texto(r, c).empty()) {
                    std::uint8_t v[4];
                    const std::uint32_t i = indices[siguienteTexto++];
                    for (int k = 0; k < 4; ++k)
                        v[k] = static_cast<std::uint8_t>(i >> (8 * k));
                    RegistroCelda(flujo, 0x00FD, static_cast<unsigned>(r), static_cast<unsigned>(c), v,
                                  sizeof v); // LABELSST
                } else if (tipo == Celda::Tipo::Numero) {
                    std::uint8_t v[8];
                    std::uint64_t u;
                    const double numero = h.Numero(r, c);
                    std::memcpy(&u, &numero, sizeof u);
                    for (int k = 0; k < 8; ++k)
                        v[k] = static_cast<std::uint8_t>(u >> (8 * k));
                    RegistroCelda(flujo, 0x0203, static_cast<unsigned>(r), static_cast<unsigned>(c), v,
                                  sizeof v); // NUMBER
                }
            }
        }
        Registro(flujo, 0x000A, {});
    }
    return flujo;
}

std::vector<std::uint8_t> LibroXls::ArchivoCompuesto(const std::vector<std::uint8_t>& flujo) {
    const Envoltura e = Envuelve(flujo.size());
    Bytes r;
    r.reserve(e.cabecera.size() + flujo.size() + e.relleno + e.cola.size());
    r.insert(r.end(), e.cabecera.begin(), e.cabecera.end());
    r.insert(r.end(), flujo.begin(), flujo.end());
    r.insert(r.end(), e.relleno, 0);
    r.insert(r.end(), e.cola.begin(), e.cola.end());
    return r;
}

std::vector<std::uint8_t> LibroXls::Genera() const {
    return ArchivoCompuesto(FlujoLibro());
}

bool LibroXls::Guarda(const std::string& ruta) const {
    // The stream goes to the file between its wrapping, never copied into a whole file first.
    const Bytes flujo = FlujoLibro();
    const Envoltura e = Envuelve(flujo.size());
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f)
        return false;
    const Bytes relleno(e.relleno, 0);
    auto escribe = [f](const Bytes& b) {
        return b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    };
    const bool escrito = escribe(e.cabecera) && escribe(flujo) && escribe(relleno) && escribe(e.cola);
    const bool cerrado = std::fclose(f) == 0;
    if (!(escrito && cerrado))
        std::remove(ruta.c_str());
    return escrito && cerrado;
}
