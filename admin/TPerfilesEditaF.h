#pragma once
#include "admin/logic/PerfilesBD.h"
#include "ui/TFormaEditor.h"

// The editor of one access profile: its name (row 0) and its 51 switches (rows 1 to 51).
class TPerfilesEditaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TPerfilesEditaF(int id = 0, QWidget* parent = nullptr);
    ~TPerfilesEditaF() override;

    TTemporizador* InsertarPerfil;
    TTemporizador* CambiarPerfil;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void BotonSiguienteClick() override;

    // The profile as the rows hold it, and the rows from a profile.
    TPerfilDatos Datos() const;
    void EscribeDatos(const TPerfilDatos& d);

protected:
    void TemporizadorInicialTimer() override;

private:
    void InsertarPerfilTimer();
    void CambiarPerfilTimer();
    void EstableceSwitch(int fila, bool valor);
    PerfilesBD Base() const;
    TPerfilDatos leido_; // the profile as read, whose stored values an untouched switch keeps
};

extern TPerfilesEditaF* PerfilesEditaF;
