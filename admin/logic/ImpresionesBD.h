#pragma once
#include <QStringList>
#include <QVector>

#include "admin/logic/ValorFila.h"
#include "core/data/TConexionBD.h"

struct TContextoSesion;

// The rows of the print-settings table, in screen order (row number = index).
struct TFilaImpresion {
    enum Tipo { Interruptor, Texto, Numero };
    int Grupo;
    QString Caption;
    Tipo Clase;
    QString Clave; // ConfiguraImpresiones column, or for the number rows the preference key
};

// The company's print settings (ConfiguraImpresiones) and this device's ticket width and font sizes.
class ImpresionesBD {
public:
    explicit ImpresionesBD(TConexionBD& conexion) : c_(conexion) {}

    static const QStringList& Grupos();
    static const QVector<TFilaImpresion>& Filas(); // 34 company rows, then the 5 device rows

    // The rows as loaded (number rows from the context); false, with the rows empty, when the company
    // has no ConfiguraImpresiones row.
    bool Carga(int empresaID, const TContextoSesion& ctx, QVector<TValorFila>& valores);
    // The update's parameters: switches by their flags, texts trimmed, a blank text NULL.
    static TParametrosBD Parametros(const QVector<TValorFila>& valores);
    // Saving: the company row, then every device row that holds a whole number above 0 (preference
    // written and saved, context field set); the device rows are not touched when the update fails.
    void Guarda(int empresaID, const QVector<TValorFila>& valores, TContextoSesion& ctx);
    static void AplicaDispositivo(const QVector<TValorFila>& valores, TContextoSesion& ctx);

private:
    TConexionBD& c_;
};
