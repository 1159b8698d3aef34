#pragma once
#include <QMap>
#include <QVector>
#include <functional>

#include "core/rules/TFilaOperacion.h"
#include "ui/TFormaBase.h"

class TListaVista;

// An operation picker (title "Seleccione Operación"): one entry of `TablaTipoOperacion` per shown row,
// its caption over its description, greyed out with its badge where the user may not choose it. A
// choice is opened from the step timer `SeleccionMenuPrincipal`; the picker stays open underneath the
// screen it opened.
class TFormaOperaciones : public TFormaBase {
    Q_OBJECT
public:
    // What a row opens; the opener creates and shows its window and answers it.
    using Abridor = std::function<QWidget*()>;

    TListaVista* TablaTipoOperacion;
    TTemporizador* SeleccionMenuPrincipal;

    const QVector<TFilaOperacion>& Filas() const { return filas_; }
    // A click on the list entry at that index.
    void TablaTipoOperacionItemClick(int indice);
    // The window the last choice opened, for tests.
    QWidget* UltimaAbierta() const { return ultima_; }

protected:
    TFormaOperaciones(const QString& nombre, const QString& caption, QWidget* parent);

    // Lists the rows of the signed-in user; a row that is not Visible has no entry.
    void TemporizadorInicialTimer() override;
    virtual QVector<TFilaOperacion> FilasDelUsuario() const = 0;
    // A row of the list the user may choose.
    bool Elegible(int fila) const { return fila >= 0 && fila < filas_.size() && filas_[fila].Seleccionable; }
    // What a click on a row the user may choose does before its step runs.
    virtual void AlElegir() = 0;
    // The step of the chosen row: opens its screen and sets ultima_ to it.
    virtual void Abre(int fila) = 0;

    QWidget* ultima_ = nullptr;

private:
    void SeleccionMenuPrincipalTimer();
    QVector<TFilaOperacion> filas_;
};

// The openers of one picker's rows, registered by row at start-up by the screens that own them.
template <class Picker> class TRegistroOperaciones {
public:
    static void RegistraOperacion(int fila, TFormaOperaciones::Abridor abre) {
        Abridores()[fila] = std::move(abre);
    }
    static void QuitaOperacion(int fila) { Abridores().remove(fila); }

protected:
    static QMap<int, TFormaOperaciones::Abridor>& Abridores() {
        static QMap<int, TFormaOperaciones::Abridor> a;
        return a;
    }
};
