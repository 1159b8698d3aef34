#pragma once
#include <QMap>
#include <QObject>
#include <QString>

class QMediaPlayer;
class QAudioOutput;

// Holds the program's sounds by file name and plays them without blocking. A machine without an
// audio device, or a sound that cannot be decoded, plays nothing and raises nothing.
class TReproductorAudio : public QObject {
    Q_OBJECT
public:
    explicit TReproductorAudio(QObject* parent = nullptr);

    // Registers every "*.mp3" of a resource or disk folder under its file name ("Click.mp3").
    void RegistraCarpeta(const QString& carpeta);
    void Registra(const QString& nombre, const QString& ruta);
    bool Registrado(const QString& nombre) const { return sonidos_.contains(nombre); }
    QStringList Nombres() const { return sonidos_.keys(); }

    // Plays the registered sound at volume 1.0; an unknown name plays nothing.
    void Reproduce(const QString& nombre);
    // Names played so far (tests read it).
    QStringList Reproducidos;

private:
    bool HayDispositivo();
    QMap<QString, QString> sonidos_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* salida_ = nullptr;
    int dispositivo_ = -1; // -1 unknown, 0 none, 1 present
};
