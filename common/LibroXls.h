#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small writer of Excel 97-2003 workbooks (.xls, BIFF8 inside an OLE2 compound file): sheets of
// text and number cells, nothing else (no formats, formulas or styles). Texts go to the shared string
// table, written in Latin-1 form when every character fits and in UTF-16 otherwise, with CONTINUE
// records past the record limit. A BIFF8 sheet holds at most 65,536 rows and 256 columns; AgregaHoja
// refuses more (the caller spreads longer lists over several sheets). An empty text is written as an
// empty cell.
class LibroXls {
public:
    struct Celda {
        enum class Tipo : std::uint8_t { Vacia, Texto, Numero };
        Tipo tipo = Tipo::Vacia;
        double numero = 0;
        // UTF-16, the form the workbook stores: a caller that holds UTF-16 texts hands them over
        // without a conversion each way.
        std::u16string texto;
        static Celda Texto(const std::string& utf8); // a malformed sequence becomes U+FFFD
        static Celda Texto(std::u16string t) {
            Celda c;
            c.tipo = Tipo::Texto;
            c.texto = std::move(t);
            return c;
        }
        static Celda Numero(double n) {
            Celda c;
            c.tipo = Tipo::Numero;
            c.numero = n;
            return c;
        }
    };
    using Fila = std::vector<Celda>;

    static constexpr std::size_t MaxFilas = 65536;
    static constexpr std::size_t MaxColumnas = 256;

    // The cells of a sheet as the caller holds them, read while the workbook is written, so that a long
    // report is not copied cell by cell first. It must outlive Genera and Guarda, and a text it gives
    // must stay valid as long as it does.
    class Fuente {
    public:
        virtual ~Fuente() = default;
        virtual std::size_t Filas() const = 0;
        virtual std::size_t Columnas() const = 0; // of the widest row
        virtual Celda::Tipo Tipo(std::size_t fila, std::size_t columna) const = 0;
        virtual double Numero(std::size_t fila, std::size_t columna) const = 0;
        virtual std::u16string_view Texto(std::size_t fila, std::size_t columna) const = 0;
    };

    // Adds a sheet named `nombre` (at most 31 characters) with its rows; false when it has too many rows
    // or columns, or the name is empty or too long.
    bool AgregaHoja(const std::string& nombre, std::vector<Fila> filas);
    bool AgregaHoja(const std::string& nombre, const Fuente& fuente);
    std::size_t Hojas() const { return hojas_.size(); }

    // The whole file.
    std::vector<std::uint8_t> Genera() const;
    // Writes the file; false when it cannot be written whole (no rights, disk full).
    bool Guarda(const std::string& ruta) const;

    // The Workbook stream alone and its compound-file wrapping (exposed for tests).
    std::vector<std::uint8_t> FlujoLibro() const;
    static std::vector<std::uint8_t> ArchivoCompuesto(const std::vector<std::uint8_t>& flujo);

private:
    struct Hoja {
        std::string nombre;
        std::vector<Fila> filas;
        const Fuente* fuente = nullptr; // when set, the cells; else `filas`
    };
    std::vector<Hoja> hojas_;
};
