#pragma once
#include <QByteArray>
#include <QString>

#include "core/ActualizaInventario.h"

class QIODevice;

// Shared routines every screen calls. They keep no state: statements go through the data module's
// datasets on its one connection, so a caller that opened a transaction on that connection gets
// these statements inside it.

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

// Largest value of a column among the selected company's rows (0 when it has none). Column and table
// are program constants. Called right after an insert to learn the new row's id: inside the caller's
// transaction no other device can insert into the table until it commits, so the maximum is its own row.
int ObtenMaximoID(const QString& columna, const QString& tabla);
// The same over the whole table, every company's rows.
int ObtenMaximoIDGlobal(const QString& columna, const QString& tabla);
// The same among the selected company's rows of one user.
int ObtenMaximoIDUsuario(const QString& columna, const QString& tabla, const QString& usuarioID);

// Counter column of the company's Configura row for a folio kind 0 to 11 ("FolioCot" ... "folioComanda");
// the empty text for any other kind.
QString ColumnaFolio(int tipo);
// Advances the selected company's counter of that kind by one, in the database; other kinds do nothing.
void IncrementaFolio(int tipo);

// Inserts one AuditoriasSistema row with the texts as given (neither trimmed nor cut).
void RegistraAuditoria(int empresaID, int usuarioID, const QString& tipoAuditoria, const QString& comentarios,
                       const QString& datoAnterior, const QString& datoNuevo, const QString& moduloSistema);

// Plays a registered sound by file name ("Click.mp3") when the sounds preference is on.
void ReproduceSonido(const QString& nombre);

// Text typed into catalogue fields as it is stored: ASCII letters upper-cased, the accents of the five
// vowels dropped (a lower-case accented vowel stays lower-case), a few marks removed, CR LF turned into a
// blank, ends trimmed.
QString LimpiaTexto(const QString& texto);
// Removes leading and trailing characters whose code is 32 or below (blanks and control characters).
QString RecortaExtremos(const QString& texto);
// First character upper-cased, ASCII letters of the rest lower-cased.
QString CapitalizaTexto(const QString& texto);
// Search pattern of a list filter: "*leche* | *entera*", or the empty text for a blank search.
QString ArmaFiltroBusqueda(const QString& texto);
// Writes the whole array at the stream's current position.
void EscribeBytes(const QByteArray& bytes, QIODevice& flujo);
// The first n characters; the whole text when n reaches its length, the empty text when n <= 0.
QString CopiaIzquierda(const QString& texto, int n);
