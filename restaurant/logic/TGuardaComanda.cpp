/*
 * Turns a section of the waiter's cart into one SQL batch and reads the outcome back. Plan writes
 * the statements and notes the indexes of three of them; Guarda runs the batch and uses those
 * indexes to find the new folio or to learn why nothing was stored. The token row doubles as the
 * guard: when its condition does not hold, its empresaID comes out null and the insert is refused.
 * LineasNuevas compares a stored section with the cart to find what is still to be sent.
 */
#include "restaurant/logic/TGuardaComanda.h"

#include "core/rules/Auditoria.h"
#include "restaurant/logic/EstadosRestaurante.h"

namespace {

// Shared by the token rows and by Clase, so both name the document alike.
const QString kTipoDocumento = QStringLiteral("Comanda");
// The order just inserted: Comanda.id is AUTOINCREMENT and the write lock is the batch's, so the row
// it inserted holds the largest id until it commits.
const QString kIDNueva = QStringLiteral("(Select Max(id) From Comanda)");

} // namespace

// The order of the statements is part of the logic: several read what the ones before them left,
// through changes(), Max(id) and Max(posicion). Moving or inserting one can change what the next
// ones see.
TLoteBD TGuardaComanda::Plan(const TComandaPorGuardar& c, TPasosPlan* pasos) {
    TLoteBD lote;
    TPasosPlan p;
    const std::pair<QString, QVariant> empresa{":empresaID", c.EmpresaID};
    const std::pair<QString, QVariant> token{":token", c.Token};

    // What an earlier attempt with this token stored, read first: its store already opened the table.
    p.Previa = lote.AgregaSi(TCondicionLote(),
                             QStringLiteral("Select folio From TokensDocumentos Where empresaID = :empresaID "
                                            "and token = :token"),
                             {empresa, token});
    // These hold SQL fragments, not values: a subselect for a new order, placeholder names for an
    // open one. The line statements below splice them in with arg().
    QString id, folio;
    if (c.Nueva) {
        // The table is taken only while still free; the token's empresaID is null (refused) when the
        // update took nothing, so a table another device opened first stores nothing.
        lote.Agrega(SentenciasRestaurante::AbreNodoLibre(), {empresa, {":nodo", c.NodoID}});
        // changes() counts the rows of the statement just before, so nothing may come between the
        // table update and this insert. The folio stays Null until the order has an id.
        p.Guardia =
            lote.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, "
                                       "folio) Values ((Select :empresaID Where changes() = 1), :token, "
                                       ":tipo, Null)"),
                        {empresa, token, {":tipo", kTipoDocumento}});
        // The id is unknown until the row exists, so the order goes in with folio -1 as a
        // placeholder.
        p.Cabecera = lote.Agrega(
            QStringLiteral(
                "Insert Into Comanda (empresaID, folio, nodoComida, vendedor, observaciones, cancelada, "
                "usuarioID, numeroPersonas) Values (:empresaID, -1, :nodo, :usuarioID, "
                ":observaciones, 0, :usuarioID, :personas)"),
            {empresa,
             {":nodo", c.NodoID},
             {":usuarioID", c.UsuarioID},
             {":observaciones", c.Observaciones.trimmed().left(255)},
             {":personas", c.Personas}});
        // An order inserted with id 57 gets folio 57. The test on -1 keeps a row that already has
        // its folio from being renumbered.
        lote.Agrega(
            QStringLiteral("Update Comanda Set folio = id Where id = %1 and folio = -1").arg(kIDNueva));
        // Fills the folio the guard left Null; a retry with this token reads it in the first step.
        lote.Agrega(
            QStringLiteral(
                "Update TokensDocumentos Set folio = %1 Where empresaID = :empresaID and token = :token")
                .arg(kIDNueva),
            {empresa, token});
        // Only a new order writes an audit row; a further section adds none.
        lote.Agrega(
            QStringLiteral("Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, "
                           "datoAnterior, datoNuevo, comentarios, moduloSistema) Values (:tipo, :usuarioID, "
                           ":empresaID, '', Cast(%1 As Text), '', :modulo)")
                .arg(kIDNueva),
            {empresa,
             {":tipo", TiposAuditoria::Insercion},
             {":usuarioID", c.UsuarioID},
             {":modulo", ModulosSistema::VentasComandas}});
        // One subselect serves for both, since the folio was just made equal to the id.
        id = folio = kIDNueva;
    } else {
        // A further section only onto this waiter's order at this table while it is still open.
        p.Guardia = lote.Agrega(
            QStringLiteral(
                "Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) Values ((Select "
                "empresaID From Comanda Where empresaID = :empresaID and id = :comanda and folio = "
                ":folio and nodoComida = :nodo and vendedor = :usuarioID and Ifnull(cancelada, 0) = 0 "
                "and fechaCierre Is Null and fechaPago Is Null), :token, :tipo, :folio)"),
            {empresa,
             token,
             {":tipo", kTipoDocumento},
             {":comanda", c.ComandaID},
             {":folio", c.Folio},
             {":nodo", c.NodoID},
             {":usuarioID", c.UsuarioID}});
        // Both names are bound through `orden` below, which must carry them in this case.
        id = QStringLiteral(":comanda");
        folio = QStringLiteral(":folio");
    }
    // What the dish and component statements both bind. A new order needs only the company,
    // because its id and folio are subselects without placeholders.
    const TParametrosBD orden = c.Nueva
                                    ? TParametrosBD{empresa}
                                    : TParametrosBD{empresa, {":comanda", c.ComandaID}, {":folio", c.Folio}};

    // Positions run on from the order's largest, read inside the transaction.
    const QString linea =
        QStringLiteral(
            "Insert Into ComandaDetalle (id, comanda, producto, empresaID, cantidad, descuento, posicion, "
            "numerocomensal, nota, seccion, servida, cancelada, extra) Values (%1, %2, :producto, "
            ":empresaID, :cantidad, 0, (Select Ifnull(Max(posicion), 0) + 1 From ComandaDetalle Where "
            "empresaID = :empresaID and id = %1), :comensal, :nota, :seccion, 0, 0, :extra)")
            .arg(id, folio);
    // The dish's components, keyed like the dish line: removed ones keep a quantity of 0.
    const QString ingrediente =
        QStringLiteral(
            "Insert Into ComandaDetallePaquetes (empresaID, comanda, producto, posicion, clave, cantidad) "
            "Values (:empresaID, %2, :producto, (Select Max(posicion) From ComandaDetalle Where "
            "empresaID = :empresaID and id = %1), :clave, :cantidad)")
            .arg(id, folio);
    // Each dish goes in right before its own components, which find it by the largest position. If
    // the order ends at position 4, the dish takes 5, its components are stored with 5, and the
    // next dish takes 6.
    for (const TLineaComanda& l : c.Lineas) {
        TParametrosBD pl = orden;
        // A copy for each line, so values of one dish never reach the next. An extra is sent
        // without its note.
        pl << std::pair<QString, QVariant>{":producto", l.ProductoID}
           << std::pair<QString, QVariant>{":cantidad", double(l.Cantidad)}
           << std::pair<QString, QVariant>{":comensal", l.Comensal}
           << std::pair<QString, QVariant>{":nota", l.Extra ? QString() : l.NotaGuardada()}
           << std::pair<QString, QVariant>{":seccion", c.Seccion}
           << std::pair<QString, QVariant>{":extra", l.Extra ? 1 : 0};
        lote.Agrega(linea, pl);
        for (const TIngredienteComanda& i : l.Ingredientes) {
            TParametrosBD pi = orden;
            // A kept component is multiplied by the dish's quantity: 0.5 in a line of 3 is stored
            // as 1.5.
            pi << std::pair<QString, QVariant>{":producto", l.ProductoID}
               << std::pair<QString, QVariant>{":clave", i.Clave}
               << std::pair<QString, QVariant>{":cantidad", i.Conservado ? i.Cantidad * l.Cantidad : 0.0};
            lote.Agrega(ingrediente, pi);
        }
    }
    if (pasos)
        *pasos = p;
    return lote;
}

