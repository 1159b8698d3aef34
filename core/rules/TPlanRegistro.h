#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/data/TConexionBD.h"
#include "core/rules/TDocumentoIncierto.h"

// How the store of one record ended.
struct TRegistroGuardado {
    enum class Estado {
        Guardado, // stored now
        YaEstaba, // an earlier attempt with the same token had stored it: nothing was written now
        NoExiste, // a change of a record that is gone: nothing was written
        Rechazado // the server refused a statement: nothing was written
    };
    Estado estado = Estado::Rechazado;
    qint64 ID = 0;
    int Paso = -1;  // Rechazado: the refused step, as Agrega numbered it
    QString Codigo; // and the server's code ("SQLITE_CONSTRAINT_PRIMARYKEY", ...)
    QString Error;  // and its message
    bool Hecho() const { return estado == Estado::Guardado || estado == Estado::YaEstaba; }
    // The stored id; raises ErrorBD (Sentencia) with the server's message when the store was refused.
    qint64 Exige() const;
};

// The store of one catalogue or administration record (a unit, a customer, a profile with its rights, a
// new company with its catalogues) as one batch sent in one request, so the write lock is held only
// while the server runs it. The record's token goes first: its key refuses a second store of the same
// attempt, and it keeps the record's id, so every later step (the audit row, a profile's rights, a new
// company's catalogues) names the id as Id() instead of asking for it in a round trip of its own.
//
// The record's values are given once, by name; each step binds the names its text uses (a name no value
// was given for goes as null).
class TPlanRegistro {
public:
    // A new record. Its insert is followed by TomaId.
    static TPlanRegistro Alta(int empresaID, const QString& token, const TParametrosBD& valores);
    // A change of the record `id`: `existe` is a select that gives a row while the record is there; when
    // it gives none nothing runs and the store answers NoExiste. "Select 1" checks nothing.
    static TPlanRegistro Cambio(int empresaID, const QString& token, qint64 id, const QString& existe,
                                const TParametrosBD& valores);

    // A required step; answers its number. `propios`: values of this step only, over the record's.
    int Agrega(const QString& sql, const TParametrosBD& propios = {});
    // Right after the record's insert: the token keeps the new id, given by `expresion`.
    void TomaId(const QString& expresion = QStringLiteral("last_insert_rowid()"));
    // The audit row; its new value is `datoNuevo`, the record's id when that is empty.
    void Audita(int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                const QString& moduloSistema, const QString& datoAnterior = QString(),
                const QString& datoNuevo = QString());

    // The record's id as an expression a step's text can use once TomaId (or Cambio) has set it.
    static QString Id();
    // What the settling of a lost store calls a record.
    static TClaseDocumento Clase();

    // Sends the batch. A refused statement is answered, not raised; ErrorBD is raised as by
    // TConexionBD::EjecutaLote (ResultadoDesconocido when the answer never came: the same token is then
    // safe to send again).
    TRegistroGuardado Guarda(TConexionBD& conexion) const;
    const TLoteBD& Lote() const { return lote_; }

private:
    TPlanRegistro(int empresaID, const QString& token, const TParametrosBD& valores);
    TParametrosBD Enlaza(const QString& sql, const TParametrosBD& propios = {}) const;
    TLoteBD lote_;
    QHash<QString, QVariant> valores_; // by lower-case name, without the colon
    int token_ = -1, leido_ = -1;
};

// What a screen keeps between the attempts to store one record: the token, and the store whose answer
// was lost, which is settled before anything else, so a retry never stores the record twice.
class TGuardaRegistro {
public:
    struct TDesenlace {
        enum class Estado {
            Guardado,      // stored (now, or by the attempt whose answer was lost): under ID
            NoGuardado,    // `guarda` answered nothing: nothing was stored
            Rechazado,     // the server refused it: nothing was stored
            Incierto,      // the answer never came: it may be stored; the next attempt settles it first
            SigueIncierto, // a lost store could not be settled yet: nothing was tried
        };
        Estado estado = Estado::Rechazado;
        int ID = 0;
        bool Anterior = false; // Guardado: by the attempt whose answer was lost
        bool Difiere = false;  // Anterior: what was stored is not what the screen holds now
        QString Mensaje;       // what to tell the user, but for Guardado now and NoGuardado
        QString Error;         // Rechazado: the server's own message
    };

    // Settles a lost store first; otherwise runs `guarda` with the record's token. `guarda` answers the
    // stored id, or nothing when it stored nothing. `huella` stands for the values on screen: a lost
    // store found stored under other values answers Difiere, so the screen can store what it shows now.
    TDesenlace Guarda(TConexionBD* conexion, int empresaID,
                      const std::function<std::optional<int>(const QString& token)>& guarda,
                      const QString& huella = QString());
    // The settling alone (leaving the screen): Guardado (Anterior), NoGuardado, SigueIncierto, or
    // NoGuardado with an empty Mensaje when nothing was pending.
    TDesenlace Liquida(TConexionBD* conexion, const QString& huella = QString());
    bool Pendiente() const { return incierto_.Pendiente(); }
    // The lost store itself, for what every screen does when it is left.
    TLiquidacionDocumento& Incierto() { return incierto_; }

    static QString MensajeRechazo() {
        return QStringLiteral("Error al Registrar la transacción, Intente de nuevo");
    }
    static QString MensajeIncierto() {
        return QStringLiteral(
            "Error al Registrar la transacción. Verifique si se realizó antes de repetirla");
    }
    static QString MensajeAnterior() { return QStringLiteral("El registro anterior sí quedó registrado"); }

private:
    QString token_;
    TDocumentoIncierto<QString> incierto_; // with the huella of what was sent
};
