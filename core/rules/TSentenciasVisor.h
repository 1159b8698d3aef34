#pragma once
#include <QDate>
#include <QString>

#include "core/data/TConexionBD.h"

// A statement with its bound values, ready for TConexionBD::Ejecuta or a dataset.
struct TSentenciaVisor {
    QString Sql;
    TParametrosBD Parametros;
};

// The statements of the record viewer: the union of one select per kind of the query category, the
// detail lines of one document and its cancellation. Company, dates, folios, user ids and the reason
// travel as bound values; the texts are program constants only.
class TSentenciasVisor {
public:
    // Every document of the category stored between the two whole days (both included) by the company;
    // a user who is not an administrator (esAdmin != 1) gets only the documents stored under his id.
    // Fifteen columns per row (ID, Folio, SaldoPendiente, TipoDocumento, Fecha, Moneda, FechaVencimiento,
    // plazoPago, cliente, Total, Cancelado, NombreCliente, Email, PacUUID, Observaciones), ordered by
    // kind and folio. An empty Sql for an unknown category.
    static TSentenciaVisor Resultados(int categoria, const QDate& inicio, const QDate& fin, int empresaID,
                                      int esAdmin, int usuarioID);

    // The lines of one document (id, folio, producto, posicion, pLista, unidad, cantidad, precio, descuento,
    // importe, pCompra, porcentajeImpuesto, ieps, clave, NombreProducto, UnidadMedida, Moneda, [importePago,]
    // Nota). An empty Sql for an unknown kind.
    static TSentenciaVisor Detalle(int categoria, int tipo, int empresaID, qint64 folio);

    // A date as the statements compare it: "2025-03-07".
    static QString FechaSQL(const QDate& fecha);
};
