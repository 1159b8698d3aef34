#include "core/rules/Folios.h"

#include "core/data/TModuloDeDatos.h"
#include "core/session/TContextoSesion.h"

namespace {

// The selected company as a statement literal; a decimal integer whatever the context holds.
QString EmpresaSeleccionada() {
    return QString::number(Sesion() ? Sesion()->EmpresaIDSeleccionada.trimmed().toLongLong() : 0);
}

int MaximoID(const QString& columna, const QString& tabla, bool porEmpresa, const QString* usuarioID) {
    TConsultaBD q(ModuloDeDatos->ConexionBD);
    q.SQL.append(" SELECT Max(" + columna + ") as id FROM " + tabla);
    if (porEmpresa)
        q.SQL.append(" Where empresaID = " + EmpresaSeleccionada());
    if (usuarioID) {
        // The user id comes in as text from the caller; it travels bound, as a number when it is one so
        // that it compares equal to an integer column.
        q.SQL.append(" and usuarioID = :usuarioID");
        bool numero = false;
        const qint64 n = usuarioID->trimmed().toLongLong(&numero);
        q.SetParam("usuarioID", numero ? QVariant(n) : QVariant(*usuarioID));
    }
    q.Open();
    if (q.IsEmpty())
        return 0;
    return q.FieldByName("id").AsInteger();
}

} // namespace

int ObtenMaximoID(const QString& columna, const QString& tabla) {
    return MaximoID(columna, tabla, true, nullptr);
}

int ObtenMaximoIDGlobal(const QString& columna, const QString& tabla) {
    return MaximoID(columna, tabla, false, nullptr);
}

int ObtenMaximoIDUsuario(const QString& columna, const QString& tabla, const QString& usuarioID) {
    return MaximoID(columna, tabla, true, &usuarioID);
}

QString ColumnaFolio(int tipo) {
    static const char* const columnas[] = {
        "FolioCot",     "FolioRem",          "FolioFact",    "FolioNC",    "FolioRM",
        "FolioOC",      "FolioDevolucionOC", "FolioAjustes", "FolioGasto", "folioPagosRemision",
        "folioPagosOC", "folioComanda"};
    if (tipo < 0 || tipo >= int(sizeof columnas / sizeof columnas[0]))
        return QString();
    return QString::fromLatin1(columnas[tipo]);
}

void IncrementaFolio(int tipo) {
    const QString columna = ColumnaFolio(tipo);
    if (columna.isEmpty())
        return;
    TConsultaBD q(ModuloDeDatos->ConexionBD);
    // The addition happens in the database, so two increments never merge into one.
    q.SQL.append(" Update Configura Set " + columna + " = " + columna + " + 1");
    q.SQL.append(" Where empresaID = " + EmpresaSeleccionada());
    q.ExecSQL();
}
