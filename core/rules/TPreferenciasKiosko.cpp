/*
 * Keeps the tile panel's grid, size and docking side in an INI store, under names that join the
 * host word to each setting. Carga builds a TDisenoKiosko that the caller holds and hands back to
 * the adjusters, since the object itself keeps no layout. The Claves flags decide which settings
 * beyond the grid a host reads. The TArchivoINI is held by reference, so it has to outlive this
 * object.
 */
#include "core/rules/TPreferenciasKiosko.h"

#include "core/session/TArchivoINI.h"

TPreferenciasKiosko::TPreferenciasKiosko(TArchivoINI& ini, const QString& entrada, const QString& palabra,
                                         Claves claves)
    : ini_(ini), entrada_(entrada), palabra_(palabra), claves_(claves) {}

// The match is exact and case-sensitive. "Kit" gets a width only, and a word not listed here gets
// no flag, which leaves it with just the grid keys.
TPreferenciasKiosko::Claves TPreferenciasKiosko::ClavesDe(const QString& palabra) {
    Claves c;
    c.Ancho = palabra == QLatin1String("Kit") || palabra == QLatin1String("Verificador") ||
              palabra == QLatin1String("PV");
    c.Alto = c.Posicion = palabra == QLatin1String("Verificador") || palabra == QLatin1String("PV");
    return c;
}

// A missing key is saved at once with its default, so the next read finds it. A first Carga on a
// "PV" host without keys therefore saves five times: once for the grid and once each for Ancho,
// Alto, Posicion and Divisor.
int TPreferenciasKiosko::LeeOEscribe(const QString& clave, int omision) {
    if (ini_.ValueExists(clave, entrada_))
        return ini_.ReadInteger(clave, entrada_, omision);
    ini_.WriteString(clave, entrada_, QString::number(omision));
    ini_.UpdateFile();
    return omision;
}

// Unlike LeeOEscribe, this leaves a missing key missing.
int TPreferenciasKiosko::AltoGuardado(int omision) const {
    const QString clave = Clave(QStringLiteral("Alto"));
    if (!claves_.Alto || !ini_.ValueExists(clave, entrada_))
        return omision;
    return ini_.ReadInteger(clave, entrada_, omision);
}

TDisenoKiosko TPreferenciasKiosko::Carga() {
    TDisenoKiosko d;
    // Renglones alone stands for the pair, because GuardaRejilla writes both keys together.
    if (ini_.ValueExists(Clave(QStringLiteral("Renglones")), entrada_)) {
        // A count below 1 is not taken: the grid keeps the one it has.
        const int renglones = ini_.ReadInteger(Clave(QStringLiteral("Renglones")), entrada_, 1);
        const int columnas = ini_.ReadInteger(Clave(QStringLiteral("Columnas")), entrada_, 1);
        // Each count is judged by itself: stored values of 0 rows and 5 columns give 3 rows, the
        // struct's default, and 5 columns.
        if (renglones >= 1)
            d.Renglones = renglones;
        if (columnas >= 1)
            d.Columnas = columnas;
    } else {
        GuardaRejilla(d);
    }
    if (claves_.Ancho)
        d.Ancho = LeeOEscribe(Clave(QStringLiteral("Ancho")), 210);
    if (claves_.Alto)
        d.Alto = LeeOEscribe(Clave(QStringLiteral("Alto")), 210);
    if (claves_.Posicion) {
        d.Posicion = LeeOEscribe(Clave(QStringLiteral("Posicion")), 0);
        // The result is dropped because TDisenoKiosko has no field for it; the call serves to
        // create the key.
        LeeOEscribe(Clave(QStringLiteral("Divisor")), 0);
        // Any other code leaves the panel on its design side, the right.
        if (d.Posicion < 0 || d.Posicion > 3)
            d.Posicion = 0;
    }
    // The range check corrects only the returned layout: a stored side of 7 comes back as 0 while
    // the file still holds 7.
    return d;
}

void TPreferenciasKiosko::MasColumnas(TDisenoKiosko& d) {
    ++d.Columnas;
    GuardaRejilla(d);
}

void TPreferenciasKiosko::MasRenglones(TDisenoKiosko& d) {
    ++d.Renglones;
    GuardaRejilla(d);
}

void TPreferenciasKiosko::MenosColumnas(TDisenoKiosko& d) {
    if (d.Columnas > 1)
        --d.Columnas;
    GuardaRejilla(d);
}

void TPreferenciasKiosko::MenosRenglones(TDisenoKiosko& d) {
    if (d.Renglones > 1)
        --d.Renglones;
    GuardaRejilla(d);
}

void TPreferenciasKiosko::GuardaRejilla(const TDisenoKiosko& d) {
    ini_.WriteString(Clave(QStringLiteral("Renglones")), entrada_, QString::number(d.Renglones));
    ini_.WriteString(Clave(QStringLiteral("Columnas")), entrada_, QString::number(d.Columnas));
    ini_.UpdateFile();
}

void TPreferenciasKiosko::GuardaDivisor(double ancho, double alto, int posicion) {
    // The cast cuts the fraction and does not round: 245.9 is stored as 245.
    ini_.WriteString(Clave(QStringLiteral("Ancho")), entrada_, QString::number(int(ancho)));
    // The Alto flag also covers the side here, which works because ClavesDe sets Alto and Posicion
    // together.
    if (claves_.Alto) {
        ini_.WriteString(Clave(QStringLiteral("Alto")), entrada_, QString::number(int(alto)));
        ini_.WriteString(Clave(QStringLiteral("Posicion")), entrada_, QString::number(posicion));
        ini_.WriteString(Clave(QStringLiteral("Divisor")), entrada_, QString::number(posicion));
    }
    ini_.UpdateFile();
}
