#pragma once
#include <QDate>
#include <QString>
#include <QVector>

class TConexionBD;

// One document line that moved a product's stock.
struct TMovimientoKardex {
    QString Fecha; // the document's fecha as stored
    double Cantidad = 0;
    bool Salida = false; // true: the stock went down
    QString Usuario;     // the seller of a sales note, otherwise the user who stored the document
};

// The movements of one kind, under its heading.
struct TGrupoKardex {
    QString Titulo;
    QVector<TMovimientoKardex> Movimientos;
};

// The stock movement view's statements: for a product key and a date range (both ends included), the
// documents that moved its stock, one group per kind in a fixed order (only kinds with movements),
// rows by date. Read only. Failures raise ErrorBD.
class KardexBD {
public:
    KardexBD(TConexionBD& conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The headings in the order they are queried and shown.
    static QStringList Tipos();

    QVector<TGrupoKardex> Movimientos(const QString& clave, const QDate& inicio, const QDate& fin);

    // The range check before querying.
    static bool RangoValido(const QDate& inicio, const QDate& fin) { return inicio <= fin; }
    // "Kardex 01/03/2025 al 31/03/2025".
    static QString Titulo(const QDate& inicio, const QDate& fin);
    // "Existencia Actual: 1,234.5000"; a stock at or below zero shows as 0.
    static QString TextoExistencia(double existencia);
    // A movement's quantity, "1,234.5000".
    static QString TextoCantidad(double cantidad);
    // A date as the date page shows it, "dd/MM/yyyy".
    static QString FechaCorta(const QDate& fecha);

private:
    TConexionBD& conexion_;
    int empresaID_;
};
