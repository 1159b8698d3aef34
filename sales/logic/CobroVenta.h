#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "catalogue/logic/TDatosClientes.h"
#include "core/rules/TTotalesDocumento.h"
#include "sales/logic/TVentaPorGuardar.h"
#include "tickets/TImpresoras.h"
#include "tickets/TTicketImpresion.h"

// One row of the checkout table. The fixed rows 0 to 9 hold the terms of the sale, the payment rows
// follow from row 10 (one per payment method offered) and the five summary rows close the table. The
// property names are the table's own, so the screens of the sale and of the kiosk draw them as they are.
struct TFilaCobro {
    QString Caption;
    int Tag = 0;
    QString Description; // the value shown
    QString TagString;   // payment rows: the method's FEMetodosPago id
    TDinero TagFloat;    // payment rows: the amount typed; days and copies: their value
    TDinero DataValue;   // payment rows: the part of the total this method pays
    QString DataString;  // wallet row: the most the wallet may pay, as plain text
    int Categoria = 0;   // 0 terms, 1 payments, 2 summary, 3 print
    bool Visible = true;
    bool Seleccionable = true;
    QString ClaveSAT; // payment rows
};

// A payment method as the start lookups read it.
struct TMetodoPagoCobro {
    int ID = 0;
    QString descripcion;
    QString claveSAT;
    int usaCuenta = 0;
};

// A customer's standing for a credit sale: the unpaid balance of its sales notes in the base currency
// and whether the customer is blocked for credit.
struct TSaldoCliente {
    TDinero Saldo;
    bool BloquearCredito = false;
};

// What the finishing checks read besides the rows.
struct TRevisionCobro {
    int ClienteID = 0;
    bool MonedaSeleccionada = false;
    QString TipoCambio; // the rate editor's text
    QString PlazoPago;  // the days editor's text
    TDinero LimiteCredito;
    // The refusal of the sale's totals (TotalesDocumento::RevisaTotales): a currency that does not
    // convert, figures past the bound.
    QString RechazoTotales;
};

// The checkout of a sale: its rows, the allocation of the typed amounts to the total, the change or
// missing amount, the electronic-wallet cap and the checks that must pass before the sale is stored.
// No widgets: the sale window and the kiosk draw what it holds and hand it what the cashier typed.
class TCobroVenta {
public:
    enum FilaFija {
        FilaDias = 0,
        FilaMoneda,
        FilaTipoCambio,
        FilaVendedor,
        FilaPlantilla,
        FilaFormaPago,
        FilaMetodoPago,
        FilaEmail,
        FilaObservaciones,
        FilaCopias,
        PrimeraFilaPago
    };
    static constexpr int TagPago = 5;
    static const QString Monedero; // "MONEDERO ELECTRONICO"

    // tagResumen: the Tag of the first summary row ("Importe"): 9 at the sale window, 13 at the kiosk.
    explicit TCobroVenta(int tagResumen = 9);

    // One payment row per method with usaCuenta = 1, in descending ClaveSAT order; the default method's
    // row becomes TipoPagoDefaultRemision (0 when none of the rows is).
    void CargaFormasPago(const QVector<TMetodoPagoCobro>& metodos, int feMetodoIDDefault);
    int NumeroFormasDePago() const { return numeroPagos_; }
    int TipoPagoDefaultRemision() const { return tipoPagoDefault_; }
    // The currency rows are offered only when the company has more than one currency.
    void MuestraMonedas(bool varias);

    int NumeroFilas() const { return filas_.size(); }
    const TFilaCobro& Fila(int i) const { return filas_[i]; }
    void FijaDescripcion(int fila, const QString& texto) { filas_[fila].Description = texto; }
    void FijaTagFloat(int fila, TDinero valor) { filas_[fila].TagFloat = valor; }
    bool EsFilaPago(int fila) const {
        return fila >= PrimeraFilaPago && fila < PrimeraFilaPago + numeroPagos_;
    }
    bool EsMonedero(int fila) const;
    // Cash (SAT key "01") is the one method that gives change.
    bool EsEfectivo(int fila) const;
    int FilaResumen(int i) const { return PrimeraFilaPago + numeroPagos_ + i; } // 0 "Importe" … 4 "IEPS"

    // The printer row ("Impresora", Tag TagImpresora, with the copies under "Parámetros de Impresión") is
    // the last one, after the summary, so that no row before it moves. It is shown only while the device
    // has printers (nombres); its description is the printer the ticket goes to (see Impresoras::Elige).
    static constexpr int TagImpresora = 12;
    int FilaImpresora() const { return filas_.size() - 1; }
    void FijaImpresoras(const QStringList& nombres, const QString& destino);
    void FijaImpresora(const QString& nombre) { filas_[FilaImpresora()].Description = nombre; }
    QString Impresora() const { return filas_[FilaImpresora()].Description; }
    // The copies row as a whole number of copies (0 or more).
    int Copias() const;
    // Where "Almacenar y Enviar Impresión" sends the ticket.
    TDestinoImpresion Destino() const { return {Impresora(), Copias()}; }

    // Entering checkout from the cart. TopeMonedero: the customer's points; a point pays one unit of the
    // document's currency. tipoPagoRemision 1 puts the whole total on the default method.
    struct Entrada {
        TDinero Total;
        int TipoPagoRemision = 0;
        int DiasCreditoCliente = 0;
        TDinero TopeMonedero;
        bool EsAdmin = false;
        bool PermisoCambiarVendedor = false;
        QString Moneda; // caption of the selected currency, empty when none
        TDinero TipoCambio;
        QString Vendedor; // caption of the selected seller, empty when none
    };
    void Entra(const Entrada& e);

