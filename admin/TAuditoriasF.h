#pragma once
#include <QVector>

#include "admin/logic/AuditoriasBD.h"
#include "ui/TFormaRangoFechas.h"

class QTreeWidget;

// The audit log of the selected company (main menu item 25): a date range, then its rows grouped by
// module. It only reads.
class TAuditoriasF : public TFormaRangoFechas {
    Q_OBJECT
public:
    explicit TAuditoriasF(QWidget* parent = nullptr);
    ~TAuditoriasF() override;

    QWidget* ResultadoDetalle;
    QTreeWidget* ListaDetalle;
    TTemporizador* CargarResultados;

    void TablaFechasItemClick(int fila);
    void BotonConsultaClick();
    // The badge of a result row (by position among the result rows).
    void ListaDetalleItemAccessoryClick(int renglon);
    int RegresaIndicePorTexto(const QString& texto) const;

    // What the result page shows, as the logic grouped it.
    const QVector<TGrupoAuditoria>& Grupos() const { return grupos_; }
    int CuentaResultados() const { return Auditorias::CuentaRenglones(grupos_); }
    QString TextoPie() const;

private:
    void CargarResultadosTimer();
    QVector<TGrupoAuditoria> grupos_;
    QVector<const TRenglonAuditoria*> renglones_;
    class QLabel* pie_;
};

extern TAuditoriasF* AuditoriasF;
