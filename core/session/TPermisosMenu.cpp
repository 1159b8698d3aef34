/*
 * Turns the access profile stored for a user into the right flags of the session context. Lee
 * copies the profile's rows out of the database, and Aplica, which needs no database, matches them
 * against Claves and sets each flag by the answer of Concede. Claves is the part of Derechos that
 * has a key text; both tables are built once, on first use, and shared from then on.
 */
#include "core/session/TPermisosMenu.h"

#include "core/data/TConsultaBD.h"
#include "core/session/TContratoPermisos.h"

const QVector<TClaveMenu>& TPermisosMenu::Derechos() {
    using C = TContextoSesion;
    using R = TReglaAcceso;
    // The 30 keys the profile editor writes come from the one contract table both sides walk.
    static const QVector<TClaveMenu> derechos = [] {
        // The table ends up with 53 rows: 30 from the contract, 4 keys without a flag and 19 flags
        // without a key. The 30 and the 19 together make the 49 flags, so a new flag in the
        // context needs a row here too.
        QVector<TClaveMenu> d;
        for (const TClaveContrato& k : ContratoPermisos::Claves())
            d.append({k.Clave, k.Bandera, k.Regla});
        d += QVector<TClaveMenu>{
            {QStringLiteral("Remisión (dxBarButton52)"), nullptr, R::Ninguna},
            {QStringLiteral("CFDI (dxBarButton53)"), nullptr, R::Ninguna},
            {QStringLiteral("Pagos (BarManagerBar23)"), nullptr, R::Ninguna},
            {QStringLiteral("Configuración (BarManagerBar2)"), nullptr, R::Ninguna},
            // Flags no menu key grants yet: they stay off until the screens that read them arrive.
            {QString(), &C::PermisoMonitorPreparacion, R::Ninguna},
            {QString(), &C::PermisoCancelarRemision, R::Ninguna},
            {QString(), &C::PermisoCancelarCFDI, R::Ninguna},
            {QString(), &C::PermisoCancelarNC, R::Ninguna},
            {QString(), &C::PermisoCancelarComanda, R::Ninguna},
            {QString(), &C::PermisoCambiarVendedorRemision, R::Ninguna},
            {QString(), &C::PermisoCancelarRM, R::Ninguna},
            {QString(), &C::PermisoCancelarDM, R::Ninguna},
            {QString(), &C::PermisoCancelarAjustes, R::Ninguna},
            {QString(), &C::PermisoCancelarTransferencias, R::Ninguna},
            {QString(), &C::PermisoCancelarGastos, R::Ninguna},
            {QString(), &C::PermisoPagosRemision, R::Ninguna},
            {QString(), &C::PermisoPagosCFDI, R::Ninguna},
            {QString(), &C::PermisoBloquearClienteCxC, R::Ninguna},
            {QString(), &C::PermisoDesBloquearClienteCxC, R::Ninguna},
            {QString(), &C::PermisoCancelarPagoRemision, R::Ninguna},
            {QString(), &C::PermisoCancelarPagoCFDI, R::Ninguna},
            {QString(), &C::PermisoPagosCxP, R::Ninguna},
            {QString(), &C::PermisoConfiguracion, R::Ninguna},
        };
        return d;
    }();
    return derechos;
}

const QVector<TClaveMenu>& TPermisosMenu::Claves() {
    static const QVector<TClaveMenu> claves = [] {
        QVector<TClaveMenu> r;
        // Leaving out the 19 rows without a key keeps an empty stored menu text from matching one
        // of them in Aplica.
        for (const TClaveMenu& d : Derechos())
            if (!d.Clave.isEmpty())
                r.append(d);
        return r;
    }();
    return claves;
}

QVector<TFilaPermiso> TPermisosMenu::Lee(TConsultaBD& tabla, int idUsuario) {
    // The keys are matched in the client rather than in the statement: SQLite folds only ASCII letters,
    // so a key written as 'CATÁLOGOS (TABCATALOGOS)' would slip past a NOCASE comparison there.
    tabla.Close();
    tabla.SQL.clear();
    tabla.SQL.append(QStringLiteral("Select P.menú as Menu, P.acceso from PermisosSistema P"));
    // A user without a profile joins to no row, so the list comes back empty and Aplica leaves
    // every flag off.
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
    // This must come first: a key without a row is skipped below and its flag is not written
    // again.
    ctx.LimpiaPermisos();
    int encontradas = 0;
    for (const TClaveMenu& c : Claves()) {
        const TFilaPermiso* fila = nullptr;
        for (const TFilaPermiso& f : filas) {
            // Case is folded for accented letters too, but accents and blanks still have to agree:
            // "Catalogos (TabCatalogos)" does not match the key written with "á". The break makes
            // the first of several equal rows count.
            if (f.Menu.compare(c.Clave, Qt::CaseInsensitive) == 0) {
                fila = &f;
                break;
            }
        }
        if (!fila)
            continue;
        // Counted before the right is judged, so a denied key and a key without a flag count as
        // well. The answer tells how many keys have a row, not how many rights were granted.
        ++encontradas;
        // Keys without a flag hold a null member pointer, which must not be dereferenced.
        if (c.Bandera)
            ctx.*c.Bandera = Concede(c.Regla, fila->Acceso);
    }
    return encontradas;
}

bool TPermisosMenu::Concede(TReglaAcceso regla, int acceso) {
    // A stored 3 fails Igual4 and passes Mayor2; 2 fails both and 4 passes both. Ninguna would
    // take the Mayor2 branch, but in Aplica its rows have either no key or no flag, so no flag is
    // ever set through it.
    return regla == TReglaAcceso::Igual4 ? acceso == 4 : acceso > 2;
}
