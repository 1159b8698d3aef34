/*
 * Stores a quote, new or edited, as one batch of statements that succeeds or fails as a whole.
 * Plan builds the batch through TPlan, whose steps depend on their order: the token guards against
 * a second store, the lines wait for their header's id, and the folio counter moves last. Guarda
 * runs the batch and reads the folio, id and customer name from the steps whose positions Plan
 * noted. When the token was already there, it returns the quote stored by the earlier attempt.
 */
#include "quotes/logic/TGuardaCotizacion.h"

#include "core/rules/Auditoria.h"
#include "core/rules/TTokenDocumento.h"

namespace {

// Written with the token and returned by Clase, so both name the document kind alike.
const QString kTipoDocumento = QStringLiteral("Cotizacion");

// A new quote takes the counter as it stands inside the transaction (the last step advances it), so no
// other device can take the same folio between reading and using it; an edit keeps its own.
QString Folio(const TCotizacionPorGuardar& c) {
    // This is SQL text that goes into the statements through %1, not a value. A statement using it
    // must bind :empresaID and, for an edit, :folio, which Con does. With the counter at 41, each
    // step of a new quote reads 41, and Contador then leaves 42 for the next one.
    return c.EsEdicion() ? QStringLiteral(":folio")
                         : QStringLiteral("(Select Ifnull(FolioCot, 0) From Configura Where empresaID = "
                                          ":empresaID)");
}

using TParametro = std::pair<QString, QVariant>;

// Builds the batch step by step. It holds a reference to the quote, which must outlive it, and c
// is declared first because the members after it are initialised from it.
struct TPlan {
    const TCotizacionPorGuardar& c;
    TLoteBD lote{};
    TGuardaCotizacion::TPasosPlan p{};
    QString folio = Folio(c);
    TParametro empresa{QStringLiteral(":empresaID"), c.EmpresaID};
    TParametro folioEditado{QStringLiteral(":folio"), c.FolioEditado};

    // The company is bound in every case and the folio just for an edit, since a new quote's
    // statements have no :folio in them.
    TParametrosBD Con(std::initializer_list<TParametro> otros) const {
        TParametrosBD r{empresa};
        if (c.EsEdicion())
            r.append(folioEditado);
        for (const auto& o : otros)
            r.append(o);
        return r;
    }

