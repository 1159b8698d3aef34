#pragma once
#include <QImage>

#include "core/data/TConsultaBD.h"
#include "ui/TFormaBase.h"

class QLabel;

// Shows the stored photo of one product (position 1 of ProductosFotos), given when it is made; the
// photo loads when the start timer fires.
class TVisorFotosF : public TFormaBase {
    Q_OBJECT
public:
    explicit TVisorFotosF(int productoID, QWidget* parent = nullptr);
    ~TVisorFotosF() override;

    // Plays "Click.mp3", creates the viewer for the product when none is open, or shows the product in
    // the open one.
    static TVisorFotosF* Abre(int productoID);
    // Loads another product's photo into this viewer.
    void MuestraProducto(int productoID);
    int ProductoID() const { return productoID_; }

    QWidget* GrupoBotonDescarga;
    QToolButton* BotonDescarga; // hidden: downloading a photo is not offered yet
    QLabel* ImagenProducto;
    TConsultaBD* ConsultarFotoProducto;

    QImage Foto() const { return foto_; }

protected:
    void TemporizadorInicialTimer() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void MuestraFoto();
    int productoID_;
    QImage foto_;
};

extern TVisorFotosF* VisorFotosF;
