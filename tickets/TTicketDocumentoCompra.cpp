#include "tickets/TTicketDocumentoCompra.h"

#include "core/rules/Redondeo.h"
#include "core/rules/Textos.h"
#include "tickets/TTicketDiseno.h"

namespace {
QString FormatoMoneda(TDinero v) {
    return v.Moneda();
}
} // namespace

QString TTicketDocumentoCompra::Sufijo(Clase tipo) {
    switch (tipo) {
    case OrdenCompra:
        return QStringLiteral("OC");
    case RecepcionMercancia:
        return QStringLiteral("RM");
    case DevolucionMercancia:
        return QStringLiteral("DM");
    default:
        return QString();
    }
}

TTicketDatos TTicketDocumentoCompra::Contenido() const {
    struct Nombres {
        const char16_t* documento; // the PDF's title, with the folio
        const char16_t* linea;     // the title line, with ": " and the folio
        const char16_t* visor;
        const char16_t* usuario;
    };
    static const Nombres n[] = {
        {u"Órden de Compra", u"Órden de Compra", u"OrdenCompra_", u"Atendió: "},
        {u"Recepción de Mercancía", u"Recepción de Mercancía", u"RecepciónMercancía_", u"Recibió: "},
        {u"Devolución de Mercancía", u"Devolución de Mercancía", u"DevoluciónMercancía_", u"Devolvió: "},
        {u"Ajuste", u"Ajuste de Entrada", u"Ajuste_", u"Atendió: "},
        {u"Ajuste", u"Ajuste de Salida", u"Ajuste_", u"Atendió: "},
    };
    const Nombres& k = n[Tipo];
    TTicketDatos d;
    d.NombreDocumento = QString::fromUtf16(k.documento);
    d.Folio = Folio;
    d.NombreVisor = QString::fromUtf16(k.visor) + Folio + QStringLiteral(".pdf");
    if (!Sufijo(Tipo).isEmpty()) {
        d.ImprimeLogotipo = Impresion.ImprimeLogotipo;
        d.ImprimeEmail = Impresion.ImprimeEmail;
        d.Adicional = Impresion.Adicional;
        d.Pie = Impresion.Pie;
    }
    d.Titulo = QString::fromUtf16(k.linea) + QStringLiteral(": ") + Folio;
    // Every kind but the order writes its observations label with a leading blank.
    if (Tipo != OrdenCompra)
        d.EtiquetaObservaciones = QStringLiteral(" Observaciones: ");
    d.EtiquetaParte = QStringLiteral("Proveedor: ");
    d.NombreParte = Proveedor;
    d.EtiquetaUsuario = QString::fromUtf16(k.usuario);
    d.Observaciones = Observaciones;
    // A line is its quantity and its product; the unit is not printed.
    for (const auto& l : Lineas)
        d.Lineas.append({TTicketLinea::Detalle,
                         Redondeo::TextoCantidad(l.Cantidad, DecimalesCantidad) + QLatin1Char(' ') +
                             CapitalizaTexto(l.Producto),
                         SinImportes ? QString() : FormatoMoneda(l.Importe)});
    // The paper left under the last block: a blank band, the rule and the closing row.
    d.MargenInferior = 40 + 6;
    if (SinImportes) {
        d.ColumnaImporte.clear();
        return d;
    }
    // Without taxes or a discount the total says it all; with a discount it is printed, so the
    // figures above the total add up to it.
    if (Iva > 0 || Ieps > 0 || Descuento > 0) {
        d.Totales << QStringLiteral("Subtotal: ") + FormatoMoneda(Subtotal);
        if (Descuento > 0)
            d.Totales << QStringLiteral("Descuento: ") + FormatoMoneda(Descuento);
        d.Totales << QStringLiteral("Iva: ") + FormatoMoneda(Iva)
                  << QStringLiteral("Ieps: ") + FormatoMoneda(Ieps);
    }
    d.Totales << QStringLiteral("Total: ") + FormatoMoneda(Total);
    return d;
}
