#include "core/rules/ActualizaInventario.h"

#include <QStringList>

#include <algorithm>

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TDinero.h"
#include "core/rules/TRenglonDetalle.h"
#include "core/rules/Textos.h"
#include "core/rules/TextosPorTramo.h"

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
// from an entry), and not at all without its header. `folio` is how the statement reads the folio.
QString SentenciaExistencias(const TMovimiento& m, const QString& folio) {
    const QString producto = m.porId ? QStringLiteral("id") : QStringLiteral("clave");
    const QString linea = m.porId ? QStringLiteral("producto") : QStringLiteral("clave");
    QString signo = QLatin1String(m.sumaExistencia ? "1" : "-1");
    QString ajuste;
    if (m.esAjuste) {
        signo += QStringLiteral(" * (Select Case When Ifnull(C.esAjusteEntrada, 0) <> 0 Then 1 Else -1 End "
                                "From AjusteProductos C Where C.empresaID = :empresaID and C.folio = %1 "
                                "Limit 1)")
                     .arg(folio);
        ajuste = QStringLiteral(" and Exists (Select 1 From AjusteProductos C Where C.empresaID = "
                                ":empresaID and C.folio = %1)")
                     .arg(folio);
    }
    return QStringLiteral("Update Productos Set Existencia = Ifnull(Existencia, 0) + %1 * (Select "
                          "Total(B.cantidad) From %2 B Where B.empresaID = Productos.empresaID and B.%3 = "
                          "%7 and B.%4 = Productos.%5) Where empresaID = :empresaID and "
                          "Ifnull(manejaInventarios, 0) = 1 and %5 In (Select B.%4 From %2 B Where "
                          "B.empresaID = :empresaID and B.%3 = %7)%6")
        .arg(signo, QLatin1String(m.detalle), QLatin1String(m.documento), linea, producto, ajuste, folio);
}

// A sale's move of `tramo` products (a power of two up to 32): ?1 the company, then each product's id
// and the quantity its lines sold (?2, ?3 the first, ?4, ?5 the second, ...).
const QString& SentenciaSalidaVenta(int tramo) {
    static const std::array<QString, 6> textos = TextosPorTramo::Textos(
        QStringLiteral("Update Productos Set Existencia = Ifnull(Existencia, 0) - V.column2 From (Values "),
        [](int j) { return QStringLiteral("(?%1, ?%2)").arg(2 + 2 * j).arg(3 + 2 * j); },
        QStringLiteral(") V Where Productos.id = V.column1 and Productos.empresaID = ?1 and "
                       "Ifnull(Productos.manejaInventarios, 0) = 1"));
    return textos[TextosPorTramo::Indice(tramo)];
}

// Each stocked product of the sale down by what its lines sold of it, summed here exactly: reading the
// lines back and grouping them made this the dearest statement of a sale. Rows past the sale's products
// are bound null and match no product.
void AgregaSalidaVenta(TLoteBD& lote, int empresaID, const QVector<TRenglonDetalle>& renglones) {
    QVector<std::pair<int, TDinero>> vendidos;
    for (const TRenglonDetalle& r : renglones) {
        auto it = std::find_if(vendidos.begin(), vendidos.end(),
                               [&r](const std::pair<int, TDinero>& e) { return e.first == r.ID; });
        if (it == vendidos.end())
            vendidos.push_back({r.ID, r.Cantidad});
        else
            it->second += r.Cantidad;
    }
    for (int inicio = 0; inicio < int(vendidos.size()); inicio += TextosPorTramo::kFilasPorSentencia) {
        const int cuantos = std::min(TextosPorTramo::kFilasPorSentencia, int(vendidos.size()) - inicio);
        int tramo = 1;
        while (tramo < cuantos)
            tramo *= 2;
        TParametrosBD parametros{{QString(), empresaID}};
        parametros.reserve(1 + 2 * tramo);
        for (int j = 0; j < tramo; ++j) {
            const bool fila = j < cuantos;
            parametros.push_back({QString(), fila ? QVariant(vendidos[inicio + j].first) : QVariant()});
            parametros.push_back({QString(), fila ? vendidos[inicio + j].second.AVariant() : QVariant()});
        }
        lote.Agrega(SentenciaSalidaVenta(tramo), parametros);
    }
}

// Every product of a goods receipt's lines gets its purchase price, whether it keeps inventory or not,
// line by line in order, so a second line of the same product averages with the first's result. A
// company without settings changes no price.
void AgregaPreciosCompra(TLoteBD& lote, int empresaID, const QVector<TRenglonDetalle>& renglones) {
    for (const TRenglonDetalle& r : renglones)
        lote.Agrega(
            QStringLiteral("Update Productos Set pCompra = Case When C.regla = 1 Then (Ifnull(pCompra, "
                           "0) + :costo) / 2 Else :costo End From (Select Ifnull(actPrecioCompraOC, "
                           "0) As regla From Configura Where empresaID = :empresaID Limit 1) C Where "
                           "Productos.empresaID = :empresaID and Productos.clave = :clave"),
            {{":empresaID", empresaID}, {":costo", r.PCompra.AVariant()}, {":clave", r.clave}});
}