    // The token first: its primary key refuses a second store of the same quote, and a company with no
    // Configura row leaves its empresaID null, so nothing is stored without a counter either.
    void Token(const QString& token) {
        p.Token = lote.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, "
                                             "folio) Values ((Select empresaID From Configura Where "
                                             "empresaID = :empresaID), :token, :tipoDocumento, %1)")
                                  .arg(folio),
                              Con({{":token", token}, {":tipoDocumento", kTipoDocumento}}));
        // What an earlier attempt stored, read under the same write lock when the token is there.
        p.Guardada = lote.AgregaSi(
            TCondicionLote::Fallido(p.Token),
            QStringLiteral("Select T.folio, (Select Max(C.id) From Cotizacion C Where C.empresaID = "
                           "T.empresaID and C.folio = T.folio) as id, K.nombre From TokensDocumentos T Left "
                           "Join Clientes K On K.empresaID = T.empresaID and K.Id = :cliente Where "
                           "T.empresaID = :empresaID and T.token = :token"),
            {empresa, {":token", token}, {":cliente", c.ClienteID}});
    }

    // The folio and the customer's name as the PDF prints it.
    void Contadores() {
        // Read ahead of Contador, so the folio returned is the one the lines and header use. The
        // left join still gives a row, with a null name, when the customer is not found.
        p.Contadores = lote.Agrega(
            QStringLiteral("Select %1 as folio, K.nombre From Configura C Left Join Clientes K On "
                           "K.empresaID = C.empresaID and K.Id = :cliente Where C.empresaID = :empresaID")
                .arg(folio),
            Con({{":cliente", c.ClienteID}}));
    }

    // An edit drops the lines it replaces; the transaction brings them back if anything after fails.
    void QuitaLineasEditadas() {
        if (c.EsEdicion())
            lote.Agrega(QStringLiteral("Delete From CotizacionDetalle Where empresaID = :empresaID and "
                                       "cotizacion = :folio"),
                        Con({}));
    }

    // The lines go in before their header and take its id from the header's own insert (Enlaza).
    void Lineas() {
        // The id goes in as null, which marks the lines of this store until Enlaza fills it in.
        const QString sql =
            QStringLiteral("Insert Into CotizacionDetalle (id, cotizacion, producto, empresaID, cantidad, "
                           "precio, importe, descuento, pCompra, porcentajeImpuesto, clave, ieps, pLista, "
                           "posicion, nota, moneda) Values (Null, %1, :producto, :empresaID, :cantidad, "
                           ":precio, :importe, :descuento, :pCompra, :porcentajeImpuesto, :clave, :ieps, "
                           ":pLista, :posicion, :nota, :moneda)")
                .arg(folio);
        // Price and amount go through the same two functions, so the stored amount agrees with the
        // stored price without VAT rather than with the price shown in the cart.
        for (const TRenglonDetalle& r : c.Renglones)
            lote.Agrega(sql,
                        Con({{":producto", r.ID},
                             {":cantidad", r.Cantidad.AVariant()},
                             {":precio", TGuardaCotizacion::PrecioAlmacenado(r, c.ManejoIVA).AVariant()},
                             {":importe", TGuardaCotizacion::ImporteAlmacenado(r, c.ManejoIVA).AVariant()},
                             {":descuento", r.Descuento.AVariant()},
                             {":pCompra", r.PCompra.AVariant()},
                             {":porcentajeImpuesto", r.porcentajeImpuesto.AVariant()},
                             {":clave", r.clave},
                             {":ieps", r.ieps.AVariant()},
                             {":pLista", r.PLista},
                             {":posicion", r.posicion},
                             {":nota", r.Nota},
                             // Every line in the document's currency, whatever the product's own.
                             {":moneda", c.MonedaID}}));
    }

    void Cabecera(const QDateTime& fecha) {
        // An edit keeps the folio of the sale that already charged the quote.
        const QString remision =
            c.EsEdicion() ? QStringLiteral("(Select Max(remision) From Cotizacion Where empresaID = "
                                           ":empresaID and folio = :folio)")
                          : QStringLiteral("Null");
        // An edit inserts a fresh header under the old folio, so for a moment two share it and the
        // quote ends up with a new id. The position of this step is kept because Guarda takes that
        // id from its result.
        p.Cabecera = lote.Agrega(
            QStringLiteral(
                "Insert Into Cotizacion (empresaID, folio, fecha, usuarioID, vendedor, cliente, "
                "moneda, tipoCambio, subtotalCotizacion, ivaCotizacion, iepsCotizacion, descuento, "
                "totalCotizacion, observaciones, fechaCaptura, cancelada, vigencia, remision) "
                "Values (:empresaID, %1, :fecha, :usuarioID, :vendedor, :cliente, :moneda, "
                ":tipoCambio, :subtotal, :iva, :ieps, :descuento, :total, :observaciones, :fecha, "
                "0, :vigencia, %2)")
                .arg(folio, remision),
            Con({{":fecha", fecha},
                 {":usuarioID", c.UsuarioID},
                 {":vendedor", c.VendedorID},
                 {":cliente", c.ClienteID},
                 {":moneda", c.MonedaID},
                 {":tipoCambio", c.TipoCambio.AVariant()},
                 {":subtotal", c.Totales.Subtotal.AVariant()},
                 {":iva", c.Totales.Iva.AVariant()},
                 {":ieps", c.Totales.Ieps.AVariant()},
                 {":descuento", c.Totales.Descuento.AVariant()},
                 {":total", c.Totales.Total.AVariant()},
                 {":observaciones", c.Observaciones.trimmed().left(255)},
                 {":vigencia", c.Vigencia}}));
    }

    // Right after the header's insert, so last_insert_rowid() is that header's id. Neither this update
    // nor the delete after it inserts anything, so both read the same id.
    void Enlaza() {
        // The test for a null id limits the update to the lines just inserted.
        lote.Agrega(QStringLiteral("Update CotizacionDetalle Set id = last_insert_rowid() Where empresaID = "
                                   ":empresaID and cotizacion = %1 and id Is Null")
                        .arg(folio),
                    Con({}));
        // Removes the header being replaced, keeping the one just inserted under the same folio.
        if (c.EsEdicion())
            lote.Agrega(QStringLiteral("Delete From Cotizacion Where empresaID = :empresaID and folio = "
                                       ":folio and id <> last_insert_rowid()"),
                        Con({}));
    }

    // Must come after Enlaza: this is an insert too, and would change what last_insert_rowid()
    // returns.
    void Auditoria() {
        lote.Agrega(QStringLiteral("Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, "
                                   "datoAnterior, datoNuevo, comentarios, moduloSistema) Values "
                                   "(:tipoAuditoria, :usuarioID, :empresaID, '', Cast(%1 As Text), '', "
                                   ":moduloSistema)")
                        .arg(folio),
                    Con({{":tipoAuditoria",
                          c.EsEdicion() ? TiposAuditoria::Actualizacion : TiposAuditoria::Insercion},
                         {":usuarioID", c.UsuarioID},
                         {":moduloSistema", ModulosSistema::VentasCotizacion}}));
    }

    // Last: every statement above read the folio from the counter.
    void Contador() {
        // An edit reuses its folio, so advancing the counter for it would leave a gap in the
        // numbering.
        if (!c.EsEdicion())
            lote.Agrega(QStringLiteral("Update Configura Set FolioCot = Ifnull(FolioCot, 0) + 1 Where "
                                       "empresaID = :empresaID"),
                        {empresa});
    }
};

} // namespace

