#pragma once
#include <QRegularExpression>
#include <QString>
#include <QVector>

// The text filter of a list view. Each search adds one condition; a condition is a set of
// alternatives separated by " | " in which "*" stands for any run of characters (the form the search
// box's pattern builder gives: "*leche* | *entera*"). A row stays visible when it meets every condition
// added since the last clear, so a second search narrows the first instead of replacing it.
class TFiltroLista {
public:
    void Agrega(const QString& condicion);
    void Limpia() { condiciones_.clear(); }
    bool Activo() const { return !condiciones_.isEmpty(); }
    int Condiciones() const { return condiciones_.size(); }

    // Match of a row's text without regard to capitals or to the accents PliegaTexto folds (markup is
    // matched on what the user sees).
    bool Coincide(const QString& texto) const;

    // The visible text of a row written with the list's markup ("<b>", "<br>", "<font ...>").
    static QString TextoVisible(const QString& html);

private:
    QVector<QVector<QRegularExpression>> condiciones_;
};
