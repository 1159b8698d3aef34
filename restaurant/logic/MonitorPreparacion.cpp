/*
 * Feeds the kitchen monitor and writes back the progress of its dishes. MonitorBD::Pendientes
 * reads the unserved lines of open orders, and Tiles or Nuevos groups those rows into one tile per
 * order and section, without touching the database. The caller can pass the keys it already shows,
 * both to the query and to Nuevos, to receive just the new tiles. Progress lives in servida, which
 * moves from 0 to 1 (prepared) and 2 (served) through MarcaPlato for one dish, or SeccionPreparada
 * and SeccionServida for a section.
 */
#include "restaurant/logic/MonitorPreparacion.h"

#include <QHash>

#include "core/data/ColumnaBD.h"
#include "core/data/TConsultaBD.h"

// Extras are ignored on both sides of the comparison: three dishes and one extra are finished once
// the three dishes reach 2. A tile holding nothing but extras has Contables 0 and never counts as
// finished.
bool TTileMonitor::Terminada() const {
    int servidos = 0;
    for (const TPlatoMonitor& p : Platos)
        if (!p.Extra && p.Servida >= 2)
            ++servidos;
    return Contables > 0 && servidos == Contables;
}

namespace MonitorPreparacion {

namespace {
TTileMonitor Tile(const TFilaPendiente& f, const QVector<TFilaPendiente>& filas, const QDateTime& ahora) {
    TTileMonitor t;
    t.Folio = f.comanda;
    t.Seccion = f.seccion;
    // The three texts go in through a single arg call, which replaces them in one pass, so a
    // percent sign followed by a digit in a table's description is not taken for a placeholder.
    t.Caption = QStringLiteral("Comanda %1 - %2 (%3)\r%4")
                    .arg(f.comanda)
                    .arg(f.descripcion, f.fechaCaptura.toString(QStringLiteral("HH:mm")), f.nombre);
    // Whole minutes, cut and not rounded: 14 min 59 s gives 14. The time is that of the section's
    // first row, which is its oldest when the rows come from Pendientes. An invalid date gives 0.
    t.Minutos = int(qAbs(ahora.msecsTo(f.fechaCaptura)) / 60000);
    // All rows are scanned because those of one section need not be adjacent: lines captured at
    // different times can have another order's between them.
    for (const TFilaPendiente& r : filas) {
        if (r.comanda != t.Folio || r.seccion != t.Seccion)
            continue;
        // Grupo is the diner's place in Comensales, not the diner's number: diners 4 and 2, in
        // that order, become groups 0 and 1.
        int grupo = t.Comensales.indexOf(r.numeroComensal);
        if (grupo < 0) {
            grupo = t.Comensales.size();
            t.Comensales << r.numeroComensal;
        }
        TPlatoMonitor p;
        p.Caption = QString::number(r.cantidad, 'g', 15) + QLatin1Char(' ') + r.producto;
        p.Nota = r.nota;
        p.Grupo = grupo;
        p.Posicion = r.posicion;
        p.Servida = r.servida;
        p.Paquete = r.esPaquete;
        p.ProductoID = r.productoID;
        p.Extra = r.extra != 0;
        // Extras get no number and do not advance the count, so a dish, an extra and a dish are
        // numbered 1, blank and 2.
        if (!p.Extra)
            p.Numero = QString::number(++t.Contables);
        t.Platos << p;
    }
    return t;
}
} // namespace

QVector<TTileMonitor> Tiles(const QVector<TFilaPendiente>& filas, const QDateTime& ahora) {
    return Nuevos(filas, {}, ahora);
}

QVector<TTileMonitor> Nuevos(const QVector<TFilaPendiente>& filas, const QSet<TClave>& mostrados,
                             const QDateTime& ahora) {
    QVector<TTileMonitor> r;
    // Starting from the keys already shown skips those tiles, and adding each new key stops a
    // section with several rows from producing several tiles. Tiles keep the order in which their
    // sections first appear.
    QSet<TClave> hechos = mostrados;
    for (const TFilaPendiente& f : filas) {
        const TClave k{f.comanda, f.seccion};
        if (hechos.contains(k))
            continue;
        hechos.insert(k);
        r << Tile(f, filas, ahora);
    }
    return r;
}

// The highest limit is tested first. 14 minutes is still blue, 15 to 24 is gold, and 25 or more is
// red.
TColorTile Color(int minutos) {
    if (minutos >= 25)
        return {QStringLiteral("#FF0000"), true};
    if (minutos >= 15)
        return {QStringLiteral("#FFD700"), false};
    return {QStringLiteral("#1E90FF"), true};
}

// Gives the value to pass to MarcaPlato as the new state: 0 leads to 1 and 1 to 2. An extra or a
// served dish has no next step and gives -1.
int Siguiente(const TPlatoMonitor& plato) {
    if (plato.Extra || plato.Servida >= 2)
        return -1;
    return plato.Servida + 1;
}

QVector<QPair<int, QString>> Areas(const QVector<TFilaPendiente>& filas) {
    QVector<QPair<int, QString>> r;
    QSet<int> vistos;
    for (const TFilaPendiente& f : filas)
        if (!vistos.contains(f.areaID)) {
            vistos.insert(f.areaID);
            r << qMakePair(f.areaID, f.area);
        }
    return r;
}

} // namespace MonitorPreparacion

