#pragma once
#include "core/rules/TPlanRegistro.h"
#include "reports/TAsistenteProductosF.h"

// "Incremento de Precios": the five sale prices of a line's products (or of all products) raised by a
// percentage each over a reference value (the cost or one of the prices), after a preview.
class TIncrementoPreciosF : public TAsistenteProductosF {
    Q_OBJECT
public:
    explicit TIncrementoPreciosF(QWidget* parent = nullptr);
    ~TIncrementoPreciosF() override;

    TListaSeleccion* ListaValoresReferencia;
    void ListaValoresReferenciaItemClick(int indice);
    ParametrosIncremento Parametros() const;

protected:
    QString RevisaParametros() const override;
    TablaReporte CargaVista(QVector<int>& ids) override;
    void Almacena(const QVector<int>& ids) override;
    QString SinProductos() const override {
        return QStringLiteral("No hay productos para incrementar precios");
    }
    QString Exito() const override { return QStringLiteral("Proceso finalizado con Éxito"); }

private:
    // The increase whose answer was lost, with what it sent, so it is settled before anything else and
    // the same increase is never applied twice.
    TGuardaRegistro guardado_;
};

extern TIncrementoPreciosF* IncrementoPreciosF;
