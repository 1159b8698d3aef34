#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// The photo buffer of a screen that stores a photo: the picture shown, the two encoded images to store
// (ImagenEnviar, ImagenMiniatura; PNG saved with quality 60) and the removal mark. A product line keeps
// its picture fitted into 128 x 128 with a 24 x 24 thumbnail and marks a removal with 1, which choosing a
// new picture clears; a product keeps the whole picture with a 128 x 128 thumbnail, marks a removal with 2
// and empties the photo, and its mark is the photo state: a removal stays one until the save, so a new
// picture chosen afterwards replaces the stored photo and anything else removes it.
class TCanalFoto {
public:
    struct Medidas {
        QSize Foto; // empty: the whole picture, unscaled
        QSize Miniatura;
        int MarcaBorrado; // the mark Quita() sets
        bool QuitaVaciaFoto;
        bool EligeLimpiaMarca; // choosing a file or the camera clears the mark
    };
    static Medidas Linea() { return {QSize(128, 128), QSize(24, 24), 1, false, true}; }
    static Medidas Producto() { return {QSize(), QSize(128, 128), 2, true, false}; }

    explicit TCanalFoto(const Medidas& medidas) : m_(medidas) {}

    enum class Resultado { Cargada, NoEsImagen, Ilegible };

    // A file chosen by the user. A name that is not an image, or a file whose content cannot be read as
    // one, leaves the picture and its encoded data as they were, so what is stored is what is shown.
    // Clears the mark where the owner's choice does (Elige).
    Resultado CargaArchivo(const QString& ruta);
    // A picture from the camera, or the stored photo on loading (Encoded = false: nothing to store yet).
    void Establece(const QImage& imagen, bool codifica = true);
    // A quarter turn (-90 degrees) and a new encoding; nothing without a picture.
    bool Rota();
    void Quita();
    // Forgets everything: no picture, nothing to store, no mark.
    void Reinicia();

    const QImage& Imagen() const { return imagen_; }
    bool HayImagen() const { return !imagen_.isNull(); }
    const QByteArray& ImagenEnviar() const { return enviar_; }
    const QByteArray& ImagenMiniatura() const { return miniatura_; }
    int Marca = 0;
    bool MarcadoBorrar() const { return Marca == m_.MarcaBorrado; }
    // The user starts choosing a picture (a file or the camera), before knowing whether one comes.
    void Elige() {
        if (m_.EligeLimpiaMarca)
            Marca = 0;
    }

    // The picture fitted into a size on a transparent square (the rest stays empty).
    static QImage Ajusta(const QImage& imagen, const QSize& tamano);
    static QByteArray CodificaPNG(const QImage& imagen);

private:
    void Codifica();
    Medidas m_;
    QImage imagen_;
    QByteArray enviar_, miniatura_;
};
