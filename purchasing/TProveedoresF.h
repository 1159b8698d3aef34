#pragma once
#include "purchasing/IReceptorProveedor.h"
#include "purchasing/logic/ProveedoresBD.h"
#include "ui/TFormaLista.h"

// The suppliers of the selected company: the catalogue (main menu item 4) and, with
// ModoSeleccionProveedor set by the purchase editor, the picker that hands a supplier back to it.
class TProveedoresF : public TFormaLista {
    Q_OBJECT
public:
    explicit TProveedoresF(QWidget* parent = nullptr);
    ~TProveedoresF() override;

    bool ModoSeleccionProveedor = false;
    IReceptorProveedor* ManejadorComprasModulosDiversos = nullptr;

    TTemporizador* CrearProveedoresEdita;
    TTemporizador* DevuelveSeleccionProveedor; // Tag: the id of the supplier to hand back

    void ItemClick(int indice) override;
    void ItemBitmapClick(int indice);

    // A supplier's list row as the list draws it.
    static TElementoLista Elemento(const TRenglonProveedor& p);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    // In picker mode a stored supplier is handed straight to the purchase editor.
    void RegistroGuardado(int id, bool nuevo) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;

private:
    ProveedoresBD Datos() const;
    void DevuelveSeleccionProveedorTimer();
};

extern TProveedoresF* ProveedoresF;
