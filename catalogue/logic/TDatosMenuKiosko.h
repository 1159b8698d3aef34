#pragma once
#include "core/rules/IFuenteMenuKiosko.h"

class TConexionBD;

// The tile menu's lines and products of one company in the database, with the host's product filter:
// the kit editor offers every product that is not a kit; the other hosts the active products marked
// for the kiosk. Each read on a dataset of its own.
class TDatosMenuKiosko : public IFuenteMenuKiosko {
public:
    enum Filtro { SinPaquetes, MostrarKiosko };
    TDatosMenuKiosko(TConexionBD& conexion, int empresaID, Filtro filtro, bool conImpuesto = false)
        : conexion_(conexion), empresaID_(empresaID), filtro_(filtro), conImpuesto_(conImpuesto) {}

    QVector<TLineaKiosko> Lineas(int padre) override;
    QVector<TProductoKiosko> Productos(int linea) override;
    QString ObtenPadreLinea(const QString& lineaID) override;

private:
    TConexionBD& conexion_;
    int empresaID_;
    Filtro filtro_;
    bool conImpuesto_;
};
