#pragma once
#include "ui/TCuentasF.h"

// Accounts receivable: the customers that owe on sales notes sold on credit, their notes, the lines and
// payments of one note, payments on account with their receipt, and the blocking of a customer's credit.
class TCxCF : public TCuentasF {
    Q_OBJECT
public:
    explicit TCxCF(QWidget* parent = nullptr);
    ~TCxCF() override;

    static TConfiguracionCuentas Ajustes();

    // Payment-page preferences of the device (kept; nothing is printed).
    QString PlantillaCxCRemision;
    QString PlantillaCxCCFDI;
    QString ImpresoraCxCRemision;
    bool PapelContinuoCxCRemision = false;

protected:
    QString EscribeRecibo(const TPagoRegistrado& pago) override;
    void CopiasCambiadas(int copias) override;
};

extern TCxCF* CxCF;
