#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/rules/TDinero.h"
#include "sales/logic/ReglasVentanaVenta.h" // PaginaVenta, TAccionAtras

// What the title bar and the side menu of a quote window show, from the window's state.
struct TEstadoCotizacion {
    PaginaVenta Pagina = PaginaVenta::Carrito;
    bool HayLineas = false;
    bool EditorCobroAbierto = false;
    bool EsAdmin = false;
    bool AplicaDescuento = false;
    bool modificarCotizacion = false;
};

struct TVisibilidadCotizacion {
    bool Siguiente = false;
    bool CancelarCotizacion = false;
    bool CotizacionEnEspera = false;
    bool DescuentoGlobal = false;
    bool EditarCotizacion = false; // with its group heading "Opciones Extra"
    bool NombreCliente = false;
    bool MenuLateral = false;
};

// What the checkout's checks read, as typed.
struct TCobroCotizacion {
    int ClienteID = 0;
    bool HayMoneda = false;
    QString TipoCambio;
    QString Vigencia;
    // The refusal of the quote's totals (TotalesDocumento::RevisaTotales).
    QString RechazoTotales;
};

// The rules of the quote window apart from its widgets.
namespace ReglasCotizacion {

// "Cotización " + n.
QString Titulo(int numero);
// The number a further window takes: the largest open (at least 1) plus one.
int SiguienteNumero(const QVector<int>& abiertas);
// The windows on hold offered to the window titled `tituloPropio`.
QStringList Opciones(const QVector<int>& abiertas, const QString& tituloPropio);

TVisibilidadCotizacion Visibilidad(const TEstadoCotizacion& e);

// The checks before storing, in their order: "" when all pass, else the first failure's message.
QString RevisaCobro(const TCobroCotizacion& c);

// A typed number the checkout takes ("" or not a number: nothing).
bool Numero(const QString& texto, double* valor);
// The same for an amount or a rate, held exactly.
bool Numero(const QString& texto, TDinero* valor);

inline QString PreguntaSalir() {
    return QStringLiteral(" Aún así desea salir?");
}

} // namespace ReglasCotizacion