    // The summary rows and the total that allocation covers.
    void FijaTotales(const TTotalesDocumento& t);
    TDinero Total() const { return total_; }

    // The days editor: a number ≥ 0 becomes row 0 and clears every payment (answers false, changing
    // nothing, for any other text).
    bool CambiaPlazo(const QString& texto);
    // The amount editor on a payment row: a number ≥ 0. Typing into the first payment row clears the
    // others; the wallet row takes at most its cap; any method but cash takes at most what is still owed
    // (the total less what the other methods but cash pay), since only cash gives change. Then allocates.
    bool TecleaImporte(int fila, const QString& texto);
    // Why the last amount typed was lowered ("" when it was taken as typed), for the cashier.
    QString AvisoImporte() const { return aviso_; }
    // Every payment row back to nothing; the wallet keeps its cap.
    void LimpiaPagos();
    // The wallet's cap as the customer's points stand now (a store found fewer than the checkout had
    // read): the caption shows it, and an amount typed above it is lowered to it, as typing it would.
    void FijaTopeMonedero(TDinero puntos);
    // Allocation of the typed amounts in row order and the change label.
    void CalculamosCambio();
    QString EtiquetaCambio() const { return etiquetaCambio_; }
    bool Cubierto() const { return cubierto_; } // the bar is blue; red while something is missing

    // The finishing checks in their order: "" when the sale may be stored, otherwise the message. The
    // balance is read only for a credit sale.
    QString RevisaFinal(const TRevisionCobro& r, const std::function<TSaldoCliente()>& leeSaldo) const;
    // Days of credit as the checks read them (0 for a text that is not a whole number).
    int Dias() const;

    // What the store needs of the payment rows.
    struct Pago {
        int MetodoID = 0;
        QString Caption;
        TDinero Importe;  // typed
        TDinero Aplicado; // applied to the total
    };
    QVector<Pago> Pagos() const;
    // The wallet row's applied amount when it was typed and applied (the points used, in the document's
    // currency), else 0.
    TDinero MonederoAplicado() const;

    // A text as a number the editors accept: trimmed, "." decimals, no grouping.
    static bool Numero(const QString& texto, TDinero& valor);

private:
    void LimpiaPago(TFilaCobro& f, bool conDataString);
    void PoneMonedero();
    // What a payment row counts towards the change and the cash check: cash what was handed over,
    // any other method only what it pays of the total.
    TDinero Entregado(int fila) const;
    // The total less what the payment rows but `fila` and cash hold.
    TDinero PorPagarSin(int fila) const;

    QVector<TFilaCobro> filas_;
    int numeroPagos_ = 0;
    int tipoPagoDefault_ = 0;
    int tagResumen_;
    TDinero total_;
    TDinero tope_;
    QString etiquetaCambio_ = QStringLiteral("Cambio= $0.00");
    bool cubierto_ = true;
    QString aviso_;
};

// The credit rule on its own: "" when a total fits the customer's credit, otherwise the message. A
// customer blocked for credit is refused whatever its balance.
QString ReglaCredito(TDinero total, TDinero limiteCredito, const TSaldoCliente& saldo);

class TConexionBD;
// The customer's unpaid sales notes (balance × their rate) and its credit block, read apart so that a
// blocked customer without unpaid notes is still seen as blocked. Raises ErrorBD.
TSaldoCliente LeeSaldoCliente(TConexionBD& conexion, int empresaID, int clienteID);

class TMotorVenta;
struct TAjustesVenta;

// Everything the finish step reads of a sale window (or of the kiosk) when the cashier has chosen how
// to finish.
struct TDatosCierreVenta {
    const TCobroVenta* Cobro = nullptr;
    const TMotorVenta* Motor = nullptr;
    const TAjustesVenta* Ajustes = nullptr;
    TTotalesDocumento Totales;
    TDatosClientes Cliente;
    QString TipoCambio;
    QString Observaciones;
    int VendedorID = 0;
    int ComandaID = 0;
    int CotizacionFolio = 0;
    int Opcion = 202; // 200 store and write the ticket, 201 the same and show it, 202 store only
    QString Token;    // the retry-safe token of this sale, made before its first try
    int EmpresaID = 0;
    int UsuarioID = 0;
};

// The store plan's input from the checkout.
TVentaPorGuardar ArmaVentaPorGuardar(const TDatosCierreVenta& d);

// The outcome: Almacenada with the folio; Mensaje is what to tell the cashier (a failed store, or a
// ticket that failed after the store; empty when all went well).
struct TResultadoCierre {
    bool Almacenada = false;
    // The answer never came: the sale may be stored. The till settles it (TVentaIncierta) before anything
    // else is done with it.
    bool Incierta = false;
    QString Folio;
    QString Mensaje;
    // Not stored because the wallet paid with more points than the customer holds: the points held.
    std::optional<TDinero> PuntosCliente;
};

// The ticket switches of suffix "Remision" as the sale's settings hold them (all off without settings).
TTicketImpresion ImpresionRemision(const TAjustesVenta* ajustes);

// Stores the sale through the store plan, then writes its ticket for choices 200 and 201 from the sale
// read back as stored, and for 200 prints it on the checkout's printer, as many copies as its copies row
// says (without printers the ticket is only written). A failed store stores nothing and says "Error al
// Registrar la transacción, Intente de nuevo"; a sale whose order or quote another sale charged first
// stores nothing and says so; a ticket that fails after the store reports only the ticket.
TResultadoCierre CierraVenta(const TDatosCierreVenta& d, TConexionBD& conexion);
