#pragma once
#include <QMap>
#include <QVector>
#include <functional>

#include "purchasing/logic/OperacionesCompras.h"
#include "ui/TFormaBase.h"

class TListaVista;

// The purchase operation picker (main menu item 12, "Seleccione Operación"): the four purchase documents,
// which open the one purchase editor, and the expenses. Rows without the right are greyed out ("ND").
// It stays open underneath the screen it opened. A row's opener is registered by row at start-up; the
// four documents are this subsystem's own, other screens (the expenses) register theirs from app/.
class TComprasF : public TFormaBase {
    Q_OBJECT
public:
    explicit TComprasF(QWidget* parent = nullptr);
    ~TComprasF() override;

    using Abridor = std::function<QWidget*()>;
    static void RegistraOperacion(int fila, Abridor abre);
    static void QuitaOperacion(int fila);

    TListaVista* TablaTipoOperacion;
    TTemporizador* SeleccionMenuPrincipal;

    const QVector<TFilaOperacion>& Filas() const { return filas_; }
    void TablaTipoOperacionItemClick(int indice);
    QWidget* UltimaAbierta() const { return ultima_; }

protected:
    void TemporizadorInicialTimer() override;

private:
    void SeleccionMenuPrincipalTimer();
    QVector<TFilaOperacion> filas_;
    QWidget* ultima_ = nullptr;
};

extern TComprasF* ComprasF;
