/*
 * Keeps the options of a pick list in a vector and mirrors them row for row in a list widget, so a
 * row number is also an index into the options. Changes to the options go through Reconstruye,
 * which makes all rows anew unless an update is open. A tap goes from the widget to PulsaOpcion,
 * which emits ItemClick with that index.
 */
#include "ui/TListaSeleccion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/TListaVista.h"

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
    vista_->setIconSize(TListaVista::TamanoIcono());
    pie_ = new QLabel(this);
    pie_->setObjectName("Pie");
    pie_->setStyleSheet("color: gray; padding: 4px;");
    pie_->hide();
    lay->addWidget(categoria_);
    lay->addWidget(vista_, 1);
    lay->addWidget(pie_);
    connect(vista_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { PulsaOpcion(vista_->row(it)); });
}

void TListaSeleccion::EndUpdate() {
    if (actualizando_ > 0)
        --actualizando_;
    // Reconstruye returns by itself while an outer update is still open, so nested updates cost
    // one rebuild at the last EndUpdate.
    Reconstruye();
}

void TListaSeleccion::Limpia() {
    opciones_.clear();
    Reconstruye();
}

void TListaSeleccion::Agrega(const QString& caption, const QString& tagString, double tagFloat,
                             const QColor& color) {
    Agrega({caption, tagString, tagFloat, color, QString(), QString()});
}

void TListaSeleccion::Agrega(const TOpcionLista& opcion) {
    opciones_.push_back(opcion);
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

void TListaSeleccion::MuestraCategoria(bool visible) {
    categoria_->setVisible(visible);
}

bool TListaSeleccion::CategoriaVisible() const {
    // isHidden tells the heading's own setting; isVisible would also be false while the window
    // around it is not shown yet.
    return !categoria_->isHidden();
}

QString TListaSeleccion::TextoPie() const {
    return pie_->text();
}

void TListaSeleccion::EstablecePie(const QString& texto) {
    pie_->setText(texto);
    pie_->setVisible(!texto.isEmpty());
}

// An index outside the options, such as the -1 that row() gives for an unknown item, emits
// nothing.
void TListaSeleccion::PulsaOpcion(int i) {
    if (i >= 0 && i < opciones_.size())
        emit ItemClick(i);
}

void TListaSeleccion::QuitaSeleccion() {
    vista_->clearSelection();
    vista_->setCurrentRow(-1);
}

void TListaSeleccion::Reconstruye() {
    if (actualizando_ > 0)
        return;
    vista_->clear();
    for (const TOpcionLista& o : opciones_) {
        auto* it = new QListWidgetItem(
            o.Descripcion.isEmpty() ? o.Caption : o.Caption + QLatin1Char('\n') + o.Descripcion, vista_);
        if (o.Color.isValid())
            it->setForeground(o.Color);
        if (!o.Icono.isEmpty())
            it->setIcon(IconoRecurso(o.Icono));
        if (o.Insignia.isEmpty())
            continue;
        // The badge lies over the item at its trailing edge; the caption and the taps stay the item's.
        auto* capa = new QWidget(vista_);
        // Without this the badge's layer, which covers the whole row, would take the taps and
        // itemClicked would not come.
        capa->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* fila = new QHBoxLayout(capa);
        fila->setContentsMargins(0, 0, 8, 0);
        fila->addStretch(1);
        auto* insignia = new QLabel(o.Insignia, capa);
        insignia->setObjectName("Insignia");
        insignia->setStyleSheet("background: #800080; color: white; border-radius: 10px; padding: 2px 8px;");
        fila->addWidget(insignia);
        vista_->setItemWidget(it, capa);
    }
}
