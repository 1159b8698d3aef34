/*
 * Ties the inventory value report to TReporteExcelF: Consulta queries for the selected company,
 * and TextoEtiqueta turns the total of the table it is given into the label text.
 */
#include "reports/TValorInventarioF.h"

#include "core/data/TModuloDeDatos.h"

TValorInventarioF* ValorInventarioF = nullptr;

TValorInventarioF::TValorInventarioF(QWidget* parent)
    : TReporteExcelF("ValorInventarioF", QStringLiteral("Valor de Inventario"),
                     QStringLiteral("ValorInventario"), QStringLiteral("Total= $0.00"), parent) {}

TValorInventarioF::~TValorInventarioF() {
    // Only the instance the global points to clears it, so destroying another one leaves that
    // pointer alone.
    if (ValorInventarioF == this)
        ValorInventarioF = nullptr;
}

TablaReporte TValorInventarioF::Consulta() {
    return ReportesProductos::ValorInventario(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
}

QString TValorInventarioF::TextoEtiqueta(const TablaReporte& t) const {
    return QStringLiteral("Total= ") + t.Total.R2().Moneda();
}
