#pragma once
#include <QSettings>
#include <QString>
#include <memory>

// The per-device preferences file. Each preference is a section named after its key holding one entry
// (named "QuorvandelVelantro" by the login window). Changes stay in memory until UpdateFile().
class TArchivoINI {
public:
    explicit TArchivoINI(const QString& ruta);
    ~TArchivoINI();

    QString FileName() const { return ruta_; }
    bool ValueExists(const QString& seccion, const QString& entrada) const;
    QString ReadString(const QString& seccion, const QString& entrada, const QString& omision) const;
    // A value that is not a whole number reads as the default.
    int ReadInteger(const QString& seccion, const QString& entrada, int omision) const;
    // 0 is false, any other whole number true; anything else the default.
    bool ReadBool(const QString& seccion, const QString& entrada, bool omision) const;
    void WriteString(const QString& seccion, const QString& entrada, const QString& valor);
    void WriteInteger(const QString& seccion, const QString& entrada, int valor);
    void WriteBool(const QString& seccion, const QString& entrada, bool valor);
    void UpdateFile();

private:
    QString ruta_;
    std::unique_ptr<QSettings> s_;
};
