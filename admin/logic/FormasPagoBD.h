#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// A payment method of a company. UsaCuenta: offered as a payment row at the checkout of the point of
// sale and the kiosk.
struct TFormaPago {
    int ID = 0;
    QString Descripcion;
    QString ClaveSAT;
    bool UsaCuenta = false;
};

// The statements of the payment-method catalogue (FEMetodosPago), each on its own dataset.
class FormasPagoBD {
public:
    explicit FormasPagoBD(TConexionBD* conexion) : conexion_(conexion) {}

    QVector<TFormaPago> Lista(int empresaID) const; // by description
    std::optional<TFormaPago> Lee(int empresaID, int id) const;
    // Stores a new method with its audit row, in one batch; the id the database gave it. The same
    // `token` again stores it once.
    int Inserta(int empresaID, int usuarioID, const TFormaPago& forma,
                const QString& token = TTokenDocumento::Genera()) const;
    // Stores a change with its audit row; false (and no audit) when the method no longer exists.
    bool Modifica(int empresaID, int usuarioID, const TFormaPago& forma,
                  const QString& token = TTokenDocumento::Genera()) const;

    // The texts as they are stored (the SAT code is at most 10 characters).
    static TFormaPago Limpia(const TFormaPago& forma);

private:
    TConexionBD* conexion_;
};
