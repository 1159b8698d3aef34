#pragma once
#include <QByteArray>

#include "ui/TFormaBase.h"

class QStackedWidget;
class QToolButton;
class TPanelFoto;

// "Asigna Foto": the photo of one product line, taken from a file, turned or removed, and stored as the
// line's picture fitted into 128 x 128 with its 24 x 24 icon. The line browser opens it with the line's
// id and hears through the two signals what became of the line's icon.
class TAsignaFotoLineaF : public TFormaBase {
    Q_OBJECT
public:
    explicit TAsignaFotoLineaF(int lineaID, QWidget* parent = nullptr);
    ~TAsignaFotoLineaF() override;

    int LineaID() const { return lineaID_; }
    QStackedWidget* PaginadorDatos;
    QWidget* EditaFotos;
    TPanelFoto* Foto;
    QToolButton* BotonSiguiente;
    TTemporizador* AlmacenarFotoLinea;
    TTemporizador* Atras;

    void BotonSiguienteClick();

signals:
    void FotoGuardada(int lineaID, const QByteArray& miniatura);
    void FotoQuitada(int lineaID);

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonSiguienteClick(); }

private:
    void AlmacenarFotoLineaTimer();
    int lineaID_;
};

extern TAsignaFotoLineaF* AsignaFotoLineaF;
