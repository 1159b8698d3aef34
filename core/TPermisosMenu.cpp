#include "core/TPermisosMenu.h"

#include "core/TConsultaBD.h"
#include "core/TContratoPermisos.h"

const QVector<TClaveMenu>& TPermisosMenu::Claves() {
    // The 30 keys the profile editor writes, then four older keys that are read with them but drive no item.
    static const QVector<TClaveMenu> claves = [] {
        QVector<TClaveMenu> c;
        for (const TClaveContrato& k : ContratoPermisos::Claves())
            c.append({k.Clave, k.Bandera, k.Regla});
        c.append({QStringLiteral("Remisión (dxBarButton52)"), nullptr, TReglaAcceso::Ninguna});
        c.append({QStringLiteral("CFDI (dxBarButton53)"), nullptr, TReglaAcceso::Ninguna});
        c.append({QStringLiteral("Pagos (BarManagerBar23)"), nullptr, TReglaAcceso::Ninguna});
        c.append({QStringLiteral("Configuración (BarManagerBar2)"), nullptr, TReglaAcceso::Ninguna});
        return c;
    }();
    return claves;
}

QVector<TFilaPermiso> TPermisosMenu::Lee(TConsultaBD& tabla, int idUsuario) {
    // The keys are matched in the client rather than in the statement: SQLite folds only ASCII letters,
    // so a key written as 'CATÁLOGOS (TABCATALOGOS)' would slip past a NOCASE comparison there.
    tabla.Close();
    tabla.SQL.clear();
    tabla.SQL.append(QStringLiteral("Select P.menú as Menu, P.acceso from PermisosSistema P"));
    tabla.SQL.append(QStringLiteral("Inner Join Usuarios U on U.perfilID = P.perfilID"));
    tabla.SQL.append(QStringLiteral("Where U.usuarioID = :UsuarioID"));
    tabla.SetParam(QStringLiteral("UsuarioID"), idUsuario);
    tabla.Open();
    QVector<TFilaPermiso> filas;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        filas.append({tabla.FieldByName(QStringLiteral("Menu")).AsString(),
                      tabla.FieldByName(QStringLiteral("acceso")).AsInteger()});
    tabla.Close();
    return filas;
}

int TPermisosMenu::Aplica(TContextoSesion& ctx, const QVector<TFilaPermiso>& filas) {
    ctx.LimpiaPermisos();
    int encontradas = 0;
    for (const TClaveMenu& c : Claves()) {
        const TFilaPermiso* fila = nullptr;
        for (const TFilaPermiso& f : filas) {
            if (f.Menu.compare(c.Clave, Qt::CaseInsensitive) == 0) {
                fila = &f;
                break;
            }
        }
        if (!fila)
            continue;
        ++encontradas;
        if (c.Bandera)
            ctx.*c.Bandera = c.Regla == TReglaAcceso::Igual4 ? fila->Acceso == 4 : fila->Acceso > 2;
    }
    return encontradas;
}
