/*
 * Keeps the checkout table of a sale and turns what the cashier types into payments, change and,
 * at the end, a stored sale. The table is one vector of fixed, payment, summary and printer rows
 * addressed by position, so the payment methods have to be loaded before checkout is entered. Each
 * accepted amount is capped and then allocated to the total in row order, which sets the change
 * label and the covered flag. When the cashier finishes, the checks run over the same rows, the
 * rows and the cart are copied into a store request, and that request is saved. The ticket is
 * written or printed only after the save has succeeded.
 */
#include "sales/logic/CobroVenta.h"

#include <algorithm>
#include <limits>

#include "core/data/TConexionBD.h"
#include "core/rules/TMotorVenta.h"
#include "sales/logic/TAjustesVenta.h"
#include "sales/logic/TGuardaVenta.h"
#include "sales/logic/TicketVenta.h"
#include "sales/logic/VentaGuardada.h"
#include "tickets/TTicketEntorno.h"

namespace {
QString FormatoMoneda(TDinero valor) {
    return valor.Moneda();
}
} // namespace

// Has to stay in upper case: EsMonedero upper-cases a row's caption before looking for this text,
// and PoneMonedero writes it back as the start of the caption.
const QString TCobroVenta::Monedero = QStringLiteral("MONEDERO ELECTRONICO");

namespace {
TFilaCobro Fija(const QString& caption, int tag, bool visible, bool seleccionable, int categoria = 0) {
    TFilaCobro f;
    f.Caption = caption;
    f.Tag = tag;
    f.Visible = visible;
    f.Seleccionable = seleccionable;
    f.Categoria = categoria;
    return f;
}
} // namespace

TCobroVenta::TCobroVenta(int tagResumen) : tagResumen_(tagResumen) {
    // The order here must match the FilaFija enum, because the other methods reach these rows by
    // index. Tag is a separate number: the copies row sits at index 9 but carries Tag 11, and the
    // payment rows share Tag 5 with "Forma de Pago", told apart by Categoria.
    filas_ = {Fija(QStringLiteral("Días de Crédito"), 0, true, true),
              Fija(QStringLiteral("Moneda"), 1, false, false),
              Fija(QStringLiteral("Tipo de Cambio"), 2, false, false),
              Fija(QStringLiteral("Vendedor"), 3, false, false),
              Fija(QStringLiteral("Plantilla de Impresión"), 4, false, false),
              Fija(QStringLiteral("Forma de Pago"), 5, false, false),
              Fija(QStringLiteral("Método de Pago"), 6, false, false),
              Fija(QStringLiteral("Email"), 7, false, true),
              Fija(QStringLiteral("Observaciones"), 8, true, true),
              Fija(QStringLiteral("Número de Copias"), 11, true, true, 3)};
    filas_[FilaCopias].Description = QStringLiteral("1");
    filas_[FilaCopias].TagFloat = 1;
    const QStringList resumen = {QStringLiteral("Importe"), QStringLiteral("Descuento"),
                                 QStringLiteral("Subtotal"), QStringLiteral("IVA"), QStringLiteral("IEPS")};
    for (int i = 0; i < resumen.size(); ++i) {
        // The five summary tags run on from tagResumen_: 9 to 13 when it is 9, 13 to 17 when it is
        // 13.
        TFilaCobro f = Fija(resumen[i], tagResumen_ + i, true, false, 2);
        f.Description = FormatoMoneda(0);
        filas_.append(f);
    }
    // Must be appended last, since FilaImpresora takes the final row whatever the number of
    // payment rows. It stays hidden until FijaImpresoras receives at least one printer name.
    filas_.append(Fija(QStringLiteral("Impresora"), TagImpresora, false, false, 3));
}

void TCobroVenta::FijaImpresoras(const QStringList& nombres, const QString& destino) {
    TFilaCobro& f = filas_[FilaImpresora()];
    f.Visible = !nombres.isEmpty();
    f.Seleccionable = f.Visible;
    // Without printers the name is blanked as well as hidden, so Destino does not carry a printer
    // chosen earlier.
    f.Description = f.Visible ? destino : QString();
}

