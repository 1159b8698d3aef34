/*
 * Asks modal questions for a TMensajes, which supplies texts and buttons but stays hidden itself.
 * Both functions test TMensajes::Automatico first and then answer without opening a window.
 * Otherwise they block until the user closes a dialog of their own, built here for the radio
 * choices and taken from QInputDialog for the text.
 */
#include "ui/TPreguntaOpciones.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/TMensajes.h"

TRespuestaOpciones PreguntaOpciones(TMensajes* dialogo, const QStringList& opciones, int opcionAutomatica,
                                    QWidget* padre, int preseleccion) {
    TRespuestaOpciones r;
    if (TMensajes::Automatico) {
        TMensajes::Historial << dialogo->Instruccion + QStringLiteral(": ") +
                                    opciones.join(QStringLiteral(", "));
        r.Boton = TMensajes::RespuestaAutomatica;
        r.Opcion = opcionAutomatica;
        return r;
    }
    QDialog d(padre);
    d.setWindowTitle(QStringLiteral("Centro de Mensajes"));
    auto* l = new QVBoxLayout(&d);
    auto* instruccion =
        new QLabel(QStringLiteral("<b>") + dialogo->Instruccion.toHtmlEscaped() + QStringLiteral("</b>"), &d);
    l->addWidget(instruccion);
    QButtonGroup radios;
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new QRadioButton(opciones[i], &d);
        // Ids start at 200, so that option 2 gets id 202 and comes back as 2 once the offset is
        // taken off below.
        radios.addButton(b, 200 + i);
        b->setChecked(i == preseleccion);
        l->addWidget(b);
    }
    if (!dialogo->Pie.isEmpty())
        l->addWidget(new QLabel(dialogo->Pie, &d));
    auto* lb = new QHBoxLayout();
    const QStringList botones = dialogo->Botones();
    for (int i = 0; i < botones.size(); ++i) {
        auto* b = new QPushButton(botones[i], &d);
        // The captured references to d and r stay valid because exec() returns before either goes
        // out of scope. Closing the window without a button leaves Boton at 0.
        QObject::connect(b, &QPushButton::clicked, &d, [&d, &r, i] {
            r.Boton = 100 + i;
            d.accept();
        });
        lb->addWidget(b);
    }
    l->addLayout(lb);
    AjustaDialogoAVentana(&d);
    d.exec();
    // checkedId() is -1 when no radio is checked, which fails the test and gives -1.
    r.Opcion = radios.checkedId() >= 200 ? radios.checkedId() - 200 : -1;
    return r;
}

int PreguntaTexto(TMensajes* dialogo, QLineEdit* editor, QWidget* padre) {
    // Muestra() also adds Contenido to Historial and emits DialogButtonClick.
    if (TMensajes::Automatico)
        return dialogo->Muestra();
    bool aceptado = false;
    const QString texto =
        QInputDialog::getText(padre, QStringLiteral("Centro de Mensajes"), dialogo->Instruccion,
                              QLineEdit::Normal, editor->text(), &aceptado);
    // A cancelled input returns a null string, which would wipe the editor if it were written
    // back.
    if (aceptado)
        editor->setText(texto);
    return aceptado ? 100 : 101;
}
