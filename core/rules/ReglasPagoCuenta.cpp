/*
 * Checks a payment typed against an open document and works out what it takes off the balance.
 * Revisa, the prefilled amount and the preview text all convert through Conversion, so the page
 * shows the same cents that Revisa applies. Amounts stay exact until a converted result is rounded
 * to cents.
 */
#include "core/rules/ReglasPagoCuenta.h"

namespace ReglasPagoCuenta {

std::optional<TDinero> LeeImporte(const QString& texto) {
    bool ok = false;
    const TDinero v = TDinero::DeTexto(texto, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<TConversionMoneda> Conversion(const TCapturaPago& c) {
    TConversionMoneda conv;
    if (c.MonedaPago == c.MonedaDocumento)
        return conv;
    // Both legs must succeed: a bad rate on either side leaves no conversion at all, never a
    // half-converted amount.
    if (!conv.DesdeMoneda(c.TipoCambioPago, c.MultiplicaPago) ||
        !conv.HaciaMoneda(c.TipoCambioDocumento, c.MultiplicaDocumento))
        return std::nullopt;
    return conv;
}

// Stops at the first failing check, and fields filled before it keep their values, so Aplicado can
// still hold the unconverted amount; read the result only when Correcto() is true.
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
    if (!DentroDeTope(*importe)) {
        r.Error = MensajeTopeImporte();
        r.EnfocaImporte = true;
        return r;
    }
    r.Importe = *importe;
    r.Aplicado = r.Importe;
    if (c.HayMoneda) {
        const std::optional<TConversionMoneda> conv = Conversion(c);
        if (!conv) {
            r.Error = QStringLiteral("No es posible convertir el pago a la moneda del documento: revise el "
                                     "tipo de cambio");
            return r;
        }
        // A converted payment applies whole cents, from the exact product of the amount and the rates;
        // one in the document's currency applies as typed.
        r.Factor = conv->Convierte(TDinero(1));
        if (c.MonedaPago != c.MonedaDocumento)
            r.Aplicado = conv->Convierte(r.Importe).R2();
    }
    // Compared in cents on both sides: 100.004 typed against a balance of 100.00 passes, leaves a
    // Resto of -0.004 and counts as settled.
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

std::optional<TDinero> SaldoEnMonedaPago(const TCapturaPago& c) {
    if (c.MonedaPago == c.MonedaDocumento)
        return c.Saldo;
    TConversionMoneda inversa;
    const std::optional<TConversionMoneda> conv = Conversion(c);
    // Both directions are needed: `inversa` takes the balance into the payment's currency, `conv`
    // brings the rounded amount back to test it.
    if (!conv || !inversa.DesdeMoneda(c.TipoCambioDocumento, c.MultiplicaDocumento) ||
        !inversa.HaciaMoneda(c.TipoCambioPago, c.MultiplicaPago))
        return std::nullopt;
    TDinero importe = inversa.Convierte(c.Saldo).R2();
    // Rounded to cents it may take a cent more than is owed; a cent less never does.
    if (importe > UnCentavo && conv->Convierte(importe).R2() > c.Saldo.R2())
        importe -= UnCentavo;
    return importe;
}

QString TextoAplicado(const TCapturaPago& c, const QString& abreviacionDocumento) {
    if (!c.HayMoneda || c.MonedaPago == c.MonedaDocumento)
        return QString();
    const std::optional<TDinero> importe = LeeImporte(c.ImporteTexto);
    const std::optional<TConversionMoneda> conv = Conversion(c);
    // Tested before the amount, so a rate problem shows even while the amount is blank.
    if (!conv)
        return QStringLiteral("No es posible convertir el pago a la moneda del documento");
    if (!importe || !DentroDeTope(*importe))
        return QString();
    QString texto = QString::fromUtf8("Se aplicarán ") + conv->Convierte(*importe).R2().Moneda();
    if (!abreviacionDocumento.isEmpty())
        texto += QLatin1Char(' ') + abreviacionDocumento;
    return texto + QStringLiteral(" al documento");
}

} // namespace ReglasPagoCuenta
