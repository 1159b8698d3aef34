#pragma once
#include <QString>
#include <QVariant>

// What the customer and the supplier editors share: their first rows, in the order both show them, and
// the checks of who the party is.
namespace Terceros {

// The name, the address and the first telephone; each editor's own rows follow FilasDomicilio.
enum FilaDomicilio {
    FilaNombre,
    FilaCalle,
    FilaNumeroExterior,
    FilaNumeroInterior,
    FilaReferencia,
    FilaColonia,
    FilaMunicipio,
    FilaLocalidad,
    FilaCP,
    FilaEstado,
    FilaPais,
    FilaTelefono,
    FilasDomicilio
};

// The first failing check of the name, the legal name and the RFC, in the order the user is told, or the
// empty text; quien names the party in the messages ("Cliente", "Proveedor"). Blanks around a value do
// not count.
QString ValidaIdentidad(const QString& nombre, const QString& razonSocial, const QString& rfc,
                        const QString& quien);

// The value "¿Es Hombre?" is stored with, from its row: 1 for "SÍ", 0 otherwise; a stored party whose
// answer was never given (`guardado`, the row empty) keeps NULL unless the user picks one.
QVariant ValorEsHombre(const QString& fila, bool guardado);

} // namespace Terceros
