/*
 * Commits the open line edits by emitting their editingFinished signal, then checks them in a
 * second pass, because a handler may hide an editor other than its own.
 */
#include "ui/ConfirmaEditor.h"

#include <QLineEdit>

namespace {
QLineEdit* EdicionAbierta(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    // isHidden looks at the widget's own flag, so an edit inside a parent that is off screen still
    // counts as open.
    return e && !e->isHidden() ? e : nullptr;
}
} // namespace

bool ConfirmaEditorAbierto(const QList<QWidget*>& editores) {
    for (QWidget* w : editores)
        if (QLineEdit* e = EdicionAbierta(w))
            emit e->editingFinished();
    for (QWidget* w : editores)
        if (EdicionAbierta(w))
            return false;
    return true;
}
