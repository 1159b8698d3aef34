#pragma once
#include <QString>

#include "admin/logic/EmpresaBD.h"
#include "core/rules/TPlanRegistro.h"
#include "core/rules/TTokenDocumento.h"

// Creates a further company and everything the other screens expect to find in it: the record, units,
// currencies, SAT payment forms and methods copied from the selected company, two product lines, the
// walk-in customer, a dining area, the print-settings row, company 1's report folders and reports, and
// the configuration row pointing at the new catalogues.
//
// It runs as one batch in one request (TPlanRegistro): any failing step rolls every earlier one back, so
// there is never a company with only part of its catalogues. The new identifier is the largest + 1 taken
// inside that batch, and Empresa's key refuses a second device that took the same value; the same token
// again creates the company once.
class ProvisionaEmpresa {
public:
    explicit ProvisionaEmpresa(TConexionBD& conexion) : c_(conexion) {}

    // The new company's identifier; raises ErrorBD (after rolling back) when a step fails.
    int Ejecuta(int empresaSeleccionada, const TDatosEmpresa& datos,
                const QString& token = TTokenDocumento::Genera());
    // The statements Ejecuta sends, in order, as one batch.
    static TPlanRegistro Plan(int empresaSeleccionada, const TDatosEmpresa& datos, const QString& token);

    // The 82 columns of a new company's Configura row and their values; the lookups fill unidad,
    // moneda, metodo and cliente.
    static TParametrosBD ValoresConfigura(int empresa, int unidad, int moneda, int metodo, int cliente);

private:
    TConexionBD& c_;
};
