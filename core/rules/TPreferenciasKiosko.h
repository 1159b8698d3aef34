#pragma once
#include <QString>

class TArchivoINI;

// The tile panel's layout on one host.
struct TDisenoKiosko {
    int Renglones = 3;
    int Columnas = 3;
    int Ancho = 210;
    int Alto = 210;
    int Posicion = 0; // docking side: 0 right, 1 bottom, 2 left, 3 top
};

// The tile panel's layout keys of one host word ("Kiosko" + word + "Renglones", ...) in the device
// preferences. Values are always written as whole-number text and the file is saved at once.
class TPreferenciasKiosko {
public:
    struct Claves {
        bool Ancho = false;    // Kit, Verificador, PV
        bool Alto = false;     // Verificador, PV
        bool Posicion = false; // Verificador, PV: also the splitter's side, "Divisor"
    };
    TPreferenciasKiosko(TArchivoINI& ini, const QString& entrada, const QString& palabra, Claves claves);
    static Claves ClavesDe(const QString& palabra);

    QString Clave(const QString& nombre) const { return QStringLiteral("Kiosko") + palabra_ + nombre; }

    // At screen creation: reads the keys, writing the missing ones with their defaults.
    TDisenoKiosko Carga();
    // The four adjusters: one more or one less (never below 1), then both keys written and saved, also
    // when nothing changed.
    void MasColumnas(TDisenoKiosko& d);
    void MasRenglones(TDisenoKiosko& d);
    void MenosColumnas(TDisenoKiosko& d);
    void MenosRenglones(TDisenoKiosko& d);
    // The splitter was dragged: the width (and on hosts with a height, the height and the side) stored
    // as whole points.
    void GuardaDivisor(double ancho, double alto, int posicion);
    // The panel's height as the file holds it now (another window of the host may have stored it);
    // `omision` on a host without a height or while the key is missing.
    int AltoGuardado(int omision) const;

private:
    void GuardaRejilla(const TDisenoKiosko& d);
    int LeeOEscribe(const QString& clave, int omision);

    TArchivoINI& ini_;
    QString entrada_;
    QString palabra_;
    Claves claves_;
};