// The parameter :mostrados exists in the text only when sinMostrados is true, so the caller must
// bind it in exactly that case. An area of 0 turns the area filter off. Lineas supplies no column,
// but its join still leaves out a dish whose line is missing.
QString MonitorBD::SentenciaPendientes(bool sinMostrados) {
    // Only the columns the tiles and the area filter use.
    QString sql = QStringLiteral(
        "Select A.comanda, A.seccion, A.cantidad, A.nota, D.producto, C.descripcion, E.nombre, "
        "A.fechaCaptura, F.area, F.id as areaID, A.posicion, A.servida, A.extra, A.numeroComensal, "
        "ifnull(D.esPaquete, 0) esPaquete, A.producto as productoID From ComandaDetalle A, Comanda B, "
        "NodosComida C, Productos D, Usuarios E, AreasComida F, Lineas G Where A.empresaID = :empresaID "
        "and A.servida <= 1 and A.cancelada = 0 and A.empresaID = B.empresaID and A.id = B.id and "
        "A.comanda = B.folio and B.cancelada = 0 and B.fechaApertura is not null and B.fechaCierre is null "
        "and B.fechaPago is null and B.empresaID = C.empresaID and B.nodoComida = C.id and C.activo = 1 "
        "and A.empresaID = D.empresaID and A.producto = D.id and B.vendedor = E.UsuarioID and D.empresaID "
        "= F.empresaID and D.areaComida = F.id and D.empresaID = G.empresaID and D.linea = G.id and "
        "(:area = 0 or D.areaComida = :area)");
    if (sinMostrados)
        sql += QStringLiteral(" and (A.comanda, A.seccion) not in (Select value ->> 0, value ->> 1 From "
                              "json_each(:mostrados))");
    // Capture time comes first so that the oldest section heads the list; Tile relies on this for
    // its minutes.
    sql += QStringLiteral(" order by A.fechaCaptura, A.comanda, A.seccion, A.NumeroComensal, F.Area, "
                          "A.producto");
    return sql;
}

// Order 12 with sections 1 and 2 gives [[12,1],[12,2]], in no fixed order since a set has none.
// The query unpacks each pair with json_each, so one parameter carries any number of keys.
QString MonitorBD::MostradosJson(const QSet<MonitorPreparacion::TClave>& mostrados) {
    QString json = QStringLiteral("[");
    for (const MonitorPreparacion::TClave& k : mostrados) {
        if (json.size() > 1)
            json += QLatin1Char(',');
        json += QStringLiteral("[%1,%2]").arg(k.first).arg(k.second);
    }
    return json + QLatin1Char(']');
}

namespace {
// The rows read by column position, straight from the result.
QVector<TFilaPendiente> LeePendientes(const TResultadoBD& r) {
    const int comanda = ColumnaBD(r, "comanda"), seccion = ColumnaBD(r, "seccion"),
              cantidad = ColumnaBD(r, "cantidad"), nota = ColumnaBD(r, "nota"),
              producto = ColumnaBD(r, "producto"), descripcion = ColumnaBD(r, "descripcion"),
              nombre = ColumnaBD(r, "nombre"), fecha = ColumnaBD(r, "fechaCaptura"),
              area = ColumnaBD(r, "area"), areaID = ColumnaBD(r, "areaID"),
              posicion = ColumnaBD(r, "posicion"), servida = ColumnaBD(r, "servida"),
              extra = ColumnaBD(r, "extra"), comensal = ColumnaBD(r, "numeroComensal"),
              paquete = ColumnaBD(r, "esPaquete"), productoID = ColumnaBD(r, "productoID");
    QVector<TFilaPendiente> filas;
    filas.reserve(r.Filas.size());
    for (const QVector<QVariant>& v : r.Filas) {
        TFilaPendiente f;
        f.comanda = TCampoBD(v[comanda]).AsInteger();
        f.seccion = TCampoBD(v[seccion]).AsInteger();
        f.cantidad = TCampoBD(v[cantidad]).AsFloat();
        f.nota = TCampoBD(v[nota]).AsString();
        f.producto = TCampoBD(v[producto]).AsString();
        f.descripcion = TCampoBD(v[descripcion]).AsString();
        f.nombre = TCampoBD(v[nombre]).AsString();
        f.fechaCaptura = TCampoBD(v[fecha]).AsDateTime();
        f.area = TCampoBD(v[area]).AsString();
        f.areaID = TCampoBD(v[areaID]).AsInteger();
        f.posicion = TCampoBD(v[posicion]).AsInteger();
        f.servida = TCampoBD(v[servida]).AsInteger();
        f.extra = TCampoBD(v[extra]).AsInteger();
        f.numeroComensal = TCampoBD(v[comensal]).AsInteger();
        f.esPaquete = TCampoBD(v[paquete]).AsInteger() == 1;
        f.productoID = TCampoBD(v[productoID]).AsInteger();
        filas.append(std::move(f));
    }
    return filas;
}
} // namespace

