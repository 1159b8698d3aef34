#pragma once
#include <QMap>
#include <QString>
#include <optional>

#include "core/rules/TDinero.h"
#include "core/rules/TTotalesDocumento.h"

class TCobroVenta;
class TMotorVenta;
struct TAjustesVenta;

// The term editors of the checkout that the sale window and the kiosk share: the document's currency and
// its rate, the seller and the copies of the receipt. It keeps what outlives one visit to the checkout
// (the rate typed for each currency, the chosen seller); the screens draw the lists and edits and hand
// over what was picked or typed.
class TEditoresCobro {
public:
    // The company's currencies at their selling rates; the signed-in user as the seller.
    void Carga(const TAjustesVenta& ajustes, int usuarioID);

    // The editor a checkout row opens, by the row's Tag (none for the summary rows).
    enum class Editor {
        Ninguno,
        Plazo,
        Moneda,
        TipoCambio,
        Vendedor,
        Importe,
        Email,
        Observaciones,
        Copias,
        Impresora
    };
    static Editor EditorDeFila(const TCobroVenta& cobro, int fila);

    // The index of the document's currency among the company's (-1 when none is selected).
    static int IndiceMoneda(const TAjustesVenta& ajustes, const TMotorVenta& motor);
    // A currency picked: the "Moneda" row, and the document's currency at the rate last typed for it (its
    // selling rate until one is). Answers that rate for the rate editor, whose commit follows; nothing for
    // a row that is no currency.
    std::optional<TDinero> EligeMoneda(TCobroVenta& cobro, TMotorVenta& motor, const TAjustesVenta& ajustes,
                                       int fila);

    // The company's default currency at the rate last typed for it (its selling rate until one is), as a
    // reset or a customer hand-back selects it again; none selected when the company has no default.
    TMonedaDocumento MonedaDefault(const TAjustesVenta& ajustes) const;

    enum class Tasa { Tomada, Ignorada, NoEsNumero, SinDerecho };
    // The rate typed: a number above 0 becomes the "Tipo de Cambio" row and the rate of the document's
    // currency, kept for that currency while the screen lives, and clears every payment. Zero or less is
    // ignored (the finishing checks refuse it); a text that is no number is refused with
    // MensajeConversion, and the totals keep the rate they had. A rate other than the document's, typed
    // by anyone but an administrator of the signed-in context, is refused (SinDerecho) the same way.
    Tasa TecleaTipoCambio(TCobroVenta& cobro, TMotorVenta& motor, const QString& texto);
    static QString MensajeConversion(const QString& texto);

    // A seller picked: the "Vendedor" row and the seller the sale is stored with. Refused (false) while
    // the row may not be changed: only an administrator, or anyone where the company allows it.
    bool EligeVendedor(TCobroVenta& cobro, const TAjustesVenta& ajustes, int fila);
    int FilaVendedor() const { return vendedor_; } // in the company's sellers; -1 none
    // The user the sale is stored with: the chosen seller, else the signed-in user.
    int VendedorID(const TAjustesVenta& ajustes) const;
    QString NombreVendedor(const TAjustesVenta& ajustes) const;

    // The copies typed: a whole number of 0 or more becomes the "Número de Copias" row and the device
    // setting "NumeroCopiasRemision" (saved; the number the row had already writes nothing). Answers the
    // number of copies; nothing when the text is refused ("2.5", a sign, past the largest whole number),
    // for the screen to say ValorEditor::MensajeEntero() unless the text is empty.
    static std::optional<int> TecleaCopias(TCobroVenta& cobro, const QString& texto);
    // The copies setting as stored: a text that is no whole number (written by an older version) is the
    // one copy a new device starts with, never 0 copies printed without a word.
    static int CopiasGuardadas(const QString& texto);

private:
    QMap<int, TDinero> tasas_;
    int vendedor_ = -1;
    int usuario_ = 0;
};
