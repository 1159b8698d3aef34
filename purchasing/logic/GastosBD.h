#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"
#include "core/rules/TDocumentoIncierto.h"

// The five rows of the expense screen as the store reads them: each row's value as shown and the id
// or number kept with it (0 while nothing was picked).
struct TGastoCaptura {
    QString Proveedor;
    int ProveedorID = 0;
    QString Importe; // "1250.00" once an amount above 0 was typed, "0.00" at the start
    QString Moneda;
    int MonedaID = 0;
    TDinero TipoCambio; // the currency's purchase rate as read when the screen opened
    QString FormaPago;
    int MetodoID = 0;
    QString Nota; // as typed
};

// A choice of one of the screen's lists: caption, id and (currencies) the purchase rate.
struct TOpcionGasto {
    int ID = 0;
    QString Caption;
    TDinero TipoCambio;
};

// The rules of the expense screen, apart from it.
namespace Gastos {

// The amount row's new value for the typed text: 2 decimals in fixed notation, or nothing when the row
// keeps its value (blank, not a number, 0 or less).
std::optional<QString> ValorImporte(const QString& texto);
// The note row's new value: the text as typed, or nothing when it is blank.
std::optional<QString> ValorNota(const QString& texto);
// The checks of the save button in order: the first failing one's message, or the empty text.
QString Revisa(const TGastoCaptura& g);
// The amount stored: the shown value rounded half away from zero to cents.
TDinero Importe(const TGastoCaptura& g);
// Whether the two captures store the same expense (supplier, amount, currency and rate, method, note).
bool MismoGasto(const TGastoCaptura& a, const TGastoCaptura& b);
// How an expense whose answer was lost is named to the user.
TClaseDocumento Clase();

} // namespace Gastos

struct TGastoGuardado {
    qint64 Folio = 0;
    bool YaEstaba = false; // an earlier attempt with the same token had stored it; nothing was written now
};

// The expense screen's reads, and the store of one expense: the row under the company's expense folio,
// its audit row and the counter, in one batch the server runs as one transaction with the retry-safe
// token, the folio read and advanced inside it.
class GastosBD {
public:
    GastosBD(TConexionBD& conexion, int empresaID) : c_(conexion), empresaID_(empresaID) {}

    QVector<TOpcionGasto> Metodos() const;
    QVector<TOpcionGasto> Proveedores() const;
    QVector<TOpcionGasto> Monedas() const;

    // Raises ErrorBD: Sentencia when refused (nothing stored), ResultadoDesconocido when the answer never
    // came (call again with the same token: it stores the expense once).
    TGastoGuardado Guarda(int usuarioID, const TGastoCaptura& g, const QString& token) const;
    // The statements Guarda sends, in order.
    TLoteBD Plan(int usuarioID, const TGastoCaptura& g, const QString& token, int* pasoToken = nullptr,
                 int* pasoGuardado = nullptr, int* pasoFolio = nullptr) const;

private:
    QVector<TOpcionGasto> Opciones(const QString& sql, bool tipoCambio) const;
    TConexionBD& c_;
    int empresaID_;
};
