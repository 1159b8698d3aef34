#pragma once
#include <QString>
#include <QVector>
#include <functional>
#include <type_traits>
#include <utility>

class TConexionBD;

// What a document is called where the user is told how its lost store ended: "la comanda", "el gasto".
struct TClaseDocumento {
    QString Tipo;         // the token's document kind (TTokenDocumento::Tipo)
    QString Nombre;       // with its article, in lower case: "la cotización"
    bool Femenino = true; // "registrada" or "registrado"
};

// How settling a document whose store got no answer ended.
struct TDesenlaceIncierto {
    enum class Estado {
        Ninguna,       // nothing was pending
        Guardada,      // the server holds it, under Folio
        NoGuardada,    // it is not stored and no longer can be: the same token may store a document again
        SigueIncierta, // the server still does not answer: nothing else may be done with it yet
    };
    Estado estado = Estado::Ninguna;
    qint64 Folio = 0;
    QString Mensaje; // what to tell the user (Guardada and SigueIncierta)
};

// A document whose store got no answer (ErrorBD::ResultadoDesconocido): the server may or may not hold
// it. The screen keeps it here, as it was sent, until the token tells which; meanwhile the screen does
// nothing else with it, so a changed document is never printed or reported under the stored folio.
// The token goes with this document only: a reset, a reload or another table takes a new one for the
// screen, and this one is still settled before the next store.
class TLiquidacionDocumento {
public:
    bool Pendiente() const { return pendiente_; }
    const QString& Token() const { return token_; }
    const TClaseDocumento& Clase() const { return clase_; }
    void Olvida() { pendiente_ = false; }

    // Looks the token up. Once settled (any state but SigueIncierta) nothing is pending any more.
    TDesenlaceIncierto Liquida(TConexionBD& conexion);
    // The same look-up, leaving the document pending whatever it finds: what leaving a screen asks
    // first, so the screen's own settling runs only once the server answers.
    TDesenlaceIncierto Consulta(TConexionBD& conexion) const;

    // The start every screen's settling shares: the token looked up over the screen's connection (none:
    // nothing is looked up) and, while the server still does not answer, its message handed to `avisa`.
    // The screen goes on unless the answer is still unknown, and tells a Guardada document first.
    TDesenlaceIncierto Liquida(TConexionBD* conexion, const std::function<void(const QString&)>& avisa);

    // "La comanda anterior sí quedó registrada con el folio 12".
    static QString MensajeGuardada(const TClaseDocumento& clase, qint64 folio);
    static QString MensajeSigueIncierta(const TClaseDocumento& clase);
    // "La comanda anterior no quedó registrada": told when leaving, so the user knows to do it again.
    static QString MensajeNoGuardada(const TClaseDocumento& clase);
    // Asked before a screen lets go of a document the server still cannot tell about.
    static QString PreguntaSalida(const TClaseDocumento& clase);

    // The lines of `actuales` beyond those of `guardadas`: a line equal to a stored one (as `iguales`
    // tells) keeps only the quantity it exceeds it by. What a user added after a store whose answer was
    // lost, which becomes a new document.
    template <class L, class Iguales>
    static QVector<L> Excedente(const QVector<L>& guardadas, const QVector<L>& actuales, Iguales iguales) {
        using Cantidad = std::decay_t<decltype(std::declval<L>().Cantidad)>;
        QVector<Cantidad> restante;
        for (const L& g : guardadas)
            restante.append(g.Cantidad);
        QVector<L> nuevas;
        for (L a : actuales) {
            for (int i = 0; i < guardadas.size() && Cantidad() < a.Cantidad; ++i) {
                if (!(Cantidad() < restante[i]) || !iguales(guardadas[i], a))
                    continue;
                const Cantidad usado = restante[i] < a.Cantidad ? restante[i] : a.Cantidad;
                restante[i] -= usado;
                a.Cantidad -= usado;
            }
            if (Cantidad() < a.Cantidad)
                nuevas.append(a);
        }
        return nuevas;
    }

protected:
    void Marca(int empresaID, const TClaseDocumento& clase, const QString& token);

private:
    bool pendiente_ = false;
    int empresaID_ = 0;
    TClaseDocumento clase_;
    QString token_;
};

// The pending document itself, as it was sent with its token.
template <class T> class TDocumentoIncierto : public TLiquidacionDocumento {
public:
    void Registra(int empresaID, const TClaseDocumento& clase, const QString& token, const T& documento) {
        documento_ = documento;
        Marca(empresaID, clase, token);
    }
    const T& Documento() const { return documento_; }

private:
    T documento_{};
};
