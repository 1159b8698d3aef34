#pragma once
#include <QString>
#include <QStringList>

#include "core/data/TConexionBD.h"

// The insert and update of one record of a company's catalogue (customers, suppliers), each one batch
// with its audit row (TPlanRegistro), so a record is never stored without it and the same token stores
// it once. The values name the columns
// as parameters; every value is bound. Raise ErrorBD on a failing statement.
namespace RegistroCatalogo {

struct TTabla {
    QString Nombre;       // "Clientes"
    QString ParametroID;  // the update's id parameter: "clienteID"
    QStringList Columnas; // the columns an insert or update writes, in order
    QString Modulo;       // the audit row's module
};

// A new record of the company with its user; the new id.
int Inserta(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, const QString& nombre,
            const TParametrosBD& valores, const QString& token);
// Rewrites the record; false, with nothing audited, when it is gone.
bool Modifica(TConexionBD* conexion, const TTabla& tabla, int empresaID, int usuarioID, int id,
              const QString& nombre, const TParametrosBD& valores, const QString& token);

} // namespace RegistroCatalogo
