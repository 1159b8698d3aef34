#include "core/rules/ActualizaInventario.h"

#include "core/data/TModuloDeDatos.h"
#include "core/rules/Auditoria.h"
#include "core/rules/TDinero.h"
#include "core/rules/Textos.h"

namespace {

// How each kind reads its document and what it does to the stock.
struct TMovimiento {
    const char* detalle;   // detail table
    const char* producto;  // how a line names its product
    const char* documento; // the line's column holding the document's folio
    bool sumaExistencia;   // the kind adds stock (for adjustments: an entry adjustment does)
    bool esAjuste;
    bool esCancelacion;
    const QString* modulo;
};

bool Movimiento(int tipo, TMovimiento& m) {
    const bool cancelacion = tipo >= 10 && tipo <= 13;
    switch (cancelacion ? tipo - 10 : tipo) {
    case MovimientoRemision:
        m = {"RemisionDetalle", " and A.id = B.producto",       " and B.remision = ", cancelacion, false,
             cancelacion,       &ModulosSistema::VentasRemision};
        break;
    case MovimientoRecepcion:
        m = {"OrdenCompraDetalle",
             " and A.clave = B.clave",
             " and B.OrdenCompra = ",
             !cancelacion,
             false,
             cancelacion,
             &ModulosSistema::ComprasRecepcion};
        break;
    case MovimientoDevolucion:
        m = {"DevolucionOrdenCompraDetalle",
             " and A.clave = B.clave",
             " and B.DevolucionOrdenCompra = ",
             cancelacion,
             false,
             cancelacion,
             &ModulosSistema::ComprasDevolucion};
        break;
    case MovimientoAjuste:
        m = {"AjusteProductosDetalle",
             " and A.clave = B.clave",
             " and B.id = ",
             !cancelacion,
             true,
             cancelacion,
             &ModulosSistema::ComprasAjustes};
        break;
    default:
        return false;
    }
    return true;
}

void ActualizaExistencias(const TMovimiento& m, const QString& empresa, const QString& folio) {
    TConsultaBD lectura(ModuloDeDatos->ConexionBD);
    TConsultaBD cambio(ModuloDeDatos->ConexionBD);
    TConsultaBD* q = &lectura;
    TConsultaBD* u = &cambio;
    if (m.esAjuste) {
        q->SQL.append(" Select A.id as id, Ifnull(B.cantidad, 0.000000) as cantidad, C.esAjusteEntrada");
        q->SQL.append(" From Productos A, AjusteProductosDetalle B, AjusteProductos C");
    } else {
        q->SQL.append(" Select A.id as id, Ifnull(B.cantidad, 0.000000) as cantidad");
        q->SQL.append(QStringLiteral(" From Productos A, ") + m.detalle + " B");
    }
    q->SQL.append(" Where A.empresaID = " + empresa);
    q->SQL.append(" and A.empresaID = B.empresaID");
    q->SQL.append(m.producto);
    q->SQL.append(" and Ifnull(A.manejaInventarios, 0) = 1");
    q->SQL.append(m.documento + folio);
    if (m.esAjuste) {
        q->SQL.append(" and B.empresaID = C.empresaID");
        q->SQL.append(" and B.id = C.folio");
    }
    q->SQL.append(" Order by B.posicion");
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        bool suma = m.sumaExistencia;
        // An exit adjustment moves the other way from an entry one, stored or cancelled.
        if (m.esAjuste && !q->FieldByName("esAjusteEntrada").AsBoolean())
            suma = !suma;
        u->Close();
        u->SQL.clear();
        u->SQL.append(" Update Productos");
        u->SQL.append((suma ? " Set Existencia = Ifnull(Existencia, 0) + "
                            : " Set Existencia = Ifnull(Existencia, 0) - ") +
                      TDinero::DeVariant(q->FieldByName("cantidad").Value()).Literal());
        u->SQL.append(" Where Id = " + QString::number(q->FieldByName("id").AsLargeInt()));
        u->SQL.append(" and empresaID = " + empresa);
        u->ExecSQL();
    }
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

// Points the cancelled sale credited go back; points spent as payment on it are not touched here.
void RetiraPuntos(const QString& empresa, const QString& folio) {
    TConsultaBD lectura(ModuloDeDatos->ConexionBD);
    TConsultaBD cambio(ModuloDeDatos->ConexionBD);
    TConsultaBD* q = &lectura;
    TConsultaBD* u = &cambio;
    q->SQL.append(" Select Ifnull(puntosRemision, 0.000000) as puntosRemision, cliente");
    q->SQL.append(" From Remision");
    q->SQL.append(" Where empresaID = " + empresa);
    q->SQL.append(" and folio = " + folio);
    q->Open();
    if (q->IsEmpty())
        return;
    const TDinero puntos = TDinero::DeVariant(q->FieldByName("puntosRemision").Value());
    if (puntos <= 0)
        return;
    u->Close();
    u->SQL.clear();
    u->SQL.append(" Update Clientes");
    // As whole millionths, so the balance does not drift in REAL.
    u->SQL.append(" Set Puntos = (Cast(Round(Ifnull(Puntos, 0) * 1000000) As Integer) - " +
                  QString::number(puntos.Millonesimas()) + ") / 1000000.0");
    u->SQL.append(" Where Id = " + QString::number(q->FieldByName("cliente").AsLargeInt()));
    u->SQL.append(" and empresaID = " + empresa);
    u->ExecSQL();
}

} // namespace

void ActualizaInventario(int tipo, int empresaID, int usuarioID, int folio, const QString& comentario) {
    TMovimiento m{};
    if (!Movimiento(tipo, m))
        return;
    const QString empresa = QString::number(empresaID);
    const QString textoFolio = QString::number(folio);

    // A caller storing the document in its own transaction keeps the move inside it (the guard joins it).
    TTransaccionBD transaccion(*ModuloDeDatos->ConexionBD);

    ActualizaExistencias(m, empresa, textoFolio);
    if (tipo == MovimientoRecepcion)
        ActualizaPreciosCompra(empresa, textoFolio);
    if (tipo == CancelacionRemision)
        RetiraPuntos(empresa, textoFolio);

    RegistraAuditoria(empresaID, usuarioID,
                      m.esCancelacion ? TiposAuditoria::Cancelacion : TiposAuditoria::Insercion,
                      RecortaExtremos(comentario), QString(), textoFolio, *m.modulo);
    transaccion.Confirma();
}
