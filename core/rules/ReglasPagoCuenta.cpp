#include "core/rules/ReglasPagoCuenta.h"

namespace ReglasPagoCuenta {

std::optional<TDinero> LeeImporte(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeTexto(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<TDinero> Factor(int monedaPago, TDinero tipoCambioPago, bool multiplica, int monedaDocumento,
                              TDinero tipoCambioDocumento) {
    if (monedaPago == monedaDocumento)
        return TDinero(1);
    if (tipoCambioPago <= TDinero() || tipoCambioDocumento <= TDinero())
        return std::nullopt;
    const TDinero base = multiplica ? tipoCambioPago : TDinero(1) / tipoCambioPago;
    return base / tipoCambioDocumento;
}

TPagoRevisado Revisa(const TCapturaPago& c) {
    TPagoRevisado r;
    if (!c.HayMetodo) {
        r.Error = QStringLiteral("Debe seleccionar un Método de Pago");
        return r;
    }
    const std::optional<TDinero> importe = LeeImporte(c.ImporteTexto);
    if (!importe || *importe <= TDinero()) {
        r.Error = QStringLiteral("El Importe del Pago debe ser mayor de cero");
        r.EnfocaImporte = true;
        return r;
    }
    r.Importe = *importe;
    r.Aplicado = r.Importe;
    if (c.HayMoneda) {
        const std::optional<TDinero> f = Factor(c.MonedaPago, c.TipoCambioPago, c.MultiplicaPago,
                                                c.MonedaDocumento, c.TipoCambioDocumento);
        if (!f) {
            r.Error = QStringLiteral("No es posible convertir el pago a la moneda del documento: revise el "
                                     "tipo de cambio");
            return r;
        }
        r.Factor = *f;
        // A converted payment applies whole cents; one in the document's currency applies as typed.
        if (r.Factor != TDinero(1))
            r.Aplicado = (r.Importe * r.Factor).R2();
    }
    if (r.Aplicado.R2() > c.Saldo.R2()) {
        r.Error = QString::fromUtf8("El Importe del Pago debe ser menor ó igual al Adeudo");
        r.EnfocaImporte = true;
        return r;
    }
    if (!c.HayMoneda) {
        r.Error = QStringLiteral("Debe Seleccionar una Moneda");
        return r;
    }
    r.Resto = c.Saldo - r.Aplicado;
    r.Liquida = Liquida(r.Resto);
    return r;
}

} // namespace ReglasPagoCuenta
