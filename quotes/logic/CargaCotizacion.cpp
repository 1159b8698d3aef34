/*
 * Puts a stored quote back into the sale engine's cart, to be cloned or edited. Carga reads the
 * rows by folio, refuses an edit that would lose lines, finds the customer's price level and
 * passes everything to Aplica. Aplica sets the level, loads the rows by the sale's own rules,
 * restores the discounts for an edit and returns the quote's document data. The engine is changed
 * in place, while the result carries what the window must show.
 */
#include "quotes/logic/CargaCotizacion.h"

#include <QSet>

#include "catalogue/logic/ClientesBD.h"
#include "core/data/TConsultaBD.h"
#include "core/rules/ReglasPrecio.h"
#include "core/rules/TDinero.h"

namespace CargaCotizacion {

TCotizacionCargada Aplica(TMotorVenta& motor, Modo modo, int eleccionPrecio,
                          const QVector<TRenglonDocumento>& renglones, int nivel,
                          const TOpcionesCarga& opciones) {
    // With no rows the result keeps its SinRenglones state and the engine is left untouched, its
    // price level included.
    TCotizacionCargada r;
    if (renglones.isEmpty())
        return r;
    motor.CambiaNivelDocumento(nivel);
    // Works on a copy because the caller's rows are constant and the next step may change their
    // prices.
    QVector<TRenglonDocumento> filas = renglones;
    // Example: a stored price of 100 with a tax of 16 becomes 100 * (1 + 0.16) = 116.
    // TGuardaCotizacion::PrecioAlmacenado divides by the same factor when storing, so a load
    // followed by a store returns to 100.
    if (motor.ManejoIVA == 1 && eleccionPrecio == TEntregaDocumento::PreciosCotizados)
        for (TRenglonDocumento& f : filas)
            f.precio = f.precio * (TDinero(1) + f.porcentajeImpuesto.Porcentaje(TDinero(1)));
    const TResultadoCarga c =
        CargaDocumentoVenta::Aplica(motor, TipoDocumentoVenta::Cotizacion, eleccionPrecio, filas, opciones);
    r.Estado = c.Estado;
    // Sized after the load so there is one entry per cart row. Rows that were merged into an
    // existing one, or whose index falls outside the cart, add no photo.
    r.Fotos.resize(motor.Detalles().RecordCount());
    for (const TCambioCarga& k : c.Cambios)
        if (k.Nueva && k.Indice >= 0 && k.Indice < r.Fotos.size())
            r.Fotos[k.Indice] = k.Foto;
    if (modo == Modo::Editar) {
        // A product the quote holds twice keeps the discount of its first line, as it keeps its price.
        QSet<int> vistos;
        for (const TRenglonDocumento& f : filas) {
            if (vistos.contains(f.producto))
                continue;
            vistos.insert(f.producto);
            // The pointer leads into the cart itself, so the discount is changed there. A product
            // the load did not put in the cart gives null and is skipped.
            if (TRenglonDetalle* linea = motor.Detalles().BuscaProducto(f.producto)) {
                linea->Descuento = f.descuento;
                // The line's amount depends on its discount, so it has to be worked out again
                // after the change.
                ReglasPrecio::RecalculaImporte(*linea, motor.ManejoIVA, false);
            }
        }
    }
    // The document's own data is repeated on the rows, so one row is enough. The list cannot be
    // empty here because of the early return above.
    const TRenglonDocumento& ultima = filas.last();
    r.Vigencia = ultima.Vigencia;
    r.Observaciones = ultima.ObservacionesDocumentoClonado;
    r.VendedorID = ultima.vendedor;
    r.MonedaID = ultima.monedaDocumento;
    r.TipoCambio = ultima.tipoCambioDocumento;
    return r;
}

// One missing row among product, unit and currency is enough to list a line: a product that still
// exists but whose unit was deleted is named too. A line with an empty key is named by its product
// id. A cancelled quote gives an empty list.
QStringList LineasSinProducto(TConexionBD* conexion, int empresaID, int folio) {
    TConsultaBD q(conexion);
    q.SQL.append(
        "Select Ifnull(Nullif(B.clave, ''), B.producto) as clave From Cotizacion A, CotizacionDetalle B "
        "Where A.empresaID = :EmpresaID And A.empresaID = B.empresaID And A.folio = :Folio "
        "And A.folio = B.Cotizacion And A.Cancelada = 0 And Not Exists (Select 1 From Productos C, "
        "Unidades D, Monedas E Where C.EmpresaID = B.EmpresaID And C.ID = B.Producto And D.EmpresaID = "
        "C.EmpresaID And D.ID = C.Unidad And E.EmpresaID = C.EmpresaID And E.ID = C.moneda) "
        "Order By B.posicion");
    q.SetParam("EmpresaID", empresaID);
    q.SetParam("Folio", folio);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName("clave").AsString();
    return r;
}

TCotizacionCargada Carga(TConexionBD* conexion, int empresaID, TMotorVenta& motor, Modo modo, int folio,
                         int eleccionPrecio, const TOpcionesCarga& opciones) {
    TCotizacionCargada r;
    try {
        const QVector<TRenglonDocumento> filas =
            CargaDocumentoVenta(conexion, empresaID).Lee(TipoDocumentoVenta::Cotizacion, folio);
        // The loading statement reads a line with its product, unit and currency; a line whose row is
        // gone is not read, and an edit stores every line again, so it would drop that line. Such an
        // edit is refused, naming the lines, and the stored quote stays whole.
        if (modo == Modo::Editar) {
            // This runs before the test for no rows. A quote whose lines have all lost their
            // products reads as empty, and an edit of it must report them instead of ending as a
            // quote without lines. A clone skips the check and goes on with the rows that were
            // read.
            const QStringList faltantes = LineasSinProducto(conexion, empresaID, folio);
            if (!faltantes.isEmpty()) {
                r.Estado = TEstadoCarga::Fallo;
                r.Mensaje =
                    QStringLiteral("La cotización tiene productos que ya no existen en el catálogo (") +
                    faltantes.join(QStringLiteral(", ")) + QStringLiteral("), NO podrá modificarla.");
                return r;
            }
        }
        if (filas.isEmpty())
            return r;
        const std::optional<TDatosClientes> cliente =
            ClientesBD(conexion, empresaID).Retorno(filas.last().cliente);
        // A customer no longer found leaves the quote at the engine's default price level.
        const int nivel = cliente ? cliente->precioVenta : motor.PrecioVentaDefault();
        // Replaces the whole result, so the customer and the folio have to be set after it.
        r = Aplica(motor, modo, eleccionPrecio, filas, nivel, opciones);
        r.Cliente = cliente;
        r.Folio = folio;
    } catch (const ErrorBD&) {
        r.Estado = TEstadoCarga::Fallo;
        r.Mensaje = CargaDocumentoVenta::MensajeError();
    }
    return r;
}

} // namespace CargaCotizacion
