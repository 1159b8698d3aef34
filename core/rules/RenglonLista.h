#pragma once
#include <QString>

// The markup of a catalogue list row, written in one place so that every value is escaped: a name
// typed by a user is always shown as text, never read as markup.
namespace RenglonLista {

// "<b>titulo<br><font color=\"#1E90FF\">detalle</font></b>", both values escaped.
QString Texto(const QString& titulo, const QString& detalle);

} // namespace RenglonLista
