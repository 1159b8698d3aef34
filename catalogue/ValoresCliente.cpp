/*
 * Turns the rows of the customer editor into the named parameters of a store. Small helpers cover
 * the three kinds of row: free text, a key kept in TagString, and a number typed as text. For all
 * three a blank row becomes an empty QVariant, which keeps "not given" apart from an empty text or
 * a zero.
 */
#include "catalogue/ValoresCliente.h"

#include <QLocale>

#include "catalogue/TClientesEditaF.h"
#include "core/data/TConexionBD.h"
#include "core/rules/Terceros.h"
#include "core/rules/Textos.h"
#include "ui/TVistaRegistro.h"

namespace {
struct TValores {
    TParametrosBD p;
    void SetParam(const QString& nombre, const QVariant& valor) { p.append({nombre, valor}); }
};
} // namespace

TParametrosBD ValoresCliente(const TVistaRegistro* v, bool guardado) {
    using F = TClientesEditaF;
    TValores valores;
    TValores* q = &valores;
    auto desc = [v](int fila) { return v->Fila(fila).Description.trimmed(); };
    // The cut comes after LimpiaTexto, so the width holds for the text as sent: with a width of
    // 10, a 12-character phone keeps its first 10.
    auto texto = [&](const char* param, int fila, int ancho) {
        const QString t = desc(fila);
        q->SetParam(param, t.isEmpty() ? QVariant() : QVariant(LimpiaTexto(t).left(ancho)));
    };
    // The value is the row's TagString, not the text the user sees. A blank text still wins, so a
    // key left behind in a cleared row is not stored.
    auto clave = [&](const char* param, int fila, bool entero) {
        const QString t = v->Fila(fila).TagString.trimmed();
        if (desc(fila).isEmpty() || t.isEmpty())
            q->SetParam(param, QVariant());
        else
            q->SetParam(param, entero ? QVariant(t.toInt()) : QVariant(t));
    };
    // The C locale reads the point as the decimal sign whatever the device's language, so 2.5
    // stays 2.5.
    auto numero = [&](const char* param, int fila, bool entero) {
        const QString t = desc(fila);
        if (t.isEmpty())
            q->SetParam(param, QVariant());
        else
            q->SetParam(param, entero ? QVariant(QLocale::c().toInt(t)) : QVariant(QLocale::c().toDouble(t)));
    };

    // The name skips the helper, so a blank one goes out as empty text and not as an empty
    // QVariant.
    q->SetParam("nombre", LimpiaTexto(desc(F::FilaNombre)).left(255));
    texto("calle", F::FilaCalle, 255);
    texto("numeroExterior", F::FilaNumeroExterior, 30);
    texto("numeroInterior", F::FilaNumeroInterior, 30);
    texto("refDomicilio", F::FilaReferencia, 255);
    texto("colonia", F::FilaColonia, 255);
    texto("municipio", F::FilaMunicipio, 255);
    texto("localidad", F::FilaLocalidad, 255);
    texto("cp", F::FilaCP, 50);
    clave("estado", F::FilaEstado, true);
    texto("pais", F::FilaPais, 70);
    texto("telefono", F::FilaTelefono, 10);
    texto("telefonoCelular", F::FilaCelular, 10);
    texto("email", F::FilaEmail, 255);
    texto("contacto", F::FilaContacto, 255);
    // The one parameter that depends on guardado.
    q->SetParam("EsHombre", Terceros::ValorEsHombre(desc(F::FilaEsHombre), guardado));
    numero("limiteCredito", F::FilaLimiteCredito, false);
    numero("diasCredito", F::FilaDiasCredito, true);
    clave("precioVenta", F::FilaPrecioVenta, true);
    texto("razonSocial", F::FilaRazonSocial, 255);
    texto("rfc", F::FilaRFC, 13);
    clave("feMetodoID", F::FilaMetodoPago, true);
    clave("feFormaID", F::FilaFormaPago, true);
    // This key and the regime stay text, since toInt would turn a key such as G03 into 0.
    clave("feUsoCFDI", F::FilaUsoCFDI, false);
    clave("FERegimenFiscal", F::FilaRegimen, false);
    numero("retencionISR", F::FilaRetencionISR, false);
    numero("retencionIVA", F::FilaRetencionIVA, false);
    return valores.p;
}
