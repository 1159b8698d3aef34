#pragma once
#include <QMap>
#include <QVector>
#include <functional>

#include "sales/logic/OperacionesVentas.h"
#include "ui/TFormaBase.h"

class TListaVista;

// The sales operation picker (main menu item 11, "Seleccione Operación"): one row per sales screen,
// greyed out ("ND") without the right, the restaurant rows only for a company with restaurant control.
// It stays open underneath the screen it opened. Screens of later subsystems (quotes, the kiosk, the
// restaurant, the price checker) register their opener by row at start-up; the sale window is its own.
class TVentasF : public TFormaBase {
    Q_OBJECT
public:
    explicit TVentasF(QWidget* parent = nullptr);
    ~TVentasF() override;

    // What a row opens; the opener creates and shows its window and answers it.
    using Abridor = std::function<QWidget*()>;
    static void RegistraOperacion(int fila, Abridor abre);
    static void QuitaOperacion(int fila);

    TListaVista* TablaTipoOperacion;
    TTemporizador* SeleccionMenuPrincipal;

    const QVector<TFilaOperacion>& Filas() const { return filas_; }
    // A click on the list entry at that index.
    void TablaTipoOperacionItemClick(int indice);
    // The window the last choice opened, for tests.
    QWidget* UltimaAbierta() const { return ultima_; }

protected:
    void TemporizadorInicialTimer() override;

private:
    void SeleccionMenuPrincipalTimer();
    QVector<TFilaOperacion> filas_;
    QWidget* ultima_ = nullptr;
};

extern TVentasF* VentasF;
