#pragma once
#include "ui/TCuentasF.h"

// Accounts payable: the suppliers the company owes on goods receipts bought on credit, their receipts,
// the lines and payments of one receipt, and payments to a receipt.
class TCxPF : public TCuentasF {
    Q_OBJECT
public:
    explicit TCxPF(QWidget* parent = nullptr);
    ~TCxPF() override;

    static TConfiguracionCuentas Ajustes();
};

extern TCxPF* CxPF;
