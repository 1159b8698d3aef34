#pragma once
#include <QColor>
#include <QIcon>
#include <QImage>

// Whether an icon still shows on the title and total bars, which are #1E90FF: the opaque pixels of its
// 32×32 picture that are far from that blue.
inline int PixelesVisiblesSobreAzul(const QIcon& icono) {
    const QImage imagen = icono.pixmap(32, 32).toImage();
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            if (c.alpha() > 200 &&
                std::abs(c.red() - 0x1E) + std::abs(c.green() - 0x90) + std::abs(c.blue() - 0xFF) > 120)
                ++n;
        }
    return n;
}
