#pragma once
#include <QImage>

#include "core/TConsultaRegistro.h"
#include "core/TFormaBase.h"

class QLabel;

// Shows the stored photo of one product (position 1 of ProductosFotos). The opener puts the product
// id in the Tag of ConsultarFotoProducto right after creating it; the photo loads 100 ms later.
class TVisorFotosF : public TFormaBase {
    Q_OBJECT
public:
    explicit TVisorFotosF(QWidget* parent = nullptr);
    ~TVisorFotosF() override;

    // Plays "Click.mp3", creates the viewer when none is open and hands it the product.
    static TVisorFotosF* Abre(int productoID);

    QWidget* GrupoBotonDescarga;
    QToolButton* BotonDescarga; // downloading has no behaviour
    QLabel* ImagenProducto;
    TConsultaRegistro* ConsultarFotoProducto;

    QImage Foto() const { return foto_; }

protected:
    void TemporizadorInicialTimer() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void MuestraFoto();
    QImage foto_;
};

extern TVisorFotosF* VisorFotosF;
