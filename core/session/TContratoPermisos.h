#pragma once
#include <QString>
#include <QVector>

#include "core/session/TPermisosMenu.h"

// The menu keys an access profile stores in PermisosSistema.menú, in the order the profile editor
// writes them. The profile editor writes these rows and the main menu reads them back into the right
// flags of the signed-in context: both walk this one table, so the two can never drift apart.
struct TClaveContrato {
    int Numero;                     // 1 to 30
    QString Clave;                  // the stored text, accents, blanks and parentheses included
    bool Grupo;                     // a group key (a drawer module); the others are its members
    int NumeroGrupo;                // the group a member belongs to (a group: its own number)
    bool TContextoSesion::*Bandera; // the flag the main menu sets from the row
    TReglaAcceso Regla;             // how `acceso` grants that flag
};

namespace ContratoPermisos {

constexpr int Total = 30;
// Stored values of `acceso`.
constexpr int Concedido = 4;
constexpr int Negado = 2;

const QVector<TClaveContrato>& Claves();
// The key with that number (1 to 30), or nullptr.
const TClaveContrato* Clave(int numero);

} // namespace ContratoPermisos
