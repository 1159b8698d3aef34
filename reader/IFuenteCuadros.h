#pragma once
#include <QImage>
#include <QObject>
#include <QString>

// Where the barcode reader gets its pictures from: the device camera in the program, a scripted
// source in tests. Frames are always delivered on the user-interface thread, whatever thread the
// platform produced them on, so the reader never touches its window from elsewhere.
class IFuenteCuadros : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IFuenteCuadros() override = default;

    // False when the device has no camera at all; the reader then says so and closes.
    virtual bool Disponible() const = 0;
    virtual void Inicia() = 0;
    virtual void Detiene() = 0;

signals:
    void CuadroListo(const QImage& cuadro);
    // The camera exists but could not be opened or stopped delivering.
    void Falla(const QString& texto);
};
