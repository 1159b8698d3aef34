#pragma once
#include <QString>
#include <QStringList>

#include "core/data/TConexionBD.h"
#include "core/rules/Terceros.h"

// The supplier editor's rows, apart from its window: their order, the checks of the save button and the
// values an insert or update binds.
namespace EdicionProveedor {

// The rows: the name and address rows every party has, then the supplier's own.
using namespace Terceros;
enum Fila {
    FilaEmail = FilasDomicilio,
    FilaContacto,
    FilaEsHombre,
    FilaLimiteCredito,
    FilaRazonSocial,
    FilaRFC,
    NumeroFilas
};

// The message of the first failing check, in the order the user is told, or the empty text.
// filas: the 18 row descriptions.
QString Valida(const QStringList& filas);

// The values of ProveedoresBD::Columnas(): texts trimmed and cleaned (an empty row binds NULL), the
// postal code and telephone as the digits typed, leading zeros kept, the state by the id its row keeps,
// "¿Es Hombre?" 1 only for "SÍ" (a stored supplier whose answer was never given, the row empty, keeps
// NULL), the credit limit as a number ("." separator), the country always "MÉXICO" cleaned.
TParametrosBD Valores(const QStringList& filas, const QString& estadoID, bool guardado = false);

} // namespace EdicionProveedor
