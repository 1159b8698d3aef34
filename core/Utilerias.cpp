/*
 * Helpers shared by the screens: highest ids, folio counters, audit rows, sounds and text
 * clean-up. The database helpers work on shared datasets of ModuloDeDatos, which must exist, and
 * close them on each call, so a caller must not be reading ConsultaConexionLocal while it asks for
 * a maximum. The company filter comes from the session in QuorvandelF. The text helpers return a
 * new string and change the case of ASCII letters only.
 */
#include "core/Utilerias.h"

#include <QIODevice>

#include "core/TModuloDeDatos.h"
#include "core/TQuorvandelF.h"
#include "core/TReproductorAudio.h"

namespace {

// The selected company as a statement literal; a decimal integer whatever the context holds.
QString EmpresaSeleccionada() {
    // Text that is not a number becomes 0, and " 12 " becomes 12.
    return QString::number(QuorvandelF ? QuorvandelF->EmpresaIDSeleccionada.trimmed().toLongLong() : 0);
}

// Column and table names cannot be bound as parameters, so they are joined in as text and must be
// identifiers chosen by the code. A usuarioID may be given only with porEmpresa true, because its
// condition begins with "and" and needs the Where before it.
int MaximoID(const QString& columna, const QString& tabla, bool porEmpresa, const QString* usuarioID) {
    TConsultaBD* q = ModuloDeDatos->ConsultaConexionLocal;
    q->Close();
    q->SQL.clear();
    q->SQL.append(" SELECT Max(" + columna + ") as id FROM " + tabla);
    if (porEmpresa)
        q->SQL.append(" Where empresaID = " + EmpresaSeleccionada());
    if (usuarioID) {
        // The user id comes in as text from the caller; it travels bound, as a number when it is one so
        // that it compares equal to an integer column.
        q->SQL.append(" and usuarioID = :usuarioID");
        bool numero = false;
        const qint64 n = usuarioID->trimmed().toLongLong(&numero);
        // "42" is bound as the number 42, while "A42" is bound as the text it is.
        q->SetParam("usuarioID", numero ? QVariant(n) : QVariant(*usuarioID));
    }
    q->Open();
    if (q->IsEmpty())
        return 0;
    return q->FieldByName("id").AsInteger();
}

bool EsAsciiMinuscula(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}
bool EsAsciiMayuscula(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

} // namespace

int ObtenMaximoID(const QString& columna, const QString& tabla) {
    return MaximoID(columna, tabla, true, nullptr);
}

// Leaves out the company filter, so the maximum runs over the rows of all companies.
int ObtenMaximoIDGlobal(const QString& columna, const QString& tabla) {
    return MaximoID(columna, tabla, false, nullptr);
}

int ObtenMaximoIDUsuario(const QString& columna, const QString& tabla, const QString& usuarioID) {
    return MaximoID(columna, tabla, true, &usuarioID);
}

QString ColumnaFolio(int tipo) {
    // The position is the folio type: 0 is FolioCot and 11 is folioComanda. New names go at the
    // end, since one inserted earlier would shift the types that callers pass.
    static const char* const columnas[] = {
        "FolioCot",     "FolioRem",          "FolioFact",    "FolioNC",    "FolioRM",
        "FolioOC",      "FolioDevolucionOC", "FolioAjustes", "FolioGasto", "folioPagosRemision",
        "folioPagosOC", "folioComanda"};
    // The limit is computed from the array, so it follows when a name is added.
    if (tipo < 0 || tipo >= int(sizeof columnas / sizeof columnas[0]))
        return QString();
    return QString::fromLatin1(columnas[tipo]);
}

void IncrementaFolio(int tipo) {
    const QString columna = ColumnaFolio(tipo);
    // A type outside the table changes nothing and raises no error.
    if (columna.isEmpty())
        return;
    TConsultaBD* q = ModuloDeDatos->Configuracion;
    q->Close();
    q->SQL.clear();
    // The addition happens in the database, so two increments never merge into one.
    q->SQL.append(" Update Configura Set " + columna + " = " + columna + " + 1");
    q->SQL.append(" Where empresaID = " + EmpresaSeleccionada());
    q->ExecSQL();
}

void RegistraAuditoria(int empresaID, int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                       const QString& datoAnterior, const QString& datoNuevo, const QString& moduloSistema) {
    // The statement is already in the dataset and only its values change here. Each one is set on
    // every call, so none is left over from the audit before.
    TConsultaBD* q = ModuloDeDatos->AuditoriasSistema;
    q->Close();
    q->SetParam("EmpresaID", empresaID);
    q->SetParam("UsuarioID", usuarioID);
    q->SetParam("TipoAuditoria", tipoAuditoria);
    q->SetParam("Comentarios", comentarios);
    q->SetParam("DatoAnterior", datoAnterior);
    q->SetParam("DatoNuevo", datoNuevo);
    q->SetParam("ModuloSistema", moduloSistema);
    q->ExecSQL();
}

void ReproduceSonido(const QString& nombre) {
    // The session object is tested before its members are read, so a call before it exists is
    // simply silent.
    if (nombre.isEmpty() || !QuorvandelF || !QuorvandelF->UtilizarSonidos || !QuorvandelF->ReproductorAudio)
        return;
    QuorvandelF->ReproductorAudio->Reproduce(nombre);
}

// Trims the characters with codes 0 to 32, which include tabs and line breaks. QString::trimmed
// differs: it would also remove a non-breaking space, which stays here. A text of blanks only
// makes both ends meet and gives an empty string.
QString RecortaExtremos(const QString& texto) {
    int inicio = 0;
    int fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 32)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString LimpiaTexto(const QString& texto) {
    QString t = texto;
    // Only a to z: accented letters and ñ keep their case, which is why "café" ends as "CAFe".
    for (QChar& c : t)
        if (EsAsciiMinuscula(c))
            c = QChar(c.unicode() - 'a' + 'A');
    static const QString acentos = QStringLiteral("áéíóúÁÉÍÓÚ");
    static const QString vocales = QStringLiteral("aeiouAEIOU");
    // The two strings are paired by position, so they must keep the same length and order.
    for (int i = 0; i < acentos.size(); ++i)
        t.replace(acentos.at(i), vocales.at(i));
    static const QString quitados = QStringLiteral("`|°¬^¨´~");
    for (QChar c : quitados)
        t.remove(c);
    // Only the pair becomes a blank; a lone line feed inside the text stays. Trimming comes last
    // because the steps before it can leave blanks at the ends: "| té\r\n" becomes " Te " and then
    // "Te".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return RecortaExtremos(t);
}

// Upper-cases the first letter and lower-cases the rest of the whole text, not of each word: "coca
// COLA" gives "Coca cola". Accented letters stay as they are, so "CAFÉ" gives "CafÉ".
QString CapitalizaTexto(const QString& texto) {
    if (texto.isEmpty())
        return QString();
    QString t = texto;
    if (EsAsciiMinuscula(t[0]))
        t[0] = QChar(t[0].unicode() - 'a' + 'A');
    for (int i = 1; i < t.size(); ++i)
        if (EsAsciiMayuscula(t[i]))
            t[i] = QChar(t[i].unicode() - 'A' + 'a');
    return t;
}

// Makes one pattern for each word: "leche  entera" gives "*leche* | *entera*". An empty result
// means that there is nothing to filter by.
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
    // QString::left returns the whole string for a negative count, so that case is caught first; a
    // count beyond the length also gives the whole text.
    return n <= 0 ? QString() : texto.left(n);
}
