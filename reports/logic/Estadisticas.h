#pragma once
#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TDinero.h"

// What the statistics ask for: a company, a range of days (both included) and who asks (a user who is
// not an administrator sees only the documents he registered).
struct TConsultaEstadistica {
    int EmpresaID = 0;
    int UsuarioID = 0;
    bool EsAdmin = false;
    bool Restaurante = false; // the selected company keeps restaurant control
    QDate Inicio;
    QDate Fin;
};

// The six totals of the chart, in the company's money.
struct TTotalesEstadistica {
    TDinero Ventas;
    TDinero Compras;
    TDinero CxC;
    TDinero CxP;
    TDinero Gastos;
    TDinero Efectivo; // cash in minus cash out; may be below 0

    // Inflows minus outflows, whatever bars are shown.
    TDinero Balance() const { return (Ventas + CxC + Efectivo) - (Compras + CxP + Gastos); }
    bool TodoCero() const { return (Ventas + CxC + Efectivo + Compras + CxP + Gastos).EsCero(); }
};

// The main menu's items that decide which bars a user who is not an administrator sees.
struct TBarrasVisibles {
    bool Ventas = true;
    bool Compras = true;
    bool CxC = true;
    bool CxP = true;
};

struct TBarraEstadistica {
    int Indice = 0; // 0 Ventas .. 5 Efectivo: also the drill-down's bar number
    QString Etiqueta;
    quint32 Color = 0; // ARGB
    TDinero Valor;
};

// A row of the drill-down's scratch table, as read back.
struct TRenglonEstadistica {
    int Tipo = 0; // 0 block heading, 1 detail, 2 product, 3 main heading
    QString Descripcion;
    TDinero Dinero;
    TDinero Porcentaje; // profit of kinds 2 and 3
    qint64 Registros = 0;
};

// An entry of the drill-down list: a group title, or an item under the group numbered Categoria.
struct TElementoDetalle {
    bool EsCategoria = false;
    QString Texto; // plain for a title, markup for an item
    int Categoria = -1;
};

namespace Estadisticas {

// "La Fecha de Inicio debe ser igual o menor a la Fecha de Fin", or the empty text.
QString ErrorFechas(const QDate& inicio, const QDate& fin);

// The nine totals as one statement (one column each, t1..t9, exact sums in millionths), bound with
// Parametros(sql, c). A user who is not an administrator is limited to his own documents.
QString SentenciaTotales(bool esAdmin);
// The values of the names the statement uses (the connection refuses a value for a name it lacks).
TParametrosBD Parametros(const QString& sql, const TConsultaEstadistica& c);
// The six totals from the nine columns: each counts only when above 0; the ninth (cash out) lowers
// Efectivo.
TTotalesEstadistica Totales(const QVector<QVariant>& fila);

// The bars in their order, colour and value; a user who is not an administrator sees a bar only when
// its menu item is visible to him.
QVector<TBarraEstadistica> Barras(const TTotalesEstadistica& t, bool esAdmin, const TBarrasVisibles& v);
// "(Entradas - Salidas) = $1,234.50"
QString Titulo(const TTotalesEstadistica& t);
// "Del 01/03/2025 al 07/03/2025"
QString Subtitulo(const QDate& inicio, const QDate& fin);
// "Ventas" 0, "Compras" 1, "CxC" 2, "CxP" 3, "Gastos" 4, "Efectivo" 5; -1 for anything else.
int IndiceBarra(const QString& etiqueta);
QString EtiquetaBarra(int indice);

// The drill-down's insert statements of a bar, in the order of the list (bound with Parametros(sql, c)).
// The grouped sales blocks sum their joined rows by key first (`sumaPorClave`); false gives every block
// joined and grouped row by row, which writes the same rows.
QStringList Bloques(int barra, bool esAdmin, bool restaurante, bool sumaPorClave = true);
// What the one request runs between clearing the scratch rows and purging them: the statements of
// Bloques(barra, esAdmin, restaurante), except that blocks reading the same joined rows (the notes'
// summary, customers and sellers; the lines and products of the notes) take their sums from one pass over
// them into a temporary table of the connection, filled before the first of them and emptied after the
// last, and so does the payment methods' block from a pass of its own; the same rows. Every statement must
// run on one connection, in this order.
QStringList SentenciasDetalle(int barra, bool esAdmin, bool restaurante);
// SentenciasDetalle, each statement with the JSON rows it is to be bound with as :filas (a null text:
// none): a pass named in `pasadasLeidas` is filled from its rows read side by side (FilasPasadaJson)
// instead of reading them itself. The same rows.
QVector<QPair<QString, QString>> SentenciasConLeidas(int barra, bool esAdmin, bool restaurante,
                                                     const QMap<QString, QString>& pasadasLeidas);
// The passes of the bar's blocks that may be read side by side in parts of the days (Tramos): those added
// up by an integer key, whose parts' rows add up by key to the whole range's.
QStringList PasadasLadoALado(int barra, bool restaurante);
// One part's reading of such a pass on a stream of its own, each statement outside a transaction and
// bound with Parametros(sql, c) of the part: its table made, filled, checked, read (the last statement
// but one: the key and the sums in whole millionths) and emptied.
QStringList LecturaPasada(const QString& nombre, bool esAdmin);
// The rows of every part added up by key, as the pass would have added them up over the whole range
// (a sum null until a part brings a value); raises ErrorBD with SQLite's "integer overflow" when a sum
// leaves the integers, as the one request stops.
QString FilasPasadaJson(const QVector<QVector<QVariant>>& filas);
// The days from inicio to fin in `partes` consecutive ranges of whole days (fewer when the range has
// fewer days), together exactly the range; none for an empty or invalid range.
QVector<QPair<QDate, QDate>> Tramos(const QDate& inicio, const QDate& fin, int partes);

// The list the drill-down shows for its rows; profit lines only for an administrator.
QVector<TElementoDetalle> Lista(const QVector<TRenglonEstadistica>& renglones, bool esAdmin);

} // namespace Estadisticas

// Runs the statistics' statements on the remote connection. Raises ErrorBD.
class EstadisticasBD {
public:
    explicit EstadisticasBD(TConexionBD* conexion) : c_(conexion) {}
    // The nine totals in one request.
    TTotalesEstadistica Totales(const TConsultaEstadistica& c);
    // The user's scratch rows of a bar cleared, written, purged of unnamed rows and read back in the
    // order written, all in one request and one transaction, so two devices signed in as one user
    // never read each other's rows.
    // With `Flujos` above 1, a long range's passes added up by key are read first, in parts of its days,
    // side by side on up to that many streams (the caller's among them); the rest, the writing and the
    // reading back are then one request.
    QVector<TRenglonEstadistica> Detalle(const TConsultaEstadistica& c, int barra);

    // Streams read side by side, at most; 1 reads everything in the one request. Four: over a year of
    // notes the lines' and payments' passes read in parts took the drill-down from 390 to 280 ms on eight
    // cores, and more streams only waited on each other (each reading allocates through SQLite's one
    // memory counter). The parts are read each on its own, so a sale stored while they are read may count
    // in one block and not yet in another; the one request reads them all at one moment.
    int Flujos = 4;
    // A range is read in parts only when each part has at least this many days.
    int DiasPorTramo = 7;

private:
    // The rows of each pass's reading (LecturaPasada), read over each part of the days side by side and
    // put together in the order of the parts.
    QVector<QVector<QVector<QVariant>>> LeeLadoALado(const TConsultaEstadistica& c,
                                                     const QVector<QStringList>& lecturas,
                                                     const QVector<QPair<QDate, QDate>>& tramos);
    TConexionBD* c_;
};