int TCobroVenta::Copias() const {
    // Integer division of the millionths drops the fraction: 2.9 copies is 2900000 / 1000000 = 2,
    // and 0.5 gives 0. Negative values also answer 0, and the cap at the largest int keeps the
    // cast from overflowing.
    const int64_t enteras = filas_[FilaCopias].TagFloat.Millonesimas() / TDinero(1).Millonesimas();
    return enteras > 0 ? int(std::min<int64_t>(enteras, std::numeric_limits<int>::max())) : 0;
}

void TCobroVenta::CargaFormasPago(const QVector<TMetodoPagoCobro>& metodos, int feMetodoIDDefault) {
    // Removes the rows of an earlier call while numeroPagos_ still holds their count, so loading
    // again replaces them instead of adding to them. The summary and printer rows shift with each
    // load, so their indexes must be asked for again afterwards.
    filas_.remove(PrimeraFilaPago, numeroPagos_);
    QVector<TMetodoPagoCobro> usadas;
    for (const auto& m : metodos)
        if (m.usaCuenta == 1)
            usadas.append(m);
    // Descending ClaveSAT; equal keys keep their reading order reversed, as inserting each at row 10 does.
    std::reverse(usadas.begin(), usadas.end());
    // Keys compare as text. Methods read as A "01", B "03", C "01" are reversed to C, B, A and
    // then sorted to B, C, A. Cash, with key "01", therefore comes after methods with higher keys,
    // and CalculamosCambio lets those pay first.
    std::stable_sort(usadas.begin(), usadas.end(), [](const TMetodoPagoCobro& a, const TMetodoPagoCobro& b) {
        return a.claveSAT > b.claveSAT;
    });
    QVector<TFilaCobro> pagos;
    for (const auto& m : usadas) {
        TFilaCobro f = Fija(m.descripcion, TagPago, true, true, 1);
        f.TagString = QString::number(m.ID);
        f.Description = FormatoMoneda(0);
        f.ClaveSAT = m.claveSAT;
        pagos.append(f);
    }
    for (int i = 0; i < pagos.size(); ++i)
        filas_.insert(PrimeraFilaPago + i, pagos[i]);
    // The payment loops and FilaResumen depend on this count, so it has to change together with
    // the rows.
    numeroPagos_ = pagos.size();
    // Holds a row index, not a method id. 0 can mean "none" because row 0 is the credit days and
    // never a payment.
    tipoPagoDefault_ = 0;
    for (int i = 0; i < numeroPagos_; ++i)
        if (filas_[PrimeraFilaPago + i].TagString == QString::number(feMetodoIDDefault))
            tipoPagoDefault_ = PrimeraFilaPago + i;
}

void TCobroVenta::MuestraMonedas(bool varias) {
    for (int f : {int(FilaMoneda), int(FilaTipoCambio)}) {
        filas_[f].Visible = varias;
        filas_[f].Seleccionable = varias;
    }
}

bool TCobroVenta::EsMonedero(int fila) const {
    // Looks for the text inside the caption rather than for equality, because PoneMonedero appends
    // the amount: "MONEDERO ELECTRONICO $50.00" must still be recognised as the wallet.
    return EsFilaPago(fila) && filas_[fila].Caption.toUpper().contains(Monedero);
}

bool TCobroVenta::EsEfectivo(int fila) const {
    return EsFilaPago(fila) && filas_[fila].ClaveSAT.trimmed() == QLatin1String("01");
}

// DataString holds the wallet's cap, not a payment. Callers that pass true must run PoneMonedero
// afterwards to write the cap again; those that pass false leave it in force.
void TCobroVenta::LimpiaPago(TFilaCobro& f, bool conDataString) {
    f.Description = FormatoMoneda(0);
    f.TagFloat = 0;
    f.DataValue = 0;
    if (conDataString)
        f.DataString.clear();
}

