// The sales-note ticket of a 30-line sale: laid out (both passes with Lato metrics) and written to its
// PDF file, against the same strings drawn at fixed positions with a bare QPdfWriter and no measuring,
// in the same run. Medians of several runs, the two sides alternating.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "sales/logic/TicketVenta.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketMedidorQt.h"
#include "tickets/TTicketPDF.h"

#include "bench/MedicionBanco.h"

namespace {

TTicketVentaDatos Venta() {
    TTicketVentaDatos v;
    v.Folio = "1024";
    v.Cliente = "JUAN PEREZ LOPEZ";
    v.Observaciones = "ENTREGAR EN MOSTRADOR";
    TDinero total;
    for (int i = 0; i < 30; ++i) {
        TRenglonDetalle r;
        r.Cantidad = 1 + i % 4;
        r.Unidad = i % 3 ? "PIEZA" : "KILOGRAMO";
        r.Producto = QStringLiteral("PRODUCTO DE PRUEBA NUMERO %1 PRESENTACION FAMILIAR").arg(i + 1);
        r.Importe = r.Cantidad * (12.5_d + TDinero(i));
        total += r.Importe;
        v.Lineas.append(r);
    }
    v.Totales.SubtotalDocumento = v.Totales.ImporteDocumento = total;
    v.Totales.TotalDocumento = total;
    v.Pagos = {{"TARJETA DE DEBITO", 500, 500}, {"EFECTIVO", total, total - TDinero(500)}};
    v.PuntosObtenidos = 12.3_d;
    v.PuntosAcumulados = 140.25_d;
    return v;
}

// The same strings at the laid-out positions, one drawText at a point each: no measuring, no wrapping.
void DibujaFijo(const TTicketDocumento& d, const QString& ruta) {
    QPdfWriter w(ruta);
    w.setResolution(TTicketMedidorQt::Resolucion);
    w.setTitle(d.Titulo);
    w.setPageLayout(QPageLayout(QPageSize(QSizeF(std::ceil(d.Ancho), std::ceil(d.Alto)), QPageSize::Point,
                                          QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter p(&w);
    for (const auto& o : d.Operaciones) {
        if (o.Tipo == TTicketOperacion::OpLinea) {
            p.setPen(QPen(o.Color, 1));
            p.drawLine(o.Trazo);
        } else if (o.Tipo == TTicketOperacion::OpTexto || o.Tipo == TTicketOperacion::OpTextoEnvuelto) {
            p.setFont(TTicketMedidorQt::Fuente(o.Estilo));
            p.setPen(o.Color);
            p.drawText(o.Rect.bottomLeft(), o.Texto);
        }
    }
    p.end();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELANTRO_DOCUMENTS", dir.path().toUtf8());
    const TTicketVentaDatos venta = Venta();
    TTicketEntorno e;
    e.NombreDeUsuario = "Administrador";
    e.IDusuario = 1;
    e.NombreEmpresaLargo = "ABARROTES LA ESPERANZA";
    e.CalleDomicilio = "AV. HIDALGO";
    e.NumeroExterior = "12";
    e.Municipio = "OAXACA";
    e.Estado = "OAXACA";
    e.Telefono = "951 000 0000";
    // Warm both sides up once (font loading, the writer's first use), and keep the laid-out document.
    const TTicketDocumento d = TicketVenta::Escribe(venta, e);
    const QString fija = dir.filePath("fijo.pdf");
    DibujaFijo(d, fija);

    const auto [ticketMs, fijoMs] = Compara(
        21, [&] { TicketVenta::Escribe(venta, e); }, [&] { DibujaFijo(d, fija); });
    std::printf("Sales-note ticket, 30 lines, 57 mm (median of 21): %.2f ms laid out and written vs %.2f ms "
                "drawing the same %lld strings at fixed positions: ratio %.2f\n",
                ticketMs, fijoMs, static_cast<long long>(d.Textos().size()), ticketMs / fijoMs);
    return 0;
}
