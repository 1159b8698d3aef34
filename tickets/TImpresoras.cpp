/*
 * Keeps one process-wide printer interface and routes name queries and print jobs to it. Imprime
 * resolves the requested printer through Elige before handing the job over, so a name that is no
 * longer installed falls back to another.
 */
#include "tickets/TImpresoras.h"

namespace {
IImpresoras* instaladas_ = nullptr;
} // namespace

namespace Impresoras {

IImpresoras* Instala(IImpresoras* impresoras) {
    IImpresoras* antes = instaladas_;
    instaladas_ = impresoras;
    return antes;
}

IImpresoras* Instaladas() {
    return instaladas_;
}

QStringList Nombres() {
    return instaladas_ ? instaladas_->Nombres() : QStringList();
}

QString Elige(const QString& elegida) {
    const QStringList nombres = Nombres();
    // Also covers a null instaladas_, for which Nombres answers an empty list; past this check the
    // pointer can be used.
    if (nombres.isEmpty())
        return QString();
    if (!elegida.isEmpty() && nombres.contains(elegida))
        return elegida;
    const QString predeterminada = instaladas_->Predeterminada();
    if (!predeterminada.isEmpty() && nombres.contains(predeterminada))
        return predeterminada;
    return nombres.first();
}

QString Imprime(const QString& rutaPDF, const TDestinoImpresion& destino, const QString& trabajo) {
    const QString impresora = Elige(destino.Impresora);
    if (impresora.isEmpty() || destino.Copias <= 0)
        return QString();
    return instaladas_->ImprimePDF(rutaPDF, impresora, destino.Copias, trabajo);
}

} // namespace Impresoras
