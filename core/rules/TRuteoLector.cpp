/*
 * Decides what the barcode reader does with a decoded text, without touching a screen: the answer
 * is a TAccionLector for the caller to carry out. EligeAbridor picks the receiving screen, and
 * Rutea filters repeats and fills the action for it, asking EsCotizacion only for the point of
 * sale and the kiosk. No state is kept between calls, so the caller has to pass the last
 * UltimoCodigo back for repeats to be recognised.
 */
#include "core/rules/TRuteoLector.h"

#include <QRegularExpression>

const QString TRuteoLector::PrefijoCotizacion = QStringLiteral("QVCotizacion@");
const QString TRuteoLector::MarcaSalir = QStringLiteral("Salir");

TAbridorLector TRuteoLector::EligeAbridor(const QSet<TAbridorLector>& asignados) {
    // The order of this array is the priority: with both Compras and PuntoVenta set, PuntoVenta is
    // returned. A new opener has to be added here too, or it is never chosen.
    static const TAbridorLector orden[] = {
        TAbridorLector::EdicionProducto,    TAbridorLector::Productos,
        TAbridorLector::PuntoVenta,         TAbridorLector::KioskoVenta,
        TAbridorLector::VerificadorPrecios, TAbridorLector::Compras,
        TAbridorLector::Cotizacion,         TAbridorLector::Kits,
    };
    for (TAbridorLector a : orden)
        if (asignados.contains(a))
            return a;
    return TAbridorLector::Ninguno;
}

bool TRuteoLector::EsCotizacion(const QString& codigo, int* folio) {
    // The prefix may stand anywhere in the text, as in the code box; the folio is what follows the first "@".
    if (!codigo.contains(PrefijoCotizacion))
        return false;
    // The first "@" of the whole text counts, not the one in the prefix: "xQVCotizacion@125" gives
    // "125", but "a@QVCotizacion@125" leaves "QVCotizacion@125" and is refused below.
    const QString resto = codigo.mid(codigo.indexOf(QLatin1Char('@')) + 1);
    // toInt alone would accept a sign, as in "+12", so the digits are checked first.
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]+$"));
    if (!soloDigitos.match(resto).hasMatch())
        return false;
    bool ok = false;
    const int numero = resto.toInt(&ok);
    if (!ok) // more digits than a folio can hold
        return false;
    // The folio is written only on success, and a null pointer is allowed for callers that just
    // want the answer.
    if (folio)
        *folio = numero;
    return true;
}

TAccionLector TRuteoLector::Rutea(TAbridorLector abridor, const QString& texto, const QString& ultimoCodigo,
                                  bool continuo) {
    TAccionLector a;
    const QString codigo = texto.trimmed();
    // The comparison uses the trimmed text, so a repeat with extra blanks is still a repeat. The
    // action returned here has its defaults, with Ignorado true.
    if (codigo.isEmpty() || codigo == ultimoCodigo)
        return a;
    a.Ignorado = false;
    a.Codigo = codigo;
    a.TagFloat = continuo ? 1 : 0;

    switch (abridor) {
    case TAbridorLector::Ninguno:
        break;
    case TAbridorLector::EdicionProducto:
        a.Entrega = TAccionLector::CampoCodigoBarra;
        a.Cierra = true;
        break;
    case TAbridorLector::Productos:
        a.Entrega = TAccionLector::BusquedaProductos;
        a.Cierra = true;
        break;
    case TAbridorLector::PuntoVenta:
    case TAbridorLector::KioskoVenta:
        a.MuestraCodigoLeido = true;
        // A text that names the prefix but has no valid folio goes on to the else branch as a
        // product code, with Folio left at 0.
        if (EsCotizacion(codigo, &a.Folio)) {
            a.Entrega = TAccionLector::CargaCotizacion;
            a.TagFloat = 0;
            a.Cierra = true; // whatever the continuous state: the sale now holds the quotation
        } else {
            a.Entrega = TAccionLector::CargaProducto;
            a.Cierra = !continuo;
        }
        break;
    case TAbridorLector::VerificadorPrecios:
        a.MuestraCodigoLeido = true;
        a.Entrega = TAccionLector::CargaProducto;
        // The price checker closes after one code even when the reader runs continuously.
        a.Cierra = true;
        break;
    case TAbridorLector::Compras:
    case TAbridorLector::Cotizacion:
    case TAbridorLector::Kits:
        a.MuestraCodigoLeido = true;
        a.Entrega = TAccionLector::CargaProducto;
        a.Cierra = !continuo;
        break;
    }
    // On closing, the mark replaces the code, so the same article can be read again when the
    // reader is next opened. While it stays open, the code itself is kept and holding it before
    // the camera does not add it twice.
    a.UltimoCodigo = a.Cierra ? MarcaSalir : codigo;
    return a;
}
