#pragma once
#include <QWidget>
#include <functional>
#include <map>

// The main menu opens screens by item index. Each subsystem registers its screens here at start-up
// (item index to a factory and the screen's global), so the menu needs no knowledge of later libraries.
namespace RegistroPantallas {

struct Entrada {
    std::function<QWidget*()> Abre;   // creates the screen on first use, or answers the open one
    std::function<QWidget*()> Actual; // the open screen, or nullptr
};

void Registra(int indice, Entrada entrada);
const Entrada* Busca(int indice);
void Quita(int indice);
const std::map<int, Entrada>& Todas();

// Screens whose global is a plain pointer that the screen clears when it is destroyed.
template <class T> void Registra(int indice, T*& global) {
    T** g = &global;
    Registra(indice, Entrada{[g]() -> QWidget* {
                                 if (!*g)
                                     *g = new T();
                                 return *g;
                             },
                             [g]() -> QWidget* { return *g; }});
}

// Closes every registered screen that is open, and every other screen window (sign-out and a change of
// company: the next user must not inherit them, and no screen outlives the company it works for). Each screen
// is asked first, in front: a store of it whose answer was lost is settled (TFormaBase::LiquidaSalida), then
// its own question (TFormaBase::ConfirmaSalida); one that refuses stays open with its work, and so do the
// screens not yet asked: the answer is false and the sign-out must not go on.
bool CierraTodas();

} // namespace RegistroPantallas
