#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TPlanBorrado.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// One unit of measure as the catalogue shows it.
struct TUnidad {
    int ID = 0;
    QString unidad;
    QString claveSAT;
};

// The database side of the units-of-measure catalogue of one company, apart from the screens so it can
// be tested without a window. Each call runs on a dataset of its own over the given connection (so a
// call inside another's loop never clobbers it) and is one statement or one transaction; a caller's
// open transaction takes it in; a write is one batch with its audit row. Every call raises ErrorBD on a
// failing statement.
class UnidadesBD {
public:
    UnidadesBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The company's units by name.
    QVector<TUnidad> Carga() const;
    // One unit, or nothing when it is not the company's (or was deleted).
    std::optional<TUnidad> Lee(int id) const;
    // Stores a new unit (texts cut to the columns' widths) with its audit row; the new id.
    // `token`: the attempt's (TPlanRegistro); the same one again stores the unit once.
    int Inserta(int usuarioID, const QString& unidad, const QString& claveSAT,
                const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites a unit and audits it; false, with nothing audited, when the unit is gone.
    bool Modifica(int usuarioID, int id, const QString& unidad, const QString& claveSAT,
                  const QString& token = TTokenDocumento::Genera()) const;
    // The refusal when products still use the unit, or the empty text.
    QString MotivoNoBorrar(int id) const;
    // Deletes the unit in one batch unless products use it: the refusal, or the empty text.
    QString Borra(int id) const;

private:
    TPlanBorrado PlanBorrado(int id) const;
    TConexionBD* conexion_;
    int empresaID_;
};
