#pragma once
#include <QString>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"
#include "core/rules/TDocumentoIncierto.h"

// What the petty-cash window holds between its rows and the store: the amount row's value as shown
// (empty until a valid amount was typed), the reason as typed and whether the movement is a withdrawal.
struct TMovimientoCajaChica {
    QString Cantidad;
    QString Nota;
    bool EsRetiro = false;
};

// The rules of the petty-cash window, apart from it.
namespace CajaChica {

// The amount row's new value for the text typed in its editor: the number with 2 decimals, or nothing
// when the row keeps its value (blank, not a number, 0 or less).
std::optional<QString> ValorCantidad(const QString& texto);
// The reason row's new value: the text as typed, or nothing when it is blank.
std::optional<QString> ValorNota(const QString& texto);
// The checks of the next button in order: the message of the first that fails, or the empty text.
QString Revisa(const TMovimientoCajaChica& m);
// The amount stored: the shown value read as a number, rounded to cents.
TDinero Importe(const TMovimientoCajaChica& m);
// Whether the two store the same movement (amount, reason and kind).
bool MismoMovimiento(const TMovimientoCajaChica& a, const TMovimientoCajaChica& b);
// How a movement whose answer was lost is named to the user.
TClaseDocumento Clase();

} // namespace CajaChica

struct TMovimientoGuardado {
    qint64 ID = 0;         // FlujoEfectivo.id
    bool YaEstaba = false; // an earlier attempt with the same token had stored it; nothing was written now
};

// Stores petty-cash movements of one company (FlujoEfectivo) with their audit row.
class CajaChicaBD {
public:
    CajaChicaBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // Stores a movement that passed CajaChica::Revisa: the row, its audit row and the retry-safe token,
    // in one batch the server runs as one transaction, so after a failure nothing is stored. Raises
    // ErrorBD: Sentencia when refused, ResultadoDesconocido when the answer never came (call again with
    // the same token: it stores the movement once).
    TMovimientoGuardado Guarda(int usuarioID, const TMovimientoCajaChica& m, const QString& token) const;
    // The statements Guarda sends, in order.
    TLoteBD Plan(int usuarioID, const TMovimientoCajaChica& m, const QString& token, int* pasoToken = nullptr,
                 int* pasoGuardado = nullptr, int* pasoMovimiento = nullptr) const;
    // Guarda under a token of its own; answers the movement's id.
    int Registra(int usuarioID, const TMovimientoCajaChica& m) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
