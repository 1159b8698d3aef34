#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/ReglasPrecio.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// The volume price ranges of the products of one company. A range is addressed by the company, the
// product and its quantity, all bound as numbers; the quantity handed around is the stored value (a
// double, so that a stored quantity is matched exactly), the price an exact amount. Each
// call runs on a dataset of its own and raises ErrorBD on a failing statement; writes and their audit
// row are one batch (TPlanRegistro), and the same token stores a write once.
class RangosBD {
public:
    RangosBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The product's ranges by quantity.
    QVector<TRangoPrecio> Carga(int productoID) const;
    std::optional<TRangoPrecio> Lee(int productoID, double rango) const;
    bool Existe(int productoID, double rango) const;
    // Stores a new range and audits it (comment: the price as typed, new value: the quantity as typed);
    // false, with nothing stored, when the product already has a range of that quantity.
    bool Inserta(int usuarioID, int productoID, double rango, TDinero precio, const QString& textoRango,
                 const QString& textoPrecio, const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites the range stored at `rangoAnterior`; nothing is stored when the new quantity is another
    // range's of the product (Repetido) or the range is gone (NoExiste).
    enum class Cambio { Guardado, Repetido, NoExiste };
    Cambio Modifica(int usuarioID, int productoID, double rangoAnterior, double rango, TDinero precio,
                    const QString& textoRango, const QString& token = TTokenDocumento::Genera()) const;
    void Borra(int productoID, double rango) const;

    // A range's number as the screens show it: six decimals, no thousands separators.
    static QString Texto(double valor) { return QString::number(valor, 'f', 6); }

private:
    TConexionBD* conexion_;
    int empresaID_;
};