void TCobroVenta::PoneMonedero() {
    // The most the wallet pays is the points cut down to the cent: rounded, 3.456 points would pay 3.46,
    // more than the customer holds, and the store refuses a wallet payment beyond the points held.
    const int64_t centavo = UnCentavo.Millonesimas();
    // Integer division cuts to the cent: 3.456 points are 3456000 millionths, / 10000 = 345, *
    // 10000 = 3450000, which is 3.45.
    const TDinero pagable = TDinero::DeMillonesimas(tope_.Millonesimas() / centavo * centavo);
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i) {
        if (!EsMonedero(i))
            continue;
        TFilaCobro& f = filas_[i];
        if (pagable > 0) {
            // The caption is rebuilt from the constant each time, so repeated calls do not pile up
            // amounts. An empty DataString is how the other methods see that there are no points
            // to spend.
            f.Caption = Monedero + ' ' + FormatoMoneda(pagable);
            f.DataString = pagable.Literal();
        } else {
            f.Caption = Monedero;
            f.DataString.clear();
        }
    }
}

// Clears the amounts and the notice only; the change label and cubierto_ keep their values until
// CalculamosCambio runs.
void TCobroVenta::LimpiaPagos() {
    aviso_.clear();
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        LimpiaPago(filas_[i], false);
}

void TCobroVenta::FijaTopeMonedero(TDinero puntos) {
    // Negative points count as none. PoneMonedero must follow at once, because the loop below
    // compares against the cap it writes into DataString.
    tope_ = TDinero::Maximo(puntos, 0);
    PoneMonedero();
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i) {
        TFilaCobro& f = filas_[i];
        TDinero pagable;
        // If 100 was typed on the wallet for a total of 100 and the points turn out to be 40, the
        // row drops to 40 and the recalculation below shows 60 missing. With no cap text the row
        // goes to 0.
        if (EsMonedero(i) && (!Numero(f.DataString, pagable) || f.TagFloat > pagable)) {
            f.TagFloat = f.DataString.isEmpty() ? TDinero() : pagable;
            f.Description = FormatoMoneda(f.TagFloat);
        }
    }
    CalculamosCambio();
}

void TCobroVenta::Entra(const Entrada& e) {
    total_ = e.Total;
    tope_ = e.TopeMonedero;
    // The customer's credit days apply only when TipoPagoRemision is 0; any other value starts the
    // checkout at 0 days, which RevisaFinal treats as paid now.
    const int dias = e.TipoPagoRemision != 0 ? 0 : e.DiasCreditoCliente;
    filas_[FilaDias].Description = QString::number(dias);
    filas_[FilaDias].TagFloat = TDinero(dias);
    if (!e.Moneda.isEmpty())
        filas_[FilaMoneda].Description = e.Moneda;
    filas_[FilaTipoCambio].Description = FormatoMoneda(e.TipoCambio);
    filas_[FilaTipoCambio].TagFloat = e.TipoCambio;

    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        LimpiaPago(filas_[i], true);
    // Comes after the loop that cleared DataString and after tope_ was set; in another order the
    // wallet would lose its cap or show the previous customer's.
    PoneMonedero();
    aviso_.clear();
    etiquetaCambio_ = QStringLiteral("Cambio= $0.00");
    // The whole total goes on one row, so typed and applied amounts are equal and are written
    // directly without running the allocation.
    if (tipoPagoDefault_ > 0 && e.TipoPagoRemision == 1) {
        TFilaCobro& f = filas_[tipoPagoDefault_];
        f.Description = FormatoMoneda(total_);
        f.TagFloat = total_;
        f.DataValue = total_;
        cubierto_ = true;
    }

    // The rate only an administrator may change; the seller whoever may change it.
    if (filas_[FilaTipoCambio].Visible)
        filas_[FilaTipoCambio].Seleccionable = e.EsAdmin;
    filas_[FilaDias].Visible = true;
    const bool vendedor = e.EsAdmin || e.PermisoCambiarVendedor;
    filas_[FilaVendedor].Visible = vendedor;
    filas_[FilaVendedor].Seleccionable = vendedor;
    if (!e.Vendedor.isEmpty())
        filas_[FilaVendedor].Description = e.Vendedor;
    filas_[FilaFormaPago].Visible = false;
    filas_[FilaMetodoPago].Visible = false;
}

