#pragma once
#include "admin/logic/UsuariosBD.h"
#include "ui/TFormaEditor.h"

// The editor of one user. The stored password is never loaded: row 2 shows only what is typed here,
// masked, and a change that leaves it empty keeps the stored one.
class TUsuariosEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TUsuariosEditaF(int id = 0, QWidget* parent = nullptr);
    ~TUsuariosEditaF() override;

    TEdicion* UsuarioContrasena;
    TListaSeleccion* ListaPerfiles;
    TTemporizador* InsertarUsuario;
    TTemporizador* CambiarUsuario;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void UsuarioContrasenaChange();
    void BotonSiguienteClick() override;

    TUsuarioDatos Datos() const;

protected:
    void TemporizadorInicialTimer() override;

private:
    void InsertarUsuarioTimer();
    void CambiarUsuarioTimer();
    void EstableceSwitch(int fila, bool valor);
    UsuariosBD Base() const;
    QString contrasena_; // typed in this editor only
};

extern TUsuariosEditaF* UsuariosEditaF;
