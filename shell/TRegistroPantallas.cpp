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

void CierraTodas() {
    for (auto& [indice, e] : tabla()) {
        if (!e.Actual)
            continue;
        QPointer<QWidget> w = e.Actual();
        if (!w)
            continue;
        // The screen runs its own close handling first; it is then freed at once, so that its global is
        // clear before anyone signs in again (a screen that refused to close goes as well).
        w->close();
        delete w.data();
    }
    // Screens opened from other screens (editors, pickers, viewers) are not in the table; they go too.
    QVector<QPointer<QWidget>> pantallas;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<TFormaBase*>(t))
            pantallas.append(t);
    for (QPointer<QWidget>& w : pantallas) {
        if (!w) // freed with a screen closed before it
            continue;
        w->close();
        delete w.data();
    }
}

} // namespace RegistroPantallas