void TCobroVenta::FijaTotales(const TTotalesDocumento& t) {
    total_ = t.TotalDocumento;
    // The order follows the summary captions set in the constructor: "Importe" shows the subtotal
    // before the discount and "Subtotal" the net one. Payments already typed are not allocated
    // again here; that takes a call to CalculamosCambio.
    const TDinero valores[] = {t.SubtotalDocumento, t.DescuentoDocumento, t.SubtotalNeto(), t.IvaDocumento,
                               t.IepsDocumento};
    for (int i = 0; i < 5; ++i)
        filas_[FilaResumen(i)].Description = FormatoMoneda(valores[i]);
}

bool TCobroVenta::Numero(const QString& texto, TDinero& valor) {
    bool ok = false;
    // valor is overwritten even when the text is refused, so callers must test the answer before
    // using it.
    valor = TDinero::DeNumero(texto, &ok);
    return ok;
}

bool TCobroVenta::CambiaPlazo(const QString& texto) {
    TDinero v;
    // Decimals such as "1.5" pass here, while RevisaFinal accepts only a whole number of days.
    if (!Numero(texto, v) || v < 0)
        return false;
    filas_[FilaDias].Description = texto.trimmed();
    filas_[FilaDias].TagFloat = v;
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        LimpiaPago(filas_[i], true);
    PoneMonedero();
    aviso_.clear();
    etiquetaCambio_ = QStringLiteral("Cambio= $0.00");
    // With the payments just cleared, nothing is reported as missing until an amount is typed.
    cubierto_ = true;
    return true;
}

// Answers false only for a row that is not a payment or a text that is not a number ≥ 0. An amount
// refused for its size or lowered to a cap still answers true, and aviso_ carries the reason. The
// caps apply in sequence: with a total of 100, a card holding 70 and a wallet cap of 40, typing 50
// on the wallet becomes 40 and then 30.
bool TCobroVenta::TecleaImporte(int fila, const QString& texto) {
    TDinero v;
    if (!EsFilaPago(fila) || !Numero(texto, v) || v < 0)
        return false;
    aviso_.clear();
    if (!DentroDeTope(v)) {
        // Refused as typed: the row keeps what it had.
        aviso_ = MensajeTopeImporte();
        return true;
    }
    // Has to run before PorPagarSin, so that amounts about to be replaced do not reduce what this
    // row may take. With a total of 100 and 60 on another row, typing 100 here is taken in full.
    if (fila == PrimeraFilaPago)
        for (int i = PrimeraFilaPago + 1; i < PrimeraFilaPago + numeroPagos_; ++i)
            LimpiaPago(filas_[i], false);
    TFilaCobro& f = filas_[fila];
    if (EsMonedero(fila)) {
        TDinero tope;
        if (f.DataString.isEmpty() || !Numero(f.DataString, tope))
            tope = 0;
        if (v > tope) {
            v = tope;
            aviso_ = tope > 0
                         ? QStringLiteral("El monedero electrónico tiene %1: se toman %1").arg(tope.Moneda())
                         : QStringLiteral("El cliente no tiene puntos en el monedero electrónico");
        }
    }
    if (!EsEfectivo(fila)) {
        // Only cash gives change: what exceeds the rest of the total would be handed out as cash.
        const TDinero resta = PorPagarSin(fila);
        // Compares at two decimals, so an excess that rounds away, such as 30.004 against 30, is
        // neither lowered nor announced. A notice set here replaces the one from the wallet cap.
        if (v.R2() > resta) {
            v = resta;
            const QString metodo = EsMonedero(fila) ? Monedero : f.Caption;
            aviso_ = resta > 0 ? QStringLiteral("Sólo el efectivo da cambio: de %1 se toman %2, lo que falta "
                                                "por pagar")
                                     .arg(metodo, resta.Moneda())
                               : QStringLiteral("Sólo el efectivo da cambio: el total ya está cubierto y de "
                                                "%1 no se toma nada")
                                     .arg(metodo);
        }
    }
    f.Description = FormatoMoneda(v);
    f.TagFloat = v;
    CalculamosCambio();
    return true;
}