// The lines of a stored goods receipt as its price step reads them.
QVector<TRenglonDetalle> LineasRecepcion(int empresaID, int folio) {
    TConsultaBD q(ModuloDeDatos->ConexionBD);
    q.SQL.append("Select clave, Ifnull(costo, 0) as costo From OrdenCompraDetalle Where empresaID = "
                 ":empresaID and OrdenCompra = :folio Order by posicion");
    q.SetParam("empresaID", empresaID);
    q.SetParam("folio", folio);
    q.Open();
    QVector<TRenglonDetalle> lineas;
    for (q.First(); !q.Eof(); q.Next()) {
        TRenglonDetalle r;
        r.clave = q.FieldByName("clave").AsString();
        r.PCompra = TDinero::DeVariant(q.FieldByName("costo").Value());
        lineas << r;
    }
    return lineas;
}

// Points the cancelled sale credited go back (as whole millionths, so the balance does not drift in
// REAL); points spent as payment on it are not touched here.
const char* const kRetiraPuntos =
    "Update Clientes Set Puntos = (Cast(Round(Ifnull(Puntos, 0) * 1000000) As Integer) - R.retirados) / "
    "1000000.0 From (Select cliente, Cast(Round(Ifnull(puntosRemision, 0) * 1000000) As Integer) As "
    "retirados From Remision Where empresaID = :empresaID and folio = :folio Limit 1) R Where Clientes.Id = "
    "R.cliente and Clientes.empresaID = :empresaID and R.retirados > 0";

// The move of a document already stored under `folio`: the stock by its lines, the purchase prices of
// `precios`, a cancelled sale's points and the audit row, in that order.
void AgregaMovimiento(TLoteBD& lote, const TMovimiento& m, int tipo, int empresaID, int usuarioID,
                      qint64 folio, const QString& comentario, const QVector<TRenglonDetalle>& precios) {
    const TParametrosBD clave{{":empresaID", empresaID}, {":folio", folio}};
    lote.Agrega(SentenciaExistencias(m, QStringLiteral(":folio")), clave);
    AgregaPreciosCompra(lote, empresaID, precios);
    if (tipo == CancelacionRemision)
        lote.Agrega(QLatin1String(kRetiraPuntos), clave);
    AgregaAuditoria(lote, empresaID, usuarioID,
                    m.esCancelacion ? TiposAuditoria::Cancelacion : TiposAuditoria::Insercion,
                    RecortaExtremos(comentario), QString::number(folio), *m.modulo);
}

} // namespace

void AgregaActualizaInventario(TLoteBD& lote, int tipo, int empresaID, int usuarioID, qint64 folio,
                               const QString& comentario) {
    TMovimiento m{};
    if (Movimiento(tipo, m))
        AgregaMovimiento(lote, m, tipo, empresaID, usuarioID, folio, comentario, {});
}

void AgregaMovimientoDocumento(TLoteBD& lote, int tipo, int empresaID, int usuarioID, const QString& folio,
                               const QVector<TRenglonDetalle>& renglones) {
    TMovimiento m{};
    if (tipo < MovimientoRemision || tipo > MovimientoAjuste || !Movimiento(tipo, m))
        return;
    if (tipo == MovimientoRemision)
        AgregaSalidaVenta(lote, empresaID, renglones);
    else
        lote.Agrega(SentenciaExistencias(m, folio), {{":empresaID", empresaID}});
    if (tipo == MovimientoRecepcion)
        AgregaPreciosCompra(lote, empresaID, renglones);
    AgregaAuditoriaExpresion(lote, empresaID, usuarioID, TiposAuditoria::Insercion, QStringLiteral("''"),
                             QStringLiteral("Cast(%1 As Text)").arg(folio), *m.modulo);
}

void ActualizaInventario(int tipo, int empresaID, int usuarioID, int folio, const QString& comentario) {
    TMovimiento m{};
    if (!Movimiento(tipo, m))
        return;
    TConexionBD& c = *ModuloDeDatos->ConexionBD;
    // A caller storing the document in its own transaction keeps the move inside it (the guard joins it).
    TTransaccionBD transaccion(c);
    const QVector<TRenglonDetalle> precios =
        tipo == MovimientoRecepcion ? LineasRecepcion(empresaID, folio) : QVector<TRenglonDetalle>();
    TLoteBD lote;
    AgregaMovimiento(lote, m, tipo, empresaID, usuarioID, folio, comentario, precios);
    const TResultadoLoteBD r = c.EjecutaLote(lote);
    if (!r.Completo) {
        const int fallo = r.PrimerFallo();
        throw ErrorBD(ErrorBD::Sentencia, fallo >= 0 ? r.Pasos[fallo].Error
                                                     : QStringLiteral("El inventario no se pudo actualizar"));
    }
    transaccion.Confirma();
}
