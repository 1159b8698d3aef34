/*
 * Checks the supplier editor's rows and turns them into the parameters of an insert or update.
 * Both functions read the rows by the positions of the Fila enum through Valor, so a row is
 * trimmed the same way when it is checked and when it is bound. Valores does not repeat the
 * checks; Valida has to be called first.
 */
#include "purchasing/logic/EdicionProveedor.h"

#include "core/rules/TDinero.h"
#include "core/rules/Textos.h"

namespace EdicionProveedor {

namespace {
// A list shorter than the enum reads as empty rows instead of failing.
QString Valor(const QStringList& filas, int i) {
    return i < filas.size() ? filas[i].trimmed() : QString();
}
} // namespace

QString Valida(const QStringList& filas) {
    const QString identidad = ValidaIdentidad(Valor(filas, FilaNombre), Valor(filas, FilaRazonSocial),
                                              Valor(filas, FilaRFC), QStringLiteral("Proveedor"));
    if (!identidad.isEmpty())
        return identidad;
    if (Valor(filas, FilaEstado).isEmpty())
        return QStringLiteral("No especificó el Estado de la República del Proveedor");
    return QString();
}

TParametrosBD Valores(const QStringList& filas, const QString& estadoID, bool guardado) {
    TParametrosBD p;
    // Cleaning comes before the cut, so the width limits the text that is really bound.
    auto texto = [&](const char* param, int fila, int ancho) {
        const QString t = Valor(filas, fila);
        p.append(
            {QString::fromLatin1(param), t.isEmpty() ? QVariant() : QVariant(LimpiaTexto(t).left(ancho))});
    };
    // Unlike the rows below, the name is bound as text even when empty, never as NULL.
    p.append({QStringLiteral("nombre"), LimpiaTexto(Valor(filas, FilaNombre)).left(255)});
    texto("calle", FilaCalle, 255);
    texto("numeroExterior", FilaNumeroExterior, 30);
    texto("numeroInterior", FilaNumeroInterior, 30);
    texto("refDomicilio", FilaReferencia, 255);
    texto("colonia", FilaColonia, 255);
    texto("municipio", FilaMunicipio, 255);
    texto("localidad", FilaLocalidad, 255);
    texto("cp", FilaCP, 50);
    const QString estado = estadoID.trimmed();
    // Both are needed: a cleared row binds NULL even if an id is still held, and a row with text
    // but no id does too.
    p.append({QStringLiteral("estado"), Valor(filas, FilaEstado).isEmpty() || estado.isEmpty()
                                            ? QVariant()
                                            : QVariant(estado.toInt())});
    p.append({QStringLiteral("pais"), LimpiaTexto(QStringLiteral("MÉXICO"))});
    texto("telefono", FilaTelefono, 10);
    texto("email", FilaEmail, 255);
    texto("contacto", FilaContacto, 255);
    p.append({QStringLiteral("EsHombre"), Terceros::ValorEsHombre(Valor(filas, FilaEsHombre), guardado)});
    const QString limite = Valor(filas, FilaLimiteCredito);
    // An empty limit binds zero, not NULL.
    p.append({QStringLiteral("limiteCredito"),
              limite.isEmpty() ? TDinero().AVariant() : TDinero::DeTexto(limite).AVariant()});
    texto("razonSocial", FilaRazonSocial, 255);
    texto("rfc", FilaRFC, 13);
    return p;
}

} // namespace EdicionProveedor
