#pragma once
#include "restaurant/logic/AreasComidaBD.h"
#include "ui/TFormaEditor.h"

// The editor of one restaurant table: id is the table's (0 = a new table, stored in `area`). It stores
// through AreasComidaBD and announces the stored table with Guardado.
class TAreasComidaEditaF : public TFormaEditor {
    Q_OBJECT
public:
    TAreasComidaEditaF(int id, int area, QWidget* parent = nullptr);
    ~TAreasComidaEditaF() override;

    TListaSeleccion* ListaTiposNodo;
    TTemporizador* AlmacenarDatosNodo;

    // The five rows as they would be stored.
    TValoresNodo Valores() const;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void CantidadSinDecimalChange() override;
    void BotonSiguienteClick() override;

protected:
    void TemporizadorInicialTimer() override;

private:
    AreasComidaBD Datos() const;
    void MuestraValores(const TValoresNodo& v);
    void MuestraActivo(bool activo);
    void AlmacenarDatosNodoTimer();
    int area_;
};

extern TAreasComidaEditaF* AreasComidaEditaF;
