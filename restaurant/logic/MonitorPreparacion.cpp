#include "restaurant/logic/MonitorPreparacion.h"

#include <QHash>

#include "core/data/TConsultaBD.h"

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
    t.Caption = QStringLiteral("Comanda %1 - %2 (%3)\r%4")
                    .arg(f.comanda)
                    .arg(f.descripcion, f.fechaCaptura.toString(QStringLiteral("HH:mm")), f.nombre);
    t.Minutos = int(qAbs(ahora.msecsTo(f.fechaCaptura)) / 60000);
    for (const TFilaPendiente& r : filas) {
        if (r.comanda != t.Folio || r.seccion != t.Seccion)
            continue;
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

TColorTile Color(int minutos) {
    if (minutos >= 25)
        return {QStringLiteral("#FF0000"), true};
    if (minutos >= 15)
        return {QStringLiteral("#FFD700"), false};
    return {QStringLiteral("#1E90FF"), true};
}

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

QString MonitorBD::SentenciaPendientes() {
    return QStringLiteral(
        "Select A.comanda, A.seccion, A.cantidad, A.nota, D.producto, C.descripcion, E.nombre, "
        "A.fechaCaptura, "
        "F.area, G.linea, F.id as areaID, A.posicion, A.servida, A.extra, A.numeroComensal, "
        "ifnull(D.esPaquete, 0) "
        "esPaquete, A.producto as productoID, C.id as NodoComida From ComandaDetalle A, Comanda B, "
        "NodosComida C, "
        "Productos D, Usuarios E, AreasComida F, Lineas G Where A.empresaID = :empresaID and A.servida <= 1 "
        "and "
        "A.cancelada = 0 and A.empresaID = B.empresaID and A.id = B.id and A.comanda = B.folio and "
        "B.cancelada = 0 "
        "and B.fechaApertura is not null and B.fechaCierre is null and B.fechaPago is null and B.empresaID = "
        "C.empresaID and B.nodoComida = C.id and C.activo = 1 and A.empresaID = D.empresaID and A.producto = "
        "D.id "
        "and B.vendedor = E.UsuarioID and D.empresaID = F.empresaID and D.areaComida = F.id and D.empresaID "
        "= "
        "G.empresaID and D.linea = G.id and (:area = 0 or D.areaComida = :area) order by A.fechaCaptura, "
        "A.comanda, A.seccion, A.NumeroComensal, F.Area, A.producto");
}

QVector<TFilaPendiente> MonitorBD::Pendientes(int area) const {
    TConsultaBD q(conexion_);
    q.SQL.append(SentenciaPendientes());
    q.SetParam("empresaID", empresaID_);
    q.SetParam("area", area);
    q.Open();
    QVector<TFilaPendiente> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TFilaPendiente f;
        f.comanda = q.FieldByName("comanda").AsInteger();
        f.seccion = q.FieldByName("seccion").AsInteger();
        f.cantidad = q.FieldByName("cantidad").AsFloat();
        f.nota = q.FieldByName("nota").AsString();
        f.producto = q.FieldByName("producto").AsString();
        f.descripcion = q.FieldByName("descripcion").AsString();
        f.nombre = q.FieldByName("nombre").AsString();
        f.fechaCaptura = q.FieldByName("fechaCaptura").AsDateTime();
        f.area = q.FieldByName("area").AsString();
        f.areaID = q.FieldByName("areaID").AsInteger();
        f.posicion = q.FieldByName("posicion").AsInteger();
        f.servida = q.FieldByName("servida").AsInteger();
        f.extra = q.FieldByName("extra").AsInteger();
        f.numeroComensal = q.FieldByName("numeroComensal").AsInteger();
        f.esPaquete = q.FieldByName("esPaquete").AsInteger() == 1;
        f.productoID = q.FieldByName("productoID").AsInteger();
        r << f;
    }
    return r;
}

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

int MonitorBD::SeccionServida(int folio, int seccion, int area) const {
    return ActualizaSeccion(conexion_, empresaID_, QStringLiteral("servida = 2"), QString(), folio, seccion,
                            area);
}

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
