#include "ui/TListaSeleccion.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TListaSeleccion::TListaSeleccion(const QString& nombre, const QString& categoria, QWidget* parent)
    : QWidget(parent) {
    setObjectName(nombre);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    categoria_ = new QLabel(categoria, this);
    categoria_->setObjectName("Categoria");
    QFont f = categoria_->font();
    f.setBold(true);
    categoria_->setFont(f);
    categoria_->setStyleSheet("color: black; background: #ECECEC; padding: 6px;");
    vista_ = new QListWidget(this);
    vista_->setStyleSheet("QListWidget::item { min-height: 40px; }");
    lay->addWidget(categoria_);
    lay->addWidget(vista_, 1);
    connect(vista_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { PulsaOpcion(vista_->row(it)); });
}

void TListaSeleccion::EndUpdate() {
    if (actualizando_ > 0)
        --actualizando_;
    Reconstruye();
}

void TListaSeleccion::Limpia() {
    opciones_.clear();
    Reconstruye();
}

void TListaSeleccion::Agrega(const QString& caption, const QString& tagString, double tagFloat,
                             const QColor& color) {
    opciones_.push_back({caption, tagString, tagFloat, color});
    Reconstruye();
}

int TListaSeleccion::Busca(const QString& tagString) const {
    for (int i = 0; i < opciones_.size(); ++i)
        if (opciones_[i].TagString.compare(tagString, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TListaSeleccion::Categoria() const {
    return categoria_->text();
}

void TListaSeleccion::PulsaOpcion(int i) {
    if (i >= 0 && i < opciones_.size())
        emit ItemClick(i);
}

void TListaSeleccion::Reconstruye() {
    if (actualizando_ > 0)
        return;
    vista_->clear();
    for (const TOpcionLista& o : opciones_) {
        auto* it = new QListWidgetItem(o.Caption, vista_);
        if (o.Color.isValid())
            it->setForeground(o.Color);
    }
}
