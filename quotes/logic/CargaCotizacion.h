#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "catalogue/logic/TDatosClientes.h"
#include "sales/logic/CargaDocumentoVenta.h"

// A stored quote put back into a quote window, to be stored again as a new quote (clone) or under its
// own folio (edit). The rows come from the sale's loading statement and go into the cart by its rules
// (repeated products merged, charged-by-minutes products, the price choice); a quote window differs in
// that it loads a quote already sold, and an edit brings back what the quote was stored with.
struct TCotizacionCargada {
    TEstadoCarga Estado = TEstadoCarga::SinRenglones; // Cargado, SinRenglones or Fallo
    QString Mensaje;
    int Folio = 0;
    int Vigencia = 0;
    QString Observaciones;
    std::optional<TDatosClientes> Cliente; // the quote's customer, when it is still the company's
    // What the quote was stored with; the window restores them only for an edit.
    int VendedorID = 0;
    int MonedaID = 0;
    TDinero TipoCambio;
    QVector<QByteArray> Fotos; // one per cart row: the thumbnail of a row the load added, else empty
};

namespace CargaCotizacion {

// How the window loads: a clone starts every line at discount 0 and keeps the window's currency and
// salesperson; an edit restores the stored discounts (so a quote stored as loaded changes nothing).
enum class Modo { Clonar, Editar };

// The cart part over rows already read. eleccionPrecio is the price choice of the loading dialog (101:
// the quoted prices), a code, not an amount. The price level is the customer's (given as `nivel`), set
// before the lines go in, so that lines loaded at the quoted prices (choice 101) keep them. In tax mode 1
// a stored price, which is always before VAT, is put back with its VAT.
TCotizacionCargada Aplica(TMotorVenta& motor, Modo modo, int eleccionPrecio,
                          const QVector<TRenglonDocumento>& renglones, int nivel,
                          const TOpcionesCarga& opciones = {});

// The keys (or product ids) of the stored quote's lines whose product, unit or currency row is gone, in
// line order: lines the loading statement does not read.
QStringList LineasSinProducto(TConexionBD* conexion, int empresaID, int folio);

// The whole step: read the quote by folio, read its customer, fill the engine. An edit of a quote with
// lines LineasSinProducto names loads nothing and fails with a message naming them. Never raises.
TCotizacionCargada Carga(TConexionBD* conexion, int empresaID, TMotorVenta& motor, Modo modo, int folio,
                         int eleccionPrecio, const TOpcionesCarga& opciones = {});

} // namespace CargaCotizacion
