/*
 * Stores a record as a batch that opens with a row in TokensDocumentos, whose folio holds the
 * record's id. Alta or Cambio adds the token steps, the caller adds its own, and Guarda sends them
 * and sorts the answer into an Estado. TGuardaRegistro runs the store a screen hands it and keeps
 * the token between attempts: it is dropped once the record is known to be stored and kept after a
 * refusal or a lost answer, so a repeat carries the same token.
 */
#include "core/rules/TPlanRegistro.h"

#include "core/data/EnlaceParametros.h"
#include "core/rules/TTokenDocumento.h"

namespace {

const QString kTipo = QStringLiteral("Registro");
const QString kToken = QStringLiteral("empresaID = :tokenEmpresa and token = :token");

} // namespace

qint64 TRegistroGuardado::Exige() const {
    if (!Hecho())
        throw ErrorBD(ErrorBD::Sentencia,
                      Error.isEmpty() ? QStringLiteral("El registro no se pudo guardar") : Error);
    return ID;
}

TPlanRegistro::TPlanRegistro(int empresaID, const QString& token, const TParametrosBD& valores) {
    for (const auto& [nombre, valor] : valores)
        valores_.insert(ClaveParametro(nombre), valor);
    // Set after the caller's values, so these names always hold the plan's own. The keys are
    // written in lower case, as the map expects.
    valores_.insert(QStringLiteral("tokenempresa"), empresaID);
    valores_.insert(QStringLiteral("token"), token);
    valores_.insert(QStringLiteral("tokentipo"), kTipo);
}

TPlanRegistro TPlanRegistro::Alta(int empresaID, const QString& token, const TParametrosBD& valores) {
    TPlanRegistro p(empresaID, token, valores);
    // The folio starts at 0 and stays so until TomaId fills it.
    p.token_ =
        p.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) "
                                "Values (:tokenEmpresa, :token, :tokenTipo, 0)"));
    const QString lee = QStringLiteral("Select folio From TokensDocumentos Where ") + kToken;
    // Runs only when the token insert failed, to read the id an earlier attempt left under this
    // token. Guarda needs it to tell YaEstaba from a refusal.
    p.leido_ = p.lote_.AgregaSi(TCondicionLote::Fallido(p.token_), lee, p.Enlaza(lee));
    return p;
}

TPlanRegistro TPlanRegistro::Cambio(int empresaID, const QString& token, qint64 id, const QString& existe,
                                    const TParametrosBD& valores) {
    TPlanRegistro p(empresaID, token, valores);
    // The id is known beforehand and goes into the token's folio at once, so Id() works from the
    // first step and TomaId is not needed.
    p.valores_.insert(QStringLiteral("tokenid"), id);
    // A record that is gone leaves the token's company null: its NOT NULL refuses it, and nothing runs.
    p.token_ =
        p.Agrega(QStringLiteral("Insert Into TokensDocumentos (empresaID, token, tipoDocumento, folio) "
                                "Values ((Select :tokenEmpresa Where Exists (%1)), :token, :tokenTipo, "
                                ":tokenID)")
                     .arg(existe));
    const QString lee = QStringLiteral("Select folio From TokensDocumentos Where ") + kToken;
    p.leido_ = p.lote_.AgregaSi(TCondicionLote::Fallido(p.token_), lee, p.Enlaza(lee));
    return p;
}

TParametrosBD TPlanRegistro::Enlaza(const QString& sql, const TParametrosBD& propios) const {
    if (propios.isEmpty())
        return EnlazaParametros(sql, valores_);
    // A step's own values stand over the plan's of the same name.
    QHash<QString, QVariant> valores = valores_;
    for (const auto& [nombre, valor] : propios)
        valores.insert(ClaveParametro(nombre), valor);
    return EnlazaParametros(sql, valores);
}

// Binds the values at once. The token steps were added before, so a caller must use the number
// answered here instead of counting its own steps from 0.
int TPlanRegistro::Agrega(const QString& sql, const TParametrosBD& propios) {
    return lote_.Agrega(sql, Enlaza(sql, propios));
}

void TPlanRegistro::TomaId(const QString& expresion) {
    // last_insert_rowid() gives the row of the latest insert, so another insert between the
    // record's and this step would leave a wrong id in the token.
    Agrega(QStringLiteral("Update TokensDocumentos Set folio = %1 Where ").arg(expresion) + kToken);
}

// In parentheses so it can stand as a single value inside another statement. Its names are bound
// from the plan's own values.
QString TPlanRegistro::Id() {
    return QStringLiteral("(Select folio From TokensDocumentos Where ") + kToken + QLatin1Char(')');
}

void TPlanRegistro::Audita(int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                           const QString& moduloSistema, const QString& datoAnterior,
                           const QString& datoNuevo) {
    // With datoNuevo empty the text reads the id from the token, so in a new record this must come
    // after TomaId; earlier it would store 0.
    Agrega(QStringLiteral("Insert Into AuditoriasSistema (tipoAuditoria, usuarioID, empresaID, datoAnterior, "
                          "datoNuevo, comentarios, moduloSistema) Values (:auditoriaTipo, :auditoriaUsuario, "
                          ":tokenEmpresa, :auditoriaAnterior, %1, :auditoriaComentarios, :auditoriaModulo)")
               .arg(datoNuevo.isEmpty() ? QStringLiteral("Cast(%1 As Text)").arg(Id())
                                        : QStringLiteral(":auditoriaNuevo")),
           {{"auditoriaTipo", tipoAuditoria},
            {"auditoriaUsuario", usuarioID},
            {"auditoriaAnterior", datoAnterior},
            {"auditoriaNuevo", datoNuevo},
            {"auditoriaComentarios", comentarios},
            {"auditoriaModulo", moduloSistema}});
}

