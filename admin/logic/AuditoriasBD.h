#pragma once
#include <QDate>
#include <QString>
#include <QVector>

class TConexionBD;

// One audit row as the viewer reads it (with the author's name).
struct TFilaAuditoria {
    QString fechaOperacion;
    QString tipoAuditoria;
    QString Usuario;
    QString datoNuevo;
    QString comentarios;
    QString moduloSistema;
};

// A row of the viewer's result list.
struct TRenglonAuditoria {
    QString Texto;    // markup: author and new value, then the time
    QString Datos;    // the trimmed comments
    QString Insignia; // "Nota" when there are comments
    QString Icono;    // by kind of operation; empty for a kind outside the six known
    int Categoria = 0;
};

// One group per module text, ids from 0 in order of first appearance.
struct TGrupoAuditoria {
    int Id = 0;
    QString Modulo;
    QVector<TRenglonAuditoria> Renglones;
};

namespace Auditorias {

// A date as the statement compares it: "2024-03-05".
QString FechaConsulta(const QDate& fecha);
// The row bitmap of a kind of operation, or the empty text.
QString IconoTipo(const QString& tipoAuditoria);
// The position of the first group whose module text equals the text exactly, or -1.
int RegresaIndicePorTexto(const QVector<TGrupoAuditoria>& grupos, const QString& texto);
// The rows, in the order given, into groups by exact module text.
QVector<TGrupoAuditoria> Agrupa(const QVector<TFilaAuditoria>& filas);
int CuentaRenglones(const QVector<TGrupoAuditoria>& grupos);

} // namespace Auditorias

// Reads the company's audit rows of a date range (both ends included, by the date part of the row's
// time), ordered by module and time; rows whose author no longer exists are left out. Raises ErrorBD.
class AuditoriasBD {
public:
    explicit AuditoriasBD(TConexionBD* conexion) : c_(conexion) {}
    QVector<TFilaAuditoria> Consulta(int empresaID, const QDate& inicio, const QDate& fin);

private:
    TConexionBD* c_;
};
