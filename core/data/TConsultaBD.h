#pragma once
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "core/data/TConexionBD.h"

// A field of the current row, read by name without regard to case.
class TCampoBD {
public:
    TCampoBD() = default;
    explicit TCampoBD(const QVariant& v) : valor_(v) {}
    QVariant Value() const { return valor_; }
    bool IsNull() const { return valor_.isNull() || !valor_.isValid(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QDateTime AsDateTime() const;

private:
    QVariant valor_;
};

// A named parameter; a value of the kind the statement declares (text, integer, float, Boolean,
// date and time, blob). Booleans travel as 0/1 and dates as "yyyy-MM-dd hh:mm:ss" text, as SQLite keeps them.
class TParametroBD {
public:
    QVariant Value;
    void SetValue(const QVariant& v) { Value = v; }
    void Clear() { Value = QVariant(); }
};

// A dataset bound to the remote connection: its statement is written in pieces (SQL.clear(),
// SQL.append(...)), parameters are set by name, then it is opened for rows or executed.
class TConsultaBD : public QObject {
    Q_OBJECT
public:
    explicit TConsultaBD(TConexionBD* conexion = nullptr, QObject* parent = nullptr);

    TConexionBD* Connection = nullptr;
    QStringList SQL;

    TParametroBD& ParamByName(const QString& nombre);
    void SetParam(const QString& nombre, const QVariant& valor) { ParamByName(nombre).Value = valor; }
    void ClearParams() { parametros_.clear(); }

    void Open();
    void Close();
    bool Active() const { return activo_; }
    // Runs the statement; the number of rows affected.
    int ExecSQL();
    // Runs an insert and returns the new row's id, read on the same stream right after it. The dataset
    // is left open on that id's row, its text and parameters cleared.
    int InsertaRegistro();

    int RecordCount() const { return activo_ ? filas_.size() : 0; }
    bool IsEmpty() const { return RecordCount() == 0; }
    void First() { fila_ = 0; }
    void Next() {
        if (fila_ < filas_.size())
            ++fila_;
    }
    bool Eof() const { return !activo_ || fila_ >= filas_.size(); }
    int RecNo() const { return fila_; }

    bool HasField(const QString& nombre) const;
    TCampoBD FieldByName(const QString& nombre) const; // raises ErrorBD for a missing column
    const QStringList& FieldNames() const { return columnas_; }
    // Moves to the first row whose field equals the value (texts compared case-insensitively).
    bool Locate(const QString& campo, const QVariant& valor);

    QVariant LastInsertId() const { return ultimoID_; }

    // The names the statement text refers to as ":name", outside quoted text.
    static QStringList NombresParametros(const QString& sql);

private:
    TResultadoBD Ejecuta();
    QMap<QString, TParametroBD> parametros_; // key: lower-case name
    QStringList columnas_;
    QVector<QVector<QVariant>> filas_;
    int fila_ = 0;
    bool activo_ = false;
    QVariant ultimoID_;
};
