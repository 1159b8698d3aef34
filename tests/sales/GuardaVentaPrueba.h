#pragma once
#include <QString>

#include "ComparaDinero.h"
#include "TEntornoPrueba.h"
#include "core/rules/TMotorVenta.h"
#include "core/rules/TTokenDocumento.h"
#include "sales/logic/CobroVenta.h"
#include "sales/logic/TVentaPorGuardar.h"

// The shop the store tests sell from: products 1 to 4 (1, 2 and 4 keep stock at 100, 3 is a service),
// customer 10 with 50 points, customer 11 without points, the payment methods 1 "EFECTIVO",
// 2 "TARJETA" and 3 "MONEDERO ELECTRONICO".
namespace GuardaVentaPrueba {

inline void LlenaTienda(TEntornoPrueba& env) {
    env.Sql("Insert Into Productos (ID, empresaID, Clave, producto, Existencia, manejaInventarios) Values "
            "(1, 1, 'P1', 'ARROZ', 100, 1), (2, 1, 'P2', 'FRIJOL', 100, 1), (3, 1, 'S3', 'ENVIO', 0, 0), "
            "(4, 1, 'P4', 'QUESO', 100, 1)");
    env.Sql("Insert Into Clientes (Id, empresaID, nombre, Puntos) Values (10, 1, 'JUAN PEREZ', 50), "
            "(11, 1, 'PUBLICO EN GENERAL', 0)");
    // The ticket is written from the stored sale, so the methods' captions come from their table.
    env.Sql("Delete From FEMetodosPago Where id In (1, 2, 3)");
    env.Sql(
        "Insert Into FEMetodosPago (id, empresaID, descripcion, claveSAT, usaCuenta) Values "
        "(1, 1, 'EFECTIVO', '01', 1), (2, 1, 'TARJETA', '04', 1), (3, 1, 'MONEDERO ELECTRONICO', '05', 1)");
}

inline TRenglonDetalle Renglon(int producto, double cantidad, double precio, int posicion) {
    TRenglonDetalle r;
    r.ID = producto;
    r.clave = QStringLiteral("P%1").arg(producto);
    r.Cantidad = D(cantidad);
    r.Precio = D(precio);
    r.PCompra = r.Precio / TDinero(2);
    r.porcentajeImpuesto = 16;
    r.PLista = 1;
    r.posicion = posicion;
    return r;
}

inline TPagoVenta Pago(int metodo, double importe, double aplicado) {
    static const char* const nombres[] = {"", "EFECTIVO", "TARJETA", "MONEDERO ELECTRONICO"};
    return TPagoVenta{metodo, QString::fromLatin1(nombres[metodo]), D(importe), D(aplicado)};
}

// A cash sale of the given lines in mode 2 (VAT added), its totals figured as the engine would.
inline TVentaPorGuardar Venta(const QVector<TRenglonDetalle>& renglones, int cliente = 11) {
    TVentaPorGuardar v;
    v.EmpresaID = 1;
    v.UsuarioID = 1;
    v.VendedorID = 1;
    v.ClienteID = cliente;
    v.MonedaID = 1;
    v.TipoCambio = 1;
    v.ManejoIVA = 2;
    v.Renglones = renglones;
    TDinero importe;
    for (const TRenglonDetalle& r : renglones)
        importe += r.Cantidad * r.Precio;
    v.Totales.ImporteDocumento = v.Totales.SubtotalDocumento = importe;
    v.Totales.IvaDocumento = importe * 0.16_d;
    v.Totales.TotalDocumento = importe * 1.16_d;
    v.Token = TTokenDocumento::Genera();
    return v;
}

// What the finish step reads of a checkout, for a sale stored without a ticket (choice 202) by user 1.
inline TDatosCierreVenta Cierre(const TCobroVenta& cobro, const TMotorVenta& motor,
                                const TAjustesVenta& ajustes, const TTotalesDocumento& totales, int cliente,
                                const QString& tasa) {
    TDatosCierreVenta d;
    d.Cobro = &cobro;
    d.Motor = &motor;
    d.Ajustes = &ajustes;
    d.Totales = totales;
    d.Cliente.ID = cliente;
    d.TipoCambio = tasa;
    d.VendedorID = 1;
    d.Opcion = 202;
    d.Token = TTokenDocumento::Genera();
    d.EmpresaID = 1;
    d.UsuarioID = 1;
    return d;
}

} // namespace GuardaVentaPrueba
