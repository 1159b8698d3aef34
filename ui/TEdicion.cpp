/*
 * Sets up a large-type line edit whose limit, validator, keypad hint and starting text depend on
 * its kind, and passes Qt's editingFinished on as Confirmado. Programmatic writes go through
 * EscribeTexto, which also records the text SinCambio compares with.
 */
#include "ui/TEdicion.h"

#include <QRegularExpressionValidator>

TEdicion::TEdicion(const QString& nombre, Tipo tipo, QWidget* parent) : QLineEdit(parent), tipo_(tipo) {
    setObjectName(nombre);
    QFont f = font();
    f.setPointSize(20);
    setFont(f);
    switch (tipo) {
    case Texto:
        setMaxLength(255);
        break;
    case Decimal:
        // Up to six decimals, so that a stored retention (0.000000) can be edited as it was loaded.
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?\\d{0,12}(\\.\\d{0,6})?$")), this));
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        setText(QStringLiteral("0.00"));
        break;
    case Digitos:
        setMaxLength(10);
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,10}$")), this));
        setInputMethodHints(Qt::ImhDigitsOnly);
        setText(QStringLiteral("0"));
        break;
    case Entero:
        // The pattern also accepts an empty text or a lone "-", so the handler cannot count on a
        // number.
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,10}$")), this));
        setInputMethodHints(Qt::ImhDigitsOnly);
        setText(QStringLiteral("0"));
        break;
    }
    connect(this, &QLineEdit::editingFinished, this, &TEdicion::Confirmado);
}

void TEdicion::EscribeTexto(const QString& texto) {
    // setText emits textChanged before it returns, so Tag and abierto_ must be set first for slots
    // to see them.
    Tag = 1;
    abierto_ = texto;
    setText(texto);
    Tag = 0;
}