TTotalesCotizacion TTotalesCotizacion::De(const TTotalesDocumento& t) {
    TTotalesCotizacion r;
    r.Subtotal = t.SubtotalDocumento;
    r.Descuento = t.DescuentoDocumento;
    r.Iva = t.IvaDocumento;
    r.Ieps = t.IepsDocumento;
    r.Total = t.TotalDocumento;
    return r;
}

// Example for mode 1: a cart price of 116 with a tax of 16 is stored as 116 / 1.16 = 100. Loading
// at the quoted prices puts the 16 back.
TDinero TGuardaCotizacion::PrecioAlmacenado(const TRenglonDetalle& r, int manejoIVA) {
    const TDinero precio = r.Precio;
    // Stored prices never carry VAT: mode 1 takes it out, the other modes keep the cart price.
    if (manejoIVA == 1)
        return precio / (TDinero(1) + r.porcentajeImpuesto.Porcentaje(TDinero(1)));
    return precio;
}

// Starts from the stored price, so in mode 1 the amount carries no VAT either. Example: 2 units at
// a stored price of 100 make 200, and a discount of 10 percent leaves 180.
TDinero TGuardaCotizacion::ImporteAlmacenado(const TRenglonDetalle& r, int manejoIVA) {
    const TDinero bruto = r.Cantidad * PrecioAlmacenado(r, manejoIVA);
    return bruto - bruto.Porcentaje(r.Descuento);
}

// Builds the batch without running it. The steps run in the order added here, and pasos, when
// given, receives the positions needed to read their results.
TLoteBD TGuardaCotizacion::Plan(const TCotizacionPorGuardar& c, const QString& token, TPasosPlan* pasos) {
    TPlan plan{c};
    plan.Token(token);
    plan.Contadores();
    plan.QuitaLineasEditadas();
    plan.Lineas();
    // A quote without a valid date takes the current time, read once, so the document date and the
    // capture date are the same.
    plan.Cabecera(c.Fecha.isValid() ? c.Fecha : QDateTime::currentDateTime());
    plan.Enlaza();
    plan.Auditoria();
    plan.Contador();
    if (pasos)
        *pasos = plan.p;
    return plan.lote;
}

