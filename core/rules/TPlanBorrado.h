#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/data/TConexionBD.h"

// The delete of one record (a unit, a customer, a profile with its rights) as one batch sent in one
// request: the server runs it as its own transaction, so the checks that keep a record in use and the
// deletes see the same database, and a document stored on another device meanwhile either comes
// before the batch (and refuses the delete) or after it (and cannot name the record any more). Every
// delete carries every check as its condition; the same request reads which check held, so the user
// is told the refusal in its own words.
//
// Running it again deletes nothing more: a record already gone answers as deleted, so a delete whose
// answer was lost is safe to repeat as it is.
//
// The values are given once, by name; each statement binds the names its text uses.
class TPlanBorrado {
public:
    explicit TPlanBorrado(const TParametrosBD& valores);

    // A use that keeps the record: `existe` is a select that gives a row while the use holds; `motivo`
    // is what the user is told. Checks are told in the order they were added.
    void Impide(const QString& existe, const QString& motivo);
    // A delete; its text ends in its Where clause, which the checks are joined to.
    void Borra(const QString& sql);

    // The refusal of the first check that holds, with nothing deleted; the empty text once the deletes
    // ran (or when nothing was there to delete). Raises ErrorBD.
    QString Ejecuta(TConexionBD& conexion) const;
    // The same checks read alone, deleting nothing. Raises ErrorBD.
    QString Motivo(TConexionBD& conexion) const;

private:
    TParametrosBD Enlaza(const QString& sql) const;
    QString Lectura() const;
    QString Refusal(const TResultadoBD& lectura) const;
    QHash<QString, QVariant> valores_; // by lower-case name, without the colon
    QStringList existe_, motivos_, borra_;
};
