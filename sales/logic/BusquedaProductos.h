#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/IFuenteProductosVenta.h"
#include "core/rules/TMotorVenta.h"

class TConexionBD;

// What the code box of a sale asks for once its text is trimmed.
struct TPeticionBusqueda {
    enum class Tipo {
        Vacia,         // nothing typed: only the results list is emptied
        Texto,         // a key, description or barcode to search for
        Cotizacion,    // a quotation QR text with a usable folio
        FolioInvalido, // a quotation QR text whose folio is not a whole number above 0
    };
    Tipo tipo = Tipo::Vacia;
    QString texto; // trimmed
    int folio = 0; // Cotizacion only
};

// One product found by the search: the result entry's fields and, for a single match, everything the add
// step needs, read in the same statement.
struct TFilaBusqueda {
    int ID = 0;
    QString Clave;
    QString producto;
    TDinero Existencia; // at or below zero, or null, reads 0
    QString unidad;
    int precioAbierto = 0;
    TDinero Precio[5]; // list prices of levels 1..5 as stored
    int manejaInventarios = 0;
    TDinero porcentajeImpuesto;
    // Filled only when the statement found exactly this row and the product's currency exists.
    std::optional<TProductoVenta> alta;
    QVector<TRangoPrecio> rangos; // largest Rango first

    TDinero PrecioNivel(int nivel) const;
};

// What the sale does with a search run.
struct TDesenlaceBusqueda {
    enum class Tipo {
        SinResultados, // "Error.mp3", the message, the code box emptied and focused
        Rechazo,       // a single match refused: the message, no sound, the code box kept
        Agregado,      // a single match is in the cart (alta says where)
        NoLocalizado,  // a single match the add step no longer found (deactivated meanwhile)
        Lista,         // several rows: the results page
    };
    Tipo tipo = Tipo::SinResultados;
    QString mensaje;
    TResultadoAlta alta;
};

// The product search of a sale window (and of the screens that carry a cart like it): key, description or
// barcode, the whole active catalogue, and the quotation QR text. The typed text is a bound parameter, and
// "%", "_" and "\" match themselves. A single match comes back with its add-step data, so a scanned
// barcode becomes a cart line in one round trip.
class BusquedaProductos {
public:
    BusquedaProductos(TConexionBD* conexion, int empresaID) : c_(conexion), empresa_(empresaID) {}

    static constexpr const char* PrefijoCotizacion = "QVCotizacion@";
    static TPeticionBusqueda Interpreta(const QString& texto);
    static QString MensajeFolioInvalido(const QString& texto);

    // Products whose key, description or barcode contains the text, ordered by description (raises
    // ErrorBD). `todo` lists every active product and ignores the text.
    QVector<TFilaBusqueda> Busca(const QString& texto, bool todo = false) const;

    // The statement and its bound values (:EmpresaID, :Patron), also run in-process by the bench.
    static QString Sentencia(bool todo);
    static QString Patron(const QString& texto);

    // Turns a run into its outcome on the cart: nothing found, a refused or added single match, or a list.
    // The add goes through the engine: with the row's own add-step data, else through its source (raises
    // ErrorBD).
    static TDesenlaceBusqueda Resuelve(TMotorVenta& motor, const QVector<TFilaBusqueda>& filas);
    // The checks of a pick from the results list (empty when it may be added).
    static QString RevisaSeleccion(const TMotorVenta& motor, const TFilaBusqueda& fila);

    // The result entry: text (with markup, keys shown as the device says) and badge (the price at the
    // sale's level, with VAT in tax modes 2 and 3, "0.00"; empty for another mode).
    static QString TextoEntrada(const TFilaBusqueda& fila, bool html, bool mostrarClaves);
    static QString Insignia(const TFilaBusqueda& fila, int nivel, int manejoIVA);

private:
    TConexionBD* c_;
    int empresa_;
};
