/*
 * Puts a bold caption over a list as a child label, in a top margin that the rows cannot enter.
 */
#include "ui/TListaCategoria.h"

#include <QLabel>

TListaCategoria::TListaCategoria(const QString& caption, QWidget* parent) : QListWidget(parent) {
    caption_ = new QLabel(caption, this);
    caption_->setStyleSheet(QStringLiteral("background: #ECECEC; padding: 4px; color: black;"));
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
    setViewportMargins(0, caption_->sizeHint().height(), 0, 0);
}

QString TListaCategoria::Categoria() const {
    return caption_->text();
}

void TListaCategoria::resizeEvent(QResizeEvent* evento) {
    QListWidget::resizeEvent(evento);
    const QRect r = contentsRect();
    // The label is in no layout, so it is placed again at every resize to keep the list's width.
    caption_->setGeometry(r.left(), r.top(), r.width(), caption_->sizeHint().height());
}