// Reads the outcome in a fixed order: batch complete, token already stored, guard refused, any
// other failure. The first three return a state, the last raises.
TComandaGuardada TGuardaComanda::Guarda(TConexionBD& conexion, const TComandaPorGuardar& c) {
    TPasosPlan p;
    const TResultadoLoteBD r = conexion.EjecutaLote(Plan(c, &p));
    TComandaGuardada g;
    if (r.Completo) {
        // The header insert's last id is the folio, as the batch copied one to the other. A
        // further section keeps the folio it came with.
        g.Folio = c.Nueva ? r.Pasos[p.Cabecera].Resultado.UltimoID.toLongLong() : c.Folio;
        if (c.Nueva && g.Folio <= 0)
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("La comanda se guardó sin leer su folio"));
        return g;
    }
    // Must be looked at before the guard. On a retry of a stored new order the table is no longer
    // free, so the guard fails too, and testing it first would answer MesaOcupada for an order
    // that exists.
    const TResultadoPasoBD& previa = r.Pasos[p.Previa];
    if (previa.Correcto() && !previa.Resultado.Filas.isEmpty()) {
        g.estado = TComandaGuardada::YaEstaba;
        g.Folio = previa.Resultado.Filas.first().value(0).toLongLong();
        return g;
    }
    const TResultadoPasoBD& guardia = r.Pasos[p.Guardia];
    // Only the not-null refusal means the guard's condition failed; another error code at the same
    // step falls through to the exception.
    if (guardia.Fallido() && guardia.Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL")) {
        g.estado = c.Nueva ? TComandaGuardada::MesaOcupada : TComandaGuardada::SinComanda;
        return g;
    }
    // A negative index means that no step reports a failure, so the general text is used.
    const int f = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  f >= 0 ? r.Pasos[f].Error : QStringLiteral("La comanda no se pudo guardar"));
}

TClaseDocumento TGuardaComanda::Clase() {
    return {kTipoDocumento, QStringLiteral("la comanda"), true};
}

QVector<TLineaComanda> TGuardaComanda::LineasNuevas(const QVector<TLineaComanda>& enviadas,
                                                    const QVector<TLineaComanda>& carrito) {
    return TLiquidacionDocumento::Excedente(
        enviadas, carrito, [](const TLineaComanda& a, const TLineaComanda& b) {
            // The component count tells apart two kits whose kept components agree but which list
            // a different number in all.
            return a.ProductoID == b.ProductoID && a.Comensal == b.Comensal && a.Extra == b.Extra &&
                   a.NotaGuardada() == b.NotaGuardada() && a.Ingredientes.size() == b.Ingredientes.size() &&
                   a.IngredientesConservados() == b.IngredientesConservados();
        });
}
