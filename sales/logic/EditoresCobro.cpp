/*
 * Applies what is picked or typed on the checkout rows to the TCobroVenta rows and, for currency
 * and rate, to the document's currency in TMotorVenta. Carga sets the starting state: a rate for
 * each currency in tasas_, the user in usuario_ and a position in the seller list in vendedor_.
 * EligeMoneda reads a rate from tasas_ and TecleaTipoCambio writes an accepted one back, so a
 * currency picked again returns with its last rate. Lists are passed in on each call and never
 * kept, so positions are checked against the list at hand.
 */
#include "sales/logic/EditoresCobro.h"

#include "core/rules/TMotorVenta.h"
#include "core/rules/ValorEditor.h"
#include "core/session/TContextoSesion.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TAjustesVenta.h"

void TEditoresCobro::Carga(const TAjustesVenta& ajustes, int usuarioID) {
    // Emptying first also drops typed rates and currencies that the new settings no longer list.
    tasas_.clear();
    for (const TMoneda& m : ajustes.Monedas)
        tasas_[m.ID] = m.tipoCambioVenta;
    usuario_ = usuarioID;
    // Stays -1 when the user is not among the sellers; VendedorID then answers usuario_ and
    // NombreVendedor an empty text.
    vendedor_ = -1;
    for (int i = 0; i < ajustes.Vendedores.size(); ++i)
        if (ajustes.Vendedores[i].UsuarioID == usuarioID)
            vendedor_ = i;
}

TEditoresCobro::Editor TEditoresCobro::EditorDeFila(const TCobroVenta& cobro, int fila) {
    if (fila < 0 || fila >= cobro.NumeroFilas())
        return Editor::Ninguno;
    switch (cobro.Fila(fila).Tag) {
    case 0:
        return Editor::Plazo;
    case 1:
        return Editor::Moneda;
    case 2:
        return Editor::TipoCambio;
    case 3:
        return Editor::Vendedor;
    case TCobroVenta::TagPago:
        // The tag alone does not open the amount editor: the row must also pass EsFilaPago.
        return cobro.EsFilaPago(fila) ? Editor::Importe : Editor::Ninguno;
    case 7:
        return Editor::Email;
    case 8:
        return Editor::Observaciones;
    case 11:
        return Editor::Copias;
    case TCobroVenta::TagImpresora:
        return fila == cobro.FilaImpresora() ? Editor::Impresora : Editor::Ninguno;
    default:
        return Editor::Ninguno;
    }
}

int TEditoresCobro::IndiceMoneda(const TAjustesVenta& ajustes, const TMotorVenta& motor) {
    const TMonedaDocumento& m = motor.MonedaDocumento();
    if (!m.Seleccionada)
        return -1;
    // A selected currency whose ID is not in this list also ends in -1, so callers cannot take -1
    // to mean only that none is selected.
    for (int i = 0; i < ajustes.Monedas.size(); ++i)
        if (ajustes.Monedas[i].ID == m.ID)
            return i;
    return -1;
}

// Writes the currency row and the document but neither the rate row nor the payments. Those change
// when the returned rate goes through TecleaTipoCambio, which accepts it from any user because it
// already equals the document's rate.
std::optional<TDinero> TEditoresCobro::EligeMoneda(TCobroVenta& cobro, TMotorVenta& motor,
                                                   const TAjustesVenta& ajustes, int fila) {
    if (fila < 0 || fila >= ajustes.Monedas.size())
        return std::nullopt;
    const TMoneda& m = ajustes.Monedas[fila];
    cobro.FijaDescripcion(TCobroVenta::FilaMoneda, m.descripcion);
    // For a currency with a selling rate of 18.50 and a typed rate of 19.00, this gives 19.00;
    // 18.50 is used only if tasas_ has no entry for the ID.
    const TDinero tasa = tasas_.value(m.ID, m.tipoCambioVenta);
    motor.FijaMonedaDocumento({true, m.ID, m.multiplica, tasa});
    return tasa;
}

TMonedaDocumento TEditoresCobro::MonedaDefault(const TAjustesVenta& ajustes) const {
    TMonedaDocumento d;
    if (const TMoneda* m = ajustes.MonedaDefault())
        d = {true, m->ID, m->multiplica, tasas_.value(m->ID, m->tipoCambioVenta)};
    return d;
}

