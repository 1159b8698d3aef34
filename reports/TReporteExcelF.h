#pragma once
#include "reports/logic/TablaReporte.h"
#include "ui/TFormaBase.h"

class QLabel;
class QTableView;
class QToolButton;
class TModeloReporte;

// A report screen with an Excel file: it fills its grid once when it opens and saves the grid as a
// workbook each time the share button is pressed. The catalogue export and the inventory value are
// two of them; each gives its query, its label and its file-name prefix.
class TReporteExcelF : public TFormaBase {
    Q_OBJECT
public:
    TReporteExcelF(const QString& nombre, const QString& titulo, const QString& prefijo,
                   const QString& textoInicial, QWidget* parent = nullptr);

    QToolButton* GrupoBotonCompartir;
    QTableView* GridExcel;
    QLabel* EtiquetaTotalValorInventario;
    TTemporizador* GeneraArchivoXLS;
    QString RutaArchivoExcel; // the proposed file name

    const TablaReporte& Tabla() const;
    void GrupoBotonCompartirClick();

protected:
    // The grid's rows; raises ErrorBD.
    virtual TablaReporte Consulta() = 0;
    // The label once the grid is filled.
    virtual QString TextoEtiqueta(const TablaReporte& t) const = 0;
    void TemporizadorInicialTimer() override;
    void BotonAccionClick() override { GrupoBotonCompartirClick(); }

private:
    void GeneraArchivoXLSTimer();
    QString prefijo_;
    TModeloReporte* modelo_;
};