TCotizacionGuardada TGuardaCotizacion::Guarda(TConexionBD& conexion, const TCotizacionPorGuardar& c) {
    // To have a repeated attempt recognised, the caller must pass the same token each time; one
    // generated here is not handed back.
    const QString token = c.Token.isEmpty() ? TTokenDocumento::Genera() : c.Token;
    TPasosPlan p;
    const TLoteBD lote = Plan(c, token, &p);
    const TResultadoLoteBD r = conexion.EjecutaLote(lote);

    TCotizacionGuardada g;
    if (r.Completo) {
        const TResultadoBD& k = r.Pasos[p.Contadores].Resultado;
        // The batch has already completed at this point, so this error reports an unreadable
        // answer and does not undo the store.
        if (k.Filas.isEmpty() || k.Filas.first().size() < 2)
            throw ErrorBD(ErrorBD::Protocolo, QStringLiteral("La cotización se guardó sin leer su folio"));
        g.Folio = k.Filas.first()[0].toLongLong();
        g.NombreCliente = k.Filas.first()[1].toString();
        g.ID = r.Pasos[p.Cabecera].Resultado.UltimoID.toLongLong();
        return g;
    }
    const TResultadoPasoBD& t = r.Pasos[p.Token];
    const TResultadoPasoBD& guardada = r.Pasos[p.Guardada];
    // A failed token alone does not prove a repeat. The lookup that runs after that failure must
    // also have found the token's row; then the folio and id are those of the earlier store, and
    // YaEstaba tells the caller that nothing new was written.
    if (t.Fallido() && guardada.Correcto() && !guardada.Resultado.Filas.isEmpty()) {
        const QVector<QVariant>& f = guardada.Resultado.Filas.first();
        g.YaEstaba = true;
        g.Folio = f.value(0).toLongLong();
        g.ID = f.value(1).toLongLong();
        g.NombreCliente = f.value(2).toString();
        return g;
    }
    // With no Configura row the token's company comes out null, which the table refuses, and the
    // lookup finds nothing. That case gets its own message instead of the database's text.
    if (t.Fallido() && t.Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL"))
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("La empresa no tiene configuración de folios"));
    // For other failures the first failed step holds the cause. A negative position means no step
    // reported one, so a general message is used.
    const int fallo = r.PrimerFallo();
    throw ErrorBD(ErrorBD::Sentencia,
                  fallo >= 0 ? r.Pasos[fallo].Error : QStringLiteral("La cotización no se pudo guardar"));
}

TClaseDocumento TGuardaCotizacion::Clase() {
    return {kTipoDocumento, QStringLiteral("la cotización"), true};
}

// Tells whether two quotes hold the same content. Date, user, token and totals are not compared,
// so the same quote sent a moment later still matches. Notes are trimmed because Cabecera trims
// them before storing.
bool TGuardaCotizacion::MismaCotizacion(const TCotizacionPorGuardar& a, const TCotizacionPorGuardar& b) {
    if (a.ClienteID != b.ClienteID || a.VendedorID != b.VendedorID || a.MonedaID != b.MonedaID ||
        a.TipoCambio != b.TipoCambio || a.Vigencia != b.Vigencia ||
        a.Observaciones.trimmed() != b.Observaciones.trimmed() || a.FolioEditado != b.FolioEditado ||
        a.Renglones.size() != b.Renglones.size())
        return false;
    // Lines are compared by position, so the same products in another order count as a different
    // quote. The sizes were found equal above, which keeps the index valid in both lists.
    for (int i = 0; i < a.Renglones.size(); ++i) {
        const TRenglonDetalle &x = a.Renglones[i], &y = b.Renglones[i];
        if (x.ID != y.ID || x.Cantidad != y.Cantidad || x.Precio != y.Precio || x.Descuento != y.Descuento ||
            x.Nota != y.Nota)
            return false;
    }
    return true;
}