TDinero TCobroVenta::PorPagarSin(int fila) const {
    TDinero resta = total_.R2();
    // Cash is not subtracted, so a card can still be entered after cash was typed: with a total of
    // 100 and 100 in cash, a card may take up to 100, and the allocation then reduces what the
    // cash pays.
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        if (i != fila && !EsEfectivo(i))
            resta -= filas_[i].TagFloat.R2();
    return TDinero::Maximo(resta, 0);
}

// Works in two passes: the first splits the total over the rows in order, the second adds up what
// was received. For a total of 100 with 40 on a card and 100 in cash below it, the card pays 40
// and the cash 60; received is 40 + 100 = 140, so the change is 40.
void TCobroVenta::CalculamosCambio() {
    const TDinero T = total_.R2();
    TDinero A;
    bool covered = false;
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i) {
        TFilaCobro& f = filas_[i];
        const TDinero a = f.TagFloat.R2();
        if (a == 0) {
            f.Description = FormatoMoneda(0);
            f.DataValue = 0;
        } else if (covered) {
            // Earlier rows already pay the whole total: what was typed here is dropped.
            LimpiaPago(f, false);
        } else {
            // The row that reaches the total pays only the rest; the change comes out of it.
            f.DataValue = A + a <= T ? a : T - A;
            A += f.DataValue;
            covered = A >= T;
        }
    }
    TDinero S;
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        S += Entregado(i);
    // With a zero total or nothing received, only the label is reset and cubierto_ keeps its
    // value.
    if (total_ > 0 && S > 0) {
        const TDinero c = S.R2() - T;
        cubierto_ = c >= 0;
        etiquetaCambio_ =
            (cubierto_ ? QStringLiteral("Cambio=") : QStringLiteral("Falta=")) + ' ' + FormatoMoneda(c.Abs());
    } else {
        etiquetaCambio_ = QStringLiteral("Cambio= $0.00");
    }
}

TDinero TCobroVenta::Entregado(int fila) const {
    return EsEfectivo(fila) ? filas_[fila].TagFloat : filas_[fila].DataValue;
}

int TCobroVenta::Dias() const {
    bool ok = false;
    const int d = filas_[FilaDias].Description.trimmed().toInt(&ok);
    return ok ? d : 0;
}

QString ReglaCredito(TDinero total, TDinero limiteCredito, const TSaldoCliente& saldo) {
    if (saldo.BloquearCredito)
        return QStringLiteral("El cliente tiene el crédito bloqueado");
    // With a limit of 1000 and a balance of 400, 600 is available: a total of 600 passes and
    // 600.01 is refused. The message quotes this available amount.
    const TDinero disponible = limiteCredito - saldo.Saldo;
    if (total > disponible)
        return QStringLiteral("El límite de crédito es: ") + FormatoMoneda(disponible);
    return QString();
}

