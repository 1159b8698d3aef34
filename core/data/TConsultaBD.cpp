#include "core/data/TConsultaBD.h"
#include <QLocale>

TConsultaBD::TConsultaBD(TConexionBD* conexion, QObject* parent) : QObject(parent), Connection(conexion) {}

QString TCampoBD::AsString() const {
    if (IsNull())
        return QString();
    if (valor_.typeId() == QMetaType::Double)
        return QString::number(valor_.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (valor_.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(valor_.toByteArray());
    return valor_.toString();
}

int TCampoBD::AsInteger() const {
    return static_cast<int>(AsLargeInt());
}

qint64 TCampoBD::AsLargeInt() const {
    if (IsNull())
        return 0;
    if (valor_.typeId() == QMetaType::Double)
        return static_cast<qint64>(valor_.toDouble());
    bool ok = false;
    const qint64 n = valor_.toLongLong(&ok);
    if (ok)
        return n;
    return static_cast<qint64>(valor_.toString().trimmed().toDouble());
}

double TCampoBD::AsFloat() const {
    if (IsNull())
        return 0.0;
    bool ok = false;
    const double d = valor_.toDouble(&ok);
    return ok ? d : 0.0;
}

bool TCampoBD::AsBoolean() const {
    if (IsNull())
        return false;
    if (valor_.typeId() == QMetaType::QString) {
        const QString s = valor_.toString().trimmed().toLower();
        return s == "1" || s == "true" || s == "t" || s == "-1";
    }
    return AsFloat() != 0.0;
}

QByteArray TCampoBD::AsBytes() const {
    if (IsNull())
        return QByteArray();
    if (valor_.typeId() == QMetaType::QString)
        return valor_.toString().toUtf8();
    return valor_.toByteArray();
}

namespace {

// The digits of s from `desde`, `n` of them, or -1 when one is not a digit.
int Digitos(const QString& s, int desde, int n) {
    int v = 0;
    for (int i = desde; i < desde + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// SQLite's own "yyyy-MM-dd hh:mm:ss", read by its digits: QDateTime::fromString with a format builds a
// parser for every call, which for a few hundred rows took longer than the request that brought them.
// Anything else (another form, a date or time out of range, a local time the clock skips) is left to the
// formats below, so the result is always theirs.
QDateTime FechaSQLite(const QString& s) {
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return QDateTime();
    const int anio = Digitos(s, 0, 4), mes = Digitos(s, 5, 2), dia = Digitos(s, 8, 2),
              hora = Digitos(s, 11, 2), minuto = Digitos(s, 14, 2), segundo = Digitos(s, 17, 2);
    const QDate fecha(anio, mes, dia);
    const QTime tiempo(hora, minuto, segundo);
    if (anio < 0 || mes < 0 || dia < 0 || hora < 0 || minuto < 0 || segundo < 0 || !fecha.isValid() ||
        !tiempo.isValid())
        return QDateTime();
    const QDateTime d(fecha, tiempo);
    return d.isValid() && d.date() == fecha && d.time() == tiempo ? d : QDateTime();
}

// The same, remembering the last text: a local time is worked out by mktime(), which looks at the
// zone file on every call, and rows of one result often share their time (the dishes of one section,
// the lines of one note), so a long result paid for a system call per row.
QDateTime FechaSQLiteRecordada(const QString& s) {
    thread_local QString texto;
    thread_local QDateTime fecha;
    if (s != texto) {
        fecha = FechaSQLite(s);
        texto = s;
    }
    return fecha;
}

} // namespace

QDateTime TCampoBD::AsDateTime() const {
    if (IsNull())
        return QDateTime();
    if (valor_.typeId() == QMetaType::QString) {
        const QString s = valor_.toString().trimmed();
        if (const QDateTime d = FechaSQLiteRecordada(s); d.isValid())
            return d;
        for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                              "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
            QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
            if (d.isValid())
                return d;
        }
        return QDateTime();
    }
    // A number is a Julian day, as SQLite's julianday() gives it.
    const double jd = AsFloat();
    const qint64 ms = static_cast<qint64>((jd - 2440587.5) * 86400000.0);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

TParametroBD& TConsultaBD::ParamByName(const QString& nombre) {
    QString n = nombre.startsWith(':') ? nombre.mid(1) : nombre;
    return parametros_[n.toLower()];
}

QStringList TConsultaBD::NombresParametros(const QString& sql) {
    QStringList nombres;
    QChar comilla;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            comilla = c;
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
            continue;
        }
        // ":name", but not the "::" of a cast nor a colon inside a word.
        if (c == ':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
            (i == 0 || sql[i - 1] != ':')) {
            int j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_'))
                ++j;
            const QString n = sql.mid(i + 1, j - i - 1);
            bool ya = false;
            for (const QString& x : nombres)
                if (x.compare(n, Qt::CaseInsensitive) == 0)
                    ya = true;
            if (!ya)
                nombres << n;
            i = j - 1;
        }
    }
    return nombres;
}

TResultadoBD TConsultaBD::Ejecuta() {
    if (!Connection)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("La consulta no tiene conexión"));
    const QString texto = SQL.join('\n');
    TParametrosBD args;
    // Only the names the statement uses travel; a name it uses but nobody set goes as null.
    for (const QString& n : NombresParametros(texto)) {
        auto it = parametros_.constFind(n.toLower());
        args.push_back({":" + n, it == parametros_.constEnd() ? QVariant() : it->Value});
    }
    return Connection->Ejecuta(texto, args);
}

void TConsultaBD::Open() {
    Close();
    TResultadoBD r = Ejecuta();
    columnas_ = r.Columnas;
    filas_ = std::move(r.Filas);
    ultimoID_ = r.UltimoID;
    fila_ = 0;
    activo_ = true;
}

void TConsultaBD::Close() {
    activo_ = false;
    filas_.clear();
    columnas_.clear();
    fila_ = 0;
}

int TConsultaBD::ExecSQL() {
    Close();
    TResultadoBD r = Ejecuta();
    ultimoID_ = r.UltimoID;
    return static_cast<int>(r.FilasAfectadas);
}

bool TConsultaBD::HasField(const QString& nombre) const {
    for (const QString& c : columnas_)
        if (c.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TCampoBD TConsultaBD::FieldByName(const QString& nombre) const {
    for (int i = 0; i < columnas_.size(); ++i) {
        if (columnas_[i].compare(nombre, Qt::CaseInsensitive) == 0) {
            if (!activo_ || fila_ >= filas_.size())
                return TCampoBD();
            const auto& f = filas_[fila_];
            return TCampoBD(i < f.size() ? f[i] : QVariant());
        }
    }
    throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("Campo no encontrado: %1").arg(nombre));
}

bool TConsultaBD::Locate(const QString& campo, const QVariant& valor) {
    int col = -1;
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(campo, Qt::CaseInsensitive) == 0)
            col = i;
    if (col < 0)
        throw ErrorBD(ErrorBD::Sentencia, QStringLiteral("Campo no encontrado: %1").arg(campo));
    for (int r = 0; r < filas_.size(); ++r) {
        const QVariant& v = filas_[r].value(col);
        bool igual;
        if (valor.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString)
            igual = v.toString().compare(valor.toString(), Qt::CaseInsensitive) == 0;
        else
            igual = v == valor || (v.canConvert<double>() && valor.canConvert<double>() &&
                                   v.toDouble() == valor.toDouble() && !v.isNull());
        if (igual) {
            fila_ = r;
            return true;
        }
    }
    return false;
}

int TConsultaBD::InsertaRegistro() {
    ExecSQL();
    SQL.clear();
    ClearParams();
    SQL.append(QStringLiteral("select last_insert_rowid() as id"));
    Open();
    return FieldByName("id").AsInteger();
}
