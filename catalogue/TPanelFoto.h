#pragma once
#include <QWidget>
#include <functional>

#include "catalogue/logic/TCanalFoto.h"

class IFuenteCuadros;
class QLabel;
class QToolButton;
class TFormaBase;

// The photo controls a screen stores a photo with: the picture `FotoTomada` and, under it, `PanelFoto`
// with "load from file", "take with the camera", "turn" and "remove". The picture and what is stored
// live in the channel (TCanalFoto); messages go to the owner screen's dialog.
class TPanelFoto : public QWidget {
    Q_OBJECT
public:
    TPanelFoto(const TCanalFoto::Medidas& medidas, TFormaBase* dueno, QWidget* parent = nullptr);

    TCanalFoto Canal;
    QLabel* FotoTomada;
    QWidget* PanelFoto;
    QToolButton* BotonCargarFoto;
    QToolButton* BotonFotoRegistro;
    QToolButton* BotonRotarFoto;
    QToolButton* BotonBorrarFoto;

    // How a file is chosen (the open dialog by default) and where camera frames come from (the device
    // camera by default); tests replace both.
    std::function<QString()> EligeArchivo;
    std::function<IFuenteCuadros*()> CreaCamara;

    void BotonCargarFotoClick();
    void BotonFotoRegistroClick();
    void BotonRotarFotoClick();
    void BotonBorrarFotoClick();
    // The camera's picture (the platform's "photo taken" result).
    void AccionTomarFotoDidFinishTaking(const QImage& foto);
    // Shows what the channel holds.
    void Muestra();

    static QString NoEsImagen() { return QStringLiteral("No seleccionó un archivo de Imagen válido"); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TFormaBase* dueno_;
    IFuenteCuadros* camara_ = nullptr;
    int cuadros_ = 0;
};
