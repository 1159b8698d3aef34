/*
 * Reads and writes preferences in an INI file through QSettings, addressing a value by section and
 * entry. Numbers and booleans are written as text and parsed strictly on the way back, so a
 * damaged value gives the caller's default. Changes are synchronised by UpdateFile and again on
 * destruction.
 */
#include "core/session/TArchivoINI.h"

#include <QStringList>

namespace {
QString Clave(const QString& seccion, const QString& entrada) {
    return seccion + '/' + entrada;
}

// `valor` is written only on success; "12 " gives 12, while "12x" and an empty text leave it
// alone.
bool EnteroEstricto(const QString& texto, int& valor) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (ok)
        valor = n;
    return ok;
}
} // namespace

TArchivoINI::TArchivoINI(const QString& ruta)
    : ruta_(ruta), s_(std::make_unique<QSettings>(ruta, QSettings::IniFormat)) {}

TArchivoINI::~TArchivoINI() {
    s_->sync();
}

bool TArchivoINI::ValueExists(const QString& seccion, const QString& entrada) const {
    return s_->contains(Clave(seccion, entrada));
}

QString TArchivoINI::ReadString(const QString& seccion, const QString& entrada,
                                const QString& omision) const {
    // An invalid QVariant means the key is missing; an entry that is present but empty comes back
    // as empty text, not as the default.
    const QVariant v = s_->value(Clave(seccion, entrada));
    if (!v.isValid())
        return omision;
    // QSettings splits a value with commas into a list; the file holds it as one text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

int TArchivoINI::ReadInteger(const QString& seccion, const QString& entrada, int omision) const {
    int n = omision;
    if (!ValueExists(seccion, entrada) || !EnteroEstricto(ReadString(seccion, entrada, QString()), n))
        return omision;
    return n;
}

bool TArchivoINI::ReadBool(const QString& seccion, const QString& entrada, bool omision) const {
    int n = 0;
    if (!ValueExists(seccion, entrada) || !EnteroEstricto(ReadString(seccion, entrada, QString()), n))
        return omision;
    return n != 0;
}

void TArchivoINI::WriteString(const QString& seccion, const QString& entrada, const QString& valor) {
    s_->setValue(Clave(seccion, entrada), valor);
}

void TArchivoINI::WriteInteger(const QString& seccion, const QString& entrada, int valor) {
    s_->setValue(Clave(seccion, entrada), QString::number(valor));
}

void TArchivoINI::WriteBool(const QString& seccion, const QString& entrada, bool valor) {
    // Written as digits because ReadBool parses an integer: the word "true" would not parse and
    // would read as the default.
    s_->setValue(Clave(seccion, entrada), valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void TArchivoINI::UpdateFile() {
    s_->sync();
}
