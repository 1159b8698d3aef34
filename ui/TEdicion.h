#pragma once
#include <QLineEdit>

// A detail edit of a record view: text (up to 255 characters), an amount (decimal keypad), digits
// only (number keypad, up to 10 digits, leading zeros kept: a telephone number is digits, not a number)
// or a whole number (number keypad, up to 10 digits; a sign may be typed, for the handler to refuse).
// Tag is 1 while the program writes the text, so that the commit handler ignores that write.
class TEdicion : public QLineEdit {
    Q_OBJECT
public:
    enum Tipo { Texto, Decimal, Digitos, Entero };
    TEdicion(const QString& nombre, Tipo tipo, QWidget* parent = nullptr);

    int Tag = 0;
    Tipo TipoEdicion() const { return tipo_; }

    // Writes the text as the program (Tag 1 while writing). It is the text the editor was opened on.
    void EscribeTexto(const QString& texto);
    // The text is still the one the program wrote: confirming it is no change.
    bool SinCambio() const { return text().trimmed() == abierto_.trimmed(); }

signals:
    // Enter pressed, or the edit left with a changed text.
    void Confirmado();

private:
    Tipo tipo_;
    QString abierto_;
};