QVector<TFilaPendiente> MonitorBD::Pendientes(int area) const {
    return Pendientes(area, {});
}

QVector<TFilaPendiente> MonitorBD::Pendientes(int area,
                                              const QSet<MonitorPreparacion::TClave>& mostrados) const {
    if (!conexion_)
        throw ErrorBD(ErrorBD::Conexion, QStringLiteral("La consulta no tiene conexión"));
    TParametrosBD p{{QStringLiteral("empresaID"), empresaID_}, {QStringLiteral("area"), area}};
    // The same test decides the parameter here and the clause in the statement below; the two must
    // stay together.
    if (!mostrados.isEmpty())
        p.append({QStringLiteral("mostrados"), MostradosJson(mostrados)});
    return LeePendientes(conexion_->Ejecuta(SentenciaPendientes(!mostrados.isEmpty()), p));
}

// The update applies only while the dish is still in the state the caller saw. If two screens both
// see 0 and mark 1, the second matches no row and gets false. A new state of 1 stamps
// fechaPreparada, and any other stamps fechaServida.
bool MonitorBD::MarcaPlato(int folio, int seccion, int posicion, int anterior, int nuevo) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        QStringLiteral("Update ComandaDetalle Set servida = :nuevo, %1 = datetime('now','localtime') Where "
                       "empresaID = :empresaID and seccion = :seccion and comanda = :folio and posicion = "
                       ":posicion and servida = :anterior")
            .arg(nuevo == 1 ? QStringLiteral("fechaPreparada") : QStringLiteral("fechaServida")));
    q.SetParam("empresaID", empresaID_);
    q.SetParam("nuevo", nuevo);
    q.SetParam("seccion", seccion);
    q.SetParam("folio", folio);
    q.SetParam("posicion", posicion);
    q.SetParam("anterior", anterior);
    return q.ExecSQL() > 0;
}

namespace {
// A whole section of an order; with an area chosen, only the dishes prepared there.
int ActualizaSeccion(TConexionBD* c, int empresaID, const QString& set, const QString& condicion, int folio,
                     int seccion, int area) {
    TConsultaBD q(c);
    q.SQL.append(
        QStringLiteral("Update ComandaDetalle Set %1 Where empresaID = :empresaID and seccion = :seccion and "
                       "comanda = :folio%2 and (:area = 0 or producto in (Select id From Productos Where "
                       "empresaID = :empresaID and AreaComida = :area))")
            .arg(set, condicion));
    q.SetParam("empresaID", empresaID);
    q.SetParam("seccion", seccion);
    q.SetParam("folio", folio);
    q.SetParam("area", area);
    return q.ExecSQL();
}
} // namespace

int MonitorBD::SeccionPreparada(int folio, int seccion, int area) const {
    // Served dishes stay served.
    return ActualizaSeccion(conexion_, empresaID_,
                            QStringLiteral("servida = 1, fechaPreparada = datetime('now','localtime')"),
                            QStringLiteral(" and servida < 2"), folio, seccion, area);
}

// Has no condition on the present state, so dishes not yet marked as prepared go straight to 2.
int MonitorBD::SeccionServida(int folio, int seccion, int area) const {
    return ActualizaSeccion(conexion_, empresaID_, QStringLiteral("servida = 2"), QString(), folio, seccion,
                            area);
}

// Reads the components stored with this order line, not the kit's general definition, so it shows
// what was chosen for the dish. Those with quantity 0 are left out. The format prints 2 as "2" and
// 0.5 as "0.5", without trailing zeros.
QStringList MonitorBD::Ingredientes(int folio, int producto, int posicion) const {
    TConsultaBD q(conexion_);
    q.SQL.append(
        "Select K.cantidad, U.unidad, P.producto From ComandaDetallePaquetes K Join Productos P On "
        "P.empresaID = K.empresaID and P.Clave = K.clave Left Join Unidades U On U.empresaID = P.empresaID "
        "and U.id = P.unidad Where K.empresaID = :empresaID and K.comanda = :folio and K.producto = "
        ":producto and K.posicion = :posicion and K.cantidad > 0 Order By P.producto");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("folio", folio);
    q.SetParam("producto", producto);
    q.SetParam("posicion", posicion);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << QString::number(q.FieldByName("cantidad").AsFloat(), 'g', 15) + QLatin1Char(' ') +
                 q.FieldByName("unidad").AsString() + QLatin1Char(' ') + q.FieldByName("producto").AsString();
    return r;
}