TClaseDocumento TPlanRegistro::Clase() {
    return {kTipo, QStringLiteral("el registro"), false};
}

TRegistroGuardado TPlanRegistro::Guarda(TConexionBD& conexion) const {
    // Works on a copy, so the plan stays as built and can be sent again without gathering extra
    // reads.
    TLoteBD lote = lote_;
    const QString lee = QStringLiteral("Select folio From TokensDocumentos Where ") + kToken;
    // Added last, when the folio already has its final value.
    const int id = lote.Agrega(lee, Enlaza(lee));
    const TResultadoLoteBD r = conexion.EjecutaLote(lote);
    TRegistroGuardado g;
    // Answers a null value when there is no row, which keeps a missing token apart from a folio of
    // 0.
    auto primero = [](const TResultadoPasoBD& p) {
        return p.Resultado.Filas.isEmpty() ? QVariant() : p.Resultado.Filas.first().value(0);
    };
    if (r.Completo) {
        g.estado = TRegistroGuardado::Estado::Guardado;
        g.ID = primero(r.Pasos[id]).toLongLong();
        return g;
    }
    const TResultadoPasoBD& t = r.Pasos[token_];
    // The token's company comes out null when the select in Cambio finds no record, so this code
    // on the token step means the record is gone.
    if (t.Fallido() && t.Codigo == QStringLiteral("SQLITE_CONSTRAINT_NOTNULL")) {
        g.estado = TRegistroGuardado::Estado::NoExiste;
        return g;
    }
    // A token refused while its row can be read was stored before. If the first attempt stored id
    // 57 and its answer was lost, the repeat fails on the token, reads 57 and answers YaEstaba
    // with that id.
    if (t.Fallido() && r.Pasos[leido_].Correcto() && !primero(r.Pasos[leido_]).isNull()) {
        g.estado = TRegistroGuardado::Estado::YaEstaba;
        g.ID = primero(r.Pasos[leido_]).toLongLong();
        return g;
    }
    // What is left is a refusal, the Estado a new result starts with. Paso stays negative if no
    // step is reported as failed, and the code and message stay empty.
    g.Paso = r.PrimerFallo();
    if (g.Paso >= 0) {
        g.Codigo = r.Pasos[g.Paso].Codigo;
        g.Error = r.Pasos[g.Paso].Error;
    }
    return g;
}

TGuardaRegistro::TDesenlace TGuardaRegistro::Liquida(TConexionBD* conexion, const QString& huella) {
    TDesenlace d;
    d.estado = TDesenlace::Estado::NoGuardado;
    if (!incierto_.Pendiente())
        return d;
    // Without a connection the lost store cannot be asked about, so it stays pending.
    if (!conexion) {
        d.estado = TDesenlace::Estado::SigueIncierto;
        d.Mensaje = TLiquidacionDocumento::MensajeSigueIncierta(TPlanRegistro::Clase());
        return d;
    }
    // Taken before the settling, while the lost store is still held, for the comparison below.
    const QString enviado = incierto_.Documento();
    const TDesenlaceIncierto l = incierto_.Liquida(*conexion);
    if (l.estado == TDesenlaceIncierto::Estado::SigueIncierta) {
        d.estado = TDesenlace::Estado::SigueIncierto;
        d.Mensaje = l.Mensaje;
        return d;
    }
    if (l.estado == TDesenlaceIncierto::Estado::Guardada) {
        token_.clear();
        d.estado = TDesenlace::Estado::Guardado;
        d.ID = int(l.Folio);
        d.Anterior = true;
        // Sent under one huella and now showing another, the screen gets Difiere true. An empty
        // huella compares nothing and gives false.
        d.Difiere = !huella.isEmpty() && huella != enviado;
        d.Mensaje = MensajeAnterior();
        return d;
    }
    // Not stored: the token is unused and stays for the next attempt.
    d.Mensaje = TLiquidacionDocumento::MensajeNoGuardada(TPlanRegistro::Clase());
    return d;
}

TGuardaRegistro::TDesenlace
TGuardaRegistro::Guarda(TConexionBD* conexion, int empresaID,
                        const std::function<std::optional<int>(const QString& token)>& guarda,
                        const QString& huella) {
    if (incierto_.Pendiente()) {
        // Settled alone first; only a store found not to be there goes on to be sent again.
        const TDesenlace l = Liquida(conexion, huella);
        if (l.estado != TDesenlace::Estado::NoGuardado)
            return l;
    }
    TDesenlace d;
    // A token left by a refused or unsettled attempt is used again; only a finished store makes
    // room for a new one.
    if (token_.isEmpty())
        token_ = TTokenDocumento::Genera();
    try {
        const std::optional<int> id = guarda(token_);
        if (!id) {
            d.estado = TDesenlace::Estado::NoGuardado;
            return d;
        }
        // Dropped so that the next record does not travel under this one's token, which would be
        // answered as already stored.
        token_.clear();
        d.estado = TDesenlace::Estado::Guardado;
        d.ID = *id;
    } catch (const ErrorBD& e) {
        if (e.ResultadoIncierto()) {
            // The token goes into the pending store and also stays in token_: if the settling
            // finds nothing stored, the next attempt sends the same one.
            incierto_.Registra(empresaID, TPlanRegistro::Clase(), token_, huella);
            d.estado = TDesenlace::Estado::Incierto;
            d.Mensaje = MensajeIncierto();
        } else {
            // The batch was refused, so the token stays for another try once the user has
            // corrected the values.
            d.estado = TDesenlace::Estado::Rechazado;
            d.Mensaje = MensajeRechazo();
            d.Error = e.mensaje();
        }
    }
    return d;
}
