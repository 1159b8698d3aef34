/*
 * Supplies the shared Excel report form with the product catalogue of the selected company and
 * with the text that states its product count.
 */
#include "reports/TExportarCatalogoProductosF.h"

#include <QLabel>

#include "core/data/TModuloDeDatos.h"

TExportarCatalogoProductosF* ExportarCatalogoProductosF = nullptr;

TExportarCatalogoProductosF::TExportarCatalogoProductosF(QWidget* parent)
    : TReporteExcelF("ExportarCatalogoProductosF", QStringLiteral("Exporta Catálogo de Productos"),
                     QStringLiteral("CatalogoProductos"), QStringLiteral("Total Productos= 0"), parent) {
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Exportar Productos"));
}

TExportarCatalogoProductosF::~TExportarCatalogoProductosF() {
    if (ExportarCatalogoProductosF == this)
        ExportarCatalogoProductosF = nullptr;
}

// ModuloDeDatos and its connection are dereferenced directly, so both must exist before the report
// is run.
TablaReporte TExportarCatalogoProductosF::Consulta() {
    return ReportesProductos::CatalogoProductos(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada());
}

QString TExportarCatalogoProductosF::TextoEtiqueta(const TablaReporte& t) const {
    return QStringLiteral("Total Productos= %1").arg(t.Productos);
}
