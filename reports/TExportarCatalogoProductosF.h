#pragma once
#include "reports/TReporteExcelF.h"

// "Exporta Catálogo de Productos": every product of the company in the import's product layout, saved
// as CatalogoProductos + ddmmyyyy + ".xls".
class TExportarCatalogoProductosF : public TReporteExcelF {
    Q_OBJECT
public:
    explicit TExportarCatalogoProductosF(QWidget* parent = nullptr);
    ~TExportarCatalogoProductosF() override;

protected:
    TablaReporte Consulta() override;
    QString TextoEtiqueta(const TablaReporte& t) const override;
};

extern TExportarCatalogoProductosF* ExportarCatalogoProductosF;
