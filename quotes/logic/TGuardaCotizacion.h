#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TRenglonDetalle.h"
#include "core/rules/TTotalesDocumento.h"

// The document totals as a quote stores them.
struct TTotalesCotizacion {
    TDinero Subtotal, Descuento, Iva, Ieps, Total;
    static TTotalesCotizacion De(const TTotalesDocumento& t);
};

// Everything storing a quote needs, taken from the quote window once its checkout checks have passed.
// Plain values: the store reads no widget and no session.
struct TCotizacionPorGuardar {
    int EmpresaID = 0;
    int UsuarioID = 0;  // the signed-in user
    int VendedorID = 0; // the salesperson chosen at checkout
    int ClienteID = 0;
    int MonedaID = 0;
    TDinero TipoCambio = 1;
    int Vigencia = 0; // days
    QString Observaciones;
    int ManejoIVA = 1;                  // 1 prices include VAT, 2 and 3 VAT added, 4 no VAT
    QVector<TRenglonDetalle> Renglones; // the cart, in cart order
    TTotalesCotizacion Totales;
    // The folio of the stored quote this one replaces (a quote loaded for editing); 0 stores a new quote
    // under the company's next folio.
    int FolioEditado = 0;
    // Made by the window once per quote, before the first attempt, and kept until the quote is known to
    // be stored: storing again with the same token never stores it twice.
    QString Token;
    QDateTime Fecha; // fecha and fechaCaptura; invalid = now

    bool EsEdicion() const { return FolioEditado > 0; }
};

// What storing a quote gave back.
struct TCotizacionGuardada {
    qint64 Folio = 0;
    qint64 ID = 0;         // Cotizacion.id of the stored header
    bool YaEstaba = false; // an earlier attempt with the same token had stored it; nothing written now
    QString NombreCliente; // "" when the customer has no row
};

// Stores a quote whole: header and lines, the folio counter of a new quote and the audit row, all in
// one batch that the server runs as one transaction, the folio read and advanced inside it. An edit
// replaces the stored quote in the same transaction, keeping the sale it was charged by (`remision`);
// a failure leaves the stored quote as it was. A retry with the same token stores the quote once.
class TGuardaCotizacion {
public:
    // Raises ErrorBD: Sentencia when the server refused a statement (nothing stored),
    // ResultadoDesconocido when the answer never came (call again with the same token to find out).
    static TCotizacionGuardada Guarda(TConexionBD& conexion, const TCotizacionPorGuardar& cotizacion);

    struct TPasosPlan {
        int Token = -1, Guardada = -1, Contadores = -1, Cabecera = -1;
    };
    // The statements Guarda sends, in order, as one batch (also run in-process by the bench).
    static TLoteBD Plan(const TCotizacionPorGuardar& cotizacion, const QString& token,
                        TPasosPlan* pasos = nullptr);

    // A line as stored: its price before VAT and its amount after the discount, before VAT.
    static TDinero PrecioAlmacenado(const TRenglonDetalle& r, int manejoIVA);
    static TDinero ImporteAlmacenado(const TRenglonDetalle& r, int manejoIVA);

    // How a quote whose answer was lost is named to the user.
    static TClaseDocumento Clase();
    // Whether the two store the same quote: customer, salesperson, currency and rate, validity, notes,
    // the quote it replaces and the lines (product, quantity, price, discount, note) in order.
    static bool MismaCotizacion(const TCotizacionPorGuardar& a, const TCotizacionPorGuardar& b);

    static QString MensajeError() {
        return QStringLiteral("Error al Registrar la transacción, Intente de nuevo");
    }
};
