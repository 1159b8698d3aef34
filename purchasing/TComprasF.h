#pragma once
#include "purchasing/logic/OperacionesCompras.h"
#include "ui/TFormaOperaciones.h"

// The purchase operation picker (main menu item 12, "Seleccione Operación"): the four purchase documents,
// which open the one purchase editor, and the expenses. Rows without the right are greyed out ("ND").
// It stays open underneath the screen it opened. A row's opener is registered by row at start-up; the
// four documents are this subsystem's own, other screens (the expenses) register theirs from app/.
class TComprasF : public TFormaOperaciones, public TRegistroOperaciones<TComprasF> {
    Q_OBJECT
public:
    explicit TComprasF(QWidget* parent = nullptr);
    ~TComprasF() override;

protected:
    QVector<TFilaOperacion> FilasDelUsuario() const override;
    void AlElegir() override;
    void Abre(int fila) override;

private:
    // The purchase editor in the document kind of rows 0 to 3.
    QWidget* AbreEditor(int tipo);
};

extern TComprasF* ComprasF;
