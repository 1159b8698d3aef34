#pragma once
#include <QVector>

#include "admin/logic/AuditoriasBD.h"
#include "ui/TFormaBase.h"

class QDateEdit;
class QStackedWidget;
class QTreeWidget;
class TVistaRegistro;

// The audit log of the selected company (main menu item 25): a date range, then its rows grouped by
// module. It only reads.
class TAuditoriasF : public TFormaBase {
    Q_OBJECT
public:
    explicit TAuditoriasF(QWidget* parent = nullptr);
    ~TAuditoriasF() override;

    QStackedWidget* PaginadorDatos;
    QWidget* Consulta;
    QWidget* ResultadoDetalle;
    TVistaRegistro* TablaFechas;
    QDateEdit* FechaInicio;
    QDateEdit* FechaFin;
    QTreeWidget* ListaDetalle;
    TTemporizador* CargarResultados;
    TTemporizador* Atras;

    void TablaFechasItemClick(int fila);
    void FechaInicioClosePicker();
    void FechaFinClosePicker();
    void BotonConsultaClick();
    // The badge of a result row (by position among the result rows).
    void ListaDetalleItemAccessoryClick(int renglon);
    int RegresaIndicePorTexto(const QString& texto) const;

    // What the result page shows, as the logic grouped it.
    const QVector<TGrupoAuditoria>& Grupos() const { return grupos_; }
    int CuentaResultados() const { return Auditorias::CuentaRenglones(grupos_); }
    QString TextoPie() const;

protected:
    void BotonAnteriorClick() override;

private:
    void CargarResultadosTimer();
    void AtrasTimer();
    void MuestraFecha(int fila, const QDate& fecha);
    QVector<TGrupoAuditoria> grupos_;
    QVector<const TRenglonAuditoria*> renglones_;
    class QLabel* pie_;
};

extern TAuditoriasF* AuditoriasF;
