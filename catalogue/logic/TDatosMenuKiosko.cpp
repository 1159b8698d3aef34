/*
 * Reads the tile menu level by level: the lines under a parent, the products of a line, and the
 * parent of a line for going back up. The filter and the tax flag given at construction shape the
 * product query, whose text is put together piece by piece before it is opened.
 */
#include "catalogue/logic/TDatosMenuKiosko.h"

#include "core/data/TConsultaBD.h"

QVector<TLineaKiosko> TDatosMenuKiosko::Lineas(int padre) {
    TConsultaBD q(&conexion_);
    // padre itself is compared: a line whose parent is null is on no level.
    q.SQL.append(" Select id, linea as producto, ifnull(padre, 0) as padre, foto From Lineas");
    q.SQL.append(" Where empresaID = :empresaID and padre = :padre Order By linea");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("padre", padre);
    q.Open();
    QVector<TLineaKiosko> r;
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.FieldByName("id").AsInteger(), q.FieldByName("producto").AsString(),
                  q.FieldByName("padre").AsInteger(), q.FieldByName("foto").AsBytes()});
    return r;
}

QVector<TProductoKiosko> TDatosMenuKiosko::Productos(int linea) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select P.ID, P.producto,");
    // Stock that is null or below zero is reported as 0, so -3 and 0 look the same to the menu.
    q.SQL.append(" case when ifnull(P.Existencia, 0) > 0 then P.Existencia else 0 end as Existencia,");
    q.SQL.append(" U.unidad, P.precio as Precio, F.Miniatura, P.extra, P.clave");
    // The column exists in the result only with this flag, so the read further down depends on the
    // same condition.
    if (conImpuesto_)
        q.SQL.append(" , ifnull(P.porcentajeImpuesto, 0) as porcentajeImpuesto");
    q.SQL.append(" From Productos P");
    q.SQL.append(" join Unidades U on U.empresaID = P.empresaID and U.id = P.unidad");
    // The left join keeps a product that has no photo in position 1; the join to Unidades above it
    // drops a product whose unit is not found in the company.
    q.SQL.append(" left join ProductosFotos F on F.ID = P.ID and F.Posicion = 1");
    q.SQL.append(" Where P.empresaID = :empresaID and P.linea = :linea");
    // Nulls count as 0 in both branches: a product with a null esPaquete is offered as an ordinary
    // one, while a null MostrarKioskoPV or activo leaves it out.
    if (filtro_ == SinPaquetes)
        q.SQL.append(" and ifnull(P.esPaquete, 0) = 0");
    else
        q.SQL.append(" and ifnull(P.MostrarKioskoPV, 0) = 1 and ifnull(P.activo, 0) = 1");
    q.SQL.append(" Order By P.producto");
    q.SetParam("empresaID", empresaID_);
    q.SetParam("linea", linea);
    q.Open();
    QVector<TProductoKiosko> r;
    for (q.First(); !q.Eof(); q.Next()) {
        TProductoKiosko p;
        p.ID = q.FieldByName("ID").AsInteger();
        p.producto = q.FieldByName("producto").AsString();
        p.Existencia = q.FieldByName("Existencia").AsFloat();
        p.unidad = q.FieldByName("unidad").AsString();
        p.Precio = TDinero::DeVariant(q.FieldByName("Precio").Value());
        p.Miniatura = q.FieldByName("Miniatura").AsBytes();
        p.extra = q.FieldByName("extra").AsInteger();
        p.clave = q.FieldByName("clave").AsString();
        if (conImpuesto_)
            p.porcentajeImpuesto = TDinero::DeVariant(q.FieldByName("porcentajeImpuesto").Value());
        r.append(p);
    }
    return r;
}

QString TDatosMenuKiosko::ObtenPadreLinea(const QString& lineaID) {
    TConsultaBD q(&conexion_);
    q.SQL.append(" Select Padre From Lineas Where ID = :id");
    q.SetParam("id", lineaID);
    q.Open();
    // "-1" stands for a line that does not exist, which keeps it apart from "0", the parent that
    // top-level lines carry.
    return q.IsEmpty() ? QStringLiteral("-1") : q.FieldByName("Padre").AsString();
}
