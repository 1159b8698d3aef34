#pragma once
#include "purchasing/logic/EdicionProveedor.h"
#include "purchasing/logic/ProveedoresBD.h"
#include "ui/TFormaEditorTercero.h"

class TConsultaBD;

// The editor of one supplier: id is the supplier's (0 = a new supplier). It stores through ProveedoresBD
// and announces the stored supplier with Guardado; the list decides what follows (reload, rewrite the
// row, or in picker mode hand the supplier to the purchase editor).
class TProveedoresEditaF : public TFormaEditorTercero {
    Q_OBJECT
public:
    explicit TProveedoresEditaF(int id = 0, QWidget* parent = nullptr);
    ~TProveedoresEditaF() override;

    TConsultaBD* ConsultaEstados;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaGeneros;

    void ItemClick(int fila) override;
    void CantidadChange() override;
    void CantidadSinDecimalChange() override;

protected:
    void TemporizadorInicialTimer() override;
    QString ErrorCaptura() const override;
    int InsertaTercero(const QString& nombre, const QString& token) override;
    bool ModificaTercero(const QString& nombre, const QString& token) override;

private:
    ProveedoresBD Datos() const;
    void CargaProveedor();
};

extern TProveedoresEditaF* ProveedoresEditaF;
