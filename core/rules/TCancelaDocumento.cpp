#include "core/rules/TCancelaDocumento.h"

#include <QStringList>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/ActualizaInventario.h"
#include "core/rules/Auditoria.h"
#include "core/session/TContextoSesion.h"

namespace {

bool Derecho(PermisoCancelacion p, const TContextoSesion& s) {
    using P = PermisoCancelacion;
    switch (p) {
    case P::Remision:
        return s.PermisoCancelarRemision;
    case P::CFDI:
        return s.PermisoCancelarCFDI;
    case P::NC:
        return s.PermisoCancelarNC;
    case P::Comanda:
        return s.PermisoCancelarComanda;
    case P::RM:
        return s.PermisoCancelarRM;
    case P::DM:
        return s.PermisoCancelarDM;
    case P::Ajustes:
        return s.PermisoCancelarAjustes;
    case P::Gastos:
        return s.PermisoCancelarGastos;
    case P::PagoRemision:
        return s.PermisoCancelarPagoRemision;
    case P::PagoCFDI:
        return s.PermisoCancelarPagoCFDI;
    case P::Ninguno:
        break;
    }
    return false;
}

// The paid document gets back what the payment took off its balance, and is no longer settled. A
// payment in another currency took off its amount converted into the document's (importeAplicado);
// rows stored before the conversion hold only importe, which was what they took off.
void RestauraSaldo(TConexionBD& c, const QString& pago, const QString& documento, const QString& columnaFolio,
                   int empresaID, qint64 folio) {
    c.Ejecuta("Update " + documento +
                  " Set saldoPendiente = ifnull(saldoPendiente, 0) + (Select ifnull(P.importeAplicado, "
                  "ifnull(P.importe, "
                  "0)) From " +
                  pago +
                  " P Where P.empresaID = :EmpresaID and P.folio = :Folio), fechaPago = null"
                  " Where empresaID = :EmpresaID and folio = (Select P." +
                  columnaFolio + " From " + pago + " P Where P.empresaID = :EmpresaID and P.folio = :Folio)",
              {{":EmpresaID", empresaID}, {":Folio", folio}});
}

} // namespace

bool TCancelaDocumento::Permitida(const TDocumentoVisor& documento, bool activa,
                                  const TContextoSesion& sesion) {
    if (!documento.Cancelable() || !activa)
        return false;
    return sesion.EsAdmin == 1 || Derecho(documento.Permiso, sesion);
}

