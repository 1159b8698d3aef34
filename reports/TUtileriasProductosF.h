#pragma once
#include <functional>

#include "ui/TFormaBase.h"

class TListaVista;

// "Utilerías de Productos" (main menu item 27): the bulk product tools. Each tap opens a fresh tool
// that frees itself when closed; this menu stays open underneath.
class TUtileriasProductosF : public TFormaBase {
    Q_OBJECT
public:
    explicit TUtileriasProductosF(QWidget* parent = nullptr);
    ~TUtileriasProductosF() override;

    // The product list in kardex mode, a catalogue screen this subsystem cannot name: app/ gives it.
    static std::function<QWidget*()> AbreKardex;

    TListaVista* TablaTipoOperacion;
    TTemporizador* SeleccionMenuPrincipal;

    void TablaTipoOperacionItemClick(int indice);

private:
    void SeleccionMenuPrincipalTimer();
};

extern TUtileriasProductosF* UtileriasProductosF;
