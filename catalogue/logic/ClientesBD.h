#pragma once
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

#include "catalogue/logic/TDatosClientes.h"
#include "core/data/TConexionBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TTokenDocumento.h"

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

// A choice of the customer editor's pick lists: the name shown and the key stored.
struct TOpcionCliente {
    QString Caption;
    QString Clave;
};

// The customer editor's pick lists, and the company's defaults for a new customer (read with the payment
// forms, so a company without any has none).
struct TListasCliente {
    QVector<TOpcionCliente> MetodosPago; // FEFormasPago
    QVector<TOpcionCliente> FormasPago;  // FEMetodosPago
    QVector<TOpcionCliente> UsosCFDI, Regimenes, Estados;
    QString municipio, estado, diasCredito, pais;
};

// One stored customer as the editor loads it: each column by name, without regard to case.
class TFichaCliente {
public:
    TCampoBD Campo(const QString& nombre) const { return TCampoBD(valores_.value(nombre.toLower())); }
    QString Texto(const QString& nombre) const { return Campo(nombre).AsString(); }
    void Pon(const QString& nombre, const QVariant& valor) { valores_.insert(nombre.toLower(), valor); }

private:
    QHash<QString, QVariant> valores_;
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
    // The editor's pick lists with the company's defaults.
    TListasCliente Listas() const;
    // What the editor shows of a stored customer, or nothing when it is gone.
    std::optional<TFichaCliente> Ficha(int id) const;
    // What the customer picker hands to a sale, kiosk or quote window, or nothing when it is gone.
    std::optional<TDatosClientes> Retorno(int id) const;
    // Stores a new customer from the values of Columnas() with its audit row (comment: the name); the new id.
    int Inserta(int usuarioID, const QString& nombre, const TParametrosBD& valores,
                const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites a customer and audits it; false, with nothing audited, when the customer is gone.
    bool Modifica(int usuarioID, int id, const QString& nombre, const TParametrosBD& valores,
                  const QString& token = TTokenDocumento::Genera()) const;
    // The refusal when quotes or sales notes name the customer, or the empty text.
    QString MotivoNoBorrar(int id) const;
    // Deletes the customer in one batch unless those documents name it: the refusal, or the empty text.
    QString Borra(int id) const;

private:
    TPlanBorrado PlanBorrado(int id) const;
    TConexionBD* conexion_;
    int empresaID_;
};
