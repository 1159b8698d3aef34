#include "core/rules/ActualizaInventario.h"

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TDinero.h"
#include "core/rules/Textos.h"

namespace {

// How each kind reads its document and what it does to the stock.
struct TMovimiento {
    const char* detalle;   // detail table
    bool porId;            // a line names its product by id (a sale's), otherwise by clave
    const char* documento; // the line's column holding the document's folio
    bool sumaExistencia;   // the kind adds stock (for adjustments: an entry adjustment does)
    bool esAjuste;
    bool esCancelacion;
    const QString* modulo;
};

bool Movimiento(int tipo, TMovimiento& m) {
    const bool c = tipo >= 10 && tipo <= 13;
    switch (c ? tipo - 10 : tipo) {
    case MovimientoRemision:
        m = {"RemisionDetalle", true, "remision", c, false, c, &ModulosSistema::VentasRemision};
        break;
    case MovimientoRecepcion:
        m = {"OrdenCompraDetalle", false, "OrdenCompra", !c, false, c, &ModulosSistema::ComprasRecepcion};
        break;
    case MovimientoDevolucion:
        m = {"DevolucionOrdenCompraDetalle",    false, "DevolucionOrdenCompra", c, false, c,
             &ModulosSistema::ComprasDevolucion};
        break;
    case MovimientoAjuste:
        m = {"AjusteProductosDetalle", false, "id", !c, true, c, &ModulosSistema::ComprasAjustes};
        break;
    default:
        return false;
    }
    return true;
}

// One statement for the whole document: every stock-keeping product of its lines by all its lines'
// quantity, as a relative update. An adjustment moves the way its header says (an exit the other way
// from an entry), and not at all without its header.
QString SentenciaExistencias(const TMovimiento& m) {
    const QString producto = m.porId ? QStringLiteral("id") : QStringLiteral("clave");
    const QString linea = m.porId ? QStringLiteral("producto") : QStringLiteral("clave");
    QString signo = QLatin1String(m.sumaExistencia ? "1" : "-1");
    QString ajuste;
    if (m.esAjuste) {
        signo += QStringLiteral(" * (Select Case When Ifnull(C.esAjusteEntrada, 0) <> 0 Then 1 Else -1 End "
                                "From AjusteProductos C Where C.empresaID = :empresaID and C.folio = :folio "
                                "Limit 1)");
        ajuste = QStringLiteral(" and Exists (Select 1 From AjusteProductos C Where C.empresaID = "
                                ":empresaID and C.folio = :folio)");
    }
    return QStringLiteral("Update Productos Set Existencia = Ifnull(Existencia, 0) + %1 * (Select "
                          "Total(B.cantidad) From %2 B Where B.empresaID = Productos.empresaID and B.%3 = "
                          ":folio and B.%4 = Productos.%5) Where empresaID = :empresaID and "
                          "Ifnull(manejaInventarios, 0) = 1 and %5 In (Select B.%4 From %2 B Where "
                          "B.empresaID = :empresaID and B.%3 = :folio)%6")
        .arg(signo, QLatin1String(m.detalle), QLatin1String(m.documento), linea, producto, ajuste);
}

// Every product of the receipt gets its purchase price, whether it keeps inventory or not.
void ActualizaPreciosCompra(const QString& empresa, const QString& folio) {
    TConsultaBD lectura(ModuloDeDatos->ConexionBD);
    TConsultaBD cambio(ModuloDeDatos->ConexionBD);
    TConsultaBD* q = &lectura;
    TConsultaBD* u = &cambio;
    q->SQL.append(
        " Select A.id as id, Ifnull(B.costo, 0.000000) as costo, ifnull(actPrecioCompraOC, 0.000000) as "
        "actPrecioCompraOC");
    q->SQL.append(" From Productos A, OrdenCompraDetalle B, Configura C");
    q->SQL.append(" Where A.empresaID = " + empresa);
    q->SQL.append(" and A.empresaID = B.empresaID");
    q->SQL.append(" and A.empresaID = C.empresaID");
    q->SQL.append(" and A.clave = B.clave");
    q->SQL.append(" and B.OrdenCompra = " + folio);
    q->SQL.append(" Order by B.posicion");
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString costo = TDinero::DeVariant(q->FieldByName("costo").Value()).Literal();
        u->Close();
        u->SQL.clear();
        u->SQL.append(" Update Productos");
        // Averaging is done against the stored price line by line, so a second line of the same product
        // averages with the result of the first.
        if (q->FieldByName("actPrecioCompraOC").AsInteger() == 1)
            u->SQL.append(" Set pCompra = (Ifnull(pCompra, 0) + " + costo + ") / 2");
        else
            u->SQL.append(" Set pCompra = " + costo);
        u->SQL.append(" Where Id = " + QString::number(q->FieldByName("id").AsLargeInt()));
        u->SQL.append(" and empresaID = " + empresa);
        u->ExecSQL();
    }
}

// Points the cancelled sale credited go back (as whole millionths, so the balance does not drift in
// REAL); points spent as payment on it are not touched here.
const char* const kRetiraPuntos =
    "Update Clientes Set Puntos = (Cast(Round(Ifnull(Puntos, 0) * 1000000) As Integer) - R.retirados) / "
    "1000000.0 From (Select cliente, Cast(Round(Ifnull(puntosRemision, 0) * 1000000) As Integer) As "
    "retirados From Remision Where empresaID = :empresaID and folio = :folio Limit 1) R Where Clientes.Id = "
    "R.cliente and Clientes.empresaID = :empresaID and R.retirados > 0";

} // namespace

void AgregaActualizaInventario(TLoteBD& lote, int tipo, int empresaID, int usuarioID, qint64 folio,
                               const QString& comentario) {
    TMovimiento m{};
    if (!Movimiento(tipo, m))
        return;
    const TParametrosBD clave{{":empresaID", empresaID}, {":folio", folio}};
    lote.Agrega(SentenciaExistencias(m), clave);
    if (tipo == CancelacionRemision)
        lote.Agrega(QLatin1String(kRetiraPuntos), clave);
    AgregaAuditoria(lote, empresaID, usuarioID,
                    m.esCancelacion ? TiposAuditoria::Cancelacion : TiposAuditoria::Insercion,
                    RecortaExtremos(comentario), QString::number(folio), *m.modulo);
}

void ActualizaInventario(int tipo, int empresaID, int usuarioID, int folio, const QString& comentario) {
    TMovimiento m{};
    if (!Movimiento(tipo, m))
        return;
    TConexionBD& c = *ModuloDeDatos->ConexionBD;
    // A caller storing the document in its own transaction keeps the move inside it (the guard joins it).
    TTransaccionBD transaccion(c);
    TLoteBD lote;
    AgregaActualizaInventario(lote, tipo, empresaID, usuarioID, folio, comentario);
    const TResultadoLoteBD r = c.EjecutaLote(lote);
    if (!r.Completo) {
        const int fallo = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia, fallo >= 0 ? r.Pasos[fallo].Error
                                                     : QStringLiteral("El inventario no se pudo actualizar"));
    }
    if (tipo == MovimientoRecepcion)
        ActualizaPreciosCompra(QString::number(empresaID), QString::number(folio));
    transaccion.Confirma();
}
