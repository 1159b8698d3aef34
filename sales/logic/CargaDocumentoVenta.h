#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

#include "catalogue/logic/TDatosClientes.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TMotorVenta.h"
#include "core/rules/TRenglonDetalle.h"

// A stored document handed to a sale or kiosk window to be charged: a restaurant order by its id, or a
// stored quote by its folio. The pickers and the quotation QR text write it on the window's one-shot
// CargaDocumentoClonar timer (Tag, TagString, TagFloat) and the timer's step calls Carga below.
enum class TipoDocumentoVenta { Comanda = 0, Cotizacion = 1 };

struct TEntregaDocumento {
    int Tag = 0;         // Comanda.id, or Cotizacion.folio
    QString TagString;   // "0" order, "1" quote
    double TagFloat = 0; // quotes: 101 keeps the quoted unit prices, anything else prices at the list
    static constexpr int PreciosCotizados = 101;
};

// One row of the loading statement: a document line with its product as it is now.
struct TRenglonDocumento {
    int producto = 0;
    TDinero cantidad;
    QString descripcion, clave, Unidad, abreviacionPAC;
    TDinero p[5];   // the product's list prices 1..5
    TDinero precio; // orders: list price 1; quotes: the stored quote price
    int moneda = 0;
    TDinero tipoCambioVenta;
    TDinero Existencia;
    int manejaInventarios = 0, esPaquete = 0, precioAbierto = 0, manejaSeries = 0, caduca = 0,
        requiereAutorizacionVenta = 0;
    TDinero ieps, porcentajeImpuesto, pCompra;
    bool Recurrente = false;
    int MinutosTranscurridos = 0; // whole minutes the table was open, or since the quote was captured
    QString Observaciones;        // the line note
    QDateTime fechaInicio, fechaFin;
    QString ObservacionesDocumentoClonado;
    QByteArray Foto;
    int remision = 0; // quotes: the folio of the sale that already charged it
    int cliente = 0;  // quotes: its customer
    // Quotes only, for a quote window that edits the quote: what it was stored with.
    int Vigencia = 0;        // days
    TDinero descuento;       // the line's discount (percent)
    int vendedor = 0;        // the salesperson
    int monedaDocumento = 0; // the quote's currency
    TDinero tipoCambioDocumento;
};

// What a cart list entry shows after the load; the window draws it.
struct TCambioCarga {
    int Indice = -1;         // cart row = list entry
    bool Nueva = false;      // a new entry, or a rewrite of the product's entry
    QString Texto;           // entry text
    QString Insignia;        // the line amount as currency
    TDinero CantidadAVender; // a new entry's record quantity, or what the existing record gains
    TCarritoVenta Carrito;   // a new entry's record
    QByteArray Foto;         // a new entry's thumbnail (empty: the placeholder)
};

enum class TEstadoCarga {
    Cargado,      // lines went into the cart; the link is set
    SinRenglones, // not found, paid, cancelled or without lines: nothing loaded, no message, link cleared
    Remisionada,  // a quote already sold: refused with Mensaje, link cleared
    Fallo         // a statement failed: Mensaje; lines already put into the cart stay, link cleared
};

struct TResultadoCarga {
    TEstadoCarga Estado = TEstadoCarga::SinRenglones;
    QString Mensaje;
    QVector<TCambioCarga> Cambios;
    bool HayObservaciones = false;
    QString Observaciones; // the document's observations, for the checkout
    // The quote's customer, to hand back to the window as the customer picker would.
    std::optional<TDatosClientes> Cliente;
    // The link the sale store reads: which order to mark paid or which quote folio to mark sold. Both 0
    // unless Estado is Cargado.
    int ComandaID = 0;
    int CotizacionFolio = 0;
};

struct TOpcionesCarga {
    // The sale writes the loading time as a charged-by-minutes line's exit; the kiosk writes the document's
    // own end (the order's closing, or now).
    bool SalidaDelDocumento = false;
    QDateTime Ahora; // the device's clock when invalid
};

// A stored quote as the quote picker lists it.
struct TCotizacionClonar {
    int ID = 0;
    int Folio = 0;
    TDinero TotalCotizacion;
    int Moneda = 0;
    QDateTime Fecha;
    QString Nombre, Rfc, Observaciones;
    int Vigencia = 0;
    bool esHombre = true;
    double diasTranscurridos = 0;

    // Past its validity: the whole days of validity less the elapsed days taken to the nearest day.
    bool Vencida() const;
    QString Texto() const;
    QString Icono() const;
    QString Insignia() const;
};

// A closed restaurant account as the order picker lists it.
struct TComandaPagar {
    int AreaID = 0;
    QString Area;
    int NodoID = 0;
    QString clave, descripcion;
    int numeroPersonas = 0, status = 0, tipo = 0, activo = 0;
    QString Usuario;
    int Comanda = 0;
    QString Observaciones;

    QString Texto() const;
    QString Icono() const; // the table's shape
};

// The loading step of a sale or kiosk window, and the lists of its two pickers, for one company. The
// window keeps the hand-over and the link; this class reads and prices, and fills the window's engine.
class CargaDocumentoVenta {
public:
    CargaDocumentoVenta(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    static std::optional<TipoDocumentoVenta> Tipo(const QString& tagString);
    static QString Sentencia(TipoDocumentoVenta tipo);
    // The document's rows in line order (raises ErrorBD).
    QVector<TRenglonDocumento> Lee(TipoDocumentoVenta tipo, int tag) const;

    // The whole step: read, refuse a sold quote, put the lines into the engine's cart merging products
    // already there, and read a quote's customer. Never raises: a failure is answered as Fallo.
    TResultadoCarga Carga(TMotorVenta& motor, const TEntregaDocumento& entrega,
                          const TOpcionesCarga& opciones = {}) const;
    // The cart part of the step over rows already read.
    static TResultadoCarga Aplica(TMotorVenta& motor, TipoDocumentoVenta tipo, double tagFloat,
                                  const QVector<TRenglonDocumento>& renglones,
                                  const TOpcionesCarga& opciones = {});

    // The quote picker's list, oldest first (raises ErrorBD); cancelled quotes are listed too.
    QVector<TCotizacionClonar> Cotizaciones(bool ocultarRemisionadas) const;
    // The order picker's list: closed, unpaid, live accounts of active tables in state 2, by area name and
    // table description (raises ErrorBD).
    QVector<TComandaPagar> ComandasPagar() const;

    static QString MensajeRemisionada() {
        return QStringLiteral("La cotización ya ha sido remisionada, NO podrá continuar.");
    }
    static QString MensajeError() { return QStringLiteral("Error al obtener los datos, Intente de nuevo"); }

private:
    TConexionBD* conexion_;
    int empresaID_;
};
