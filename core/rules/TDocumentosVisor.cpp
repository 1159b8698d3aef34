/*
 * Keeps one fixed table of document descriptors, indexed first by category and then by kind
 * number, and answers lookups into it. The table is built on the first lookup and stays unchanged
 * afterwards, so the references handed out remain good for the rest of the run. Numbers outside
 * the table get a neutral answer instead of an error: an invalid descriptor, a count of 0 or a
 * general title.
 */
#include "core/rules/TDocumentosVisor.h"

#include <QVector>

#include "core/rules/ActualizaInventario.h"

namespace {

using P = PermisoCancelacion;

// Lookups go by position, so each entry's place must equal the two numbers it is given:
// Documento(1, 3) reads t[1][3], the entry written d(1, 3, "Ajustes", ...). A kind inserted in the
// middle would shift those after it.
QVector<QVector<TDocumentoVisor>> Tabla() {
    const QString cli = QStringLiteral("Cliente: "), pro = QStringLiteral("Proveedor: ");
    // Fills the fields that every kind states. The Es... flags and TamanosEn96 are not parameters;
    // they stay false unless set by index after the rows are built.
    auto d = [](int c, int t, const char* grupo, const char* detalle, const char* prefijo, const char* tabla,
                P permiso, int movimiento, const char* reimpresion, const char* sufijo,
                const QString& parte) {
        TDocumentoVisor x;
        x.Categoria = c;
        x.Tipo = t;
        x.TituloGrupo = QString::fromUtf8(grupo);
        x.TituloDetalle = QString::fromUtf8(detalle);
        x.PrefijoPDF = QString::fromUtf8(prefijo);
        x.Tabla = QString::fromUtf8(tabla);
        x.Permiso = permiso;
        x.MovimientoInventario = movimiento;
        x.NombreReimpresion = QString::fromUtf8(reimpresion);
        x.SufijoImpresion = QString::fromUtf8(sufijo);
        x.EtiquetaParte = parte;
        return x;
    };
    QVector<QVector<TDocumentoVisor>> t(4);
    // An empty table name makes Cancelable() false, as for the quotation. A movement of -1 beside
    // a table name, as for "Factura", means a cancellation without an inventory movement.
    t[0] = {d(0, 0, "Cotizaciones", "Cotización ", "Cotización_", "", P::Ninguno, -1, "Cotización",
              "Cotizacion", cli),
            d(0, 1, "Remisiones", "Remisión ", "Remisión_", "Remision", P::Remision, CancelacionRemision,
              "Remisión", "Remision", cli),
            d(0, 2, "CFDI", "CFDI ", "Cfdi_", "Factura", P::CFDI, -1, "Factura", "", cli),
            d(0, 3, "Notas de Crédito", "Nota Crédito ", "NotaCrédito_", "NotaCredito", P::NC, -1,
              "Nota de Crédito", "", cli),
            d(0, 4, "Comandas", "Comanda ", "Comanda_", "Comanda", P::Comanda, -1, "Comanda", "", cli)};
    // These flags follow positions, not names: index 4 is the order and index 1 the sales note, so
    // reordering the rows means changing the indexes too.
    t[0][4].EsComanda = true;
    t[0][1].TamanosEn96 = t[0][4].TamanosEn96 = true;
    // The table "OrdenCompra" belongs to kind 1, the goods receipt; the purchase order itself,
    // kind 0, names none and cannot be cancelled here.
    t[1] = {d(1, 0, "Orden de Compra", "Orden Compra ", "OrdenCompra_", "", P::Ninguno, -1, "Orden de Compra",
              "OC", pro),
            d(1, 1, "Recepción de Mercancía", "Rec. Mercancía ", "RecepciónMercancía_", "OrdenCompra", P::RM,
              CancelacionRecepcion, "Recepción de Mercancía", "RM", pro),
            d(1, 2, "Devolución de Mercancía", "Dev. Mercancía ", "DevoluciónMercancía_",
              "DevolucionOrdenCompra", P::DM, CancelacionDevolucion, "Devolución de Mercancía", "DM", pro),
            d(1, 3, "Ajustes", "Ajuste ", "Ajuste_", "AjusteProductos", P::Ajustes, CancelacionAjuste,
              "Ajustes", "", QString()),
            d(1, 4, "Gastos", "Gasto ", "Transferencia_", "Gastos", P::Gastos, -1, "Gastos", "", QString())};
    t[1][4].EsGasto = true;
    t[2] = {d(2, 0, "Pagos de Remisión", "Pago Remisión ", "PagoRemisión_", "PagosRemision", P::PagoRemision,
              -1, "Pagos de Remisión", "CC", cli),
            d(2, 1, "Pagos de CFDI", "Pago CFDI ", "PagoCFDI_", "PagosFactura", P::PagoCFDI, -1,
              "Pagos de Factura", "", QString())};
    t[2][0].EsPagoRemision = true;
    // Supplier payments share the right of sales-note payments.
    t[3] = {d(3, 0, "Pagos a Proveedores", "Pago CxP ", "PagoProveedor_", "PagosOrdenCompra", P::PagoRemision,
              -1, "Pagos de OrdenCompra", "", pro)};
    t[3][0].EsPagoProveedor = true;
    return t;
}

const QVector<QVector<TDocumentoVisor>>& Documentos() {
    static const QVector<QVector<TDocumentoVisor>> t = Tabla();
    return t;
}

} // namespace

const TDocumentoVisor& TDocumentosVisor::Documento(int categoria, int tipo) {
    static const TDocumentoVisor invalido;
    // The category is tested first because the last test indexes with it. Pair (2, 2) fails there,
    // since category 2 holds kinds 0 and 1, and yields the default descriptor, whose Categoria of
    // -1 makes Valido() false.
    if (categoria < 0 || categoria >= Documentos().size() || tipo < 0 ||
        tipo >= Documentos()[categoria].size())
        return invalido;
    return Documentos()[categoria][tipo];
}

int TDocumentosVisor::NumeroTipos(int categoria) {
    return categoria >= 0 && categoria < Documentos().size() ? int(Documentos()[categoria].size()) : 0;
}

QString TDocumentosVisor::TituloResultados(int categoria) {
    static const char* t[] = {"Resultados de Ventas", "Resultados de Compras", "Resultados de CxC",
                              "Resultados de CxP"};
    // The bound 4 is the length of the title array, apart from the table's own size; a new
    // category needs both extended.
    return categoria >= 0 && categoria < 4 ? QString::fromUtf8(t[categoria]) : QStringLiteral("Resultados");
}
