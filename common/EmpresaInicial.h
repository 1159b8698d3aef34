#pragma once
#include <string>

// The catalogues every company starts with that are not copied from another company: the two root
// product lines, the walk-in customer, a dining area and the print-settings row. The company set-up of
// the client and the server's first company (which has no company to copy from) write the same rows.
// Each text names the company as a literal number, or as an SQL expression that gives it (a set-up
// that takes the new company's number inside its own batch).
namespace EmpresaInicial {

std::string LineaProductos(int empresa);
std::string LineaServicios(int empresa);
std::string ClientePublico(int empresa);
std::string AreaComida(int empresa);
std::string Impresiones(int empresa);
std::string LineaProductos(const std::string& empresa);
std::string LineaServicios(const std::string& empresa);
std::string ClientePublico(const std::string& empresa);
std::string AreaComida(const std::string& empresa);
std::string Impresiones(const std::string& empresa);

// What the first company gets in place of the copies a new company takes from the selected one: its
// peso, the unit PIEZA (the SAT payment forms and methods come from the database's own seeds).
std::string MonedaPeso(int empresa);
std::string UnidadPieza(int empresa);

} // namespace EmpresaInicial
