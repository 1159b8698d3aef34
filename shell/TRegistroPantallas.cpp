#include "shell/TRegistroPantallas.h"

#include <QApplication>
#include <QPointer>
#include <QVector>

#include "ui/TFormaBase.h"

namespace RegistroPantallas {

static std::map<int, Entrada>& tabla() {
    static std::map<int, Entrada> t;
    return t;
}

void Registra(int indice, Entrada entrada) {
    tabla()[indice] = std::move(entrada);
}

const Entrada* Busca(int indice) {
    auto it = tabla().find(indice);
    return it == tabla().end() ? nullptr : &it->second;
}

void Quita(int indice) {
    tabla().erase(indice);
}

const std::map<int, Entrada>& Todas() {
    return tabla();
}

namespace {
// Asks the screen, then closes it and frees it at once, so that its global is clear before anyone signs
// in again.
bool Cierra(QPointer<QWidget> w) {
    if (auto* f = qobject_cast<TFormaBase*>(w.data())) {
        f->raise();
        f->activateWindow();
        // A store still unknown is settled (or let go by the user) before the screen's own question.
        if (!f->LiquidaSalida() || !f->ConfirmaSalida())
            return false;
    }
    if (!w) // freed with a screen closed before it
        return true;
    if (!w->close() && w->isVisible())
        return false;
    delete w.data();
    return true;
}
} // namespace

bool CierraTodas() {
    for (auto& [indice, e] : tabla()) {
        if (!e.Actual)
            continue;
        if (QWidget* w = e.Actual(); w && !Cierra(w))
            return false;
    }
    // Screens opened from other screens (editors, pickers, viewers) are not in the table; they go too.
    QVector<QPointer<QWidget>> pantallas;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<TFormaBase*>(t))
            pantallas.append(t);
    for (QPointer<QWidget>& w : pantallas)
        if (w && !Cierra(w))
            return false;
    return true;
}

} // namespace RegistroPantallas
