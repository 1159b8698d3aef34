#pragma once
#include "admin/logic/UsuariosBD.h"
#include "ui/TFormaLista.h"

// The users of every company (main menu item 24); administrators create and change them.
class TUsuariosF : public TFormaLista {
    Q_OBJECT
public:
    explicit TUsuariosF(QWidget* parent = nullptr);
    ~TUsuariosF() override;

    TTemporizador* CrearUsuariosEdita;

    static TElementoLista Elemento(const TFilaUsuario& u);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;

private:
    UsuariosBD Datos() const;
};

extern TUsuariosF* UsuariosF;
