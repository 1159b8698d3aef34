#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

#include "catalogue/logic/TCanalFoto.h"

class IFuenteCuadros;
class QLabel;
class QToolButton;
class TFormaBase;

// The photo controls a screen stores a photo with: the picture `FotoTomada` and, under it, `PanelFoto`
// with "load from file", "take with the camera", "turn" and "remove". The picture and what is stored
// live in the channel (TCanalFoto); messages go to the owner screen's dialog. Taking a photo shows the
// camera's live picture in `FotoTomada` with `PanelCamara` under it: the shutter takes the frame shown,
// cancel leaves the photo as it was; the channel changes only on the shutter.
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
    QWidget* PanelCamara; // shown while the camera's picture is
    QToolButton* BotonDisparar;
    QToolButton* BotonCancelarCamara;

    // How a file is chosen (the open dialog by default) and where camera frames come from (the device
    // camera by default); tests replace both.
    std::function<QString()> EligeArchivo;
    std::function<IFuenteCuadros*()> CreaCamara;

    void BotonCargarFotoClick();
    void BotonFotoRegistroClick();
    void BotonRotarFotoClick();
    void BotonBorrarFotoClick();
    // The shutter: the frame on screen becomes the photo. Nothing before the camera's first frame.
    void BotonDispararClick();
    // Leaves the camera; the photo stays as it was.
    void BotonCancelarCamaraClick();
    // Whether the camera's live picture is on screen.
    bool EnVistaPrevia() const { return camara_ != nullptr; }
    // The camera's picture (the platform's "photo taken" result).
    void AccionTomarFotoDidFinishTaking(const QImage& foto);
    // Shows what the channel holds.
    void Muestra();

    static QString NoEsImagen() { return QStringLiteral("No seleccionó un archivo de Imagen válido"); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Leaving the page leaves the camera, as cancel does.
    void hideEvent(QHideEvent* e) override;

private:
    TFormaBase* dueno_;
    IFuenteCuadros* camara_ = nullptr;
    QImage cuadro_; // the camera's last frame, on screen
    void MuestraCuadro(const QImage& cuadro);
    void DetieneCamara();
};
