#pragma once
#include <QDateTime>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class TConexionBD;

// One pending dish row as the preparation monitor reads it.
struct TFilaPendiente {
    int comanda = 0; // the order's folio
    int seccion = 0;
    double cantidad = 0;
    QString nota;
    QString producto;
    QString descripcion; // the table
    QString nombre;      // the waiter
    QDateTime fechaCaptura;
    QString area;
    int areaID = 0;
    int posicion = 0;
    int servida = 0;
    int extra = 0;
    int numeroComensal = 0;
    bool esPaquete = false;
    int productoID = 0;
};

struct TPlatoMonitor {
    QString Caption; // quantity + " " + product
    QString Nota;
    int Grupo = 0; // index into the tile's diner groups
    int Posicion = 0;
    int Servida = 0;
    bool Paquete = false;
    int ProductoID = 0;
    bool Extra = false;
    QString Numero; // the running number of a dish; none for an extra
};

// A tile: one section of one order, its dishes grouped by diner.
struct TTileMonitor {
    int Folio = 0;
    int Seccion = 0;
    QString Caption;
    int Minutos = 0;
    int Contables = 0; // dishes that are not extras
    QVector<int> Comensales;
    QVector<TPlatoMonitor> Platos;

    QString Notas() const { return Contables > 0 ? QString::number(Contables) : QString(); }
    // Every countable dish served: the section leaves the monitor.
    bool Terminada() const;
};

// The tile's fill by the minutes waited: blue up to 14, gold from 15, red from 25.
struct TColorTile {
    QString Fondo;
    bool TextoBlanco = true;
};

namespace MonitorPreparacion {
using TClave = QPair<int, int>; // (folio, section)

// The tiles of the rows in their order; a diner's rows join that diner's group wherever they come.
QVector<TTileMonitor> Tiles(const QVector<TFilaPendiente>& filas, const QDateTime& ahora);
// The tiles of the sections the screen does not show yet (a poll never refreshes shown ones).
QVector<TTileMonitor> Nuevos(const QVector<TFilaPendiente>& filas, const QSet<TClave>& mostrados,
                             const QDateTime& ahora);
TColorTile Color(int minutos);
// The next state of a dish tapped: 0 -> 1 -> 2; -1 when it is served already or an extra.
int Siguiente(const TPlatoMonitor& plato);
// The areas the rows name, in order of first appearance: (id, name).
QVector<QPair<int, QString>> Areas(const QVector<TFilaPendiente>& filas);
} // namespace MonitorPreparacion

// The monitor's reads and writes, one company; every value bound; failures raise ErrorBD.
class MonitorBD {
public:
    MonitorBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // The pending dishes of open orders at active tables, in the chosen area (0 = any), one request.
    QVector<TFilaPendiente> Pendientes(int area) const;
    // The same, leaving out the sections the screen shows already: the poll's read, which carries only
    // what is new (nothing at all when nothing changed).
    QVector<TFilaPendiente> Pendientes(int area, const QSet<MonitorPreparacion::TClave>& mostrados) const;
    // Its statement, with :empresaID and :area; `sinMostrados` adds :mostrados, the shown sections as a
    // JSON array of [folio, section] pairs (MostradosJson).
    static QString SentenciaPendientes(bool sinMostrados = false);
    static QString MostradosJson(const QSet<MonitorPreparacion::TClave>& mostrados);
    // One dish to its next state, only from the state the screen showed; false when it no longer was.
    bool MarcaPlato(int folio, int seccion, int posicion, int anterior, int nuevo) const;
    // The whole section prepared (served dishes stay served) or served; with an area chosen, only
    // that area's dishes, so another area's monitor keeps its own.
    int SeccionPreparada(int folio, int seccion, int area) const;
    int SeccionServida(int folio, int seccion, int area) const;
    // The kit dish's components still in it: "cantidad unidad producto".
    QStringList Ingredientes(int folio, int producto, int posicion) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};
