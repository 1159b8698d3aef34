/*
 * Builds a message dialog from top to bottom: the instruction, a body that starts empty, the
 * button row and a hidden footer. Callers fill the body with radio choices or an input and then
 * call Muestra, which returns at once. The buttons, and Enter in the one-line input, lead to
 * Pulsa, which hides the dialog and emits the number. The widgets outlive the hiding, so the
 * handler can still read Texto or RadioButton.
 */
#include "ui/TDialogoTarea.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/TMensajes.h"

TDialogoTarea::TDialogoTarea(const QString& nombre, const QString& titulo, const QString& instruccion,
                             QWidget* parent)
    : TDialogoTarea(nombre, instruccion, {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}, parent) {
    // Runs after the delegated constructor, so it replaces the title set there.
    setWindowTitle(titulo);
}

TDialogoTarea::TDialogoTarea(const QString& nombre, const QString& instruccion, const QStringList& botones,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(QStringLiteral("Centro de Mensajes"));
    // Blocks the parent's window only, the case TDialogoAlFrente recognises through
    // parentWidget().
    setWindowModality(Qt::WindowModal);
    auto* lay = new QVBoxLayout(this);
    auto* inst = new QLabel(instruccion, this);
    inst->setObjectName("Instruccion");
    QFont f = inst->font();
    f.setBold(true);
    inst->setFont(f);
    inst->setWordWrap(true);
    lay->addWidget(inst);
    // Placed before the button row, so what is added later still appears above the buttons.
    cuerpo_ = new QVBoxLayout();
    lay->addLayout(cuerpo_);
    auto* fila = new QHBoxLayout();
    fila->addStretch(1);
    for (int i = 0; i < botones.size(); ++i) {
        auto* b = new QPushButton(botones[i], this);
        b->setObjectName(QStringLiteral("Boton%1").arg(100 + i));
        b->setDefault(i == 0);
        // The index is captured by value: with three buttons the presses give 100, 101 and 102.
        connect(b, &QPushButton::clicked, this, [this, i] { Pulsa(100 + i); });
        fila->addWidget(b);
    }
    lay->addLayout(fila);
    pie_ = new QLabel(this);
    pie_->setWordWrap(true);
    pie_->setStyleSheet("color: gray; font-size: 10px;");
    pie_->hide();
    lay->addWidget(pie_);
}

void TDialogoTarea::Opciones(const QStringList& textos) {
    if (radios_) {
        // A button group does not own its buttons: deleting the group alone would leave the old
        // radios in the dialog.
        qDeleteAll(radios_->buttons());
        delete radios_;
        radios_ = nullptr;
    }
    opciones_ = textos;
    radios_ = new QButtonGroup(this);
    for (int i = 0; i < textos.size(); ++i) {
        auto* r = new QRadioButton(textos[i], this);
        r->setMinimumHeight(32);
        radios_->addButton(r, 200 + i);
        cuerpo_->addWidget(r);
    }
}

int TDialogoTarea::RadioButton() const {
    return radios_ && radios_->checkedId() >= 200 ? radios_->checkedId() : -1;
}

void TDialogoTarea::EstableceRadio(int resultado) {
    if (!radios_)
        return;
    if (radios_->button(resultado)) {
        radios_->button(resultado)->setChecked(true);
        return;
    }
    // Any other result (-1) leaves none chosen; an exclusive group will not uncheck its last button.
    radios_->setExclusive(false);
    for (QAbstractButton* b : radios_->buttons())
        b->setChecked(false);
    // Exclusive again, so the next choice unchecks the previous one.
    radios_->setExclusive(true);
}

// Both Entrada overloads share this one input, so a later call reconfigures the same widget and
// its text stays.
QLineEdit* TDialogoTarea::NuevaEntrada() {
    if (!entrada_) {
        entrada_ = new QLineEdit(this);
        entrada_->setObjectName("Entrada");
        entrada_->setMinimumHeight(36);
        connect(entrada_, &QLineEdit::returnPressed, this, [this] { Pulsa(100); });
        cuerpo_->addWidget(entrada_);
    }
    return entrada_;
}

QLineEdit* TDialogoTarea::Entrada(int largo) {
    QLineEdit* e = NuevaEntrada();
    e->setMaxLength(largo);
    return e;
}

QLineEdit* TDialogoTarea::Entrada(const QString& nombre) {
    QLineEdit* e = NuevaEntrada();
    auto* v = new QDoubleValidator(e);
    // Refuses exponents such as 1e5; the C locale below keeps the dot as decimal separator
    // whatever the system's language.
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    e->setObjectName(nombre);
    return e;
}

// The limit is captured when the editor is created; later calls return that same editor with its
// first limit.
QPlainTextEdit* TDialogoTarea::EntradaMultilinea(int largo) {
    if (!multilinea_) {
        multilinea_ = new QPlainTextEdit(this);
        multilinea_->setObjectName("Entrada");
        multilinea_->setMinimumHeight(96);
        multilinea_->setTabChangesFocus(true);
        connect(multilinea_, &QPlainTextEdit::textChanged, this, [this, largo] {
            // The same limit a one-line input has: what goes past it is cut.
            const QString t = multilinea_->toPlainText();
            if (t.size() <= largo)
                return;
            // Writing the cut text would otherwise emit textChanged and enter this handler again.
            const QSignalBlocker b(multilinea_);
            multilinea_->setPlainText(t.left(largo));
            // setPlainText leaves the cursor at the start; typing has to go on at the end.
            multilinea_->moveCursor(QTextCursor::End);
        });
        cuerpo_->addWidget(multilinea_);
    }
    return multilinea_;
}

// The multiline editor takes precedence; without any input the result is an empty string.
QString TDialogoTarea::Texto() const {
    if (multilinea_)
        return multilinea_->toPlainText();
    return entrada_ ? entrada_->text() : QString();
}

void TDialogoTarea::EstableceTexto(const QString& t) {
    if (multilinea_)
        multilinea_->setPlainText(t);
    if (entrada_)
        entrada_->setText(t);
}

void TDialogoTarea::EstablecePie(const QString& pie) {
    pie_->setText(pie);
    pie_->setVisible(!pie.isEmpty());
}

void TDialogoTarea::Muestra() {
    AjustaDialogoAVentana(this);
    open();
    if (entrada_) {
        entrada_->setFocus();
        // With the old text selected, the first key typed replaces it.
        entrada_->selectAll();
    }
    if (multilinea_) {
        multilinea_->setFocus();
        multilinea_->selectAll();
    }
}

// hide() does not emit QDialog's finished signal, so DialogButtonClick is what reports the press.
void TDialogoTarea::Pulsa(int boton) {
    hide();
    emit DialogButtonClick(boton);
}
