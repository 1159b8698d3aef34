#pragma once
#include "reports/TReporteExcelF.h"

// "Valor de Inventario": products with stock and cost, valued at cost and at each price, with the
// totals row; saved as ValorInventario + ddmmyyyy + ".xls".
class TValorInventarioF : public TReporteExcelF {
    Q_OBJECT
public:
    explicit TValorInventarioF(QWidget* parent = nullptr);
    ~TValorInventarioF() override;

protected:
    TablaReporte Consulta() override;
    QString TextoEtiqueta(const TablaReporte& t) const override;
};

extern TValorInventarioF* ValorInventarioF;
