#pragma once
#include <QString>
#include <QVector>

#include "core/session/TContextoSesion.h"

class TConsultaBD;

// How a key's `acceso` grants its flag: the profile editor writes 4 for granted and 2 for denied; the
// viewer and statistics keys also take the intermediate level 3.
enum class TReglaAcceso { Igual4, Mayor2, Ninguna };

// One row of the rights table: a PermisosSistema key and the flag it grants. Every flag starts off.
struct TClaveMenu {
    QString Clave;                  // PermisosSistema.menú; empty for a flag no key grants yet
    bool TContextoSesion::*Bandera; // nullptr for the keys read with the others but used by no item
    TReglaAcceso Regla;
};

struct TFilaPermiso {
    QString Menu;
    int Acceso = 0;
};

// The user's menu rights: the rows of the access profile and the right flags they set.
class TPermisosMenu {
public:
    // The one rights table: the 34 keys the menu reads, in table order, then the flags no key grants
    // yet; every one of the 49 right flags appears once. Clearing the rights walks it.
    static const QVector<TClaveMenu>& Derechos();
    // The 34 keys the menu reads, in table order.
    static const QVector<TClaveMenu>& Claves();

    // Every rights row of the profile of the user `idUsuario` (raises ErrorBD).
    static QVector<TFilaPermiso> Lee(TConsultaBD& tabla, int idUsuario);

    // Clears every right flag, so that nothing granted to an earlier user of this run survives, then sets
    // each key's flag from the first row whose `menú` equals the key without regard to case. Answers how
    // many of the 34 keys have a row.
    static int Aplica(TContextoSesion& ctx, const QVector<TFilaPermiso>& filas);
    // Whether a stored `acceso` grants a key by the key's rule: 4 for Igual4, above 2 for Mayor2. The
    // profile editor reads a stored right with it, so both show the same profile the same way.
    static bool Concede(TReglaAcceso regla, int acceso);
};
