#pragma once
#include <QDate>
#include <QDateTime>
#include <QVector>
#include <functional>
#include <optional>

#include "core/data/TConsultaBD.h"
#include "core/rules/TDocumentoIncierto.h"
#include "core/rules/TFiltroLista.h"
#include "core/rules/TResultadosVisor.h"
#include "tickets/TTicketDatos.h"
#include "tickets/TTicketImpresion.h"
#include "ui/TFormaBase.h"

class QCalendarWidget;
class QDateEdit;
class QDialog;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The record viewer "Visor de Registros": a query category, a period of whole days, the documents the
// company stored in it grouped by kind with their totals, a text filter, and per document its lines,
// its cancellation with a reason and its reprint. Statements, lists, rights and the cancellation live in
// TSentenciasVisor, TResultadosVisor and TCancelaDocumento.
class TVisorF : public TFormaBase {
    Q_OBJECT
public:
    explicit TVisorF(QWidget* parent = nullptr);
    ~TVisorF() override;

    // A kind whose reprint its own ticket writer lays out again from the stored rows (the sales note):
    // the content and the date the document was stored, or nothing when it is not found. The viewer
    // marks it as reprinted, names the file and writes it; a kind without one gets the viewer's layout.
    struct TReimpresion {
        TTicketDatos Datos;
        QDateTime Fecha;
    };
    using TReimprime = std::function<std::optional<TReimpresion>(
        TConexionBD& conexion, int empresaID, qint64 folio, const TTicketImpresion& impresion)>;
    static void RegistraReimpresion(int categoria, int tipo, TReimprime reimprime);

    QToolButton* GrupoCancelar;
    QToolButton* GrupoVerPDF;
    QToolButton* GrupoImprimir;
    QStackedWidget* PaginadorDatos;
    QWidget* TipoConsulta;
    QWidget* PaginaRangoFechas;
    QWidget* PaginaResultado;
    QWidget* PaginaDetallesResultados;
    QListWidget* TablaTipoConsulta;
    QListWidget* TablaRangoFechas;
    QDateEdit* FechaInicio;
    QDateEdit* FechaFin;
    QLineEdit* BuscarTexto;
    QTreeWidget* Resultados;
    QListWidget* ResultadosDetalles;
    QDialog* CancelaDocumento;
    QLineEdit* MotivoCancelacion;
    TConsultaBD* ConsultaResultadosDetalles;
    TConsultaBD* ConsultarConfiguracionImpresiones;
    TTemporizador *CargarResultados, *FiltrarTexto, *LimpiarFiltro, *Atras, *CargarResultadosDetalles,
        *CancelandoDocumento, *CargarPDF;
    QString NombrePDF;

    int CategoriaSeleccionada() const; // -1 while none is chosen
    void EligeCategoria(int categoria);
    void EstableceFechas(const QDate& inicio, const QDate& fin);
    void BotonConsultaClick();
    // Chooses the visible result row (group headers not counted); false when there is none.
    bool EligeResultado(int indice);
    int ResultadosVisibles() const;
    QString PieResultados() const;
    // The dialog's answer: 100 "Aceptar" with the reason typed, anything else cancels.
    void CancelaDocumentoDialogButtonClick(int resultado);
    const TResultadosVisor& Lista() const { return lista_; }
    const TResultadosVisor::Fila* FilaElegida() const;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;

private:
    void ConstruyePaginas();
    void MuestraPagina(QWidget* pagina, const QString& titulo);
    void ActualizaFecha(int fila, const QDate& fecha);
    void AbreCalendario(QDateEdit* edicion, int fila);
    void CargarResultadosTimer();
    void BuscarTextoClickFind();
    void BuscarTextoClickClear();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    void QuitaFiltro();
    void ResultadosItemClick(QTreeWidgetItem* item);
    void CargarResultadosDetallesTimer();
    void GrupoCancelarClick();
    void CancelandoDocumentoTimer();
    void CargarPDFTimer();
    void VaciaBusqueda();
    // False when the rights could not be read.
    bool ActualizaDerechos();
    void MarcaCancelada();

    TResultadosVisor lista_;
    int filaElegida_ = -1;
    QVector<QTreeWidgetItem*> items_;
    TFiltroLista filtro_; // the conditions of the searches since the last clear
    // A cancellation whose answer was lost, as it was sent: which document.
    struct TCancelacionEnviada {
        QString Tabla;
        qint64 Folio = 0;
    };
    TDocumentoIncierto<TCancelacionEnviada> cancelacionIncierta_;
};

extern TVisorF* VisorF;
