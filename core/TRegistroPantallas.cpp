#include "core/TRegistroPantallas.h"

namespace RegistroPantallas {

static std::map<int, Entrada>& tabla() {
    static std::map<int, Entrada> t;
    return t;
}

void Registra(int indice, Entrada entrada) { tabla()[indice] = std::move(entrada); }

const Entrada* Busca(int indice) {
    auto it = tabla().find(indice);
    return it == tabla().end() ? nullptr : &it->second;
}

void Quita(int indice) { tabla().erase(indice); }

const std::map<int, Entrada>& Todas() { return tabla(); }

void CierraTodas() {
    for (auto& [indice, e] : tabla()) {
        if (!e.Actual)
            continue;
        if (QWidget* w = e.Actual()) {
            // A screen frees itself on close; one that does not is deleted here so its global clears.
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
            else
                delete w;
        }
    }
}

} // namespace RegistroPantallas
