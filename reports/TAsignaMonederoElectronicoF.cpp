/*
 * Fills in the product assistant for wallet percentages. The base class drives the order:
 * RevisaParametros must pass, CargaVista then builds the preview and collects the product ids, and
 * Almacena writes the percentage to those ids after the user confirms.
 */
#include "reports/TAsignaMonederoElectronicoF.h"

#include "core/data/TModuloDeDatos.h"
#include "ui/TVistaRegistro.h"

TAsignaMonederoElectronicoF* AsignaMonederoElectronicoF = nullptr;

TAsignaMonederoElectronicoF::TAsignaMonederoElectronicoF(QWidget* parent)
    : TAsistenteProductosF("AsignaMonederoElectronicoF", QStringLiteral("Asigna Monedero Electrónico"),
                           parent) {
    // The order of these calls fixes the row numbers used below: the line is row 0 and the
    // percentage row 1. The percentage starts empty, so the user has to enter one.
    AgregaFilaLinea();
    TablaParametros->AgregaCategoria(1, QStringLiteral("Indique Valor del Porcentaje"));
    AgregaFilaPorcentaje(1, QStringLiteral("Porcentaje de Monedero Electrónico"), QString());
    TablaParametros->Refresca();
}

TAsignaMonederoElectronicoF::~TAsignaMonederoElectronicoF() {
    // Clears the global only if it still points here, so destroying one window does not drop
    // another's pointer.
    if (AsignaMonederoElectronicoF == this)
        AsignaMonederoElectronicoF = nullptr;
}

QString TAsignaMonederoElectronicoF::RevisaParametros() const {
    if (TablaParametros->Fila(0).Description.isEmpty())
        return QStringLiteral("Debe seleccionar una línea");
    // Tests the text, not its value: a typed "0" passes, which is how the wallet is turned off.
    if (TablaParametros->Fila(1).Description.isEmpty())
        return QStringLiteral("Debe seleccionar un porcentaje de monedero electrónico");
    return QString();
}

TablaReporte TAsignaMonederoElectronicoF::CargaVista(QVector<int>& ids) {
    const QVector<ProductoMonedero> v =
        MonederoElectronico::Vista(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), LineaElegida());
    TablaReporte t;
    t.Encabezados = QStringList{"Clave", "Descripción", "Unidad", "Porcentaje"};
    t.Anchos = {80, 250, 0, 100};
    t.ADerecha = {false, false, false, true};
    // The preview shows the percentage the products will get, not the one they have.
    const QString porcentaje = Porcentaje(1).TextoAgrupado(2);
    // Each product adds one id and one row, so the ids stored later are exactly the products
    // shown.
    for (const ProductoMonedero& p : v) {
        ids.append(p.ID);
        t.Filas.append({CeldaReporte::DeTexto(p.Clave), CeldaReporte::DeTexto(p.Producto),
                        CeldaReporte::DeTexto(p.Unidad), CeldaReporte::DeTexto(porcentaje)});
    }
    t.Productos = t.Filas.size();
    return t;
}

void TAsignaMonederoElectronicoF::Almacena(const QVector<int>& ids) {
    // The line is not consulted again; the previewed ids alone decide which products change.
    MonederoElectronico::Aplica(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), Porcentaje(1), ids);
}
