/*
 * Returns the Insert statements for a new company's starting rows as plain text and runs none of
 * them. Where a text has two overloads, the one taking a number turns it into digits and calls the
 * other, so the SQL is written once. The caller executes the texts on its own connection or batch.
 */
#include "common/EmpresaInicial.h"

namespace EmpresaInicial {

std::string LineaProductos(int empresa) {
    return LineaProductos(std::to_string(empresa));
}

// The argument goes into the statement unquoted, as SQL: "5" gives Values (5, 'PRODUCTOS', 1, 0),
// and a subquery in parentheses works in the same place. Parent 0 puts the line at the top level,
// where TDatosMenuKiosko::Lineas(0) finds it.
std::string LineaProductos(const std::string& empresa) {
    return " Insert Into Lineas (empresaID, linea, usuarioID, padre)  Values (" + empresa +
           ", 'PRODUCTOS', 1, 0)";
}

std::string LineaServicios(int empresa) {
    return LineaServicios(std::to_string(empresa));
}

std::string LineaServicios(const std::string& empresa) {
    return " Insert Into Lineas (empresaID, linea, usuarioID, padre)  Values (" + empresa +
           ", 'SERVICIOS', 1, 0)";
}

std::string ClientePublico(int empresa) {
    return ClientePublico(std::to_string(empresa));
}

// XAXX010101000 is the generic RFC that Mexican invoicing uses for sales to the general public.
// Values match the columns by position, so a column added to the list needs its value at the same
// place. The customer starts on price level 1 with no credit days and a credit limit of 0.
std::string ClientePublico(const std::string& empresa) {
    return " Insert Into Clientes (empresaID, nombre, rfc, cp, precioVenta, pais, personaFisica, "
           "retencionIVA, "
           "retencionISR, puntos, feUsoCFDI, diasCredito, feRegimenFiscal, estado, limiteCredito, "
           "bloquearCredito, esHombre) Values (" +
           empresa +
           ", 'VENTA AL PUBLICO EN GENERAL', 'XAXX010101000', '00000', 1, 'MÉXICO', 1, 0, 0, 0, 'S01', 0, "
           "616, 12, 0, 0, 1)";
}

std::string AreaComida(int empresa) {
    return AreaComida(std::to_string(empresa));
}

std::string AreaComida(const std::string& empresa) {
    return " Insert Into AreasComida (empresaID, area, padre, usuarioID, copiasImpresion, esTicket) Values "
           "(" +
           empresa + ", 'PRINCIPAL', 0, 0, 0, 0 )";
}

std::string Impresiones(int empresa) {
    return Impresiones(std::to_string(empresa));
}

// One 0 follows the company for each print switch, so a new company starts with them off; a switch
// added to the columns needs another 0.
std::string Impresiones(const std::string& empresa) {
    return " Insert Into ConfiguraImpresiones (empresaID, imprimeLogotipoCotizacion, imprimeEmailCotizacion, "
           "imprimeQRCotizacion, imprimeLogotipoRemision, imprimeEmailRemision, imprimeQRRemision, "
           "imprimeLogotipoCFDI, imprimeEmailCFDI, imprimeLogotipoOC, imprimeEmailOC, imprimeLogotipoRM, "
           "imprimeEmailRM, imprimeLogotipoDM, imprimeEmailDM, imprimeLogotipoCC, imprimeEmailCC, "
           "imprimeLogotipoCP, imprimeEmailCP) Values (" +
           empresa + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)";
}

// The id is written as 1 instead of being left to the database, so the statement suits a Monedas
// table where that id is still free.
std::string MonedaPeso(int empresa) {
    // Rate 1 both ways: the peso is the currency every other rate is counted in.
    return " Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, "
           "abreviacionPAC, usuarioID, decimales) Values (1, " +
           std::to_string(empresa) + ", 'PESO MEXICANO', 1, 1, 1, 'MXN', 1, 2)";
}

// H87 is the SAT catalogue's key for a piece. The unit's id is not set here, unlike the peso's.
std::string UnidadPieza(int empresa) {
    return " Insert Into Unidades (empresaID, unidad, usuarioID, claveSAT) Values (" +
           std::to_string(empresa) + ", 'PIEZA', 1, 'H87')";
}

} // namespace EmpresaInicial
