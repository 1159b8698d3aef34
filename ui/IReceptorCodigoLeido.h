#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/TTemporizador.h"

// What a screen offers the barcode reader it opens. The reader hands a code over by setting the tags
// of the opener's step timers ("CargaProductosDetalle", "ReiniciarVentas", "CargaDocumentoClonar",
// "MostrarResultadoLectorCodigoBarras") and starting them; the product list and the product editor
// also take the code into a field of their own.
class IReceptorCodigoLeido {
public:
    virtual ~IReceptorCodigoLeido() = default;

    // The opener's window; the reader stops handing codes over once it is gone.
    virtual QWidget* VentanaReceptora() = 0;

    // The opener's step timer of that name, or nullptr. Screens built on TFormaBase name their timers
    // with NuevoTemporizador, so the default lookup by object name serves them.
    virtual TTemporizador* TemporizadorLector(const QString& nombre) {
        QWidget* v = VentanaReceptora();
        return v ? v->findChild<TTemporizador*>(nombre) : nullptr;
    }

    // Product list: the text of its search field BuscarProducto. Product editor: the value of its row
    // "Código de Barra". The cart screens take the code through their timer instead.
    virtual void EscribeCodigoLeido(const QString& codigo) { Q_UNUSED(codigo); }
};

// One opener field of the reader. It remembers the opener's window as well, so a reader whose opener
// was closed behind it hands nothing to freed memory.
class TReferenciaAbridor {
public:
    TReferenciaAbridor& operator=(IReceptorCodigoLeido* receptor) {
        receptor_ = receptor;
        ventana_ = receptor ? receptor->VentanaReceptora() : nullptr;
        return *this;
    }
    IReceptorCodigoLeido* Receptor() const { return ventana_ ? receptor_ : nullptr; }
    bool Asignado() const { return Receptor() != nullptr; }

private:
    IReceptorCodigoLeido* receptor_ = nullptr;
    QPointer<QWidget> ventana_;
};
