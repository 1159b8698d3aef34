#pragma once
#include "reports/TAsistenteProductosF.h"

// "Asigna Monedero Electrónico": whether a line's products (or all products) earn wallet points and at
// what percentage; 0 turns the wallet off.
class TAsignaMonederoElectronicoF : public TAsistenteProductosF {
    Q_OBJECT
public:
    explicit TAsignaMonederoElectronicoF(QWidget* parent = nullptr);
    ~TAsignaMonederoElectronicoF() override;

protected:
    QString RevisaParametros() const override;
    TablaReporte CargaVista(QVector<int>& ids) override;
    void Almacena(const QVector<int>& ids) override;
    QString SinProductos() const override {
        return QStringLiteral("No hay productos para incrementar monedero electrónico");
    }
    QString Exito() const override { return QStringLiteral("Proceso finalizado con éxito"); }
    int ColumnaInicial() const override { return 3; } // the percentage the products will get
};

extern TAsignaMonederoElectronicoF* AsignaMonederoElectronicoF;
