#pragma once
#include <QString>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"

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

} // namespace CajaChica

// Stores petty-cash movements of one company (FlujoEfectivo) with their audit row.
class CajaChicaBD {
public:
    CajaChicaBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // Stores a movement that passed CajaChica::Revisa and answers its id (raises ErrorBD). The row and its
    // audit row go in one transaction: after a failure nothing is stored, so trying again stores the
    // movement once.
    int Registra(int usuarioID, const TMovimientoCajaChica& m) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
