#pragma once
#include <QString>
#include <QVector>
#include <array>

// The items of the main menu's side drawer, in list order. The index of an item is the number the
// screen registry and the menu's selection timer use, so the order must never change.
namespace OpcionMenu {
enum Indice {
    Catalogos = 0,
    BotonClientes,
    BotonProductosYServicios,
    BotonKits,
    BotonProveedores,
    BotonUnidades,
    BotonAreasComida,
    BotonFormasPago,
    BotonMonedas,
    BotonEstados,
    Modulos, // 10
    BotonVentas,
    BotonCompras,
    BotonCxC,
    BotonCxP,
    Consultas, // 15
    BotonVisor,
    BotonGraficas,
    ParametrosSistema, // 18
    BotonEmpresa,
    BotonConfiguracion,
    BotonImpresiones,
    SeguridadSistema, // 22
    BotonPerfiles,
    BotonUsuarios,
    BotonBitacoras,
    UtileriasSistema, // 26
    BotonUtileriasProductos,
    BotonImportadorExcel,
    SesionSistema, // 29
    BotonSelectorEmpresas,
    BotonFinalizarSesion,
    Total
};
} // namespace OpcionMenu

struct TOpcionMenuLateral {
    int Indice;
    QString Componente; // the item's objectName
    QString Titulo;
    bool Encabezado; // group headers cannot be chosen
};

// One visibility flag per drawer item, by index.
using TVisibilidadOpciones = std::array<bool, OpcionMenu::Total>;

class TOpcionesMenuLateral {
public:
    static const QVector<TOpcionMenuLateral>& Lista();
    static const TOpcionMenuLateral& Opcion(int indice) { return Lista()[indice]; }
    static bool EsEncabezado(int indice) {
        return indice >= 0 && indice < OpcionMenu::Total && Lista()[indice].Encabezado;
    }
};
