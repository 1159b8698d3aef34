#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QToolButton;

// The photo panel of the product detail page: one product's thumbnails, one at a time, with the photo
// number and the previous / next buttons (shown only when there is more than one photo).
class TFotosProducto : public QWidget {
    Q_OBJECT
public:
    // `sinFoto`: the resource image shown for a product without a photo.
    explicit TFotosProducto(QWidget* parent = nullptr, const QString& sinFoto = QStringLiteral("Sinimagen"));

    // The product's thumbnails by position; none shows the placeholder and an empty label.
    void Muestra(const QVector<QByteArray>& fotos);
    void Limpia();
    int Indice() const { return indice_; }
    int Cuenta() const { return imagenes_.size(); }

    QLabel* ImagenProducto = nullptr;
    QLabel* EtiquetaFoto = nullptr;
    QToolButton* Anterior = nullptr;
    QToolButton* Siguiente = nullptr;

signals:
    void ImagenProductoClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Ve(int indice);
    void Pasa(int indice); // a paging button: "Deslizar.mp3", then the photo
    QString sinFoto_;
    QVector<QPixmap> imagenes_;
    int indice_ = 0;
};
