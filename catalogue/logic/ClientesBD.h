#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "catalogue/logic/TDatosClientes.h"
#include "core/data/TConexionBD.h"

// One customer as the customer list draws it.
struct TRenglonCliente {
    int ID = 0;
    QString nombre;
    QString telefono;
    QString domicilio; // street and outside number
    QString rfc;
    bool esHombre = true;
    TDinero puntos;
};

// The database side of the customer catalogue of one company, apart from the screens so it can be
// tested without a window. Each call runs on a dataset of its own over the given connection and is one
// statement or one transaction; a caller's open transaction takes it in. Every call raises ErrorBD on a
// failing statement.
class ClientesBD {
public:
    ClientesBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The stored columns an insert or update writes, in order; the values name them as parameters.
    static const QStringList& Columnas();

    // The company's customers by name.
    QVector<TRenglonCliente> Carga() const;
    // One customer's list row, or nothing when it is gone.
    std::optional<TRenglonCliente> Lee(int id) const;
    // What the customer picker hands to a sale, kiosk or quote window, or nothing when it is gone.
    std::optional<TDatosClientes> Retorno(int id) const;
    // Stores a new customer from the values of Columnas() with its audit row (comment: the name); the new id.
    int Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores) const;
    // Rewrites a customer and audits it; false, with nothing audited, when the customer is gone.
    bool Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores) const;
    // The refusal when quotes or sales notes name the customer, or the empty text.
    QString MotivoNoBorrar(int id) const;
    void Borra(int id) const;

private:
    int Cuenta(const QString& tabla, int id) const;
    TConexionBD* conexion_;
    int empresaID_;
};
