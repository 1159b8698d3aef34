#include "app/RegistroReportes.h"

#include "catalogue/TProductosF.h"
#include "reports/TImportadorExcelF.h"
#include "reports/TUtileriasProductosF.h"
#include "shell/TRegistroPantallas.h"

void RegistraPantallasReportes() {
    RegistroPantallas::Registra<TUtileriasProductosF>(27, UtileriasProductosF);
    RegistroPantallas::Registra<TImportadorExcelF>(28, ImportadorExcelF);
    // A fresh product list of its own, in kardex mode before its start step runs: movements, no delete.
    TUtileriasProductosF::AbreKardex = []() -> QWidget* {
        auto* p = new TProductosF();
        p->EstableceModoKardex(true);
        return p;
    };
}
