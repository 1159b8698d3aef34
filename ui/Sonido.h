#pragma once
#include <QString>

// Plays a registered sound by file name ("Click.mp3") when the sounds preference is on.
void ReproduceSonido(const QString& nombre);
