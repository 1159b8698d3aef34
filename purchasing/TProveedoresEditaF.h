#pragma once
#include "purchasing/logic/EdicionProveedor.h"
#include "purchasing/logic/ProveedoresBD.h"
#include "ui/TFormaEditor.h"

class TConsultaBD;

// The editor of one supplier: id is the supplier's (0 = a new supplier). It stores through ProveedoresBD
// and announces the stored supplier with Guardado; the list decides what follows (reload, rewrite the
// row, or in picker mode hand the supplier to the purchase editor).
class TProveedoresEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TProveedoresEditaF(int id = 0, QWidget* parent = nullptr);
    ~TProveedoresEditaF() override;

    TConsultaBD* ConsultaEstados;
    TTemporizador* InsertarProveedor;
    TTemporizador* CambiarProveedor;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaGeneros;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void CantidadChange() override;
    void CantidadSinDecimalChange() override;
    void BotonSiguienteClick() override;

    QStringList Descripciones() const;

protected:
    void TemporizadorInicialTimer() override;

private:
    ProveedoresBD Datos() const;
    void CargaProveedor();
    void InsertarProveedorTimer();
    void CambiarProveedorTimer();
};

extern TProveedoresEditaF* ProveedoresEditaF;
