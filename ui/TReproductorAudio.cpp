/*
 * Maps file names to paths and plays the sounds through one media player. Names have to be
 * registered before Reproduce can find them. The device check and the player wait until a
 * registered sound is first asked for, and both are then kept for later calls.
 */
#include "ui/TReproductorAudio.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

TReproductorAudio::TReproductorAudio(QObject* parent) : QObject(parent) {
    setObjectName("ReproductorAudio");
}

void TReproductorAudio::RegistraCarpeta(const QString& carpeta) {
    // No subdirectory flag is given, so only files directly in the folder are found.
    QDirIterator it(carpeta, QStringList{"*.mp3"}, QDir::Files);
    while (it.hasNext()) {
        const QString ruta = it.next();
        Registra(QFileInfo(ruta).fileName(), ruta);
    }
}

void TReproductorAudio::Registra(const QString& nombre, const QString& ruta) {
    // The first path registered under a name wins; a later duplicate is ignored.
    if (!sonidos_.contains(nombre))
        sonidos_.insert(nombre, ruta);
}

bool TReproductorAudio::HayDispositivo() {
    if (dispositivo_ < 0)
        dispositivo_ = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
    return dispositivo_ == 1;
}

void TReproductorAudio::Reproduce(const QString& nombre) {
    auto it = sonidos_.constFind(nombre);
    if (it == sonidos_.constEnd())
        return;
    // Recorded before the device check, so the name is listed even where nothing can be heard.
    Reproducidos << nombre;
    // Without an output device there is nothing to play on; the program goes on silently.
    if (!HayDispositivo())
        return;
    if (!player_) {
        player_ = new QMediaPlayer(this);
        salida_ = new QAudioOutput(this);
        salida_->setVolume(1.0);
        player_->setAudioOutput(salida_);
        // A sound that cannot be decoded is skipped; the error is not the user's concern.
        connect(player_, &QMediaPlayer::errorOccurred, this, [this] { player_->stop(); });
    }
    const QString ruta = it.value();
    player_->stop();
    // The player takes URLs: ":/a/Click.mp3" becomes "qrc:/a/Click.mp3", any other path a file
    // URL.
    player_->setSource(ruta.startsWith(":/") ? QUrl("qrc" + ruta) : QUrl::fromLocalFile(ruta));
    player_->play();
}
