#pragma once
#include <memory>

#include "reports/logic/LectorXls.h"
#include "reports/logic/TImportacionExcel.h"
#include "ui/TFormaBase.h"

class QProgressBar;
class QProgressDialog;
class QStackedWidget;
class QTableView;
class TListaSeleccion;
class TModeloReporte;

// "Importador de Excel" (main menu item 28): pick a kind (customers, products, suppliers) and a
// workbook, look at its first sheet, and import it row by row with a progress bar and a progress
// dialog; both cancel buttons stop the run before its next row.
class TImportadorExcelF : public TFormaBase {
    Q_OBJECT
public:
    explicit TImportadorExcelF(QWidget* parent = nullptr);
    ~TImportadorExcelF() override;

    QStackedWidget* PaginadorDatos;
    QWidget* TipoOperacion;
    QWidget* Importador;
    TListaSeleccion* TablaTipoOperacion;
    QTableView* GridExcel;
    QProgressBar* BarraProgreso;
    QToolButton* GrupoBotonSiguiente;
    QToolButton* GrupoOperacionCancelada;
    QProgressDialog* IndicadorProgreso;
    TTemporizador* InsertarRegistros;
    TTemporizador* Atras; // the back step, once the progress dialog has shown; Tag 1 at rest

    bool ImportacionCancelada = false;
    QString NombreArchivo; // the chosen file's name, shown in the progress message
    // Rows sent to the server together; the progress moves and a cancel is seen between batches, so a
    // cancel stops the run at the next row.
    int FilasPorLote = 1;

    bool Importando() const { return importacion_ != nullptr; }

    void TablaTipoOperacionItemClick(int indice);
    void GrupoBotonSiguienteClick();
    void IndicadorProgresoCancel() { ImportacionCancelada = true; }
    void GrupoOperacionCanceladaClick() { ImportacionCancelada = true; }

protected:
    void BotonAnteriorClick() override;
    bool ConfirmaSalida() override { return !Importando(); } // a run ends through its cancel buttons
    void BotonAccionClick() override { GrupoBotonSiguienteClick(); }

private:
    void InsertarRegistrosTimer();
    void AtrasTimer();
    void Termina(const QString& mensaje, bool error);
    void MuestraHoja();

    TModeloReporte* modelo_;
    HojaXls hoja_;
    int tipo_ = -1;
    std::unique_ptr<TImportacionExcel> importacion_;
};

extern TImportadorExcelF* ImportadorExcelF;
