#include "core/rules/TTecladoCantidad.h"

#include <algorithm>

#include "core/rules/Redondeo.h"
#include "core/rules/ReglasPrecio.h"

const QString TTecladoCantidad::MensajeCantidad = QStringLiteral("Debe introducir una cantidad mayor a cero");
const QString TTecladoCantidad::MensajeExistencias = QStringLiteral("No se permite vender SIN existencias");
const QString TTecladoCantidad::MensajePrecioCero =
    QStringLiteral("El producto tiene Precio Cero, especifique la cantidad");

namespace {
// Shortest decimal text of up to 15 significant digits.
QString General(double v) {
    return QString::number(v, 'g', 15);
}
// Written back into the entry: no grouping, so that "Enter" reads it again.
QString SeisDecimales(double v) {
    return QString::number(v, 'f', 6);
}
} // namespace

TTecladoCantidad::TTecladoCantidad(TMotorVenta& motor, int productoID)
    : motor_(motor), productoID_(productoID) {}

void TTecladoCantidad::MuestraCantidad() {
    const auto& perfil = motor_.Perfil();
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoID_);
    entrada_ = QStringLiteral("1");
    if (perfil.tipo == TipoCarrito::Kit) {
        if (r) {
            entrada_ = SeisDecimales(r->Cantidad);
            ComponenteBase = r->compuestoBase;
            Seleccionado = r->seleccionado;
        }
    } else if (perfil.revisaExistencias && !motor_.PermiteSinExistencias && r && r->ManejaInventarios &&
               r->Existencia < 1) {
        entrada_ = SeisDecimales(r->Existencia);
    }
    primeraVez_ = true;
}

void TTecladoCantidad::Limpia() {
    entrada_.clear();
    valorCantidad_ = QStringLiteral("0.00");
    valorDinero_ = QStringLiteral("$0.00");
}

void TTecladoCantidad::FijaDinero(bool esDinero) {
    if (!motor_.Perfil().modoDinero)
        return;
    esDinero_ = esDinero;
    Limpia();
}

TRespuestaTeclado TTecladoCantidad::Tecla(const QString& tecla) {
    if (tecla == QLatin1String("Enter"))
        return Confirma();
    QString k = tecla;
    if (k == QLatin1String(".") && entrada_.contains(QLatin1Char('.')))
        k.clear();
    if (primeraVez_) {
        entrada_ = k;
        primeraVez_ = false;
    } else {
        entrada_ += k;
    }
    VistaPrevia();
    return {TRespuestaTeclado::Actualiza, {}, -1, false};
}

std::optional<double> TTecladoCantidad::PrecioNeto(const TRenglonDetalle& r, double precio) const {
    const auto p = ReglasPrecio::PrecioConImpuesto(precio, r.porcentajeImpuesto, motor_.ManejoIVA);
    if (!p)
        return std::nullopt;
    return *p * (1 - r.Descuento / 100);
}

void TTecladoCantidad::VistaPrevia() {
    if (motor_.Perfil().tipo == TipoCarrito::Kit)
        return;
    bool ok = false;
    const double q = entrada_.trimmed().toDouble(&ok);
    const TRenglonDetalle* r = motor_.Detalles().BuscaProducto(productoID_);
    if (!ok || !(q > 0) || !r)
        return;
    const auto neto = PrecioNeto(*r, motor_.PrecioLinea(*r));
    if (!esDinero_) {
        valorCantidad_ = General(Redondeo::Redondea6(q));
        if (neto)
            valorDinero_ = Redondeo::FormatoMoneda(q * *neto);
    } else {
        if (neto && *neto != 0)
            valorCantidad_ = General(Redondeo::Redondea6(q / *neto));
        valorDinero_ = General(Redondeo::Redondea6(q));
    }
}

TRespuestaTeclado TTecladoCantidad::Confirma() {
    const QString texto = entrada_.trimmed();
    if (texto.isEmpty())
        return {};
    bool ok = false;
    double valor = texto.toDouble(&ok);
    // A lone "." (or anything else that is no number) is no quantity either.
    if (!ok || !(valor > 0))
        return {TRespuestaTeclado::Rechaza, MensajeCantidad, -1, false};

    const auto& perfil = motor_.Perfil();
    auto& detalles = motor_.Detalles();
    const int indice = detalles.RegresaPosicionProducto(productoID_);
    if (indice < 0)
        return {TRespuestaTeclado::Cierra, {}, -1, false};
    TRenglonDetalle& r = detalles.Renglon(indice);

    if (perfil.tipo == TipoCarrito::Kit) {
        r.Cantidad = valor;
        r.compuestoBase = ComponenteBase;
        r.seleccionado = Seleccionado;
        return {TRespuestaTeclado::Cierra, {}, indice, false};
    }

    double precio = motor_.PrecioLinea(r);
    int pLista = r.PLista;
    const QVector<TRangoPrecio> rangos =
        perfil.usaNivelesYRangos ? motor_.Rangos(productoID_) : QVector<TRangoPrecio>{};
    const int nivel = motor_.PrecioVentaDefault();
    double cantidad = valor;
    if (esDinero_ && perfil.modoDinero) {
        // A money amount picks the largest range that the quantity it buys at that range's price reaches;
        // without one, the level price.
        std::optional<double> elegido;
        if (!rangos.isEmpty()) {
            QVector<TRangoPrecio> orden = rangos;
            std::stable_sort(orden.begin(), orden.end(),
                             [](const TRangoPrecio& a, const TRangoPrecio& b) { return a.Rango > b.Rango; });
            for (const auto& rg : orden) {
                if (rg.precioVenta == 0)
                    continue;
                const auto neto = PrecioNeto(r, rg.precioVenta);
                if (neto && *neto > 0 && valor / *neto >= rg.Rango) {
                    elegido = rg.precioVenta;
                    break;
                }
            }
            precio = elegido ? *elegido : r.PrecioNivel(nivel);
            pLista = elegido ? 0 : ReglasPrecio::NivelPrecio(nivel);
        }
        const auto neto = PrecioNeto(r, precio);
        if (!neto || *neto == 0)
            return {TRespuestaTeclado::Rechaza, MensajePrecioCero, -1, false};
        cantidad = Redondeo::Redondea6(valor / *neto);
        entrada_ = General(cantidad);
    } else if (!rangos.isEmpty()) {
        if (const auto p = ReglasPrecio::PrecioPorRango(rangos, cantidad)) {
            precio = *p;
            pLista = 0;
        } else {
            precio = r.PrecioNivel(nivel);
            pLista = ReglasPrecio::NivelPrecio(nivel);
        }
    }

    if (perfil.revisaExistencias && !motor_.PermiteSinExistencias && r.ManejaInventarios &&
        r.Existencia < cantidad) {
        entrada_ = SeisDecimales(r.Existencia);
        primeraVez_ = false;
        const bool apaga = esDinero_;
        esDinero_ = false;
        return {TRespuestaTeclado::Rechaza, MensajeExistencias, -1, apaga};
    }

    if (perfil.precioEsCosto) {
        r.PCompra = precio;
    } else {
        r.Precio = precio;
        r.PLista = pLista;
    }
    r.Cantidad = cantidad;
    ReglasPrecio::RecalculaImporte(r, motor_.ManejoIVA, perfil.precioEsCosto);
    return {TRespuestaTeclado::Cierra, {}, indice, false};
}
