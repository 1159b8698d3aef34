#include "core/rules/Textos.h"

#include <QIODevice>

namespace {

bool EsAsciiMinuscula(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}
bool EsAsciiMayuscula(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The folding of every search, as pairs: each character on the left reads as the capital on the right.
struct Pliegue {
    const char16_t* de;
    char a;
};
// The letters whose case the catalogue texts change: the ASCII ones, the five vowels with an acute accent,
// ü and ñ. Pairs at the same position are one letter's lower and upper case.
const QString& MinusculasEspanol() {
    static const QString s = QStringLiteral("áéíóúüñ");
    return s;
}
const QString& MayusculasEspanol() {
    static const QString s = QStringLiteral("ÁÉÍÓÚÜÑ");
    return s;
}

QChar Mayuscula(QChar c) {
    if (EsAsciiMinuscula(c))
        return QChar(c.unicode() - 'a' + 'A');
    const int i = MinusculasEspanol().indexOf(c);
    return i >= 0 ? MayusculasEspanol().at(i) : c;
}
QChar Minuscula(QChar c) {
    if (EsAsciiMayuscula(c))
        return QChar(c.unicode() - 'A' + 'a');
    const int i = MayusculasEspanol().indexOf(c);
    return i >= 0 ? MinusculasEspanol().at(i) : c;
}

const Pliegue kPliegues[] = {{u"áÁ", 'A'}, {u"éÉ", 'E'},   {u"íÍ", 'I'},
                             {u"óÓ", 'O'}, {u"úÚüÜ", 'U'}, {u"ñÑ", 'N'}};

} // namespace

QString RecortaExtremos(const QString& texto) {
    int inicio = 0;
    int fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 32)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString MayusculasTexto(const QString& texto) {
    QString t = texto;
    for (QChar& c : t)
        c = Mayuscula(c);
    return t;
}

QString LimpiaTexto(const QString& texto) {
    // Upper case first, so "café" and "CAFÉ" both end as "CAFE"; ñ and ü keep their marks as capitals.
    QString t = MayusculasTexto(texto);
    static const QString acentos = QStringLiteral("ÁÉÍÓÚ");
    static const QString vocales = QStringLiteral("AEIOU");
    for (int i = 0; i < acentos.size(); ++i)
        t.replace(acentos.at(i), vocales.at(i));
    static const QString quitados = QStringLiteral("`|°¬^¨´~");
    for (QChar c : quitados)
        t.remove(c);
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return RecortaExtremos(t);
}

QString LimpiaNombreUsuario(const QString& tecleado) {
    QString s = tecleado.trimmed();
    s.remove(QLatin1Char(' '));
    return LimpiaTexto(s);
}

QString CapitalizaTexto(const QString& texto) {
    if (texto.isEmpty())
        return QString();
    QString t = texto;
    t[0] = Mayuscula(t[0]);
    for (int i = 1; i < t.size(); ++i)
        t[i] = Minuscula(t[i]);
    return t;
}

QString ArmaFiltroBusqueda(const QString& texto) {
    const QString recortado = RecortaExtremos(texto);
    if (recortado.isEmpty())
        return QString();
    // A double blank would give an empty word, and its pattern "**" would match every row.
    const QStringList palabras = recortado.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList patrones;
    for (const QString& p : palabras)
        patrones.append('*' + p + '*');
    return patrones.join(QStringLiteral(" | "));
}

void EscribeBytes(const QByteArray& bytes, QIODevice& flujo) {
    if (!bytes.isEmpty())
        flujo.write(bytes);
}

QString CopiaIzquierda(const QString& texto, int n) {
    return n <= 0 ? QString() : texto.left(n);
}

QString PliegaTexto(const QString& texto) {
    QString t = texto;
    for (QChar& c : t)
        if (EsAsciiMinuscula(c))
            c = QChar(c.unicode() - 'a' + 'A');
    for (const Pliegue& p : kPliegues)
        for (QChar c : QString::fromUtf16(p.de))
            t.replace(c, QLatin1Char(p.a));
    return t;
}

QString PliegaColumnaSQL(const QString& columna) {
    // SQLite's upper() changes ASCII letters only, as PliegaTexto does; the accented letters go by replace.
    QString sql = columna;
    for (const Pliegue& p : kPliegues)
        for (QChar c : QString::fromUtf16(p.de))
            sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QString(c), QString(QLatin1Char(p.a)));
    return QStringLiteral("upper(%1)").arg(sql);
}

QString PatronPlegado(const QString& texto) {
    QString t = PliegaTexto(texto.trimmed());
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}
