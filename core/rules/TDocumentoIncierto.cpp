/*
 * Finds out what became of a document whose store got no answer, by looking up the folio stored
 * under its token. Marca leaves the document pending, Consulta asks without changing that, and
 * Liquida asks through Consulta and ends the wait once the answer is known. The texts for the user
 * take their article and gender from the document's class.
 */
#include "core/rules/TDocumentoIncierto.h"

#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TTokenDocumento.h"

namespace {

QString Mayuscula(QString t) {
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QString Registrada(const TClaseDocumento& clase) {
    return clase.Femenino ? QStringLiteral("registrada") : QStringLiteral("registrado");
}

} // namespace

void TLiquidacionDocumento::Marca(int empresaID, const TClaseDocumento& clase, const QString& token) {
    empresaID_ = empresaID;
    clase_ = clase;
    token_ = token;
    pendiente_ = true;
}

QString TLiquidacionDocumento::MensajeGuardada(const TClaseDocumento& clase, qint64 folio) {
    return QStringLiteral("%1 anterior sí quedó %2 con el folio %3")
        .arg(Mayuscula(clase.Nombre), Registrada(clase))
        .arg(folio);
}

QString TLiquidacionDocumento::MensajeSigueIncierta(const TClaseDocumento& clase) {
    return QStringLiteral("El servidor aún no responde: no se sabe si %1 anterior quedó %2. Intente de "
                          "nuevo cuando responda; no se registrará dos veces")
        .arg(clase.Nombre, Registrada(clase));
}

QString TLiquidacionDocumento::MensajeNoGuardada(const TClaseDocumento& clase) {
    return QStringLiteral("%1 anterior no quedó %2").arg(Mayuscula(clase.Nombre), Registrada(clase));
}

QString TLiquidacionDocumento::PreguntaSalida(const TClaseDocumento& clase) {
    return QStringLiteral("El servidor aún no responde: no se sabe si %1 anterior quedó %2. Si sale, "
                          "verifique si se realizó antes de repetirla. ¿Aún así desea salir?")
        .arg(clase.Nombre, Registrada(clase));
}

TDesenlaceIncierto TLiquidacionDocumento::Liquida(TConexionBD& c) {
    const TDesenlaceIncierto d = Consulta(c);
    if (d.estado != TDesenlaceIncierto::Estado::SigueIncierta)
        pendiente_ = false;
    return d;
}

TDesenlaceIncierto TLiquidacionDocumento::Consulta(TConexionBD& c) const {
    TDesenlaceIncierto d;
    if (!pendiente_)
        return d;
    std::optional<qint64> folio;
    try {
        // Any database error counts as unknown, because a failed look-up says nothing about
        // whether the document was stored.
        folio = TTokenDocumento(empresaID_, clase_.Tipo, token_).BuscaFolio(c);
    } catch (const ErrorBD&) {
        d.estado = TDesenlaceIncierto::Estado::SigueIncierta;
        d.Mensaje = MensajeSigueIncierta(clase_);
        return d;
    }
    // Mensaje stays empty here; a caller that wants to tell the user takes MensajeNoGuardada.
    if (!folio) {
        d.estado = TDesenlaceIncierto::Estado::NoGuardada;
        return d;
    }
    d.estado = TDesenlaceIncierto::Estado::Guardada;
    d.Folio = *folio;
    d.Mensaje = MensajeGuardada(clase_, *folio);
    return d;
}

TDesenlaceIncierto TLiquidacionDocumento::Liquida(TConexionBD* conexion,
                                                  const std::function<void(const QString&)>& avisa) {
    // Returns Ninguna although a document may still be pending, and leaves its mark as it was.
    if (!conexion)
        return TDesenlaceIncierto();
    const TDesenlaceIncierto d = Liquida(*conexion);
    // Only the unknown outcome is announced here; for Guardada the caller has to show Mensaje
    // itself.
    if (d.estado == TDesenlaceIncierto::Estado::SigueIncierta && avisa)
        avisa(d.Mensaje);
    return d;
}
