#pragma once
#include <QString>
#include <QVector>

#include "core/rules/TDinero.h"

class TConexionBD;

// The two kinds of account the account screen keeps: what customers owe on sales notes sold on credit,
// and what the company owes its suppliers on goods receipts bought on credit.
enum class TTipoCuenta { PorCobrar, PorPagar };

// A customer or supplier with open documents, as the portfolio lists it.
struct TParteCuenta {
    int ID = 0;
    QString CodigoAlterno;
    QString Nombre;
    QString Rfc;
    TDinero LimiteCredito;
    bool EsHombre = true;
    TDinero Saldo; // the open balances, each taken into the base currency at its document's rate
    bool Bloqueado = false;
};

// An open document of one party.
struct TDocumentoCuenta {
    qint64 ID = 0;
    qint64 Folio = 0;
    TDinero Saldo; // in the document's currency
    int TipoDocumento = 0;
    QString NombreParte;
    QString Moneda; // abbreviation
    QString Vence;  // dd/mm/yyyy
    int MonedaID = 0;
    TDinero TipoCambio;
    TDinero Total;
    int ParteID = 0;
    bool Multiplica = false; // the flag of the document's currency
};

struct TLineaCuenta {
    qint64 ID = 0;
    int Posicion = 0;
    TDinero Cantidad;
    TDinero Precio;
    TDinero Descuento;
    TDinero Importe;
    QString Clave;
    QString Producto;
    QString Unidad;
    QString Moneda;
};

struct TPagoCuentaGuardado {
    qint64 Folio = 0;
    QString Fecha; // dd/mm/yyyy
    QString Observaciones;
    TDinero Importe;
    TDinero TipoCambio;
    QString Metodo;
    QString Usuario;
    QString Moneda;
    bool Multiplica = false; // the flag of the payment's currency
};

struct TMetodoCuenta {
    int ID = 0;
    QString Descripcion;
};

struct TMonedaCuenta {
    int ID = 0;
    QString Descripcion;
    QString Abreviacion;
    TDinero TipoCambioCompra;
    TDinero TipoCambioVenta;
    bool Multiplica = false;
};

// The block and unblock rights of a user's receivables profile.
struct TPermisosCxC {
    bool Existe = false; // the user's profile has a row
    bool Bloquear = false;
    bool Desbloquear = false;
};

// The reads of the account screen for one company, every value bound. Each raises ErrorBD.
class TCuentasBD {
public:
    TCuentasBD(TConexionBD& conexion, TTipoCuenta tipo, int empresaID)
        : c_(conexion), tipo_(tipo), empresaID_(empresaID) {}

    // One row per party with open documents, in no particular order.
    QVector<TParteCuenta> Resumen() const;
    // Its statement (parameter :EmpresaID), which answers the whole portfolio as one JSON text, and how
    // that text reads (also used by the bench).
    static QString SentenciaResumen(TTipoCuenta tipo);
    static QVector<TParteCuenta> LeeResumen(const QString& json);
    // The party's open documents.
    QVector<TDocumentoCuenta> Documentos(int parteID) const;
    // A document's lines in position order; a line whose product row is gone still shows.
    QVector<TLineaCuenta> Lineas(qint64 folio) const;
    // A document's live payments in folio order; one whose method, user or currency is gone still shows.
    QVector<TPagoCuentaGuardado> Pagos(qint64 folio) const;
    // The company's methods by SAT key; `metodoDefault` gets the company's default method of payments
    // on account (0 when none).
    QVector<TMetodoCuenta> Metodos(int* metodoDefault = nullptr) const;
    QVector<TMonedaCuenta> Monedas() const;
    // An amount of a document or payment in the base currency, as the portfolio sums it (0 for a rate
    // of 0, which the sum leaves out).
    static TDinero EnBase(TDinero importe, TDinero tipoCambio, bool multiplica);

    // Receivables only.
    TPermisosCxC Permisos(int usuarioID) const;
    // Sets the customer's credit block (1) or lifts it (0).
    void FijaBloqueo(int clienteID, int bloqueo) const;

private:
    TConexionBD& c_;
    TTipoCuenta tipo_;
    int empresaID_;
};
