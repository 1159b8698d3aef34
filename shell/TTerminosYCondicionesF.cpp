/*
 * Fills a read-only, wrapping text view with the terms bundled in the program's resources.
 */
#include "shell/TTerminosYCondicionesF.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TTerminosYCondicionesF* TerminosYCondicionesF = nullptr;

TTerminosYCondicionesF::TTerminosYCondicionesF(QWidget* parent)
    : TFormaBase("TerminosYCondicionesF", QStringLiteral("Términos y Condiciones"), parent) {
    TerminosYCondiciones = new QPlainTextEdit(Contenido());
    TerminosYCondiciones->setObjectName("TerminosYCondiciones");
    TerminosYCondiciones->setReadOnly(true);
    TerminosYCondiciones->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text is read as UTF-8; if the resource cannot be opened the view stays empty.
    QFile f(":/text/TerminosYCondiciones.txt");
    if (f.open(QIODevice::ReadOnly))
        TerminosYCondiciones->setPlainText(QString::fromUtf8(f.readAll()));
    ContenidoLayout()->addWidget(TerminosYCondiciones);
    BotonAccion->hide();
}

// Clearing the global lets the login window make a new one instead of using a freed pointer.
TTerminosYCondicionesF::~TTerminosYCondicionesF() {
    if (TerminosYCondicionesF == this)
        TerminosYCondicionesF = nullptr;
}
