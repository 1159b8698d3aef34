#pragma once
#include "ComparaDinero.h"
#include "TEntornoPrueba.h"
#include "core/rules/TRenglonDetalle.h"

// The shop the purchasing tests buy for: unit 1 PIEZA, currencies 1 PESOS (rate 1) and 2 DOLARES
// (purchase rate 20 pesos per dollar, `multiplica` 0 as the currencies editor makes it), the company's
// payment methods (the first one the default), suppliers 5 "ABARROTES DEL NORTE" (limit 10,000) and 6
// "LACTEOS SUR"; products P1 ARROZ (stock 10, cost 10), P2 FRIJOL (stock 3, cost 20, min 5, max 20), S3 ENVIO
// (no stock, cost 50) and P4 QUESO (stock 8, min 5, max 0).
namespace TiendaCompras {

inline void Llena(TEntornoPrueba& env) {
    env.Sql("Insert Into Unidades (id, empresaID, unidad) Values (1, 1, 'PIEZA')");
    env.Sql(
        "Insert Into Monedas (ID, empresaID, descripcion, abreviacionPAC, tipoCambioCompra, tipoCambioVenta, "
        "multiplica) Values (1, 1, 'PESOS', 'MXN', 1, 1, 1), (2, 1, 'DOLARES', 'USD', 20, 20, 0)");
    env.Sql("Update Configura Set monedaIDRM = 1, desglosaRM = 2, feMetodoIDRM = (Select Min(ID) From "
            "FEMetodosPago Where empresaID = 1) Where empresaID = 1");
    env.Sql(
        "Insert Into Proveedores (id, empresaID, nombre, calle, numeroExterior, limiteCredito, rfc) Values "
        "(5, 1, 'ABARROTES DEL NORTE', 'REFORMA', '10', 10000, 'AAA010101AAA'), "
        "(6, 1, 'LACTEOS SUR', 'JUAREZ', Null, Null, 'XAXX010101000')");
    env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, unidad, moneda, Existencia, "
            "manejaInventarios, "
            "pCompra, porcentajeImpuesto, activo, minimo, maximo, codigoBarra) Values "
            "(1, 1, 'P1', 'ARROZ', 1, 1, 10, 1, 10, 16, 1, Null, Null, '7501'), "
            "(2, 1, 'P2', 'FRIJOL', 1, 1, 3, 1, 20, 0, 1, 5, 20, '7502'), "
            "(3, 1, 'S3', 'ENVIO', 1, 1, 0, 0, 50, 16, 1, Null, Null, '0'), "
            "(4, 1, 'P4', 'QUESO', 1, 1, 8, 1, 30, 0, 1, 5, 0, '7504')");
}

// Order 12 from supplier 5, open and not received: 3 of P2 at 10.
inline void OrdenAbierta(TEntornoPrueba& env) {
    env.Sql("Insert Into Requisicion (empresaID, folio, fecha, proveedor, moneda, cancelada, consolidada, "
            "totalRequisicion) Values (1, 12, '2026-03-04', 5, 1, 0, 0, 34.8)");
    env.Sql("Insert Into RequisicionDetalle (id, requisicion, clave, empresaID, cantidad, posicion, costo) "
            "Values (12, 12, 'P2', 1, 3, 1, 10)");
}

inline TRenglonDetalle Renglon(int producto, double cantidad, double costo) {
    static const char* claves[] = {"", "P1", "P2", "S3", "P4"};
    TRenglonDetalle r;
    r.ID = producto;
    r.clave = QString::fromLatin1(claves[producto]);
    r.Cantidad = D(cantidad);
    r.PCompra = D(costo);
    r.Importe = r.Cantidad * r.PCompra;
    r.porcentajeImpuesto = 16;
    return r;
}

} // namespace TiendaCompras
