#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// Text routines of the catalogue fields and list filters; no state, no database.

// The letters a to z, the vowels with an acute accent, ü and ñ upper-cased ("jalapeño" is "JALAPEÑO",
// "café" is "CAFÉ"); every other character as it is.
QString MayusculasTexto(const QString& texto);
// Text typed into catalogue fields as it is stored: upper-cased as MayusculasTexto does, the accented
// vowels as plain capitals ("María" is "MARIA"), ñ and ü kept as Ñ and Ü, a few marks removed, CR LF
// turned into a blank, ends trimmed.
QString LimpiaTexto(const QString& texto);
// A sign-in name as the user editor stores it and sign-in looks it up: blanks removed, then cleaned as
// every catalogue text ("caja 1" and "caja1" are "CAJA1").
QString LimpiaNombreUsuario(const QString& tecleado);
// Removes leading and trailing characters whose code is 32 or below (blanks and control characters).
QString RecortaExtremos(const QString& texto);
// First character upper-cased, the rest lower-cased, the same letters MayusculasTexto changes
// ("JALAPEÑO" is "Jalapeño", "CAFÉ DE OLLA" is "Café de olla").
QString CapitalizaTexto(const QString& texto);
// Search pattern of a list filter: "*leche* | *entera*", or the empty text for a blank search.
QString ArmaFiltroBusqueda(const QString& texto);
// The form in which every search compares texts, the typed one and the stored one alike: ASCII letters
// upper-cased, and the vowels with an acute accent or a diaeresis and the ñ, of either case, as plain
// capitals. Catalogue texts reach the tables in several spellings (the editor keeps accents, the Excel
// import keeps the cell as typed, older rows were cleaned), so "piña", "PIÑA" and "pina" must meet.
QString PliegaTexto(const QString& texto);
// The same folding as an SQL expression over a column (a program constant, never typed text), so a
// statement compares each stored text in the form PliegaTexto gives the typed one.
QString PliegaColumnaSQL(const QString& columna);
// The LIKE pattern of a search: the trimmed text folded, "\", "%" and "_" escaped by "\", inside "%"
// (for "Like ... Escape '\'" against PliegaColumnaSQL).
QString PatronPlegado(const QString& texto);
// Writes the whole array at the stream's current position.
void EscribeBytes(const QByteArray& bytes, QIODevice& flujo);
// The first n characters; the whole text when n reaches its length, the empty text when n <= 0.
QString CopiaIzquierda(const QString& texto, int n);
