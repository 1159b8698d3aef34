#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "core/rules/TDinero.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// A currency of a company as the list and the editor show it.
struct TMoneda {
    int ID = 0;
    QString Descripcion;
    QString AbreviacionPAC;
    TDinero TipoCambioCompra;
    TDinero TipoCambioVenta;
    bool Multiplica = false;
};

// The statements of the currency catalogue. Each call runs on its own dataset of the given connection,
// so a caller looping over one result can call another.
class MonedasBD {
public:
    explicit MonedasBD(TConexionBD* conexion) : conexion_(conexion) {}

    // The company's currencies by id; none when the company has no configuration row.
    QVector<TMoneda> Lista(int empresaID) const;
    std::optional<TMoneda> Lee(int empresaID, int id) const;
    // Stores a new currency (texts cleaned and cut here) with its audit row, in one batch; the
    // currency's id within the company, taken inside it. The same `token` again stores it once.
    int Inserta(int empresaID, int usuarioID, const TMoneda& moneda,
                const QString& token = TTokenDocumento::Genera()) const;
    // Stores a change with its audit row; false (and no audit) when the currency no longer exists.
    bool Modifica(int empresaID, int usuarioID, const TMoneda& moneda,
                  const QString& token = TTokenDocumento::Genera()) const;

    // The texts as they are stored.
    static TMoneda Limpia(const TMoneda& moneda);

private:
    TConexionBD* conexion_;
};