// The first check that fails decides the message. leeSaldo comes last, so the balance is not read
// for a sale that is refused earlier or paid now; an exception it raises passes to the caller.
QString TCobroVenta::RevisaFinal(const TRevisionCobro& r,
                                 const std::function<TSaldoCliente()>& leeSaldo) const {
    if (r.ClienteID <= 0)
        return QStringLiteral("Debe Seleccionar un Cliente por Default");
    if (!r.MonedaSeleccionada)
        return QStringLiteral("Debe Seleccionar una Moneda");
    if (r.TipoCambio.trimmed().isEmpty())
        return QStringLiteral("Debe Introducir un Tipo de Cambio");
    TDinero tasa;
    if (!Numero(r.TipoCambio, tasa))
        return QStringLiteral("'%1' no es un valor numérico válido").arg(r.TipoCambio.trimmed());
    if (tasa <= 0)
        return QStringLiteral("El Tipo de Cambio debe ser mayor o igual que cero");
    if (!r.RechazoTotales.isEmpty())
        return r.RechazoTotales;
    if (r.PlazoPago.trimmed().isEmpty())
        return QStringLiteral("Debe introducir los días de pago");
    bool ok = false;
    const int dias = r.PlazoPago.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("'%1' no es un valor entero válido").arg(r.PlazoPago.trimmed());
    // Less than one day means paid now, so the payments must cover the total. Cash counts as
    // handed over and other methods as applied, with both sums rounded to cents before they are
    // compared.
    if (dias < 1) {
        TDinero suma;
        for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
            if (filas_[i].TagFloat > 0)
                suma += Entregado(i);
        if (suma.R2() < total_.R2())
            return QStringLiteral("No se cubre el Total de la Remisión con la(s) forma(s) de pago");
        return QString();
    }
    // On credit what the payment rows hold is a down payment and plays no part here.
    return ReglaCredito(total_, r.LimiteCredito, leeSaldo ? leeSaldo() : TSaldoCliente());
}

QVector<TCobroVenta::Pago> TCobroVenta::Pagos() const {
    QVector<Pago> v;
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i) {
        const TFilaCobro& f = filas_[i];
        // Rows left at zero are included too, in table order.
        v.append({f.TagString.toInt(), f.Caption, f.TagFloat, f.DataValue});
    }
    return v;
}

TDinero TCobroVenta::MonederoAplicado() const {
    TDinero usado;
    // Takes the applied amount rather than the typed one, so only the points that really pay part
    // of the total are reported as used.
    for (int i = PrimeraFilaPago; i < PrimeraFilaPago + numeroPagos_; ++i)
        if (EsMonedero(i) && filas_[i].TagFloat > 0 && filas_[i].DataValue > 0)
            usado = filas_[i].DataValue;
    return usado;
}

TSaldoCliente LeeSaldoCliente(TConexionBD& conexion, int empresaID, int clienteID) {
    // The open balances in the base currency, summed as whole millionths so a balance at the limit
    // compares exactly.
    const QString sql =
        QStringLiteral(
            "select ifnull((select %1 from Remision A"
            " Left Join Monedas M On M.empresaID = A.empresaID and M.id = A.moneda"
            " where A.empresaID = :EmpresaID and A.cliente = :ClienteID and ifnull(A.cancelada, 0) = 0"
            " and ifnull(A.pagada, 0) = 0 and A.saldoPendiente > 0), 0) as SaldoPendiente,"
            " ifnull((select B.bloquearCredito from Clientes B where B.empresaID = :EmpresaID and "
            "B.Id = :ClienteID),"
            " 0) as BloquearCredito")
            .arg(TotalesDocumento::SumaMillonesimasSql(
                TotalesDocumento::ABaseSql("A.saldoPendiente", "A.tipoCambio", "M.multiplica")));
    // Each subquery is wrapped in ifnull, so a customer without open notes, or one not found,
    // reads as balance 0 and not blocked. The left join keeps a note whose currency row is absent.
    const TResultadoBD r = conexion.Ejecuta(sql, {{"EmpresaID", empresaID}, {"ClienteID", clienteID}});
    TSaldoCliente s;
    if (!r.Filas.isEmpty()) {
        // The sum arrives as whole millionths and is read as an integer, so no floating-point
        // rounding gets in.
        s.Saldo = TDinero::DeMillonesimas(r.Filas[0].value(0).toLongLong());
        s.BloquearCredito = r.Filas[0].value(1).toInt() == 1;
    }
    return s;
}

