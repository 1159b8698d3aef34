/*
 * Chooses the unit price of a cart line, works out its amount, and builds the texts and records a
 * cart shows for it. A price comes from one of five list levels or from volume ranges; PrecioAlta
 * decides for a new line, AplicaRango for one whose quantity changed. RecalculaImporte then
 * derives the amount from the price in the row, so it has to run after the price is set. No state
 * is kept between calls, and only AplicaRango and RecalculaImporte write to a row.
 */
#include "core/rules/ReglasPrecio.h"

#include <algorithm>

#include "core/rules/Redondeo.h"

TDinero TRenglonDetalle::PrecioNivel(int nivel) const {
    // The level is clamped first, so 0 reads Precio1 through the default branch and 9 reads
    // Precio5.
    switch (ReglasPrecio::NivelPrecio(nivel)) {
    case 2:
        return Precio2;
    case 3:
        return Precio3;
    case 4:
        return Precio4;
    case 5:
        return Precio5;
    default:
        return Precio1;
    }
}

namespace ReglasPrecio {

int NivelPrecio(int nivel) {
    return std::clamp(nivel, 1, 5);
}

namespace {
QVector<TRangoPrecio> Descendentes(const QVector<TRangoPrecio>& rangos) {
    QVector<TRangoPrecio> r = rangos;
    // An unstable sort could swap two ranges with the same Rango and so change which price wins.
    std::stable_sort(r.begin(), r.end(),
                     [](const TRangoPrecio& a, const TRangoPrecio& b) { return a.Rango > b.Rango; });
    return r;
}
} // namespace

std::optional<TDinero> PrecioPorRango(const QVector<TRangoPrecio>& rangos, TDinero cantidad, bool saltaCero) {
    for (const auto& r : Descendentes(rangos)) {
        // With ranges 1, 10 and 50 and a quantity of 12, 50 is passed over and 10 is the first one
        // reached. If its price is 0, the search goes on to range 1 with saltaCero and ends
        // without it.
        if (!(cantidad >= r.Rango))
            continue;
        if (r.precioVenta != 0)
            return r.precioVenta;
        if (!saltaCero)
            break;
    }
    return std::nullopt;
}

TDinero PrecioAlta(TDinero precioNivel, const QVector<TRangoPrecio>& rangos, bool saltaCero) {
    if (saltaCero) {
        const auto rango = PrecioPorRango(rangos, TDinero(1));
        // PrecioPorRango rules out only a price of 0, so the sign is tested here: a negative range
        // price gives way to the level price.
        return rango && *rango > 0 ? *rango : precioNivel;
    }
    // Only the largest range reachable with one unit counts here, even when its price is 0.
    for (const auto& r : Descendentes(rangos))
        if (r.Rango <= 1)
            return r.precioVenta > 0 ? r.precioVenta : precioNivel;
    return precioNivel;
}

bool AplicaRango(TRenglonDetalle& renglon, const QVector<TRangoPrecio>& rangos, int nivelDocumento,
                 bool saltaCero) {
    if (rangos.isEmpty())
        return false;
    if (const auto precio = PrecioPorRango(rangos, renglon.Cantidad, saltaCero)) {
        renglon.Precio = *precio;
        renglon.PLista = 0;
    } else {
        // PLista keeps the clamped level, so a document level of 0 is written as 1, matching the
        // Precio1 it took.
        const int nivel = NivelPrecio(nivelDocumento);
        renglon.Precio = renglon.PrecioNivel(nivel);
        renglon.PLista = nivel;
    }
    return true;
}

std::optional<TDinero> PrecioConImpuesto(TDinero precio, TDinero porcentajeImpuesto, int manejoIVA) {
    switch (manejoIVA) {
    case 1:
    case 4:
        return precio;
    case 2:
    case 3:
        // The tax is applied as a factor over 100: a price of 50 at 16 % is 50 × 116 / 100 = 58.
        return TDinero::Producto({precio, TDinero(100) + porcentajeImpuesto}, {TDinero(100)});
    default:
        return std::nullopt;
    }
}

std::optional<TDinero> ImporteLinea(TDinero cantidad, TDinero precio, TDinero porcentajeImpuesto,
                                    TDinero descuento, int manejoIVA) {
    const TDinero cien(100);
    switch (manejoIVA) {
    case 1:
    case 4:
        return TDinero::Producto({cantidad, precio, cien - descuento}, {cien});
    // Two percentages multiply, so two hundreds divide: 3 units at 50 with 16 % tax and 10 %
    // discount give 3 × 50 × 116 × 90 / 10000 = 156.60.
    case 2:
    case 3:
        // The taxed price is not rounded on its own: the amount is rounded once.
        return TDinero::Producto({cantidad, precio, cien + porcentajeImpuesto, cien - descuento},
                                 {cien, cien});
    default:
        return std::nullopt;
    }
}

void RecalculaImporte(TRenglonDetalle& renglon, int manejoIVA, bool sobreCosto) {
    const TDinero precio = sobreCosto ? renglon.PCompra : renglon.Precio;
    if (const auto importe = ImporteLinea(renglon.Cantidad, precio, renglon.porcentajeImpuesto,
                                          renglon.Descuento, manejoIVA)) {
        // The flag is raised only together with a new amount, and nothing here lowers it again.
        renglon.Importe = *importe;
        renglon.ImporteDefinido = true;
    }
}

// Unlike QString::toUpper, this leaves ñ and accented letters in lower case.
QString MayusculasASCII(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

QString NotaNormalizada(const QString& texto) {
    return MayusculasASCII(texto).trimmed();
}

namespace {
QString Cola(TDinero cantidad, int decimales, const QString& unidad) {
    return QStringLiteral("<br><font color=\"#1E90FF\">") + Redondeo::TextoCantidad(cantidad, decimales) +
           QLatin1Char(' ') + unidad + QStringLiteral("</font>");
}
} // namespace

QString TextoLineaNueva(const QString& nombre, TDinero cantidad, int decimales, const QString& unidad) {
    return nombre + Cola(cantidad, decimales, unidad);
}

QString TextoLineaExistente(const QString& nombre, const QString& nota, TDinero cantidad, int decimales,
                            const QString& unidad) {
    return nombre + QLatin1Char(' ') + nota + Cola(cantidad, decimales, unidad);
}

TCarritoVenta CarritoVenta(const TRenglonDetalle& r) {
    return {r.ID, r.clave, MayusculasASCII(r.Producto), r.Unidad, r.Precio, r.Cantidad, r.Nota};
}

TCarritoCompra CarritoCompra(const TRenglonDetalle& r) {
    // Same record as for a sale, but with PCompra as the price; values are matched by position, so
    // their order must follow the record's.
    return {r.ID, r.clave, MayusculasASCII(r.Producto), r.Unidad, r.PCompra, r.Cantidad, r.Nota};
}

} // namespace ReglasPrecio
