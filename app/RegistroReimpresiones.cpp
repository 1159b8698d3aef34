#include "app/RegistroReimpresiones.h"

#include "sales/logic/VentaGuardada.h"
#include "ui/TVisorF.h"

void RegistraReimpresionesVisor() {
    // "Ventas", "Remisiones": the note reprints as its own ticket printed it, from what was stored.
    TVisorF::RegistraReimpresion(
        0, 1,
        [](TConexionBD& conexion, int empresaID, qint64 folio,
           const TTicketImpresion& impresion) -> std::optional<TVisorF::TReimpresion> {
            QDateTime fecha;
            std::optional<TTicketDatos> datos =
                VentaGuardada::Reimpresion(conexion, empresaID, folio, impresion, fecha);
            if (!datos)
                return std::nullopt;
            return TVisorF::TReimpresion{*datos, fecha};
        });
}
