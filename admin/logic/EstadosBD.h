#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TPlanBorrado.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// A state of the republic; one catalogue shared by every company.
struct TEstado {
    int ID = 0;
    QString Estado;
    QString ClaveSAT;
};

// The statements of the state catalogue, each on its own dataset.
class EstadosBD {
public:
    explicit EstadosBD(TConexionBD* conexion) : conexion_(conexion) {}

    QVector<TEstado> Lista() const; // by name, the same for every company
    std::optional<TEstado> Lee(int id) const;
    // The audit rows carry the company the user works in, although the table is shared.
    int Inserta(int empresaID, int usuarioID, const TEstado& estado,
                const QString& token = TTokenDocumento::Genera()) const;
    bool Modifica(int empresaID, int usuarioID, const TEstado& estado,
                  const QString& token = TTokenDocumento::Genera()) const;

    // Why the state cannot be deleted (a customer or supplier of any company, a company's address or a
    // company's default for new customers refers to it), or the empty text.
    QString MotivoNoBorrar(int id) const;
    // Checks and deletes in one batch, so no record is left pointing at a deleted state; the refusal
    // (nothing deleted), or the empty text once the state is gone.
    QString Borra(int id) const;

    // The texts as they are stored (name up to 70 characters, SAT code up to 10).
    static TEstado Limpia(const TEstado& estado);

private:
    TPlanBorrado PlanBorrado(int id) const;
    TConexionBD* conexion_;
};
