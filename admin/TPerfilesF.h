/*
 * Declares the profile list window, which fills in its base class's hooks for loading, editing and
 * deleting.
 */
#pragma once
#include "admin/logic/PerfilesBD.h"
#include "ui/TFormaLista.h"

// The access profiles (main menu item 23): administrators create, change and delete them.
class TPerfilesF : public TFormaLista {
    Q_OBJECT
public:
    explicit TPerfilesF(QWidget* parent = nullptr);
    ~TPerfilesF() override;

    // The base class's CrearEdita timer under this window's own name, not a second timer.
    TTemporizador* CrearPerfilesEdita;

    // Static, because it depends on the profile row alone.
    static TElementoLista Elemento(const TFilaPerfil& p);

protected:
    void TemporizadorInicialTimer() override;
    TFormaEditor* CreaEditor(int id) override;
    std::optional<TElementoLista> Renglon(int id) override;
    QString BorraRegistro(int id) override;

private:
    PerfilesBD Datos() const;
};

extern TPerfilesF* PerfilesF;