// All refusals return before the first write, so a rejected text leaves the rows, the document,
// tasas_ and the payments as they were.
TEditoresCobro::Tasa TEditoresCobro::TecleaTipoCambio(TCobroVenta& cobro, TMotorVenta& motor,
                                                      const QString& texto) {
    if (texto.trimmed().isEmpty())
        return Tasa::Ignorada;
    TDinero tasa;
    if (!TCobroVenta::Numero(texto, tasa))
        return Tasa::NoEsNumero;
    // Tested before the rights, so a zero or negative rate gives Ignorada for every user, not
    // SinDerecho.
    if (tasa <= 0)
        return Tasa::Ignorada;
    // Only an administrator sets the rate; the rate a picked currency brings is the document's already.
    const TContextoSesion* s = Sesion();
    // Without a session nobody counts as administrator, and only the rate the document already has
    // gets through.
    if (tasa != motor.MonedaDocumento().TipoCambio && !(s && s->EsAdmin == 1))
        return Tasa::SinDerecho;
    cobro.FijaDescripcion(TCobroVenta::FilaTipoCambio, tasa.Moneda());
    cobro.FijaTagFloat(TCobroVenta::FilaTipoCambio, tasa);
    // Works on a copy of the whole record so that the currency's ID, its multiplica and
    // Seleccionada survive the change of rate.
    TMonedaDocumento m = motor.MonedaDocumento();
    m.TipoCambio = tasa;
    motor.FijaMonedaDocumento(m);
    // With no currency selected there is no ID to file the rate under, so it reaches the document
    // only.
    if (m.Seleccionada)
        tasas_[m.ID] = tasa;
    // Runs even when the rate equals the document's, as happens right after EligeMoneda, where the
    // currency may have changed under the payments.
    cobro.LimpiaPagos();
    return Tasa::Tomada;
}

QString TEditoresCobro::MensajeConversion(const QString& texto) {
    return QStringLiteral("'%1' no es un Tipo de Cambio válido").arg(texto.trimmed());
}

bool TEditoresCobro::EligeVendedor(TCobroVenta& cobro, const TAjustesVenta& ajustes, int fila) {
    if (fila < 0 || fila >= ajustes.Vendedores.size() || !cobro.Fila(TCobroVenta::FilaVendedor).Seleccionable)
        return false;
    vendedor_ = fila;
    cobro.FijaDescripcion(TCobroVenta::FilaVendedor, ajustes.Vendedores[fila].Nombre);
    return true;
}

int TEditoresCobro::VendedorID(const TAjustesVenta& ajustes) const {
    // The position is only meaningful in a list ordered like the one it was chosen from; one that
    // has become too short falls back to usuario_.
    return vendedor_ >= 0 && vendedor_ < ajustes.Vendedores.size() ? ajustes.Vendedores[vendedor_].UsuarioID
                                                                   : usuario_;
}

QString TEditoresCobro::NombreVendedor(const TAjustesVenta& ajustes) const {
    return vendedor_ >= 0 && vendedor_ < ajustes.Vendedores.size() ? ajustes.Vendedores[vendedor_].Nombre
                                                                   : QString();
}

std::optional<int> TEditoresCobro::TecleaCopias(TCobroVenta& cobro, const QString& texto) {
    // A whole number, as the next window reads the setting back: "2.5" would come back as 0 copies.
    const std::optional<int> n = ValorEditor::Entero(texto);
    if (!n)
        return std::nullopt;
    const TDinero v(*n);
    // Leaves before the session is touched, so retyping the same number does not save the
    // preferences again.
    if (cobro.Fila(TCobroVenta::FilaCopias).TagFloat == v)
        return n; // the number the row had: nothing to write
    cobro.FijaDescripcion(TCobroVenta::FilaCopias, QString::number(*n));
    cobro.FijaTagFloat(TCobroVenta::FilaCopias, v);
    // Without a session the row still takes the number, but the setting is not stored.
    if (TContextoSesion* s = Sesion()) {
        s->EscribeTexto(QStringLiteral("NumeroCopiasRemision"), QString::number(*n));
        s->GuardaPreferencias();
    }
    return n;
}

int TEditoresCobro::CopiasGuardadas(const QString& texto) {
    return ValorEditor::Entero(texto).value_or(1);
}
