#include "ui/TDialogoTarea.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDialogoTarea::TDialogoTarea(const QString& nombre, const QString& titulo, const QString& instruccion,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowModality(Qt::WindowModal);
    auto* lay = new QVBoxLayout(this);
    auto* inst = new QLabel(instruccion, this);
    QFont f = inst->font();
    f.setBold(true);
    inst->setFont(f);
    inst->setWordWrap(true);
    lay->addWidget(inst);
    cuerpo_ = new QVBoxLayout();
    lay->addLayout(cuerpo_);
    auto* botones = new QHBoxLayout();
    botones->addStretch(1);
    const QStringList titulos{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
    for (int i = 0; i < titulos.size(); ++i) {
        auto* b = new QPushButton(titulos[i], this);
        b->setObjectName(QStringLiteral("Boton%1").arg(100 + i));
        b->setDefault(i == 0);
        connect(b, &QPushButton::clicked, this, [this, i] { Pulsa(100 + i); });
        botones->addWidget(b);
    }
    lay->addLayout(botones);
    pie_ = new QLabel(this);
    pie_->setWordWrap(true);
    pie_->setStyleSheet("color: gray;");
    lay->addWidget(pie_);
}

void TDialogoTarea::Opciones(const QStringList& textos) {
    radios_ = new QButtonGroup(this);
    for (int i = 0; i < textos.size(); ++i) {
        auto* r = new QRadioButton(textos[i], this);
        r->setMinimumHeight(32);
        radios_->addButton(r, 200 + i);
        cuerpo_->addWidget(r);
    }
}

void TDialogoTarea::Entrada(int largo) {
    entrada_ = new QLineEdit(this);
    entrada_->setObjectName("Entrada");
    entrada_->setMaxLength(largo);
    entrada_->setMinimumHeight(36);
    connect(entrada_, &QLineEdit::returnPressed, this, [this] { Pulsa(100); });
    cuerpo_->addWidget(entrada_);
}

int TDialogoTarea::RadioButton() const {
    return radios_ && radios_->checkedId() >= 0 ? radios_->checkedId() : 0;
}

void TDialogoTarea::EstableceRadio(int resultado) {
    if (radios_ && radios_->button(resultado))
        radios_->button(resultado)->setChecked(true);
}

QString TDialogoTarea::Texto() const {
    return entrada_ ? entrada_->text() : QString();
}

void TDialogoTarea::EstableceTexto(const QString& t) {
    if (entrada_)
        entrada_->setText(t);
}

void TDialogoTarea::EstablecePie(const QString& pie) {
    pie_->setText(pie);
    pie_->setVisible(!pie.isEmpty());
}

void TDialogoTarea::Muestra() {
    open();
    if (entrada_)
        entrada_->setFocus();
}

void TDialogoTarea::Pulsa(int boton) {
    hide();
    emit DialogButtonClick(boton);
}
