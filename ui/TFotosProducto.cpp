/*
 * Decodes a product's photos and shows one at a time with its number and paging buttons. Muestra
 * resets the panel, keeps the images that decode and shows the first; the buttons go through Pasa,
 * which adds the sound, to Ve, which draws. indice_ is a position in imagenes_, written here by Ve
 * and Limpia. A mouse release on the picture is passed on as ImagenProductoClick.
 */
#include "ui/TFotosProducto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Sonido.h"
#include "ui/TListaVista.h"

TFotosProducto::TFotosProducto(QWidget* parent, const QString& sinFoto) : QWidget(parent), sinFoto_(sinFoto) {
    setObjectName(QStringLiteral("PanelFoto"));
    auto* v = new QVBoxLayout(this);
    ImagenProducto = new QLabel(this);
    ImagenProducto->setObjectName(QStringLiteral("ImagenProducto"));
    ImagenProducto->setAlignment(Qt::AlignCenter);
    ImagenProducto->setMinimumSize(128, 128);
    // QLabel has no clicked signal, so the release is caught in eventFilter.
    ImagenProducto->installEventFilter(this);
    auto* barra = new QHBoxLayout;
    Anterior = new QToolButton(this);
    Anterior->setObjectName(QStringLiteral("Anterior"));
    Anterior->setArrowType(Qt::LeftArrow);
    EtiquetaFoto = new QLabel(this);
    EtiquetaFoto->setObjectName(QStringLiteral("EtiquetaFoto"));
    EtiquetaFoto->setAlignment(Qt::AlignCenter);
    Siguiente = new QToolButton(this);
    Siguiente->setObjectName(QStringLiteral("Siguiente"));
    Siguiente->setArrowType(Qt::RightArrow);
    barra->addWidget(Anterior);
    barra->addWidget(EtiquetaFoto, 1);
    barra->addWidget(Siguiente);
    v->addWidget(ImagenProducto, 1);
    v->addLayout(barra);
    connect(Anterior, &QToolButton::clicked, this, [this] { Pasa(indice_ - 1); });
    connect(Siguiente, &QToolButton::clicked, this, [this] { Pasa(indice_ + 1); });
    Limpia();
}

void TFotosProducto::Limpia() {
    imagenes_.clear();
    indice_ = 0;
    ImagenProducto->clear();
    EtiquetaFoto->clear();
    Anterior->setVisible(false);
    Siguiente->setVisible(false);
}

void TFotosProducto::Muestra(const QVector<QByteArray>& fotos) {
    Limpia();
    for (const QByteArray& f : fotos) {
        QPixmap p;
        // Data that does not decode is skipped and not counted: three entries with an unreadable
        // second one show as "Foto 1/2" and "Foto 2/2".
        if (p.loadFromData(f))
            imagenes_.append(p);
    }
    if (imagenes_.isEmpty()) {
        // The placeholder of a product without a photo.
        ImagenProducto->setPixmap(IconoRecurso(sinFoto_).pixmap(128, 128));
        return;
    }
    Ve(0);
}

void TFotosProducto::Ve(int indice) {
    if (indice < 0 || indice >= imagenes_.size())
        return;
    indice_ = indice;
    ImagenProducto->setPixmap(imagenes_.at(indice_));
    EtiquetaFoto->setText(QStringLiteral("Foto %1/%2").arg(indice_ + 1).arg(imagenes_.size()));
    const bool varias = imagenes_.size() > 1;
    Anterior->setVisible(varias);
    Siguiente->setVisible(varias);
    // The buttons stop at the ends: with three photos, index 0 disables Anterior and index 2
    // disables Siguiente.
    Anterior->setEnabled(indice_ > 0);
    Siguiente->setEnabled(indice_ < imagenes_.size() - 1);
}

void TFotosProducto::Pasa(int indice) {
    // Checked before the sound, so a step past either end is silent.
    if (indice < 0 || indice >= imagenes_.size())
        return;
    ReproduceSonido(QStringLiteral("Deslizar.mp3"));
    Ve(indice);
}

bool TFotosProducto::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ImagenProducto && evento->type() == QEvent::MouseButtonRelease)
        emit ImagenProductoClick();
    // The release is only observed; returning the base result lets it go on to the label.
    return QWidget::eventFilter(objeto, evento);
}
