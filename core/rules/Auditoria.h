#pragma once
#include <QString>

#include "core/data/TConexionBD.h"

// What the audit log records: who changed what, where. One statement per call on the data module's
// connection (so a caller's open transaction takes it in), with a dataset of its own.

// Audit types of AuditoriasSistema.tipoAuditoria.
namespace TiposAuditoria {
inline const QString Insercion = QStringLiteral("Inserción");
inline const QString Actualizacion = QStringLiteral("Actualización");
inline const QString Cancelacion = QStringLiteral("Cancelación");
} // namespace TiposAuditoria

// Where an audited operation happened (AuditoriasSistema.moduloSistema): menu group, " -> ", screen.
// The audit log viewer groups by these texts, so every writer takes them from here.
namespace ModulosSistema {
inline const QString CatalogosClientes = QStringLiteral("Catálogos -> Clientes");
inline const QString CatalogosProveedores = QStringLiteral("Catálogos -> Proveedores");
inline const QString CatalogosProductos = QStringLiteral("Catálogos -> Productos");
inline const QString CatalogosRangosPrecios = QStringLiteral("Catálogos -> Productos -> Rangos de Precios");
inline const QString CatalogosUnidadesMedida = QStringLiteral("Catálogos -> Unidades de Medida");
inline const QString CatalogosMonedas = QStringLiteral("Catálogos -> Monedas");
inline const QString CatalogosFormasPago = QStringLiteral("Catálogos -> Formas de Pago");
inline const QString CatalogosEstados = QStringLiteral("Catálogos -> Estados");
inline const QString CatalogosNodosComida = QStringLiteral("Catálogos -> Nodos de Comida");
inline const QString SeguridadUsuarios = QStringLiteral("Seguridad del Sistema -> Usuarios");
inline const QString SeguridadPerfiles = QStringLiteral("Seguridad del Sistema -> Perfiles");
inline const QString VentasCotizacion = QStringLiteral("Ventas -> Cotización");
// Taking an order writes the plural, cancelling one the singular.
inline const QString VentasComandas = QStringLiteral("Ventas -> Comandas");
inline const QString VentasComanda = QStringLiteral("Ventas -> Comanda");
inline const QString VentasCajaChica = QStringLiteral("Ventas -> Caja Chica");
inline const QString VentasRemision = QStringLiteral("Ventas -> Remisión");
inline const QString CxCPagosRemision = QStringLiteral("CxC -> Pagos Remisión");
inline const QString CxPPagoRecepcion = QStringLiteral("CxP -> Pago a Recepción de Mercancía");
inline const QString ComprasOrdenCompra = QStringLiteral("Compras -> Órden de Compra");
inline const QString ComprasRecepcion = QStringLiteral("Compras -> Recepción de Mercancía");
inline const QString ComprasDevolucion = QStringLiteral("Compras -> Devolución de Mercancía");
inline const QString ComprasAjustes = QStringLiteral("Compras -> Ajustes");
inline const QString ComprasGastos = QStringLiteral("Compras -> Gastos");
} // namespace ModulosSistema

// Inserts one AuditoriasSistema row with the texts as given (neither trimmed nor cut).
void RegistraAuditoria(int empresaID, int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                       const QString& datoAnterior, const QString& datoNuevo, const QString& moduloSistema);

// The same row as a required step of a caller's batch, with an empty previous value.
void AgregaAuditoria(TLoteBD& lote, int empresaID, int usuarioID, const QString& tipoAuditoria,
                     const QString& comentarios, const QString& datoNuevo, const QString& moduloSistema);
// The same row with its comments and new value as SQL expressions the batch evaluates (a folio a store
// plan reads from its counter, say): they may use :empresaID and the names `valores` binds.
void AgregaAuditoriaExpresion(TLoteBD& lote, int empresaID, int usuarioID, const QString& tipoAuditoria,
                              const QString& comentarios, const QString& datoNuevo,
                              const QString& moduloSistema, const TParametrosBD& valores = {});