TCancelaDocumento::Resultado TCancelaDocumento::Cancela(TConexionBD& c, const TDocumentoVisor& d,
                                                        int empresaID, qint64 folio, int usuarioID,
                                                        const QString& motivoTecleado) {
    if (!d.Cancelable())
        return {false, QStringLiteral("Este documento no puede cancelarse")};
    const QString motivo = motivoTecleado.trimmed().left(LargoMotivo);
    if (motivo.isEmpty())
        return {false, QString::fromUtf8("Debe introducir un motivo de cancelación")};
    const QString folioTexto = QString::number(folio);
    const TParametrosBD clave = {{":EmpresaID", empresaID}, {":Folio", folio}};
    try {
        TTransaccionBD t(c);
        // Read again inside the transaction: another device may have cancelled it since the list was
        // loaded, and its stock must not be moved twice.
        const QString columnas = d.EsComanda ? QStringLiteral("ifnull(cancelada, 0), ifnull(nodoComida, 0)")
                                             : QStringLiteral("ifnull(cancelada, 0), 0");
        const TResultadoBD fila = c.Ejecuta("Select " + columnas + " From " + d.Tabla +
                                                " Where empresaID = :EmpresaID and folio = :Folio",
                                            clave);
        if (fila.Filas.isEmpty())
            return {false, d.Tabla + ": " + folioTexto + " no existe"};
        if (fila.Filas.first().value(0).toInt() == 1)
            return {false, d.Tabla + ": " + folioTexto + " ya estaba cancelado(a)"};
        const qint64 nodo = fila.Filas.first().value(1).toLongLong();

        const TResultadoBD u = c.Ejecuta(
            "Update " + d.Tabla +
                " Set Cancelada = 1, fechaCancelacion = datetime('now', 'localtime'), motivoCancelacion = "
                ":Motivo,"
                " usuarioIDCancelacion = :UsuarioID"
                " Where Folio = :Folio and empresaID = :EmpresaID and ifnull(cancelada, 0) = 0",
            {{":Motivo", motivo}, {":UsuarioID", usuarioID}, {":Folio", folio}, {":EmpresaID", empresaID}});
        if (u.FilasAfectadas < 1)
            return {false, d.Tabla + ": " + folioTexto + " ya estaba cancelado(a)"};

        if (d.MovimientoInventario >= 0)
            ActualizaInventario(d.MovimientoInventario, empresaID, usuarioID, int(folio), motivo);
        if (d.EsPagoRemision)
            RestauraSaldo(c, "PagosRemision", "Remision", "folioRemision", empresaID, folio);
        if (d.EsPagoProveedor)
            RestauraSaldo(c, "PagosOrdenCompra", "OrdenCompra", "folioOrdenCompra", empresaID, folio);
        if (d.EsComanda) {
            c.Ejecuta("Update NodosComida Set Status = 0 Where empresaID = :EmpresaID and id = :Nodo",
                      {{":EmpresaID", empresaID}, {":Nodo", nodo}});
            RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Cancelacion, motivo, QString(),
                              folioTexto, ModulosSistema::VentasComanda);
        }
        if (d.EsGasto)
            RegistraAuditoria(empresaID, usuarioID, TiposAuditoria::Cancelacion, motivo, QString(),
                              folioTexto, ModulosSistema::ComprasGastos);
        t.Confirma();
    } catch (const ErrorBD&) {
        return {false, QStringLiteral("Error al cancelar el documento, Intente de nuevo")};
    }
    return {true, d.Tabla + ": " + folioTexto + " Cancelad(o)a Exitosamente"};
}

void TCancelaDocumento::CargaDerechos(TConexionBD& c, TContextoSesion& s) {
    if (s.EsAdmin == 1)
        return;
    struct TDerecho {
        const char* columna;
        bool TContextoSesion::*bandera;
    };
    struct TPerfil {
        const char* tabla;
        QVector<TDerecho> derechos;
    };
    const QVector<TPerfil> perfiles = {
        {"PerfilesUsuariosVentas",
         {{"cancelarRemision", &TContextoSesion::PermisoCancelarRemision},
          {"cancelarCFDI", &TContextoSesion::PermisoCancelarCFDI},
          {"cancelarNC", &TContextoSesion::PermisoCancelarNC},
          {"cancelarComanda", &TContextoSesion::PermisoCancelarComanda}}},
        {"PerfilesUsuariosCompras",
         {{"cancelarRM", &TContextoSesion::PermisoCancelarRM},
          {"cancelarAjuste", &TContextoSesion::PermisoCancelarAjustes},
          {"cancelarTransferencia", &TContextoSesion::PermisoCancelarTransferencias},
          {"cancelarDM", &TContextoSesion::PermisoCancelarDM},
          {"cancelarGasto", &TContextoSesion::PermisoCancelarGastos}}},
        {"PerfilesUsuariosCxC",
         {{"cancelarPagoRemision", &TContextoSesion::PermisoCancelarPagoRemision},
          {"cancelarPagoCFDI", &TContextoSesion::PermisoCancelarPagoCFDI}}},
    };
    for (const TPerfil& p : perfiles) {
        QStringList columnas;
        for (const TDerecho& d : p.derechos) {
            s.*d.bandera = false;
            columnas << QStringLiteral("ifnull(B.%1, 0)").arg(QLatin1String(d.columna));
        }
        try {
            const TResultadoBD r =
                c.Ejecuta("Select " + columnas.join(", ") + " From Usuarios A, " + p.tabla +
                              " B Where A.UsuarioID = :UsuarioID and A.perfilID = B.perfilID",
                          {{":UsuarioID", s.IDusuario}});
            if (r.Filas.isEmpty())
                continue;
            for (int i = 0; i < p.derechos.size(); ++i)
                s.*p.derechos[i].bandera = r.Filas.first().value(i).toInt() == 1;
        } catch (const ErrorBD&) {
            // A database without the profile tables grants no cancel rights.
        }
    }
}
