#pragma once
#include <QPointer>
#include <functional>

#include "sales/logic/CargaDocumentoVenta.h"
#include "ui/TFormaBase.h"
#include "ui/TListaVista.h"

class QLineEdit;

// A window a picker answers: the window itself, held through a guarded pointer so that a window closed
// while the picker was open receives nothing, and its loading step, run 5 ms later in the window's own
// context (so its repaint comes first and nothing runs once it is gone).
struct TReceptorDocumento {
    QPointer<QWidget> Ventana;
    std::function<void(const TEntregaDocumento&)> Carga;

    void Fija(QWidget* ventana, std::function<void(const TEntregaDocumento&)> carga) {
        Ventana = ventana;
        Carga = std::move(carga);
    }
    bool Activo() const { return !Ventana.isNull() && Carga; }
    void Limpia() { *this = TReceptorDocumento(); }
    // Answers whether the hand-over went out.
    bool Entrega(const TEntregaDocumento& entrega) const;
};

// What both document pickers share: the list, the filter box and its two steps, and the openers.
class TSelectorDocumentoF : public TFormaBase {
    Q_OBJECT
public:
    TSelectorDocumentoF(const QString& nombre, const QString& titulo, const QString& lista,
                        const QString& pieCuenta, QWidget* parent = nullptr);

    TListaVista* Lista;
    QLineEdit* BuscarTexto;
    TTemporizador* FiltrarTexto;
    TTemporizador* LimpiarFiltro;

    // The openers, all empty when the picker is made; the opener sets its own.
    TReceptorDocumento ventanaPuntoVenta;
    TReceptorDocumento ventanaKioskoVenta;

    void BuscarTextoClickFind();
    void BuscarTextoClickClear();

protected:
    // Footer after a load: the count prefix + the number of entries.
    void PieCuenta();
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    QString pieCuenta_;
};
