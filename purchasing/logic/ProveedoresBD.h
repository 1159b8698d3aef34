#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TTokenDocumento.h"
#include "purchasing/logic/TDatosProveedores.h"

// One supplier as the supplier list draws it.
struct TRenglonProveedor {
    int ID = 0;
    QString nombre;
    QString telefono;
    QString domicilio; // street and exterior number; empty when either is missing
    QString rfc;
    bool esHombre = true; // a null esHombre reads as 1
};

// The database side of the supplier catalogue of one company, apart from the screens so it can be tested
// without a window. Every value is bound; each call is one statement or one transaction, and raises
// ErrorBD on a failing statement.
class ProveedoresBD {
public:
    ProveedoresBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The columns an insert or update writes, in order; the values name them as parameters.
    static const QStringList& Columnas();

    QVector<TRenglonProveedor> Carga() const;
    std::optional<TRenglonProveedor> Lee(int id) const;
    // What the picker hands to the purchase editor, or nothing when the supplier is gone.
    std::optional<TDatosProveedores> Retorno(int id) const;
    // The stored row of the editor, column name -> value, or nothing when it is gone.
    std::optional<QVariantMap> Registro(int id) const;
    // A new supplier with its audit row (comment: the name); the new id.
    int Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores,
                const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites a supplier and audits it; false, with nothing audited, when it is gone.
    bool Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores,
                  const QString& token = TTokenDocumento::Genera()) const;
    // The refusal when a purchase document (cancelled ones too) or an expense names the supplier,
    // or the empty text.
    QString MotivoNoBorrar(int id) const;
    // Deletes the supplier in one batch unless one of those names it: the refusal, or the empty text.
    QString Borra(int id) const;

private:
    TPlanBorrado PlanBorrado(int id) const;
    TConexionBD* conexion_;
    int empresaID_;
};
