#pragma once
#include <QString>
#include <QVector>
#include <optional>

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
// open transaction takes it in. Every call raises ErrorBD on a failing statement.
class UnidadesBD {
public:
    UnidadesBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The company's units by name.
    QVector<TUnidad> Carga() const;
    // One unit, or nothing when it is not the company's (or was deleted).
    std::optional<TUnidad> Lee(int id) const;
    // Stores a new unit (texts cut to the columns' widths) with its audit row; the new id.
    int Inserta(int usuarioID, const QString& unidad, const QString& claveSAT) const;
    // Rewrites a unit and audits it; false, with nothing audited, when the unit is gone.
    bool Modifica(int usuarioID, int id, const QString& unidad, const QString& claveSAT) const;
    // The refusal when products still use the unit, or the empty text.
    QString MotivoNoBorrar(int id) const;
    void Borra(int id) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
