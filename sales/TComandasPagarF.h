#pragma once
#include "sales/TSelectorDocumentoF.h"

// The cashier's list of restaurant accounts the waiters closed and that wait to be charged, by dining
// area. Picking one hands its order id to the window that opened the picker; only one exists at a time.
class TComandasPagarF : public TSelectorDocumentoF {
    Q_OBJECT
public:
    explicit TComandasPagarF(QWidget* parent = nullptr);
    ~TComandasPagarF() override;

    // What an opener answers while the picker is open.
    static QString MensajeAbierto() {
        return QStringLiteral("Debe cerrar la ventana de Consulta de Comandas");
    }

    void ListaComandasPagarItemClick(int indice);

protected:
    void TemporizadorInicialTimer() override;
};

// The one picker, or nullptr while none is open.
extern TComandasPagarF* ComandasPagarF;