// Cobro and Motor must be set, as they are used without a null check. The credit days come from
// the checkout row, not from an editor's text.
TVentaPorGuardar ArmaVentaPorGuardar(const TDatosCierreVenta& d) {
    TVentaPorGuardar v;
    v.EmpresaID = d.EmpresaID;
    v.UsuarioID = d.UsuarioID;
    v.VendedorID = d.VendedorID;
    v.ClienteID = d.Cliente.ID;
    v.MonedaID = d.Motor->MonedaDocumento().ID;
    TDinero tasa;
    // The checks have passed, so the rate is a number above 0.
    v.TipoCambio = TCobroVenta::Numero(d.TipoCambio, tasa) ? tasa : d.Motor->MonedaDocumento().TipoCambio;
    v.DiasCredito = d.Cobro->Dias();
    v.Observaciones = d.Observaciones.trimmed();
    v.ManejoIVA = d.Motor->ManejoIVA;
    // Index 0 means that no default method is among the rows, and it is stored as method id 0.
    const int fila = d.Cobro->TipoPagoDefaultRemision();
    v.MetodoPagoDefault = fila > 0 ? d.Cobro->Fila(fila).TagString.toInt() : 0;
    for (const auto& p : d.Cobro->Pagos())
        v.Pagos.append({p.MetodoID, p.Caption, p.Importe, p.Aplicado});
    v.Renglones = d.Motor->Detalles().Renglones();
    v.Totales = d.Totales;
    // Filled by position, order id first and quote folio second. Both are 0 for a sale that came
    // from no stored document.
    v.Vinculo = {d.ComandaID, d.CotizacionFolio};
    v.Token = d.Token;
    return v;
}

TTicketImpresion ImpresionRemision(const TAjustesVenta* ajustes) {
    if (!ajustes)
        return {};
    return {ajustes->Impresion.imprimeLogotipoRemision, ajustes->Impresion.imprimeEmailRemision,
            ajustes->Impresion.adicionalRemision, ajustes->Impresion.pieRemision, false};
}

TResultadoCierre CierraVenta(const TDatosCierreVenta& d, TConexionBD& conexion) {
    TResultadoCierre r;
    TVentaGuardada g;
    // Only building and saving the sale sit inside the try, so a database error caught here is
    // never a ticket failure.
    try {
        g = TGuardaVenta::Guarda(conexion, ArmaVentaPorGuardar(d));
    } catch (const ErrorBD& e) {
        // Almacenada stays false for an uncertain result as well, so callers must look at Incierta
        // before they treat the sale as not stored.
        r.Incierta = e.ResultadoIncierto();
        r.Mensaje =
            r.Incierta
                ? QStringLiteral("No se recibió respuesta del servidor; la venta puede haberse registrado. "
                                 "Cuando el servidor responda se revisará antes de cualquier otra cosa: "
                                 "no se registrará dos veces")
                : QStringLiteral("Error al Registrar la transacción, Intente de nuevo");
        return r;
    }
    // A refusal arrives as a normal result, not as an exception. PuntosCliente is handed back so
    // the window can lower the wallet's cap through FijaTopeMonedero.
    if (!g.Rechazo.isEmpty()) {
        r.Mensaje = g.Rechazo;
        r.PuntosCliente = g.PuntosDisponibles;
        return r;
    }
    // From here on the sale exists. A later Mensaje concerns the ticket alone, so success must be
    // judged by Almacenada and not by an empty message.
    r.Almacenada = true;
    r.Folio = QString::number(g.Folio);
    if (d.Opcion != 200 && d.Opcion != 201)
        return r;
    // Without settings, quantities are given 3 decimals.
    r.Mensaje = VentaGuardada::EscribeTicket(conexion, d.EmpresaID, g.Folio,
                                             d.Ajustes ? d.Ajustes->DecimalesCantKioskoPV : 3,
                                             ImpresionRemision(d.Ajustes));
    // Printing needs the ticket that was just written, so it is skipped when writing it failed and
    // that first message is kept.
    if (r.Mensaje.isEmpty() && d.Opcion == 200)
        r.Mensaje = VentaGuardada::ImprimeTicket(g.Folio, d.Cobro->Destino());
    return r;
}
